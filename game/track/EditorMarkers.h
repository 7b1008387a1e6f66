#pragma once
// Markers that name the kinds of level pieces. They have no fields and no behaviour, and nothing in the
// running game looks for them; level files and tools read them.
#include <type_traits>

#include "engine/scene/Component.h"
#include "game/interaction/Interactable.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"

class IEditorPiece {
public:
    virtual ~IEditorPiece() = default;
};

class MovingObstacleEditor : public engine::Component, public IEditorPiece {};

/// Abstract: only its concrete cutters are placed.
class RevolvingCutterEditor : public engine::Component, public IEditorPiece {
public:
    ~RevolvingCutterEditor() override = 0;
};
inline RevolvingCutterEditor::~RevolvingCutterEditor() = default;

class RevolvingSmallCutter : public RevolvingCutterEditor {};

class EditorForPortalSet : public engine::Component {};

template <class T>
class InteractableEditor : public engine::Component {
    static_assert(std::is_base_of_v<Interactable, T>, "the marked piece is a draggable one");

protected:
    InteractableEditor() = default;
};

class EditorForMovableObject : public InteractableEditor<MovementOnLine>, public IEditorPiece {};

class EditorForRotatableObject : public InteractableEditor<RotateableOnAxis> {};

#pragma once
// Runs a level from its start to its end: the tutorial hints, the SDK's level notifications, and the
// one end of the level with its sound, panel and win effects.
#include <functional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

namespace engine {
class Camera;
}

class GameManager : public engine::Component, public IManager {
public:
    /// A callback bound to an object and one of its operations.
    using TapAction = std::function<void()>;

    static inline bool IsLevelEnded = false;
    /// Horizontal plane through this object's position at its creation; pointer rays meet it.
    static inline engine::Plane GroundPlane;
    /// The main camera, cached at every Initialize.
    static inline engine::Camera* MainCamera = nullptr;

    void OnCreate() override;
    void Initialize() override;
    void OnFrame() override;
    /// Ends the level once per run: stops firing, notifies, advances the counter on a win, plays the
    /// result sound and opens the result panel.
    void EndLevel(bool isWin);
    void DismissMoveTutorial();
    void DismissRotationTutorial();

    engine::Object* moveTutorialObj() const { return _moveTutorialObj; }
    engine::Object* rotationTutorialObj() const { return _rotationTutorialObj; }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_moveTutorialObj", &GameManager::_moveTutorialObj).Required().Field("_rotationTutorialObj", &GameManager::_rotationTutorialObj).Required();
    }

private:
    engine::Object* _moveTutorialObj = nullptr;
    engine::Object* _rotationTutorialObj = nullptr;
    TapAction _onMoveTutorialTap;
    TapAction _onRotationTutorialTap;
};

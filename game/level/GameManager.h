#pragma once
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

/// Runs a level from its start to its end. For now: the level-ended flag and the ground plane; hints,
/// the SDK and the end of a level arrive with the level flow.
class GameManager : public engine::Component, public IManager {
public:
    static inline bool IsLevelEnded = false;
    /// Horizontal plane through this object's position at its creation; pointer rays meet it.
    static inline engine::Plane GroundPlane;
    /// The engine's main camera, cached at every Initialize.
    static inline engine::Camera* MainCamera = nullptr;

    void OnCreate() override;
    void Initialize() override;
};

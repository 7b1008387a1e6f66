/*
 * Carries a run through its stages. Initialize clears the end flag, shows a hint if one is due and
 * arms its tap action; OnFrame runs that action on a press; EndLevel closes the run until the next
 * Initialize. LevelManager's counter must be loaded before Initialize, which reads it to choose
 * the hint and report the level.
 */
#include "game/level/GameManager.h"

#include <vector>

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/firing/FireManager.h"
#include "game/level/LevelManager.h"
#include "game/level/UIManager.h"
#include "game/presentation/AudioManager.h"
#include "game/shell/Extensions.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"
#include "game/shell/PrefsKeys.h"
#include "game/shell/PublisherSdk.h"

SWARM_REGISTER_TYPE(GameManager);

namespace {
void TraceTutorial(const char* which, const char* state) { GameTrace::Event("tutorial", {{"which", which}, {"state", state}}); }

// A null camera gives an empty list, so the callers' loops do nothing.
std::vector<engine::ParticleSystem*> EffectsOn(engine::Camera* camera) {
    std::vector<engine::ParticleSystem*> effects;
    if (camera) camera->gameObject().GetComponentsInChildren(effects);
    return effects;
}
}  // namespace

// Set once at creation; RotateableOnAxis casts its pointer rays against this shared plane.
void GameManager::OnCreate() { GroundPlane = engine::Plane(engine::Vectors::Up, transform().position()); }

void GameManager::Initialize() {
    IsLevelEnded = false;
    auto& prefs = engine::Engine::Get().prefs();

    // The counter is zero-based, so 0 is the first level and 3 below is the fourth. A stored 1
    // means the hint was dismissed.
    if (LevelManager::CurrentLevel == 0 && prefs.GetInt(PrefsKeys::MoveTutorialCount, 0) != 1) {
        Extensions::Show(*_moveTutorialObj);
        _onMoveTutorialTap = [this] { DismissMoveTutorial(); };
        TraceTutorial("move", "shown");
    } else {
        // Initialize runs again for later runs, so a hint left open and its tap action must be
        // cleared here.
        Extensions::Hide(*_moveTutorialObj);
        _onMoveTutorialTap = nullptr;
    }
    if (LevelManager::CurrentLevel == 3 && prefs.GetInt(PrefsKeys::RotationTutorialCount, 0) != 1) {
        Extensions::Show(*_rotationTutorialObj);
        _onRotationTutorialTap = [this] { DismissRotationTutorial(); };
        TraceTutorial("rotation", "shown");
    } else {
        Extensions::Hide(*_rotationTutorialObj);
        _onRotationTutorialTap = nullptr;
    }

    MainCamera = engine::Camera::main();
    // Win effects from the previous run may still be playing.
    for (engine::ParticleSystem* effect : EffectsOn(MainCamera)) {
        effect->Stop(true);
        effect->Clear(true);
    }
    // Widened before adding, because AdvanceLevel lets the counter rest at the largest int, where
    // + 1 would overflow.
    PublisherSdk::LevelStarted(static_cast<std::int64_t>(LevelManager::CurrentLevel) + 1);
}

void GameManager::OnFrame() {
    if (!engine::Input::ButtonPressed(0)) return;
    // Copies: a dismissal clears the action it runs from.
    if (TapAction tap = _onMoveTutorialTap) tap();
    if (TapAction tap = _onRotationTutorialTap) tap();
}

void GameManager::DismissMoveTutorial() {
    // Saved on dismissal, so later runs skip this hint.
    engine::Engine::Get().prefs().SetInt(PrefsKeys::MoveTutorialCount, 1);
    Extensions::Hide(*_moveTutorialObj);
    _onMoveTutorialTap = nullptr;
    TraceTutorial("move", "dismissed");
}

void GameManager::DismissRotationTutorial() {
    engine::Engine::Get().prefs().SetInt(PrefsKeys::RotationTutorialCount, 1);
    Extensions::Hide(*_rotationTutorialObj);
    _onRotationTutorialTap = nullptr;
    TraceTutorial("rotation", "dismissed");
}

void GameManager::EndLevel(bool isWin) {
    if (IsLevelEnded) return;
    // Set before the calls below, so a nested or later EndLevel in this run returns at once.
    IsLevelEnded = true;
    Managers::Fire->ResetFiring();
    if (isWin) {
        // Must precede AdvanceLevel, which raises the counter: at counter 4 this reports level 5,
        // and only then does the counter become 5.
        PublisherSdk::LevelCompleted(static_cast<std::int64_t>(LevelManager::CurrentLevel) + 1);
        Managers::Levels->AdvanceLevel();
        Managers::UI->OpenVictoryPanel(1.0f);
        Managers::Audio->PlaySound(Managers::Audio->_WinSoundData);
        for (engine::ParticleSystem* effect : EffectsOn(MainCamera)) effect->Play(true);
    } else {
        // A loss leaves the counter alone, so the next run loads the same level.
        Managers::UI->OpenLosePanel(0);
        Managers::Audio->PlaySound(Managers::Audio->_loseSoundData);
        PublisherSdk::LevelFailed(static_cast<std::int64_t>(LevelManager::CurrentLevel) + 1);
    }
}

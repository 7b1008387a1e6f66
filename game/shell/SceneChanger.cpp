/*
 * Brings up the SDK when the loader is created, and lets its ready callback start the routine that
 * loads the game scene and drives the slider. ChangeScene starts the same routine, so both ways in
 * share _loadRequested.
 */
#include "game/shell/SceneChanger.h"

#include <memory>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Slider.h"
#include "game/shell/PublisherSdk.h"

SWARM_REGISTER_TYPE(SceneChanger);

SceneChanger* SceneChanger::instance() {
    // Cleared before the search, so a loader that has since gone is not handed out from an earlier
    // call.
    _instance = nullptr;
    if (engine::Engine::HasCurrent())
        for (engine::Transform* root : engine::Engine::Get().scene().rootTransforms())
            if (SceneChanger* s = root->gameObject().GetComponentInChildren<SceneChanger>()) {
                _instance = s;
                break;
            }
    return _instance;
}

void SceneChanger::OnCreate() {
    if (!instance()) _instance = this;
    engine::Engine::Get().SetTargetFrameRate(60);
    // A new loader forgets the listeners of an earlier one; the listener goes in before initialising.
    PublisherSdk::Reset();
    // The listener may outlive this component; the weak reference then gives null and the call
    // does nothing.
    engine::WeakRef<SceneChanger> self = Weak<SceneChanger>();
    PublisherSdk::AddReadyListener([self] {
        if (SceneChanger* s = self.Get()) s->OnSdkReady();
    });
    PublisherSdk::Initialize();
}

void SceneChanger::OnSdkReady() { StartRoutine(LoadYourAsyncScene()); }

void SceneChanger::ChangeScene() { StartRoutine(LoadYourAsyncScene()); }

engine::Routine SceneChanger::LoadYourAsyncScene() {
    co_await engine::WaitForSeconds{0.1f};
    // Tested after the wait with no suspension before it is set, so two routines started within
    // the same 0.1 s cannot both pass.
    if (_loadRequested) {
        engine::Log::Info("loader: the game scene is already being loaded; this request is ignored");
        co_return;
    }
    _loadRequested = true;
    std::shared_ptr<const engine::SceneLoad> asyncLoad = engine::Engine::Get().LoadSceneAsync(kGameSceneIndex);
    while (!asyncLoad->isDone()) {
        loadingSlider->SetValue(asyncLoad->progress());
        co_await engine::WaitForNextFrame{};
    }
}

#pragma once
// The loader scene's one behaviour: initialises the publisher SDK and, once it is ready, loads the game
// scene in the background while a slider shows the progress.
#include "engine/app/SceneLoad.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"

class SceneChanger : public engine::Component {
public:
    /// The build index of the game scene.
    static constexpr int kGameSceneIndex = 1;

    /// Searches the running scene for an active SceneChanger at every read.
    static SceneChanger* instance();

    void OnCreate() override;
    /// The SDK's ready listener.
    void OnSdkReady();
    /// Can be bound to a control; starts the same load.
    void ChangeScene();

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("loadingSlider", &SceneChanger::loadingSlider).Required().Method("ChangeScene", &SceneChanger::ChangeScene);
    }

    engine::Slider* loadingSlider = nullptr;

private:
    engine::Routine LoadYourAsyncScene();

    static inline SceneChanger* _instance = nullptr;
    /// A second request for the game scene (the listener called twice, or ChangeScene as well) is
    /// ignored: one load is enough.
    bool _loadRequested = false;
};

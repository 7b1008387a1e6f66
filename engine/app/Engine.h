#pragma once
// The engine context: the scene and the services every component reaches through Engine::Get(), and the
// frame function that the platform calls once per frame (never a blocking loop inside the game).
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/SceneLoad.h"
#include "engine/app/Time.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/input/InputState.h"
#include "engine/input/PointerEvents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystems.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiSystem.h"

namespace engine {

struct EngineConfig {
    std::filesystem::path contentRoot;
    std::filesystem::path dataDir;
    bool headless = true;
    int screenWidth = 540;
    int screenHeight = 960;
};

class Renderer;

class Engine {
public:
    /// The build order of scenes lives here, under the content root.
    static constexpr const char* kBuildListPath = "scenes/build.json";

    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of the running game (or test). Asserts that one exists.
    static Engine& Get();
    static bool HasCurrent();

    const EngineConfig& config() const { return _config; }
    Scene& scene() { return *_scene; }
    Time& time() { return _time; }
    Resources& resources() { return _resources; }
    Prefs& prefs() { return _prefs; }
    PhysicsWorld& physics() { return *_physics; }
    /// This frame's pointer and touch facts; platforms and scripted sources post their events here.
    InputState& input() { return _input; }
    /// Press, drag and release on colliders; physics plugs its picker in here.
    PointerEvents& pointerEvents() { return _pointerEvents; }
    /// Sound output; silent (still recording) in headless runs and where no device exists.
    Audio& audio() { return _audio; }
    /// The tween service; tweens run in frame step 5, after the due routines.
    Tweens& tweens() { return _tweens; }

    /// Runs one frame of realDelta seconds (capped at a third of a second) in the documented order.
    void Frame(float realDelta);

    /// Content paths of the scenes by build index.
    const std::vector<std::string>& buildScenes();
    /// Replaces the running scene with the one at this build index. Throws ContentError.
    void LoadScene(int buildIndex);
    /// Replaces the running scene with a scene file. Throws ContentError.
    void LoadScene(const std::string& contentPath);
    int activeSceneIndex() const { return _activeSceneIndex; }
    const std::string& activeScenePath() const { return _activeScenePath; }

    void SetTargetFrameRate(int fps) { _time.targetFrameRate = fps; }

    // Widgets, particle effects and background scene loading.
    UiSystem& ui() { return _ui; }
    ParticleSystems& particles() { return _particles; }
    /// Starts loading the scene at this build index in the background: one step of work between frames,
    /// then it replaces the running scene. Asking again for a scene already being loaded returns that
    /// load; a request for another scene runs after the current one. A scene that can't load makes
    /// Frame throw its ContentError and leaves the running scene as it was.
    std::shared_ptr<const SceneLoad> LoadSceneAsync(int buildIndex);

    // Rendering: frame step 7 calls the platform's renderer; headless runs have none and draw nothing.
    void SetRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* renderer() const { return _renderer; }
    /// A resized window changes the screen that cameras, canvases and the pointer measure in pixels.
    void SetScreenSize(int width, int height);

private:
    void RunFixedStep();
    /// Tweens of an object die with it, while it is still readable. Every new scene needs this.
    void KillTweensOnRemoval(Scene& scene);
    void StepSceneLoad();

    EngineConfig _config;
    Time _time;
    Resources _resources;
    Prefs _prefs;
    std::unique_ptr<PhysicsWorld> _physics;  // outlives the scene: colliders leave it as they go
    InputState _input;
    PointerEvents _pointerEvents;
    Audio _audio;  // after the settings it reads, before the scene whose sources use it
    Tweens _tweens;  // declared before the scene: the scene's removals still reach it when it goes
    std::unique_ptr<Scene> _scene;
    std::vector<std::string> _buildScenes;
    int _activeSceneIndex = -1;
    std::string _activeScenePath;
    UiSystem _ui;
    ParticleSystems _particles;
    std::deque<std::shared_ptr<SceneLoad>> _sceneLoads;
    Engine* _previous = nullptr;
    Renderer* _renderer = nullptr;
};

}  // namespace engine

#include "engine/app/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/assets/ContentError.h"
#include "engine/assets/TemplateParser.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config)
    : _config(std::move(config)),
      _resources(_config.contentRoot),
      _prefs(_config.dataDir),
      _physics(std::make_unique<PhysicsWorld>()),
      _audio(_prefs, _time),
      _scene(std::make_unique<Scene>()),
      _ui(Vec2(static_cast<float>(_config.screenWidth), static_cast<float>(_config.screenHeight))),
      _previous(g_current) {
    g_current = this;
    _audio.Start(!_config.headless);
    // Presses go to the nearest collider under the pointer, triggers included, layer 2 left out.
    _pointerEvents.SetPicker([this](const Ray& ray) -> Object* {
        RaycastHit hit;
        return _physics->Raycast(ray, PhysicsWorld::kUnlimited, Layers::kDefaultRaycast, hit) ? hit.gameObject : nullptr;
    });
    KillTweensOnRemoval(*_scene);
}

Engine::~Engine() {
    // Components may still reach the engine from their destruction handlers.
    _scene.reset();
    g_current = _previous;
}

Engine& Engine::Get() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;  // a minimised window keeps the last size
    _config.screenWidth = width;
    _config.screenHeight = height;
    _ui.SetScreenSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
}

void Engine::Frame(float realDelta) {
    float dt = std::clamp(realDelta, 0.0f, Time::kMaximumDeltaTime);
    _time.deltaTime = dt;
    _time.time += dt;
    _scene->routines().SetClock(_time.time, _time.frameCount);
    _tweens.SetClock(_time.frameCount);

    // 1. Input: platform events become this frame's facts.
    _input.BeginFrame();
    // 2. Before-first-frame handlers.
    _scene->RunBeforeFirstFrame();
    // 3. Fixed steps, as many as game time demands.
    while (_time.fixedTime + Time::kFixedDeltaTime <= _time.time) {
        _time.fixedTime += Time::kFixedDeltaTime;
        RunFixedStep();
    }
    // 4. Pointer events on colliders, through the main camera as it stands after the fixed steps, and UI clicks.
    _pointerEvents.Step(_input, Camera::main());
    {
        UiPointer pointer;
        pointer.pressedThisFrame = _input.ButtonPressed(0);
        pointer.releasedThisFrame = _input.ButtonReleased(0);
        pointer.position = pointer.pressedThisFrame ? _input.pressPosition() : _input.pointerPosition();
        _ui.ProcessPointer(pointer);
    }
    // 5. Frame handlers, then due routines, then tweens.
    _scene->RunFrameHandlers();
    _scene->routines().Tick();
    _tweens.Tick(_time.deltaTime);
    // 6. After-frame handlers.
    _scene->RunAfterFrameHandlers();
    // Particle effects advance once every handler has had its chance to play, move or stop them.
    _particles.Step(dt);
    // 7. Render (windowed runs and screenshots only).
    if (_renderer) _renderer->Render(*this);
    // 8. Deferred destruction.
    _scene->FlushDestroyed();
    ++_time.frameCount;
    // Between frames: a background scene load does one step, and at its last one replaces the scene.
    StepSceneLoad();
}

std::shared_ptr<const SceneLoad> Engine::LoadSceneAsync(int buildIndex) {
    for (auto& load : _sceneLoads)
        if (load->buildIndex() == buildIndex) return load;
    const auto& list = buildScenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()))
        throw ContentError("no scene at build index " + std::to_string(buildIndex) + " in " + kBuildListPath);
    _sceneLoads.push_back(std::make_shared<SceneLoad>(buildIndex, list[static_cast<size_t>(buildIndex)]));
    return _sceneLoads.back();
}

void Engine::StepSceneLoad() {
    if (_sceneLoads.empty()) return;
    std::shared_ptr<SceneLoad> load = _sceneLoads.front();
    try {
        load->Step(*this);
    } catch (...) {
        _sceneLoads.pop_front();
        throw;
    }
    if (load->isDone()) _sceneLoads.pop_front();
}

void Engine::RunFixedStep() {
    _time.inFixedStep = true;
    float frameDelta = _time.deltaTime;
    _time.deltaTime = Time::kFixedDeltaTime;
    _scene->RunFixedStepHandlers();
    _physics->Step(Time::kFixedDeltaTime, _time.frameCount);
    _time.deltaTime = frameDelta;
    _time.inFixedStep = false;
}

void Engine::KillTweensOnRemoval(Scene& scene) {
    scene.AddRemovalListener([this](Object& removed) { _tweens.KillTweensOf(removed.transform); });
}

const std::vector<std::string>& Engine::buildScenes() {
    if (!_buildScenes.empty()) return _buildScenes;
    auto j = ParseJsonText(kBuildListPath, _resources.ReadText(kBuildListPath));
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
        throw ContentError(std::string(kBuildListPath) + ": expected {\"scenes\": [\"scenes/....json\", ...]}");
    for (auto& s : j["scenes"]) {
        if (!s.is_string()) throw ContentError(std::string(kBuildListPath) + ": every scene entry must be a content path");
        _buildScenes.push_back(s.get<std::string>());
    }
    return _buildScenes;
}

void Engine::LoadScene(int buildIndex) {
    const auto& list = buildScenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()))
        throw ContentError("no scene at build index " + std::to_string(buildIndex) + " in " + kBuildListPath);
    LoadScene(list[static_cast<size_t>(buildIndex)]);
    _activeSceneIndex = buildIndex;
}

void Engine::LoadScene(const std::string& contentPath) {
    // Parse first: a scene that can't load leaves the running one as it was.
    auto tpl = _resources.LoadTemplate(contentPath);
    _scene->Clear();
    _physics->Reset();
    _scene = std::make_unique<Scene>();
    KillTweensOnRemoval(*_scene);
    // Between frames the clock reads the last frame run, so waits started now count from it.
    _scene->routines().SetClock(_time.time, _time.frameCount - 1);
    _activeScenePath = contentPath;
    _activeSceneIndex = -1;
    if (_resources.Exists(kBuildListPath)) {
        const auto& list = buildScenes();
        if (auto it = std::find(list.begin(), list.end(), contentPath); it != list.end())
            _activeSceneIndex = static_cast<int>(it - list.begin());
    }
    tpl->InstantiateAll(*_scene);
}

}  // namespace engine

#pragma once
// A scene loaded in the background: the engine does one step of the work between frames (read the file,
// load each template it names, build the parsed scene) and switches to the new scene at the last step.
// The scene graph is single-threaded, so every step runs on the main loop; a step is one file's worth
// of work, so no frame stalls on the whole scene.
#include <string>
#include <vector>

namespace engine {

class Engine;

class SceneLoad {
public:
    SceneLoad(int buildIndex, std::string scenePath) : _buildIndex(buildIndex), _scenePath(std::move(scenePath)) {}

    int buildIndex() const { return _buildIndex; }
    const std::string& scenePath() const { return _scenePath; }
    /// Work done so far, from 0 (just asked for) to 1 (the new scene is running).
    float progress() const { return _stepsTotal > 0 ? static_cast<float>(_stepsDone) / static_cast<float>(_stepsTotal) : 0.0f; }
    /// True once the new scene has replaced the old one (or the load failed).
    bool isDone() const { return _done; }
    /// The content error that stopped the load; empty while it goes well.
    const std::string& error() const { return _error; }

private:
    friend class Engine;
    /// One step of work. Throws ContentError when the scene can't load (the running scene stays).
    void Step(Engine& engine);

    int _buildIndex;
    std::string _scenePath;
    std::vector<std::string> _templates;  // named by the scene file, loaded one per step
    size_t _nextTemplate = 0;
    int _stage = 0;
    int _stepsDone = 0;
    int _stepsTotal = 0;
    bool _done = false;
    std::string _error;
};

}  // namespace engine

#pragma once
// A real engine over a temporary data directory and a content root, for tests.
#include <filesystem>
#include <random>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace test {

/// A fresh, empty directory under the system's temp folder, removed on destruction.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() / ("swarmshot-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& path() const { return _path; }
    /// Writes a file (creating folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path _path;
};

/// An engine with its own data directory and the given content root (a temp folder by default).
class TestEngine {
public:
    explicit TestEngine(std::filesystem::path contentRoot = {});
    engine::Engine& operator*() { return *_engine; }
    engine::Engine* operator->() { return _engine.get(); }
    engine::Scene& scene() { return _engine->scene(); }
    /// Runs n headless frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) _engine->Frame(engine::Time::kHeadlessFrameTime);
    }
    const TempDir& content() const { return _content; }
    const TempDir& data() const { return _data; }

private:
    TempDir _content;
    TempDir _data;
    std::unique_ptr<engine::Engine> _engine;
};

inline std::string FixturePath(const std::string& name) { return std::string(SWARMSHOT_TEST_FIXTURES) + "/" + name; }

}  // namespace test

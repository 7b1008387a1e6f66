/*
 * Writes test files into temporary folders and builds the engine a test drives, quieting the log
 * and seeding the random numbers with 0 before the engine exists.
 */
#include "tests/support/TestEngine.h"

#include <fstream>

namespace test {

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
    auto p = _path / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

TestEngine::TestEngine(std::filesystem::path contentRoot) {
    engine::Log::SetQuiet(true);
    engine::Random::Seed(0);
    engine::EngineConfig c;
    // An empty path picks this object's own temporary folder.
    c.contentRoot = contentRoot.empty() ? _content.path() : contentRoot;
    c.dataDir = _data.path();
    _engine = std::make_unique<engine::Engine>(c);
}

}  // namespace test

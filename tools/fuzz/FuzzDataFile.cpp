// Fuzzes the data-file loader: any bytes as a content file must load or fail with a ContentError, and
// whatever loads must build into a scene and tear down cleanly.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"

namespace {
std::filesystem::path Root() {
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / ("swarmshot-fuzz-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "content");
        std::filesystem::create_directories(p / "data");
        // A file the fuzzed one may refer to, so nested templates and asset references are reached.
        std::ofstream(p / "content" / "Child.json") << R"({ "name": "Child", "components": [ { "type": "BoxCollider" } ] })";
        return p;
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    engine::Log::SetQuiet(true);
    const auto root = Root();
    {
        std::ofstream out(root / "content" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Engine eng({root / "content", root / "data", true});
    try {
        auto asset = eng.resources().Load("Fuzz.json");
        if (auto tpl = std::dynamic_pointer_cast<const engine::Template>(asset)) {
            tpl->InstantiateAll(eng.scene());
            eng.Frame(engine::Time::kHeadlessFrameTime);
            eng.Frame(engine::Time::kHeadlessFrameTime);
        }
    } catch (const engine::ContentError&) {
        // A clear refusal is the expected outcome for most inputs.
    }
    return 0;
}

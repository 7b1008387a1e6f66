// Fuzzes a level as the game plays it: any bytes as level 1's file, loaded through the game library into
// the real game scene (the shipped content around it) and played for a few seconds with a held press.
// The run must go on or stop with a ContentError; it must never crash, hang or leak.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "game/shell/PrefsKeys.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the shipped content, made once, whose level 1 each input replaces.
const fs::path& Content() {
    static const fs::path root = [] {
        fs::path p = fs::temp_directory_path() / ("swarmshot-fuzz-level-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        fs::copy(SWARMSHOT_CONTENT_DIR, p / "content", fs::copy_options::recursive);
        fs::create_directories(p / "data");
        return p;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    engine::Log::SetQuiet(true);
    const fs::path& root = Content();
    {
        std::ofstream out(root / "content/Levels/Easy/New/Level_1 Variant.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::remove_all(root / "data");
    engine::Random::Seed(0);
    try {
        engine::Engine eng({root / "content", root / "data", true});
        eng.prefs().SetInt(PrefsKeys::LevelCount, 0);
        eng.LoadScene(0);
        const float dt = engine::Time::kHeadlessFrameTime;
        for (int frame = 0; frame < 240; ++frame) {
            // Hold a press on the middle of the screen from the moment the game scene is in.
            if (frame == 20) eng.input().Post(engine::InputEvent::PointerDown(engine::Vec2(270, 400)));
            eng.Frame(dt);
        }
    } catch (const engine::ContentError&) {
        // The expected refusal of a bad level.
    }
    return 0;
}

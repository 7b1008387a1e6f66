// Fuzzes the settings store: any bytes as the settings file must give defaults or the stored values,
// never a crash, and a write afterwards must leave a file that reads back.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    engine::Log::SetQuiet(true);
    static const auto dir = std::filesystem::temp_directory_path() / ("swarmshot-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "settings.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::Prefs prefs(dir);
        int level = prefs.GetInt("LevelCount", 0);
        prefs.SetInt("LevelCount", level + 1);
    }
    engine::Prefs again(dir);
    if (!again.HasKey("LevelCount")) __builtin_trap();  // a write that does not read back loses progress
    return 0;
}

// Fuzzes the --script reader: any bytes as a script must parse or be refused with the line named, and a
// script that parses must post its events into the engine's input, frame by frame, without a crash.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/app/Time.h"
#include "engine/input/InputState.h"
#include "engine/core/Log.h"
#include "game/shell/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    engine::Log::SetQuiet(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<InputScript> script = InputScript::Parse(text, "fuzz.jsonl", error);
    if (!script) {
        if (error.rfind("fuzz.jsonl:", 0) != 0) __builtin_trap();  // a refusal must name the line
        return 0;
    }
    engine::InputState input;
    float time = 0;
    for (long frame = 0; frame < 600; ++frame) {
        script->PostDue(frame, time, input, engine::Vec2(540, 960));
        input.BeginFrame();
        time += std::min(script->FrameTime(frame, engine::Time::kHeadlessFrameTime), 1.0f / 3);
    }
    return 0;
}

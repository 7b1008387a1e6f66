#pragma once
// The game's command line. Parsing never exits: it returns the options or a usage error. Parsing checks
// the form of each option; what needs the content (a --set target, a script's lines) is checked by
// RunGame before the game starts, and is a usage error too.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    /// One --set [FILE:]Type.field=value. An empty file means the game scene.
    struct FieldSet {
        std::string text;  // as given, for messages
        std::string file;
        std::string type;
        std::string field;
        nlohmann::json value;
    };
    /// A point on the screen in [0, 1] from the top-left corner.
    struct ScreenPoint {
        float x = 0, y = 0;
    };

    bool headless = false;
    bool help = false;
    std::optional<long> frames;
    std::string dataDir;     // empty: the environment or the platform default
    std::string contentDir;  // empty: the built-in default
    std::optional<unsigned> seed;
    std::string screenshot;  // empty: none; else the PNG saved of the run's last frame

    std::string scriptFile;  // empty: no scripted input
    std::string recordFile;  // empty: no recording; else the session's input is written there as a script
    /// Reload the level in play when its files change on disk.
    bool watch = false;
    std::optional<ScreenPoint> hold;
    /// Run until a level run is decided and its panel shown (implied by levels).
    bool untilEnd = false;
    std::optional<int> levels;
    /// Play this level template from the start (the level set's manual choice of the level manager).
    std::optional<int> level;
    /// Game seconds a level run may take; nullopt: the default under untilEnd, no limit otherwise.
    std::optional<float> timeout;
    /// Game seconds every frame lasts, whatever the clock measured; nullopt: the measured time (headless:
    /// 1/60 s). For benchmarks and captures on machines whose drawing can't keep up: each frame then does
    /// the work of one frame at that rate instead of catching up the time the drawing took.
    std::optional<float> frameTime;
    std::string traceFile;  // empty: no trace
    std::vector<FieldSet> sets;

    static constexpr float kDefaultTimeout = 300.0f;

    /// Parses argv; on failure returns nullopt and sets error to a one-line reason.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

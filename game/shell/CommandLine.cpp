#include "game/shell/CommandLine.h"

#include <charconv>

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: swarmshot [options]\n"
           "  --headless        run without a window or audio device, at a fixed 1/60 s frame time\n"
           "  --frames N        stop after N frames\n"
           "  --data-dir DIR    where saved settings and player data live (also $SWARMSHOT_DATA_DIR)\n"
           "  --content DIR     the content folder (default: the one the game was built with)\n"
           "  --seed N          seed of the shared random generator (headless default: 0)\n"
           "  --screenshot FILE save the run's last frame as a PNG (headless runs render offscreen at 540x960)\n"
           "  --help            show this text\n"
           "exit codes: 0 done, 1 content or runtime error, 2 bad usage, 3 run did not finish in its limit\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames takes a whole number of frames, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--data-dir needs a directory";
                return std::nullopt;
            }
            cl.dataDir = v;
        } else if (a == "--content") {
            if (!value(v)) return std::nullopt;
            cl.contentDir = v;
        } else if (a == "--seed") {
            unsigned n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n)) {
                error = "--seed takes a non-negative integer, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.seed = n;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            cl.screenshot = v;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return cl;
}

/*
 * Turns the argument list into a CommandLine, or into nullopt with a one-line error. Parse walks
 * the arguments from left to right, fetching an option's value from the argument after it, and
 * stops at the first problem. Numbers go through ParseNumber, which insists on the whole text, and
 * --set goes through ParseFieldSet, which splits the target and parses the JSON. Range checks sit
 * beside each option, and nothing here touches files or the game.
 */
#include "game/shell/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "engine/app/Time.h"
#include "engine/assets/TemplateParser.h"

namespace {
// Succeeds only if the whole text is one number: "12" passes, while "12x", " 12", "+12" and ""
// fail. Read out only after a true result, since "12x" may already have stored 12 in it.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
#ifndef __cpp_lib_to_chars
    // The browser build's C++ library reads integers only; its C library's locale is always "C".
    if constexpr (std::is_floating_point_v<T>) {
        // strtod would skip leading spaces and accept a plus sign, which from_chars refuses, so
        // both are turned away here.
        if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) || s[0] == '+') return false;
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE
        // would reject a good number.
        errno = 0;
        double v = std::strtod(s.c_str(), &end);
        if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
        out = static_cast<T>(v);
        return true;
    } else
#endif
    {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        if constexpr (std::is_floating_point_v<T>) {
            // from_chars reads "nan" and "inf": no option has a use for them.
            if (!std::isfinite(out)) return false;
        }
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// "[FILE:]Type.field=value", the value in JSON.
bool ParseFieldSet(const std::string& text, CommandLine::FieldSet& out, std::string& error) {
    out.text = text;
    // The first '=' splits the text, so the value may itself contain '=' or ':'. For example,
    // "a.json:Gate._n=3" gives file "a.json", type "Gate", field "_n" and value 3.
    auto eq = text.find('=');
    if (eq == std::string::npos) {
        error = "--set takes [FILE:]Type.field=value, got \"" + text + "\"";
        return false;
    }
    std::string target = text.substr(0, eq);
    // The last colon ends the file name, so a path that contains a colon, such as "C:/a.json",
    // stays whole.
    if (auto colon = target.rfind(':'); colon != std::string::npos) {
        out.file = target.substr(0, colon);
        target = target.substr(colon + 1);
        if (out.file.empty()) {
            error = "--set " + text + ": the file before ':' is empty";
            return false;
        }
    }
    // The file part is already cut off, so dots in its name do not matter here. The first dot
    // splits the rest: "A.b.c" is type "A" and field "b.c".
    auto dot = target.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        error = "--set " + text + ": expected Type.field before '='";
        return false;
    }
    out.type = target.substr(0, dot);
    out.field = target.substr(dot + 1);
    const std::string value = text.substr(eq + 1);
    // Measured on the text, so a value that is too deep is refused before any JSON tree is built.
    if (engine::JsonNesting(value) > engine::kMaxJsonNesting) {
        error = "--set " + target + ": the value nests deeper than " + std::to_string(engine::kMaxJsonNesting) + " levels";
        return false;
    }
    // The last argument turns exceptions off; malformed or empty text comes back as a discarded
    // value instead.
    out.value = nlohmann::json::parse(value, nullptr, false);
    if (out.value.is_discarded()) {
        // Quotes at most 80 characters: 77 of the text and three dots.
        error = "--set " + (text.size() > 80 ? text.substr(0, 77) + "..." : text) + ": the value is not JSON (write text in double quotes)";
        return false;
    }
    return true;
}
}  // namespace

// The text is written by hand: a new option in Parse needs its entry here, and the 300 s default
// does not follow kDefaultTimeout by itself.
const char* CommandLine::Usage() {
    return "usage: swarmshot [options]\n"
           "  --headless        run without a window or audio device, at a fixed 1/60 s frame time\n"
           "  --frames N        stop after N frames\n"
           "  --data-dir DIR    where saved settings and player data live (also $SWARMSHOT_DATA_DIR)\n"
           "  --content DIR     the content folder (default: the installed one, else the source tree's)\n"
           "  --seed N          seed of the shared random generator (headless default: 0; windowed: a fresh one)\n"
           "  --script FILE     scripted input: one JSON object per line ({\"frame\": n} or {\"t\": s},\n"
           "                    \"type\": press|move|release, \"x\", \"y\" in [0, 1] from the top left, \"id\": finger;\n"
           "                    {\"frame\": n, \"dt\": s} gives frame n a time of s seconds; a recording's \"start\" line\n"
           "                    sets the seed, the saved settings and the headless screen, its \"end\" line the frames)\n"
           "  --record FILE     write every pointer and touch event of the session, frame by frame with each frame's\n"
           "                    time, the seed, the saved settings and the screen size, as a --script file\n"
           "  --watch           reload the level in play when its files change on disk and start its run again\n"
           "  --hold X,Y        in every level run press at (X, Y) until it is decided, then click the panel's button\n"
           "  --until-end       stop once a level run is decided and its result panel shown\n"
           "  --levels K        with --until-end: click through the panels and stop after K decided runs\n"
           "  --level N         play level template N of the level set in every run (the saved level counter still\n"
           "                    advances on wins and still drives the level label and the tutorial hints)\n"
           "  --timeout S       game seconds a level run may take (default 300 with --until-end); then exit 3\n"
           "  --frame-time S    every frame lasts S game seconds (0 < S <= 1/3), whatever its real time took; a\n"
           "                    script's dt lines still decide their frames\n"
           "  --trace FILE      write every game event as one JSON object per line\n"
           "  --set [FILE:]Type.field=value\n"
           "                    override a field for this run in the game scene or in a content file;\n"
           "                    the value is JSON (repeatable)\n"
           "  --screenshot FILE save the run's last frame as a PNG at the window's size (headless: offscreen at 540x960)\n"
           "  --help            show this text\n"
           "exit codes: 0 done, 1 content or runtime error, 2 bad usage, 3 run did not finish in its limit\n";
}

// Expects args without the program name, because the first element is already read as an option.
// When an option is repeated the last value wins, except that --set adds up. --help does not end
// the loop, so a bad option after it still fails.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--frames -5" reaches the range check
        // rather than being read as two options. Advancing i keeps the loop from reading the value
        // as an option; a still refers to the option's name.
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
            // Zero is accepted and is distinct from leaving the option out, which keeps frames
            // empty.
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames takes a whole number of frames, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            // An empty dataDir stands for an option that was not given, so an empty value would
            // pass unnoticed without this check.
            if (v.empty()) {
                error = "--data-dir needs a directory";
                return std::nullopt;
            }
            cl.dataDir = v;
        } else if (a == "--content") {
            if (!value(v)) return std::nullopt;
            // An empty value is accepted and means the same as leaving the option out.
            cl.contentDir = v;
        } else if (a == "--seed") {
            unsigned n = 0;
            if (!value(v)) return std::nullopt;
            // Reading into an unsigned makes "-1" fail in the parser, so no sign check is needed.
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
        } else if (a == "--script") {
            if (!value(cl.scriptFile)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(cl.recordFile)) return std::nullopt;
            if (cl.recordFile.empty()) {
                error = "--record needs a file";
                return std::nullopt;
            }
        } else if (a == "--watch") {
            cl.watch = true;
        } else if (a == "--hold") {
            if (!value(v)) return std::nullopt;
            auto comma = v.find(',');
            CommandLine::ScreenPoint p;
            // The comma test must come first: without a comma, comma + 1 wraps to 0 and the whole
            // text would be read as Y. "0.5,0.8" gives X 0.5 and Y 0.8; "0.5, 0.8" fails on the
            // space, and a third number fails as part of Y.
            if (comma == std::string::npos || !ParseNumber(v.substr(0, comma), p.x) ||
                !ParseNumber(v.substr(comma + 1), p.y) || p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1) {
                error = "--hold takes X,Y in [0, 1] from the top-left corner, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.hold = p;
        } else if (a == "--until-end") {
            cl.untilEnd = true;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            // Template numbers start at 1, so 0 is refused.
            if (!ParseNumber(v, n) || n < 1) {
                error = "--level takes a level template number of at least 1, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.level = n;
        } else if (a == "--levels") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 1) {
                error = "--levels takes a number of level runs of at least 1, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.levels = n;
            // A run count has meaning only when runs stop at their end, so this switches untilEnd
            // on wherever --until-end stands, or if it is missing.
            cl.untilEnd = true;
        } else if (a == "--timeout") {
            float s = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, s) || !(s > 0)) {
                error = "--timeout takes a positive number of seconds, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.timeout = s;
        } else if (a == "--frame-time") {
            float s = 0;
            if (!value(v)) return std::nullopt;
            // The upper bound is inclusive and comes from the engine's longest frame time; the
            // message spells it out as 1/3 and has to be changed along with it.
            if (!ParseNumber(v, s) || !(s > 0) || s > engine::Time::kMaximumDeltaTime) {
                error = "--frame-time takes seconds above 0 and at most 1/3, got \"" + v + "\"";
                return std::nullopt;
            }
            cl.frameTime = s;
        } else if (a == "--trace") {
            if (!value(cl.traceFile)) return std::nullopt;
            if (cl.traceFile.empty()) {
                error = "--trace needs a file";
                return std::nullopt;
            }
        } else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            CommandLine::FieldSet set;
            // ParseFieldSet has already written the error, so it is passed on as it is.
            if (!ParseFieldSet(v, set, error)) return std::nullopt;
            // Overrides keep their command-line order, including several for the same field.
            cl.sets.push_back(std::move(set));
        } else {
            // Also catches stray words and the joined form "--frames=10", since names are compared
            // whole.
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Reached only when every argument was accepted, so a caller never gets half-read options;
    // error is left untouched.
    return cl;
}

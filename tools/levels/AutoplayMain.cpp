// autoplay: plays every level headless. "solve" searches the draggable pieces' settings for a win and
// writes the winning settings and the table; "replay" is the quick CI check of the committed settings;
// "grid" plays every setting of the grid in worker processes and measures it.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "tools/levels/Autoplay.h"
#include "tools/levels/AutoplayGrid.h"
#include "tools/levels/CurveRules.h"
#include "tools/levels/LevelSet.h"

namespace {

// The levels that carry the two tutorial hints (counters 0 and 3 show them).
constexpr int kMoveTutorialLevel = 1;
constexpr int kRotationTutorialLevel = 4;

const char* kUsage =
    "usage: autoplay solve  [--content DIR] [--budget SECONDS] [--limit SECONDS] [--levels N[,N...]]\n"
    "                       [--solutions FILE] [--table FILE] [--jobs N]\n"
    "       autoplay replay [--content DIR] [--limit SECONDS] [--levels N[,N...]] [--solutions FILE] [--table FILE]\n"
    "       autoplay grid   [--content DIR] [--limit SECONDS] [--levels N[,N...]] [--solutions FILE] [--table FILE]\n"
    "                       [--values SLIDERS,ROTATORS] [--jobs N] [--no-windows]\n"
    "  --trace FILE: every run's game events, one JSON object a line, with projectile positions at kills\n";

// Replaces whatever the file held. A file that can't be opened leaves the stream failed, so the
// write does nothing and the result is false, which main turns into exit 1.
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path);
    f << text;
    return static_cast<bool>(f);
}

// Puts the fixed Markdown introduction in front of a finished table. `how` is the mode's name and
// completes the command quoted in the text. The limit goes through %g, so 30 reads "30" and not
// "30.000000". The grid's value counts come from the options in any mode, so without --values they
// read 21 and 36 even when the table comes from "replay".
std::string TableFile(const std::string& table, float limit, const char* how, const levels::GridOptions& grid) {
    char lim[32], values[96];
    std::snprintf(lim, sizeof lim, "%g", static_cast<double>(limit));
    std::snprintf(values, sizeof values, "%d slider fractions, %d rotator yaws", grid.sliderValues, grid.rotatorValues);
    return std::string("# Level table\n\nWritten by `build/debug/tools/autoplay ") + how +
           "` (see `tools/levels/README.md`). Each level is played headless with the gun held on from the first frame: "
           "*authored* is the layout as the level file has it, *winning setting* the draggable pieces' placing that the search "
           "found (a slider's fraction of its segment, a rotator's yaw), *t* the game seconds from the level's creation to its "
           "decision, with a limit of " + lim + " s. The last four columns come from `autoplay grid`, which plays every "
           "combination of the grid's values (" + values + "): the share of those settings that win; for "
           "each piece the narrowest of its winning windows with the other pieces at the winning setting, its edges found by "
           "bisection to 1° or 0.01 of the segment; the settings not decided within the limit (these must be none); and the "
           "most projectiles in play at once at the winning setting.\n\n"
           "The gun holds the same load and the end stack the same health in every level (docs/gameplay.md), so a level's "
           "difficulty is its layout: later levels need chains of gates, and `replay` and `grid` check the set as a curve "
           "(windows a thumb can hit, forgiving tutorials, hard levels won by ideas rather than precision, consecutive levels "
           "answered differently, swarms that grow; tools/levels/README.md).\n\n"
           "Every level at load and in its winning play, played by touch (`scripts/shots.sh`): "
           "[shots/levels.png](shots/levels.png).\n\n" + table;
}

}  // namespace

// Exit codes: 2 for bad usage, 1 for content that can't be read, an output that can't be written
// or a level that fails, 0 otherwise. Failed levels are counted along the way and turned into the
// exit code at the very end, so one bad level neither hides the others nor keeps the table from
// being printed.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string mode = argv[1];
    levels::AutoplayOptions options;
    options.contentRoot = SWARMSHOT_CONTENT_DIR;
    double budget = 600;
    bool limitGiven = false;
    levels::GridOptions grid;
    grid.workers = levels::DefaultWorkers();
    std::string solutionsPath, tablePath;
    // Empty means no filter: all levels of the set are played.
    std::set<int> only;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but stands last matches no branch below and ends in the
        // final throw, so argv is not read past its end.
        bool more = i + 1 < argc;
        // Malformed and out-of-range numbers from the std::sto* calls land in the same catch as
        // the throws made here. `a` still holds the option's name after ++i has moved on to its
        // value, so the message names the option.
        try {
            if (a == "--content" && more) options.contentRoot = argv[++i];
            else if (a == "--budget" && more) budget = std::stod(argv[++i]);
            else if (a == "--limit" && more) {
                options.limit = std::stof(argv[++i]);
                // Remembered because "grid" has its own default limit, which must not replace one
                // given by the user: `grid --limit 45` keeps 45.
                limitGiven = true;
            } else if (a == "--jobs" && more) grid.workers = std::max(1, std::stoi(argv[++i]));
            else if (a == "--no-windows") grid.windows = false;
            else if (a == "--values" && more) {
                std::string v = argv[++i];
                // For "21,36" the comma is at 2, so the parts are "21" and "36". A missing comma,
                // fewer than 2 slider values or no rotator value is refused as a bad option.
                size_t comma = v.find(',');
                if (comma == std::string::npos) throw std::invalid_argument(a);
                grid.sliderValues = std::stoi(v.substr(0, comma));
                grid.rotatorValues = std::stoi(v.substr(comma + 1));
                if (grid.sliderValues < 2 || grid.rotatorValues < 1) throw std::invalid_argument(a);
            }
            else if (a == "--solutions" && more) solutionsPath = argv[++i];
            else if (a == "--table" && more) tablePath = argv[++i];
            else if (a == "--trace" && more) {
                options.trace = std::fopen(argv[++i], "w");
                if (!options.trace) throw std::invalid_argument(a);
            }
            else if (a == "--levels" && more) {
                // "1,4,4" leaves {1, 4}. An empty entry, as in "1,,4", makes stoi throw and is a
                // bad option, while a number beyond the set's last level is dropped without a
                // message when `numbers` is built.
                std::stringstream list(argv[++i]);
                for (std::string n; std::getline(list, n, ',');) only.insert(std::stoi(n));
            } else throw std::invalid_argument(a);
        } catch (const std::exception&) {
            std::fprintf(stderr, "autoplay: bad option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // Hundreds of runs: keep the engine's notes (a headless run is silent) and show only its errors.
    engine::Log::SetQuiet(true);
    // A string_view need not end in a null character, so its length is passed along with the
    // pointer.
    engine::Log::AddListener([](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) std::fprintf(stderr, "autoplay: %.*s\n", static_cast<int>(m.size()), m.data());
    });
    // Checked before anything is loaded or played; from here on, a mode that is neither "solve"
    // nor "grid" is "replay".
    if (mode != "solve" && mode != "replay" && mode != "grid") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Every setting must be decided within 30 game seconds of the first press.
    if (mode == "grid" && !limitGiven) options.limit = 30;
    // Must come after the option loop: the default path hangs on the content root, which --content
    // may have changed at any position on the command line.
    if (solutionsPath.empty()) solutionsPath = (options.contentRoot / "Levels" / "solutions.json").string();

    levels::LevelSet set;
    try {
        engine::Resources resources(options.contentRoot);
        set = levels::ReadLevelSet(resources);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "autoplay: %s\n", e.what());
        return 1;
    }
    // Starts as an empty object, so a first "solve" can run without a settings file. The other two
    // modes have nothing to check without one and stop.
    nlohmann::json solutions = nlohmann::json::object();
    {
        std::ifstream f(solutionsPath);
        if (f) {
            try {
                // A file that is there but doesn't parse stops "solve" too, before it would write
                // its own settings over that file.
                solutions = nlohmann::json::parse(f);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "autoplay: %s: %s\n", solutionsPath.c_str(), e.what());
                return 1;
            }
        } else if (mode != "solve") {
            std::fprintf(stderr, "autoplay: no winning settings at %s\n", solutionsPath.c_str());
            return 1;
        }
    }

    std::vector<levels::LevelReport> reports;
    int failures = 0;
    // Records a fault and lets the run go on. The lines go to stdout along with the table, while
    // progress goes to stderr.
    auto fail = [&](int n, const std::string& what) {
        std::printf("level %d: FAIL: %s\n", n, what.c_str());
        ++failures;
    };
    std::vector<int> numbers;
    // Ascending order matters later: CurveFaults compares each report with the one right before
    // it.
    for (int n = 1; n <= set.totalLevels; ++n)
        if (only.empty() || only.count(n)) numbers.push_back(n);

    if (mode == "solve") {
        auto start = std::chrono::steady_clock::now();
        for (size_t k = 0; k < numbers.size(); ++k) {
            double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Splits the time left evenly over the levels left, so time a quick level saves goes
            // to the later ones. With 600 s and 20 levels the first gets 30 s; if it takes 10 s,
            // the second gets 590 / 19, about 31 s.
            double share = (budget - spent) / static_cast<double>(numbers.size() - k);
            auto r = levels::SolveLevel(options, numbers[k], share, grid.workers);
            std::fprintf(stderr, "autoplay: level %d: %d runs, %s\n", r.number, r.tried,
                         r.best && r.bestResult.win ? levels::SettingText(r.pieces, *r.best).c_str() : "no win found");
            // A level whose authored run broke is reported with that error alone, not also as one
            // without a winning setting.
            if (!r.authored.error.empty()) fail(r.number, r.authored.error);
            else if (!(r.best && r.bestResult.win)) fail(r.number, "no winning setting found");
            // The move comes last because it empties `r`, which the lines above still read.
            reports.push_back(std::move(r));
        }
        if (!WriteFile(solutionsPath, levels::SolutionsText(levels::SolutionsJson(reports, solutions)))) {
            std::fprintf(stderr, "autoplay: can't write %s\n", solutionsPath.c_str());
            return 1;
        }
    } else if (mode == "grid") {
        auto start = std::chrono::steady_clock::now();
        reports = levels::RunGrid(options, numbers, solutions, grid);
        for (const levels::LevelReport& r : reports) {
            // Relies on RunGrid having set the grid figures in each report it returns; the
            // optional is not tested here.
            const levels::GridFigures& f = *r.grid;
            for (const std::string& e : f.errors) fail(r.number, e);
            for (const levels::Setting& s : f.undecided)
                fail(r.number, "undecided within " + std::to_string(static_cast<int>(options.limit)) + " s: " +
                                   (r.pieces.empty() ? std::string("as authored") : levels::SettingText(r.pieces, s)));
            // Runs that ended in an error are left out of this test and the next, so they aren't
            // also judged as a win or a loss.
            if (r.authored.error.empty() && r.authored.decided && r.authored.win) fail(r.number, "the authored layout wins: nothing needs moving");
            if (r.best && !r.bestResult.win && r.bestResult.error.empty())
                fail(r.number, "the committed setting (" + levels::SettingText(r.pieces, *r.best) + ") does not win");
            std::string windows;
            // `narrowest`, `windows` and the report's pieces run in parallel: index k is the same
            // piece in all three. A piece without a winning window shows "none".
            for (size_t k = 0; k < f.narrowest.size(); ++k)
                windows += "; " + levels::KindName(r.pieces[k].kind) + ": " + std::to_string(f.windows[k]) + " window(s), narrowest " +
                           (f.narrowest[k] ? levels::WindowText(r.pieces[k].kind, *f.narrowest[k]) : std::string("none"));
            std::fprintf(stderr, "autoplay: level %d: %d runs, %zu of %zu settings win, %zu undecided, slowest decision %.2f s%s\n", r.number,
                         r.tried, f.wins, f.settings, f.undecided.size(), static_cast<double>(f.slowest), windows.c_str());
        }
        std::fprintf(stderr, "autoplay: grid done in %.0f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } else {
        for (int n : numbers) {
            levels::LevelReport r;
            r.number = n;
            // This run also fills r.pieces, which the stored setting's lookup and the tutorial
            // sweep below depend on, so it has to come first.
            r.authored = levels::PlayLevel(options, n, std::nullopt, &r.pieces);
            r.tried = 1;
            if (!r.authored.error.empty()) {
                fail(n, r.authored.error);
                // The report is kept even though the level's other checks are skipped, so the
                // level still reaches the curve rules and the table.
                reports.push_back(r);
                continue;
            }
            if (!r.authored.decided) fail(n, "the authored layout is not decided within the limit");
            else if (r.authored.win) fail(n, "the authored layout wins: nothing needs moving");
            std::string why;
            // An empty result comes with its reason in `why`. The level then fails without a
            // second run, but a tutorial level still goes through the sweep.
            r.best = levels::StoredSetting(solutions, n, r.pieces, why);
            if (!r.best) {
                fail(n, why);
            } else {
                r.bestResult = levels::PlayLevel(options, n, r.best);
                ++r.tried;
                if (!r.bestResult.win) fail(n, "the committed setting (" + levels::SettingText(r.pieces, *r.best) + ") no longer wins");
            }
            // A tutorial level teaches its one piece: with that piece left where it is, nothing else wins.
            if (n == kMoveTutorialLevel || n == kRotationTutorialLevel) {
                auto kind = n == kMoveTutorialLevel ? levels::PieceKind::Slider : levels::PieceKind::Rotator;
                // The piece count stands for "not found" and also keeps the loop going: the first
                // piece of the taught kind changes it and ends the search. With a rotator and then
                // a slider on level 1, it goes from 2 to 1.
                size_t taught = r.pieces.size();
                for (size_t k = 0; k < r.pieces.size() && taught == r.pieces.size(); ++k)
                    if (r.pieces[k].kind == kind) taught = k;
                if (taught == r.pieces.size()) {
                    // With the taught piece alone there is nothing to sweep: leaving it in place
                    // is the authored run, already judged above.
                    fail(n, "a tutorial level without a " + levels::KindName(kind));
                } else if (r.pieces.size() > 1) {
                    // Every grid setting of the other pieces, the taught one as authored.
                    levels::Setting s;
                    for (const auto& p : r.pieces) s.push_back(p.authored);
                    std::vector<size_t> others;
                    for (size_t k = 0; k < r.pieces.size(); ++k)
                        if (k != taught) others.push_back(k);
                    // Plays the product of the other pieces' values by recursion, `depth` being an
                    // index into `others`. Two other pieces with 5 and 4 values would make 20
                    // runs, one after another in this process. The std::function gives the lambda
                    // a name it can call itself by. With no piece left to set, the full setting is
                    // played, and a win is a failure of its own.
                    std::function<void(size_t)> sweep = [&](size_t depth) {
                        if (depth == others.size()) {
                            ++r.tried;
                            if (levels::PlayLevel(options, n, s).win)
                                fail(n, "wins without moving its " + levels::KindName(kind) + ": " + levels::SettingText(r.pieces, s));
                            return;
                        }
                        for (float v : levels::SearchValues(r.pieces[others[depth]].kind)) {
                            // All depths share `s`. Nothing is put back on return, because a
                            // deeper piece is set again before each run that uses it; the taught
                            // piece's entry is never written and stays as authored.
                            s[others[depth]] = v;
                            sweep(depth + 1);
                        }
                    };
                    sweep(0);
                }
            }
            std::fprintf(stderr, "autoplay: level %d: %d runs\n", n, r.tried);
            reports.push_back(r);
        }
    }

    // The set as a curve: judged on what this mode measured.
    if (mode != "solve") {
        levels::CurveScope scope;
        scope.windows = mode == "grid" && grid.windows;
        // The share limits are applied to grids at least as fine as the default 21 by 36. After
        // `--values 11,36` the shares are still measured, but not judged.
        scope.shares = mode == "grid" && grid.sliderValues >= 21 && grid.rotatorValues >= 36;
        // With a choice of levels that leaves some out, totals over the set would mean nothing, so
        // those rules are off.
        scope.wholeSet = static_cast<int>(numbers.size()) == set.totalLevels;
        for (const auto& [n, what] : levels::CurveFaults(reports, scope)) {
            // Number 0 marks a fault of the set as a whole, which has no level to name.
            if (n > 0) fail(n, what);
            else {
                std::printf("levels: FAIL: %s\n", what.c_str());
                ++failures;
            }
        }
    }

    std::string table = levels::ReportTable(reports, options.limit);
    std::fputs(table.c_str(), stdout);
    // Written before the failure count is looked at, so a failing run leaves its table behind too.
    if (!tablePath.empty() && !WriteFile(tablePath, TableFile(table, options.limit, mode.c_str(), grid))) {
        std::fprintf(stderr, "autoplay: can't write %s\n", tablePath.c_str());
        return 1;
    }
    if (failures) {
        std::printf("autoplay: %d failure(s)\n", failures);
        return 1;
    }
    return 0;
}

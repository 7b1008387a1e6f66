/*
 * Plays many level runs in forked worker processes and, on top of that, measures how much of each
 * level's grid of settings wins and how wide its winning windows are. RunGrid goes in stages that
 * build on each other: the authored layouts, which name the pieces, then the grid, then one line
 * per piece through the stored winning setting, then a bisection of the window edges. The stages
 * play their runs through PlayMany, where workers draw job indices from a shared counter and hand
 * results back as JSON text in shared memory. Runs with a setting are cached by it, so overlapping
 * stages do not play one twice.
 */
#include "tools/levels/AutoplayGrid.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>

using json = nlohmann::json;

namespace levels {

namespace {

// One job's result, written by the worker that played it into memory shared with the parent.
constexpr size_t kSlotText = 4096;
// The text is a plain array because the slot lies in shared memory: a std::string would keep long
// text on the worker's own heap, which the parent cannot read.
struct Slot {
    std::atomic<int> state{0};  // 0 waiting, 1 being played, 2 done
    std::atomic<int> worker{0};  // the process that took it
    char text[kSlotText];       // the result as JSON
};
struct SharedRuns {
    std::atomic<size_t> next{0};
};

// A piece becomes an array of path, 0 for a slider or 1 for a rotator, and authored value.
// ResultOf reads these by position, so the two must change together.
json ResultJson(const RunResult& r, const std::vector<Piece>& pieces) {
    json ps = json::array();
    for (const Piece& p : pieces) ps.push_back({p.object, p.kind == PieceKind::Slider ? 0 : 1, p.authored});
    return {{"decided", r.decided}, {"win", r.win},     {"arrivals", r.arrivals},   {"health", r.health}, {"shots", r.shots},
            {"time", r.time},       {"error", r.error}, {"most", r.mostInPlay}, {"pieces", ps}};
}

// Absent fields take their defaults, while a field of the wrong type throws, which PlayMany
// catches. Pieces are appended, so the caller passes an empty vector.
RunResult ResultOf(const json& j, std::vector<Piece>& pieces) {
    RunResult r;
    r.decided = j.value("decided", false);
    r.win = j.value("win", false);
    r.arrivals = j.value("arrivals", 0);
    r.health = j.value("health", 0);
    r.shots = j.value("shots", 0);
    r.time = j.value("time", 0.0f);
    r.error = j.value("error", "");
    r.mostInPlay = j.value("most", 0);
    for (const json& p : j.value("pieces", json::array()))
        pieces.push_back({p[0].get<std::string>(), p[1].get<int>() == 0 ? PieceKind::Slider : PieceKind::Rotator, p[2].get<float>()});
    return r;
}

// The atomic fetch_add gives each index to one process only, so no lock is needed and a slot has a
// single writer. Each process ends when it draws an index past the last job.
void WorkerLoop(const AutoplayOptions& options, const std::vector<RunJob>& jobs, SharedRuns* shared, Slot* slots) {
    for (;;) {
        size_t i = shared->next.fetch_add(1);
        if (i >= jobs.size()) break;
        // The process id goes in before the state, so a slot left at 1 names the process that held
        // it.
        slots[i].worker = static_cast<int>(getpid());
        slots[i].state = 1;
        std::vector<Piece> pieces;
        RunResult r = PlayLevel(options, jobs[i].number, jobs[i].setting, &pieces);
        std::string text = ResultJson(r, pieces).dump();
        // The closing zero needs a byte too: 4095 bytes of text fit, 4096 do not.
        if (text.size() >= kSlotText) {
            r.error = r.error.substr(0, 200) + "…";
            text = ResultJson(r, {}).dump();
        }
        std::memcpy(slots[i].text, text.c_str(), std::min(text.size() + 1, kSlotText));
        slots[i].text[kSlotText - 1] = 0;
        // State 2 comes last, so a worker that dies while copying leaves 1 behind and its partial
        // text is not parsed.
        slots[i].state = 2;
    }
}

// A worker that stopped mid-run crashed (a signal of its own making), was killed from outside (SIGKILL:
// a time or memory limit), or exited early.
std::string HowWorkerEnded(const std::map<int, int>& ends, int pid) {
    auto it = ends.find(pid);
    if (it == ends.end()) return "stopped (no exit status)";
    int status = it->second;
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        // sigabbrev_np gives the name without its prefix (SEGV) and null for an unknown signal,
        // which is then shown as a number.
        std::string name = sigabbrev_np(sig) ? std::string("SIG") + sigabbrev_np(sig) : std::to_string(sig);
        if (sig == SIGKILL || sig == SIGTERM) return "was killed from outside (" + name + ", e.g. a time or memory limit)";
        return "crashed (" + name + ")";
    }
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status)) + " before finishing it";
    return "stopped (wait status " + std::to_string(status) + ")";
}

// Brings a yaw into the turn from 0 up to 360, as the edge search steps past both ends: 370
// becomes 10, and -10, whose sign fmod keeps, becomes 350. Slider fractions pass unchanged.
float Normalized(PieceKind kind, float v) {
    if (kind == PieceKind::Slider) return v;
    float d = std::fmod(v, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

}  // namespace

// Counts the CPUs this process may run on, which can be fewer than the machine has. The count is 1
// if the call fails and is capped at 8.
int DefaultWorkers() {
    cpu_set_t set;
    int cpus = 1;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
    return std::clamp(cpus, 1, 8);
}

// Results come back in the order of the jobs, whichever worker played them. A lost worker or
// unreadable result shows up in that run's error, and its pieces may then be empty.
std::vector<RunResult> PlayMany(const AutoplayOptions& options, const std::vector<RunJob>& jobs, int workers,
                                std::vector<std::vector<Piece>>* pieces) {
    std::vector<RunResult> out(jobs.size());
    if (pieces) pieces->assign(jobs.size(), {});
    if (jobs.empty()) return out;
    // One trace file cannot take lines from several processes at once.
    if (options.trace) workers = 1;
    // The return on empty jobs above matters here: std::clamp is undefined when its upper bound,
    // then 0, is below the lower.
    workers = std::clamp(workers, 1, static_cast<int>(jobs.size()));

    const size_t bytes = sizeof(SharedRuns) + jobs.size() * sizeof(Slot);
    // MAP_SHARED lets the parent see what the workers write after the fork; a private mapping
    // would give each process its own copy.
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) {
        for (RunResult& r : out) r.error = "no shared memory for the workers";
        return out;
    }
    auto* shared = new (mem) SharedRuns();
    auto* slots = reinterpret_cast<Slot*>(static_cast<char*>(mem) + sizeof(SharedRuns));
    // Slots are constructed before the fork, so every worker starts from state 0 and the parent
    // can tell a job nobody took.
    for (size_t i = 0; i < jobs.size(); ++i) new (&slots[i]) Slot();

    // A fork copies unwritten stdio buffers, so pending text would appear again when a worker
    // flushes its copy.
    std::fflush(stdout);
    std::fflush(stderr);
    if (options.trace) std::fflush(options.trace);
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t parent = getpid();
        pid_t pid = fork();
        if (pid == 0) {
            // A worker goes with its parent (a test's time limit kills only the parent).
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before prctl took effect, the death signal would never come; a
            // changed parent id reveals that.
            if (getppid() != parent) _exit(1);
            WorkerLoop(options, jobs, shared, slots);
            // _exit skips the parent's inherited exit handlers and static destructors, and with
            // them the usual flushing of streams, so it is done by hand.
            std::fflush(stderr);
            if (options.trace) std::fflush(options.trace);
            _exit(0);
        }
        if (pid > 0) children.push_back(pid);
    }
    // Without any worker (fork refused) the jobs are played here, one after another.
    if (children.empty()) WorkerLoop(options, jobs, shared, slots);
    std::map<int, int> ends;  // worker -> wait status
    // Every worker is waited for before a slot is read, so nothing is still being written.
    for (pid_t pid : children) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ends[static_cast<int>(pid)] = status;
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (slots[i].state == 2) {
            std::vector<Piece> ps;
            try {
                out[i] = ResultOf(json::parse(slots[i].text), ps);
            } catch (const std::exception& e) {
                out[i].error = std::string("unreadable result from a worker: ") + e.what();
            }
            if (pieces) (*pieces)[i] = std::move(ps);
        } else {
            // A crash costs only the run being played, as the surviving workers go on drawing
            // jobs. State 0 remains only when none was left to take the job.
            out[i].error = slots[i].state == 1 ? "the worker playing this run " + HowWorkerEnded(ends, slots[i].worker)
                                               : "the run was never played (every worker died)";
        }
    }
    munmap(mem, bytes);
    return out;
}

// Finds each stretch of neighbouring wins as first and last index. For wins 1,1,0,0,1 a circle
// gives one window, from 4 over the seam to 1; a straight line gives two, 0 to 1 and 4 to 4.
std::vector<LineWindow> WindowsOnLine(const std::vector<bool>& wins, bool circular) {
    std::vector<LineWindow> out;
    const size_t n = wins.size();
    if (n == 0) return out;
    // This case must leave early: on a circle without a loss, both the search for a start and the
    // walk to the window's end would run forever.
    if (std::all_of(wins.begin(), wins.end(), [](bool w) { return w; })) return {{0, n - 1, true}};
    // On a circle start after a loss, so that a window over the seam is found whole.
    size_t start = 0;
    if (circular)
        while (wins[start]) ++start;
    for (size_t step = 0; step < n; ++step) {
        size_t i = (start + step) % n;
        bool opens = wins[i] && (step == 0 || !wins[(i + n - 1) % n] || (!circular && i == 0));
        if (!opens) continue;
        size_t last = i;
        while (true) {
            size_t next = (last + 1) % n;
            // On a straight line, index 0 coming next means the axis has ended.
            if ((!circular && next == 0) || !wins[next]) break;
            last = next;
        }
        out.push_back({i, last, false});
    }
    return out;
}

// Finished once the known win and loss are one resolution apart, with a little slack for float
// rounding.
bool EdgeSearch::Done() const {
    if (std::fabs(win - lose) <= resolution * 1.0001f) return true;
    float n = Next();
    float lo = std::min(win, lose), hi = std::max(win, lose);
    // The next probe must lie strictly between the two ends; one landing on an end would repeat a
    // known run and never narrow the gap.
    return !(n > lo + resolution * 1e-3f && n < hi - resolution * 1e-3f);
}

// The midpoint, snapped to a multiple of the resolution. With win 40, lose 50, resolution 1 and a
// true edge at 47.4, it probes 45 (win), 48 (loss) and 47 (win), then stops with win at 47.
float EdgeSearch::Next() const { return std::round((win + lose) * 0.5f / resolution) * resolution; }

// The win may lie above or below the loss, so one search serves both low and high edges.
void EdgeSearch::Record(float value, bool won) {
    if (won) win = value;
    else lose = value;
}

std::string WindowText(PieceKind kind, const Window& w) {
    char buf[96];
    if (kind == PieceKind::Slider)
        std::snprintf(buf, sizeof buf, "%.2f–%.2f (%.2f)", static_cast<double>(w.low), static_cast<double>(w.high), static_cast<double>(w.width));
    else if (w.width >= 359.5f)
        std::snprintf(buf, sizeof buf, "every yaw (360°)");
    else
        std::snprintf(buf, sizeof buf, "%.0f°–%.0f° (%.0f°)", static_cast<double>(w.low), static_cast<double>(w.high), static_cast<double>(w.width));
    return buf;
}

// Returns one report per entry of `numbers`, in the same order; index k means the same level in
// reports, runs and axes.
std::vector<LevelReport> RunGrid(const AutoplayOptions& options, const std::vector<int>& numbers, const json& solutions,
                                 const GridOptions& grid) {
    std::vector<LevelReport> reports(numbers.size());
    // Every run of a level, by setting; a run is played once whichever step asks for it.
    std::vector<std::map<Setting, RunResult>> runs(numbers.size());
    std::vector<std::vector<std::vector<float>>> axes(numbers.size());

    auto play = [&](const std::vector<std::pair<size_t, Setting>>& wanted) {
        std::vector<RunJob> jobs;
        std::vector<std::pair<size_t, Setting>> todo;
        std::set<std::pair<size_t, Setting>> asked;
        for (const auto& [k, s] : wanted)
            if (!runs[k].count(s) && asked.insert({k, s}).second) {
                todo.push_back({k, s});
                jobs.push_back({numbers[k], s});
            }
        auto results = PlayMany(options, jobs, grid.workers);
        for (size_t j = 0; j < todo.size(); ++j) runs[todo[j].first][todo[j].second] = results[j];
    };

    // The authored layout of every level, which also names its pieces.
    {
        std::vector<RunJob> jobs;
        for (int n : numbers) jobs.push_back({n, std::nullopt});
        std::vector<std::vector<Piece>> pieces;
        auto results = PlayMany(options, jobs, grid.workers, &pieces);
        for (size_t k = 0; k < numbers.size(); ++k) {
            LevelReport& r = reports[k];
            r.number = numbers[k];
            r.pieces = pieces[k];
            r.authored = results[k];
            r.tried = 1;
            r.grid = GridFigures();
            // The authored run is not in the cache, so its failure or time-out is noted here
            // rather than in the closing loop.
            if (!r.authored.error.empty()) r.grid->errors.push_back("authored: " + r.authored.error);
            else if (!r.authored.decided) {
                Setting s;
                for (const Piece& p : r.pieces) s.push_back(p.authored);
                r.grid->undecided.push_back(s);
            }
            for (const Piece& p : r.pieces) axes[k].push_back(GridValues(p.kind, p.kind == PieceKind::Slider ? grid.sliderValues : grid.rotatorValues));
        }
    }

    // The whole grid of every level, in one pool so that the workers stay busy across levels.
    {
        std::vector<std::pair<size_t, Setting>> wanted;
        for (size_t k = 0; k < numbers.size(); ++k) {
            // Levels whose authored run failed sit out the later stages, and a level without
            // pieces has no grid.
            if (!reports[k].authored.error.empty() || reports[k].pieces.empty()) continue;
            size_t total = 1;
            for (const auto& a : axes[k]) total *= a.size();
            reports[k].grid->settings = total;
            for (size_t n = 0; n < total; ++n) {
                Setting s;
                // Reads n as a number with one digit per piece, the first changing fastest. With
                // axes of 21 and 36 values, n = 50 gives index 8 on the first (50 % 21) and 2 on
                // the second (50 / 21).
                size_t rest = n;
                for (const auto& a : axes[k]) {
                    s.push_back(a[rest % a.size()]);
                    rest /= a.size();
                }
                wanted.push_back({k, s});
            }
        }
        std::fprintf(stderr, "autoplay: grid: %zu runs in %d worker(s)\n", wanted.size(), grid.workers);
        play(wanted);
        for (const auto& [k, s] : wanted) {
            const RunResult& r = runs[k][s];
            reports[k].grid->wins += r.win ? 1 : 0;
        }
    }

    // The committed winning setting and, for each piece, its line through that setting.
    std::vector<std::pair<size_t, Setting>> wanted;
    for (size_t k = 0; k < numbers.size(); ++k) {
        LevelReport& r = reports[k];
        if (!r.authored.error.empty()) continue;
        std::string why;
        r.best = StoredSetting(solutions, r.number, r.pieces, why);
        if (!r.best) {
            if (!r.pieces.empty()) r.grid->errors.push_back(why);
            continue;
        }
        wanted.push_back({k, *r.best});
        // One piece walks its whole axis while the others stay at the stored setting. That setting
        // may lie off the grid, in which case these are new runs.
        for (size_t p = 0; grid.windows && p < r.pieces.size(); ++p)
            for (float v : axes[k][p]) {
                Setting s = *r.best;
                s[p] = v;
                wanted.push_back({k, s});
            }
    }
    play(wanted);

    // Each line's windows, with every edge that lies between grid values bisected.
    struct Edge {
        size_t level, piece;
        Setting base;
        EdgeSearch search;
    };
    // A window whose ends may still be under search. It refers to edges by index because the
    // vector grows and would invalidate pointers.
    struct Measured {
        size_t level, piece;
        size_t low, high;  // indices into edges, or npos where the edge is a slider's end
        float lowValue, highValue;
    };
    const size_t npos = static_cast<size_t>(-1);
    std::vector<Edge> edges;
    std::vector<Measured> measured;
    for (size_t k = 0; k < numbers.size(); ++k) {
        LevelReport& r = reports[k];
        if (!r.best) continue;
        r.bestResult = runs[k][*r.best];
        if (!grid.windows) continue;
        r.grid->narrowest.assign(r.pieces.size(), std::nullopt);
        r.grid->windows.assign(r.pieces.size(), 0);
        for (size_t p = 0; p < r.pieces.size(); ++p) {
            const bool rotator = r.pieces[p].kind == PieceKind::Rotator;
            const std::vector<float>& axis = axes[k][p];
            std::vector<bool> wins;
            for (float v : axis) {
                Setting s = *r.best;
                s[p] = v;
                wins.push_back(runs[k][s].win);
            }
            auto windows = WindowsOnLine(wins, rotator);
            r.grid->windows[p] = windows.size();
            // The distance between grid neighbours, such as 10° for 36 yaws.
            const float step = axis.size() > 1 ? (rotator ? 360.0f / static_cast<float>(axis.size()) : axis[1] - axis[0]) : 1.0f;
            const float resolution = rotator ? 1.0f : 0.01f;
            for (const LineWindow& w : windows) {
                if (w.whole) {
                    r.grid->narrowest[p] = rotator ? Window{0, 360, 360} : Window{0, 1, 1};
                    continue;
                }
                // A window over the seam gets a full turn added to its high end, so high minus low
                // stays its width: 350 to 10 is held as 350 to 370.
                float low = axis[w.first], high = axis[w.last] + (rotator && w.last < w.first ? 360.0f : 0.0f);
                Measured m{k, p, npos, npos, low, high};
                // A slider window that begins at the first value has no losing neighbour, so there
                // is nothing to bisect. A rotator window always has one, since whole circles were
                // dealt with above.
                if (rotator || w.first > 0) {
                    m.low = edges.size();
                    // The bracket starts at the outermost winning grid value and its losing
                    // neighbour. For a rotator that may be below 0, such as -10, which is
                    // normalized only when played.
                    edges.push_back({k, p, *r.best, {low, low - step, resolution}});
                }
                if (rotator || w.last + 1 < axis.size()) {
                    m.high = edges.size();
                    edges.push_back({k, p, *r.best, {high, high + step, resolution}});
                }
                measured.push_back(m);
            }
        }
    }
    // Each round probes every open edge once, in one batch that the workers share. Twelve is a
    // ceiling: a 10° bracket at 1° resolution closes within four rounds.
    for (int round = 0; round < 12; ++round) {
        std::vector<std::pair<size_t, Setting>> ask;
        std::vector<size_t> asking;
        for (size_t e = 0; e < edges.size(); ++e) {
            if (edges[e].search.Done()) continue;
            Setting s = edges[e].base;
            s[edges[e].piece] = Normalized(reports[edges[e].level].pieces[edges[e].piece].kind, edges[e].search.Next());
            ask.push_back({edges[e].level, s});
            asking.push_back(e);
        }
        if (ask.empty()) break;
        play(ask);
        for (size_t j = 0; j < ask.size(); ++j) {
            Edge& e = edges[asking[j]];
            // Next depends only on win and lose, so it still gives the value just played. The
            // value is recorded without normalizing, to stay comparable with a bracket such as 370
            // to 380.
            e.search.Record(e.search.Next(), runs[e.level][ask[j].second].win);
        }
    }
    for (const Measured& m : measured) {
        GridFigures& f = *reports[m.level].grid;
        const PieceKind kind = reports[m.level].pieces[m.piece].kind;
        // The winning side of the bracket is taken, so both ends of a window are values that were
        // actually won.
        float low = m.low == npos ? m.lowValue : edges[m.low].search.win;
        float high = m.high == npos ? m.highValue : edges[m.high].search.win;
        // The width comes from the values before normalizing: 350 to 370 is 20 wide, though it is
        // stored as 350 and 10.
        Window w{Normalized(kind, low), Normalized(kind, high), high - low};
        if (!f.narrowest[m.piece] || w.width < f.narrowest[m.piece]->width) f.narrowest[m.piece] = w;
    }

    // Every run that did not end, on the grid or off it, and every run that failed.
    for (size_t k = 0; k < numbers.size(); ++k) {
        GridFigures& f = *reports[k].grid;
        for (const auto& [s, r] : runs[k]) {
            // A failed run counts only as an error, not as undecided, and does not affect the
            // slowest time.
            if (!r.error.empty()) f.errors.push_back(SettingText(reports[k].pieces, s) + ": " + r.error);
            else if (!r.decided) f.undecided.push_back(s);
            else f.slowest = std::max(f.slowest, r.time);
        }
        // Adds the distinct cached runs to the 1 already set for the authored run.
        reports[k].tried += static_cast<int>(runs[k].size());
    }
    return reports;
}

}  // namespace levels

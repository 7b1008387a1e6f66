#pragma once
// The grid: every combination of grid values of a level's pieces, played in parallel worker processes (the
// engine keeps static state, so each process runs one engine at a time), and the figures drawn from it:
// the share of winning settings, the undecided ones, and each piece's narrowest winning window with its
// edges found by bisection.
#include <optional>
#include <string>
#include <vector>

#include "tools/levels/Autoplay.h"

namespace levels {

/// One run to play: a level and a setting of its pieces (none: the pieces as authored).
struct RunJob {
    int number = 0;
    std::optional<Setting> setting;
};

/// Worker processes by default: the CPUs this process may run on, at most 8.
int DefaultWorkers();

/// Plays every job in `workers` forked processes, each taking the next job as it finishes one, and
/// returns the results in the jobs' order. `pieces`, when given, receives each run's draggable pieces.
/// A worker that dies leaves its run with an error.
std::vector<RunResult> PlayMany(const AutoplayOptions& options, const std::vector<RunJob>& jobs, int workers,
                                std::vector<std::vector<Piece>>* pieces = nullptr);

/// A run of neighbouring winning values along one piece's line: indices into the line's values, first
/// to last (last < first when a rotator's window wraps past 0°). `whole` when every value wins.
struct LineWindow {
    size_t first = 0, last = 0;
    bool whole = false;
};
/// The winning windows on a line of values; a rotator's line is a circle.
std::vector<LineWindow> WindowsOnLine(const std::vector<bool>& wins, bool circular);

/// Bisection of one window edge between a winning value and a losing one, to `resolution`.
struct EdgeSearch {
    float win = 0, lose = 0, resolution = 1;
    bool Done() const;
    /// The value to try next, on the resolution's steps, strictly between win and lose.
    float Next() const;
    void Record(float value, bool won);
};

struct GridOptions {
    int sliderValues = 21;
    int rotatorValues = 36;
    int workers = 1;
    /// Measure each piece's windows along its line through the committed setting, bisecting their edges.
    bool windows = true;
};

/// Plays the grid of every level in `numbers` and fills each report: its pieces, the authored run, the
/// committed setting (from `solutions`) with its run, and the grid's figures.
std::vector<LevelReport> RunGrid(const AutoplayOptions& options, const std::vector<int>& numbers,
                                 const nlohmann::json& solutions, const GridOptions& grid);

std::string WindowText(PieceKind kind, const Window& w);

}  // namespace levels

#pragma once
// Autoplay: runs one level of the real game headless (seed 0, fixed frame time), presses on the gun on
// the first frame after the level is created and holds until the level is decided. Before that press
// the draggable pieces are placed as a setting says, through the engine, as a drag would leave them:
// a line slider at a fraction of its segment (0 at the end on the low side of the axis along which the
// segment spreads most, usually the lower x), a rotator at
// a world yaw in degrees. The game's own level loop decides; autoplay only watches its trace events.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Object;
}

namespace levels {

enum class PieceKind { Slider, Rotator };

struct Piece {
    std::string object;  // path of names from the level root
    PieceKind kind = PieceKind::Slider;
    float authored = 0;  // the setting as the level file places it
};

/// One value per draggable piece of the level, in the order the level lists them (depth first).
using Setting = std::vector<float>;

struct RunResult {
    bool decided = false;  // within the time limit
    bool win = false;
    int arrivals = 0;
    int health = 0;
    int shots = 0;
    float time = 0;  // game seconds from the level's creation to its decision (or to the limit)
    std::string error;  // a content or runtime error that stopped the run
    int mostInPlay = 0;  // the most projectiles in play at once
};

struct AutoplayOptions {
    std::filesystem::path contentRoot;
    float limit = 60;  // game seconds a run may take
    /// When set, every game event of each run goes here (one JSON object a line) with the positions of
    /// the projectiles at each kill, for working out why a level plays as it does.
    std::FILE* trace = nullptr;
    /// When set, receives the wall seconds of every frame from the level's creation to its decision.
    std::vector<double>* frameSeconds = nullptr;
};

/// Runs level `number` (the path rule's number) once. Without a setting the pieces stay as authored.
/// `pieces` receives the level's draggable pieces.
RunResult PlayLevel(const AutoplayOptions& options, int number, const std::optional<Setting>& setting,
                    std::vector<Piece>* pieces = nullptr);

/// Places the draggable pieces under a level's root as `setting` says (nothing moves without one) and
/// returns them, in the order a setting lists them.
std::vector<Piece> PlacePieces(engine::Object& levelRoot, const std::optional<Setting>& setting);
/// The screen point of the level's gun that autoplay holds, through the main camera; nullopt without
/// a gun or a camera.
std::optional<engine::Vec2> GunPressPoint(engine::Object& levelRoot);

/// The values a search tries for one piece: 21 slider fractions, 36 rotator yaws.
std::vector<float> SearchValues(PieceKind kind);
/// `count` values spread evenly over a slider's segment (0 to 1) or a rotator's turn (0° up to 360°,
/// not included). The solver's grid is 21 and 36.
std::vector<float> GridValues(PieceKind kind, int count);


/// A piece's winning window: its edges are the outermost winning values found (a rotator's may wrap,
/// low > high), width in degrees or in fractions of the segment.
struct Window {
    float low = 0, high = 0, width = 0;
};

struct GridFigures {
    size_t settings = 0;  // the grid's size
    size_t wins = 0;
    std::vector<Setting> undecided;  // every run not decided within the limit, on the grid or off it
    float slowest = 0;               // the longest time to a decision among the runs
    std::vector<std::string> errors;
    /// Per piece: the narrowest winning window along that piece's line, the other pieces at the committed
    /// winning setting; nullopt when the line has no win or nothing was measured.
    std::vector<std::optional<Window>> narrowest;
    std::vector<size_t> windows;  // per piece: how many windows that line has
};

struct LevelReport {
    int number = 0;
    std::vector<Piece> pieces;
    RunResult authored;
    std::optional<Setting> best;  // the best setting found (a win when one was found)
    RunResult bestResult;
    int tried = 0;
    bool exhausted = false;  // the whole grid was tried within the budget
    std::optional<GridFigures> grid;  // when the grid was played
};

/// Searches the grid of settings for a win within budget wall seconds: the authored run first, then
/// every combination. Of the wins it keeps one whose grid neighbours win too, most arrivals first, so
/// that a replay does not hinge on a knife edge. The grid's runs are played in `workers` processes.
LevelReport SolveLevel(const AutoplayOptions& options, int number, double budgetSeconds, int workers = 1);

std::string KindName(PieceKind kind);
std::string SettingText(const std::vector<Piece>& pieces, const Setting& s);

/// The committed winning settings: {"levels": {"1": {"pieces": [{"object", "kind", "value"}], ...}}}.
nlohmann::json SolutionsJson(const std::vector<LevelReport>& reports, const nlohmann::json& previous);
/// The file's text: indented one space, the levels in number order.
std::string SolutionsText(const nlohmann::json& solutions);
/// The setting stored for a level, matched to its pieces by object path; nullopt when absent or stale.
std::optional<Setting> StoredSetting(const nlohmann::json& solutions, int number, const std::vector<Piece>& pieces,
                                     std::string& why);

/// The markdown table of reports.
std::string ReportTable(const std::vector<LevelReport>& reports, float limit);

}  // namespace levels

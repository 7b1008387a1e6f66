#pragma once
// Touch plans: the committed winning setting of a level played as a finger would play it. The level runs
// in the real game, headless (seed 0, 1/60 s frames), at a chosen screen size; once the camera has come
// to rest, each draggable piece in turn is pressed where the pointer picks it, dragged (a slider along
// the screen to the point that leaves it at its target fraction, a rotator round its pivot on the ground
// plane to the yaw that leaves it at its target) and released; then a press on the play area that fires
// is held until the level is decided. Every touch is worked out from the scene as it stands in the frame
// it lands in and played in that same run, so the recorded script replays the run exactly with
// `swarmshot --headless --script FILE`.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/levels/Autoplay.h"

namespace levels {

struct TouchOptions {
    std::filesystem::path contentRoot;
    int width = 540;
    int height = 960;
    float limit = 60;  // game seconds from the level's load to its decision
    /// Leave the pieces as the level file places them and only fire: the player who moves nothing.
    bool fireOnly = false;
};

struct TouchPlan {
    int number = 0;
    std::vector<Piece> pieces;
    Setting target;   // the committed setting
    Setting reached;  // where the touches left the pieces (same units: fraction, yaw)
    /// The script, one JSON object a line: {"frame", "type", "x", "y", "id"}.
    std::vector<nlohmann::json> lines;
    RunResult result;     // the run the touches played
    long loadedFrame = -1;    // frame index of the level's load
    long firstTouchFrame = -1;
    long fireFrame = -1;      // the press that fires
    long peakFrame = -1;      // the frame with most projectiles in play
    int peakInPlay = 0;
    long decisionFrame = -1;
    /// Why the setting could not be played by touch; empty when it was.
    std::string error;
};

/// Plans and plays the touches for level `number` from its entry in `solutions` (solutions.json; not
/// read with fireOnly).
TouchPlan PlanTouches(const TouchOptions& options, int number, const nlohmann::json& solutions);

/// The script file's text.
std::string ScriptText(const TouchPlan& plan);

/// One line of facts: "level=N touch=ok result=win arrivals=... loaded=F fire=F peak=F decision=F ...",
/// or "level=N touch=fail why=...".
std::string PlanSummary(const TouchPlan& plan);

}  // namespace levels

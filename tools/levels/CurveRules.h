#pragma once
// The rules a set of levels keeps as a curve a player feels (docs/levels.md "The curve"): windows wide
// enough for a thumb, tutorials that forgive, hard levels won by ideas rather than precision, consecutive
// levels answered differently, and swarms that grow. Each fault is a line naming the level.
#include <string>
#include <vector>

#include "tools/levels/Autoplay.h"

namespace levels {

struct CurveLimits {
    float narrowestSliderWindow = 0.1f;    // of the segment
    float narrowestRotatorWindow = 15.0f;  // degrees
    double tutorialShare = 0.40;           // the least share of grid settings a tutorial wins
    int hardFrom = 16;                     // levels from here on win for a share in [hardLow, hardHigh]
    double hardLow = 0.05, hardHigh = 0.20;
    float sliderApart = 0.2f;  // consecutive committed settings of the same kinds differ by this much
    float rotatorApart = 30.0f;
    int bigSwarm = 300, bigSwarmLevels = 5;  // this many levels put bigSwarm or more in play at once
    int hugeSwarm = 1000, hugeFrom = 18;     // and one of the levels from hugeFrom on more than hugeSwarm
    std::vector<int> tutorials = {1, 4};
};

/// Two committed settings a player would tell apart: different piece kinds, or some piece moved by at
/// least the limits' distance (a rotator's the short way round).
bool SettingsDiffer(const std::vector<Piece>& a, const Setting& sa, const std::vector<Piece>& b, const Setting& sb,
                    const CurveLimits& limits);

struct CurveScope {
    bool windows = false;  // the grid measured windows
    bool shares = false;   // the grid is at least the solver's, so its shares are the table's
    bool wholeSet = false; // every level of the cycle was played
};

/// The faults of `reports` (in level order) against the limits, as far as `scope` allows judging them.
std::vector<std::pair<int, std::string>> CurveFaults(const std::vector<LevelReport>& reports, const CurveScope& scope,
                                                     const CurveLimits& limits = {});

}  // namespace levels

/*
 * Judges a list of level reports as a difficulty curve and returns the faults as pairs of level
 * number and text, with 0 for the set as a whole. One pass over the reports checks window widths,
 * winning shares and whether neighbouring levels are won by different settings, and gathers the
 * swarm sizes that the set-wide rules read after it. The scope switches off rules whose figures
 * were not measured, and the limits hold the thresholds. Reports must come in ascending level
 * order, since the pass remembers just the one before.
 */
#include "tools/levels/CurveRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levels {
namespace {

// Takes a fraction, not a percentage: 0.125 gives "12.5 %".
std::string Percent(double share) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f %%", share * 100.0);
    return b;
}

std::string Number(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

// Shortest way round the circle, 0 to 180: for 350 and 10 the plain difference is 340, and the
// smaller of 340 and 20 is 20.
float RotatorApart(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

}  // namespace

bool SettingsDiffer(const std::vector<Piece>& a, const Setting& sa, const std::vector<Piece>& b, const Setting& sb,
                    const CurveLimits& limits) {
    // Layouts with different piece counts or kinds count as different. These tests come first
    // because the comparison below indexes both settings by the same k.
    if (a.size() != b.size() || sa.size() != a.size() || sb.size() != b.size()) return true;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].kind != b[k].kind) return true;
    for (size_t k = 0; k < a.size(); ++k) {
        // One piece set far enough apart is enough. The small slack lets a difference that
        // rounding leaves just under the limit still count.
        if (a[k].kind == PieceKind::Slider ? std::fabs(sa[k] - sb[k]) >= limits.sliderApart - 1e-4f
                                           : RotatorApart(sa[k], sb[k]) >= limits.rotatorApart - 1e-3f)
            return true;
    }
    return false;
}

std::vector<std::pair<int, std::string>> CurveFaults(const std::vector<LevelReport>& reports, const CurveScope& scope,
                                                     const CurveLimits& limits) {
    std::vector<std::pair<int, std::string>> faults;
    auto isTutorial = [&](int n) { return std::count(limits.tutorials.begin(), limits.tutorials.end(), n) > 0; };
    const LevelReport* previous = nullptr;
    int big = 0, hugest = 0;
    for (const LevelReport& r : reports) {
        if (r.grid && scope.windows) {
            for (size_t k = 0; k < r.grid->narrowest.size() && k < r.pieces.size(); ++k) {
                const auto& w = r.grid->narrowest[k];
                // No winning window means no width to judge.
                if (!w) continue;
                bool slider = r.pieces[k].kind == PieceKind::Slider;
                float least = slider ? limits.narrowestSliderWindow : limits.narrowestRotatorWindow;
                if (w->width + 1e-4f < least)
                    faults.push_back({r.number, KindName(r.pieces[k].kind) + " " + r.pieces[k].object + ": a winning window of " +
                                                    Number(w->width) + (slider ? " of the segment" : "°") +
                                                    ", narrower than a thumb's " + Number(least) + (slider ? "" : "°")});
            }
        }
        // The test for zero settings guards the division. 54 wins of 756 settings give 0.0714,
        // shown as "7.1 %".
        if (r.grid && scope.shares && r.grid->settings > 0) {
            double share = static_cast<double>(r.grid->wins) / static_cast<double>(r.grid->settings);
            if (isTutorial(r.number) && share < limits.tutorialShare)
                faults.push_back({r.number, "a tutorial that wins for only " + Percent(share) + " of the grid (at least " +
                                                Percent(limits.tutorialShare) + ")"});
            if (r.number >= limits.hardFrom && (share < limits.hardLow || share > limits.hardHigh))
                faults.push_back({r.number, "wins for " + Percent(share) + " of the grid, outside " + Percent(limits.hardLow) +
                                                " to " + Percent(limits.hardHigh)});
        }
        bool won = r.best && r.bestResult.win;
        // Only direct neighbours are compared: with levels 1 and 3 played, 3 is not held against
        // 1. If either was not won, there is no answer to compare.
        if (won && previous && previous->number + 1 == r.number && previous->best && previous->bestResult.win &&
            !SettingsDiffer(previous->pieces, *previous->best, r.pieces, *r.best, limits))
            faults.push_back({r.number, "won the way level " + std::to_string(previous->number) + " is won (" +
                                            SettingText(r.pieces, *r.best) + " against " +
                                            SettingText(previous->pieces, *previous->best) + ")"});
        if (won) {
            if (r.bestResult.mostInPlay >= limits.bigSwarm) ++big;
            if (r.number >= limits.hugeFrom) hugest = std::max(hugest, r.bestResult.mostInPlay);
        }
        // Set for lost levels too, so a level after a lost one is not compared with an earlier
        // win.
        previous = &r;
    }
    if (scope.wholeSet && !reports.empty()) {
        if (big < limits.bigSwarmLevels)
            faults.push_back({0, std::to_string(big) + " level(s) put " + std::to_string(limits.bigSwarm) +
                                     " or more projectiles in play when won (at least " + std::to_string(limits.bigSwarmLevels) + ")"});
        // The largest swarm must exceed the limit, not just reach it. It stays 0 when none of the
        // late levels was won, which is a fault as well.
        if (hugest <= limits.hugeSwarm)
            faults.push_back({0, "no level from " + std::to_string(limits.hugeFrom) + " on puts more than " +
                                     std::to_string(limits.hugeSwarm) + " in play when won (most " + std::to_string(hugest) + ")"});
    }
    return faults;
}

}  // namespace levels

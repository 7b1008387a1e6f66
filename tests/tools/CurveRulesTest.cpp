// The curve rules on made-up reports: when two committed settings count as the same answer, and which
// figures of a set of levels break the limits.
#include <gtest/gtest.h>

#include "tools/levels/CurveRules.h"

namespace {

using levels::LevelReport;
using levels::Piece;
using levels::PieceKind;

// Every piece gets the same object name, so within these tests pieces differ by kind alone.
Piece P(PieceKind kind) { return Piece{"Level/Piece", kind, 0}; }

// The grid stays empty here; a test that checks grid figures has to emplace it first.
LevelReport Won(int number, std::vector<Piece> pieces, levels::Setting best, int mostInPlay) {
    LevelReport r;
    r.number = number;
    r.pieces = std::move(pieces);
    r.best = std::move(best);
    r.bestResult.decided = r.bestResult.win = true;
    r.bestResult.mostInPlay = mostInPlay;
    return r;
}

// One fault must carry both the level and the words; the words match as a substring. Level 0
// stands for faults of the set as a whole.
bool Names(const std::vector<std::pair<int, std::string>>& faults, int level, const std::string& words) {
    for (const auto& [n, what] : faults)
        if (n == level && what.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(CurveRules, ConsecutiveSettingsDifferByKindOrDistance) {
    const auto S = PieceKind::Slider, R = PieceKind::Rotator;
    struct Case {
        const char* name;
        std::vector<PieceKind> a, b;
        levels::Setting sa, sb;
        bool differ;
    };
    // Rotator distance goes the short way round: 350° to 10° counts as 20°, not 340°. In the last
    // case the rotator's 10° alone would be too little, but the slider's move of 0.8 makes the
    // whole setting differ.
    const Case cases[] = {
        {"same slider place", {S}, {S}, {0.5f}, {0.5f}, false},
        {"slider 0.15 apart", {S}, {S}, {0.4f}, {0.55f}, false},
        {"slider 0.2 apart", {S}, {S}, {0.4f}, {0.6f}, true},
        {"other kind", {S}, {R}, {0.5f}, {0.0f}, true},
        {"more pieces", {S}, {S, S}, {0.5f}, {0.5f, 0.5f}, true},
        {"rotators 20° apart over the seam", {R}, {R}, {350.0f}, {10.0f}, false},
        {"rotators 30° apart over the seam", {R}, {R}, {345.0f}, {15.0f}, true},
        {"one of two pieces moved enough", {R, S}, {R, S}, {0.0f, 0.1f}, {10.0f, 0.9f}, true},
    };
    for (const Case& c : cases) {
        std::vector<Piece> a, b;
        for (auto k : c.a) a.push_back(P(k));
        for (auto k : c.b) b.push_back(P(k));
        EXPECT_EQ(levels::SettingsDiffer(a, c.sa, b, c.sb, {}), c.differ) << c.name;
    }
}

TEST(CurveRules, FaultsOfASetOfLevels) {
    std::vector<LevelReport> set;
    set.push_back(Won(1, {P(PieceKind::Slider)}, {0.3f}, 400));
    set.push_back(Won(2, {P(PieceKind::Slider)}, {0.35f}, 350));  // answered as level 1
    set.push_back(Won(16, {P(PieceKind::Rotator)}, {90.0f}, 320));
    set.push_back(Won(18, {P(PieceKind::Rotator)}, {0.0f}, 900));
    // 30 wins of 100 settings is 30 %, too few for level 1 and too many for level 16. The window 1
    // wide stays only on level 2, where it passes the slider limit of 0.1.
    for (LevelReport& r : set) {
        r.grid.emplace();
        r.grid->settings = 100;
        r.grid->wins = 30;
        r.grid->narrowest = {levels::Window{0, 1, 1}};
    }
    set[0].grid->narrowest = {levels::Window{0.3f, 0.35f, 0.05f}};  // a slider window of 0.05
    set[2].grid->narrowest = {levels::Window{80, 94, 14}};          // a rotator window of 14°
    // This window runs over the seam from 350° to 20°, so its width of 30 is given directly; high
    // minus low would be -330.
    set[3].grid->narrowest = {levels::Window{350, 20, 30}};

    levels::CurveScope all{true, true, true};
    auto faults = levels::CurveFaults(set, all);
    EXPECT_TRUE(Names(faults, 1, "narrower than a thumb's 0.1"));
    EXPECT_TRUE(Names(faults, 16, "narrower than a thumb's 15°"));
    EXPECT_FALSE(Names(faults, 18, "narrower"));
    EXPECT_TRUE(Names(faults, 1, "a tutorial that wins for only 30.0 %"));
    EXPECT_TRUE(Names(faults, 16, "wins for 30.0 % of the grid, outside 5.0 % to 20.0 %"));
    // Sliders at 0.3 and 0.35 are only 0.05 apart, so they count as one answer.
    EXPECT_TRUE(Names(faults, 2, "won the way level 1 is won"));
    EXPECT_FALSE(Names(faults, 16, "won the way"));  // level 15 is not in the set: no pair to compare
    // The peaks are 400, 350, 320 and 900, so all four levels reach 300.
    EXPECT_TRUE(Names(faults, 0, "4 level(s) put 300 or more"));
    EXPECT_TRUE(Names(faults, 0, "no level from 18 on puts more than 1000 in play when won (most 900)"));

    // What a coarse grid or a part of the set cannot judge is left alone.
    auto coarse = levels::CurveFaults(set, levels::CurveScope{false, false, false});
    // Comparing neighbouring answers needs neither a fine grid nor the full set, so that fault
    // alone remains with every flag off.
    ASSERT_EQ(coarse.size(), 1u);
    EXPECT_TRUE(Names(coarse, 2, "won the way level 1 is won"));

    // Raising level 18 to 1200 clears the 1000 mark, and level 19 at exactly 300 brings the levels
    // at 300 or more to five, which is enough.
    set[3].bestResult.mostInPlay = 1200;
    set.push_back(Won(19, {P(PieceKind::Slider)}, {0.5f}, 300));
    EXPECT_FALSE(Names(levels::CurveFaults(set, all), 0, "300 or more"));
    EXPECT_FALSE(Names(levels::CurveFaults(set, all), 0, "more than 1000"));
}

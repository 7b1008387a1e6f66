// The grid of settings: windows on a line, the bisection of their edges, runs in worker processes, and
// the grid on fixture levels played by the real game, where a gun that sends the stream back leaves
// settings undecided.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/game/support/GameSession.h"
#include "tests/support/TestEngine.h"
#include "tools/levels/AutoplayGrid.h"

namespace {

using json = nlohmann::json;
using levels::PieceKind;

// A copy of the shipped content with two fixture levels in place of levels 1 and 5: a slider carrying a
// x3 gate across the gun's stream (level 1) and a rotator with a wedge deflector that turns the stream
// to a x2 gate at its side (level 5; at 0° the wedge sends it straight back at the gun). The end stack
// is one stronger than the gun's shots, so only a stream through a gate wins.
void FixtureContent(const std::filesystem::path& dir) {
    std::filesystem::copy(SWARMSHOT_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(test::FixturePath("levels/SliderGateLevel.json"), dir / "Levels/Easy/New/Level_1 Variant.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(test::FixturePath("levels/WedgeRotatorLevel.json"), dir / "Levels/Easy/New/Level_5 Variant.json",
                               std::filesystem::copy_options::overwrite_existing);
    json stack = json::parse(std::ifstream(dir / "templates/EndStack.json"));
    json* endStack = test::FindComponent(stack, "EndStack");
    ASSERT_NE(endStack, nullptr);
    (*endStack)["_initialHealth"] = test::ShippedShots() + 1;
    std::ofstream(dir / "templates/EndStack.json") << stack.dump(1);
}

// The committed setting of the wedge level: its rotator turned to send the stream through the gate.
const json kWedgeSolution = json::parse(R"({"levels": {"5": {"pieces": [{"object": "Level_5/Rotator", "kind": "rotator", "value": 90}]}}})");

std::vector<bool> Line(const char* pattern) {
    std::vector<bool> v;
    for (const char* c = pattern; *c; ++c) v.push_back(*c == 'W');
    return v;
}

}  // namespace

TEST(AutoplayGrid, WindowsOnALineAndOnACircle) {
    struct Case {
        const char* name;
        const char* wins;
        bool circular;
        std::vector<std::pair<size_t, size_t>> windows;
        bool whole = false;
    };
    const Case cases[] = {
        {"no win", "LLLL", false, {}},
        {"every value wins", "WWWW", true, {{0, 3}}, true},
        {"one window inside", "LWWL", false, {{1, 2}}},
        {"windows at both ends of a segment stay apart", "WLLW", false, {{0, 0}, {3, 3}}},
        {"on a circle they are one window over the seam", "WLLW", true, {{3, 0}}},
        {"two windows on a circle", "LWLWW", true, {{1, 1}, {3, 4}}},
        {"a lone win", "LLWLL", true, {{2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = levels::WindowsOnLine(Line(c.wins), c.circular);
        ASSERT_EQ(got.size(), c.windows.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].first, c.windows[k].first);
            EXPECT_EQ(got[k].last, c.windows[k].second);
            EXPECT_EQ(got[k].whole, c.whole);
        }
    }
}

TEST(AutoplayGrid, BisectionEndsOneResolutionStepFromTheEdge) {
    struct Case {
        const char* name;
        float win, lose, resolution, edge;  // wins on the win side of edge
        float found;
    };
    const Case cases[] = {
        {"rotator, upper edge", 90, 100, 1, 93.4f, 93},
        {"rotator, lower edge below 0°", 0, -10, 1, -6.5f, -6},
        {"slider, lower edge", 0.45f, 0.40f, 0.01f, 0.417f, 0.42f},
        {"edge right next to the winning value", 0.45f, 0.50f, 0.01f, 0.451f, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels::EdgeSearch s{c.win, c.lose, c.resolution};
        const bool upward = c.lose > c.win;
        int steps = 0;
        while (!s.Done() && steps < 20) {
            float v = s.Next();
            EXPECT_GT(std::fabs(v - s.win), c.resolution * 0.5f);
            EXPECT_GT(std::fabs(v - s.lose), c.resolution * 0.5f);
            s.Record(v, upward ? v < c.edge : v > c.edge);
            ++steps;
        }
        EXPECT_LT(steps, 10);
        EXPECT_NEAR(s.win, c.found, c.resolution * 0.01f);
        EXPECT_NEAR(std::fabs(s.lose - s.win), c.resolution, c.resolution * 0.01f);
    }
}

TEST(AutoplayGrid, WorkersPlayTheSameRunsAsOneProcess) {
    test::TempDir dir;
    FixtureContent(dir.path());
    levels::AutoplayOptions options;
    options.contentRoot = dir.path();
    options.limit = 30;
    const std::vector<levels::RunJob> jobs = {{5, std::nullopt}, {5, levels::Setting{90}}, {1, levels::Setting{0.5f}}, {1, levels::Setting{0}}};
    std::vector<std::vector<levels::Piece>> pieces;
    auto parallel = levels::PlayMany(options, jobs, 3, &pieces);
    ASSERT_EQ(parallel.size(), jobs.size());
    for (size_t k = 0; k < jobs.size(); ++k) {
        SCOPED_TRACE(k);
        std::vector<levels::Piece> alone;
        auto r = levels::PlayLevel(options, jobs[k].number, jobs[k].setting, &alone);
        EXPECT_EQ(parallel[k].error, "");
        EXPECT_TRUE(parallel[k].decided);
        EXPECT_EQ(parallel[k].win, r.win);
        EXPECT_EQ(parallel[k].arrivals, r.arrivals);
        EXPECT_EQ(parallel[k].shots, r.shots);
        EXPECT_EQ(parallel[k].mostInPlay, r.mostInPlay);
        EXPECT_FLOAT_EQ(parallel[k].time, r.time);
        ASSERT_EQ(pieces[k].size(), alone.size());
        for (size_t p = 0; p < alone.size(); ++p) {
            EXPECT_EQ(pieces[k][p].object, alone[p].object);
            EXPECT_EQ(pieces[k][p].kind, alone[p].kind);
        }
    }
    // Level 1's gate in the stream (0.5) triples it; beside it (0) the shots alone are in play, never
    // more than the gun fired.
    EXPECT_TRUE(parallel[2].win);
    EXPECT_FALSE(parallel[3].win);
    EXPECT_LE(parallel[3].mostInPlay, parallel[3].shots);
    EXPECT_GT(parallel[2].mostInPlay, parallel[3].mostInPlay);
    EXPECT_LE(parallel[2].mostInPlay, parallel[2].arrivals);
}

TEST(AutoplayGrid, AGunThatSendsTheStreamBackLeavesSettingsUndecided) {
    // The wedge level on a grid of four yaws: at 0° the deflector sends the stream straight back at the gun.
    levels::GridOptions grid;
    grid.sliderValues = 2;
    grid.rotatorValues = 4;
    grid.workers = 4;
    levels::AutoplayOptions options;
    options.limit = 30;
    test::TempDir dir;
    FixtureContent(dir.path());
    options.contentRoot = dir.path();
    const json& solutions = kWedgeSolution;

    auto shipped = levels::RunGrid(options, {5}, solutions, grid);
    ASSERT_EQ(shipped.size(), 1u);
    const levels::GridFigures& f = *shipped[0].grid;
    EXPECT_TRUE(f.errors.empty()) << f.errors[0];
    EXPECT_EQ(f.settings, 4u);
    EXPECT_TRUE(f.undecided.empty()) << levels::SettingText(shipped[0].pieces, f.undecided[0]);
    EXPECT_EQ(f.wins, 1u);  // 90°
    // The one window holds 90°, its edges bisected between the grid's 0° and 180°.
    ASSERT_EQ(f.narrowest.size(), 1u);
    ASSERT_TRUE(f.narrowest[0].has_value());
    EXPECT_LE(f.narrowest[0]->low, 90);
    EXPECT_GE(f.narrowest[0]->high, 90);
    EXPECT_GT(f.narrowest[0]->low, 0);
    EXPECT_LT(f.narrowest[0]->high, 180);
    EXPECT_NEAR(f.narrowest[0]->width, f.narrowest[0]->high - f.narrowest[0]->low, 1e-3);
    EXPECT_GT(shipped[0].bestResult.mostInPlay, 0);

    // The same level with a solid gun: the reflected stream bounces between the gun and the wedge.
    json gun = json::parse(std::ifstream(dir.path() / "templates/MainGun.json"));
    for (json& c : gun["components"])
        if (c["type"] == "BoxCollider") c["isTrigger"] = false;
    std::ofstream(dir.path() / "templates/MainGun.json") << gun.dump(1);
    options.contentRoot = dir.path();
    auto solid = levels::RunGrid(options, {5}, solutions, grid);
    ASSERT_EQ(solid.size(), 1u);
    std::vector<std::string> undecided;
    for (const auto& s : solid[0].grid->undecided) undecided.push_back(levels::SettingText(solid[0].pieces, s));
    EXPECT_NE(std::find(undecided.begin(), undecided.end(), "rotator at 0°"), undecided.end());
}

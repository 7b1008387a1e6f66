// Touch plans on the shipped tutorial levels: the touches leave each piece at any target it is given
// (the ends of a slider's segment, yaws either side of 0°), and a piece that a finger cannot reach on the
// screen is reported, not played.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "tests/support/TestEngine.h"
#include "tools/levels/TouchPlan.h"

namespace {

using json = nlohmann::json;

json Solutions() { return json::parse(std::ifstream(std::filesystem::path(SWARMSHOT_CONTENT_DIR) / "Levels/solutions.json")); }

json WithTarget(int level, float value) {
    json s = Solutions();
    s["levels"][std::to_string(level)]["pieces"][0]["value"] = value;
    return s;
}

levels::TouchOptions Shipped() {
    levels::TouchOptions o;
    o.contentRoot = SWARMSHOT_CONTENT_DIR;
    return o;
}

// A copy of the shipped content with level 1's objects moved along x.
struct Moved {
    test::TempDir dir;
    explicit Moved(const std::function<void(json& object)>& edit) {
        std::filesystem::copy(SWARMSHOT_CONTENT_DIR, dir.path(), std::filesystem::copy_options::recursive);
        const auto file = dir.path() / "Levels/Easy/New/Level_1 Variant.json";
        json level = json::parse(std::ifstream(file));
        for (json& child : level["children"]) edit(child);
        std::ofstream(file) << level.dump(1);
        // The camera stays where it is authored: the game's framing would bring a moved piece into view.
        const auto scene = dir.path() / "scenes/Game.json";
        json game = json::parse(std::ifstream(scene));
        for (json& object : game["objects"]) {
            if (!object.contains("components")) continue;
            json& comps = object["components"];
            for (size_t i = 0; i < comps.size(); ++i)
                if (comps[i]["type"] == "LevelFraming") comps.erase(i--);
        }
        std::ofstream(scene) << game.dump(1);
    }
};

}  // namespace

TEST(TouchPlan, DragsEachPieceToItsTarget) {
    struct Case {
        int level;
        float target;
    };
    // Level 1 has one slider, level 4 one rotator.
    const Case cases[] = {{1, 0.0f}, {1, 0.27f}, {1, 1.0f}, {4, 0.0f}, {4, 135.0f}, {4, 200.0f}, {4, 350.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " to " + std::to_string(c.target));
        levels::TouchPlan plan = levels::PlanTouches(Shipped(), c.level, WithTarget(c.level, c.target));
        ASSERT_EQ(plan.error, "");
        ASSERT_EQ(plan.reached.size(), 1u);
        if (c.level == 1) EXPECT_NEAR(plan.reached[0], c.target, 0.005f);
        else EXPECT_NEAR(std::remainder(plan.reached[0] - c.target, 360.0f), 0.0f, 0.5f);
        // Pressed, dragged and released, then the press that fires, held until the decision.
        ASSERT_GE(plan.lines.size(), 4u);
        EXPECT_EQ(plan.lines.front()["type"], "press");
        EXPECT_EQ(plan.lines.back()["type"], "release");
        EXPECT_TRUE(plan.result.decided);
        EXPECT_GT(plan.fireFrame, plan.firstTouchFrame);
        EXPECT_EQ(plan.lines.back()["frame"], plan.decisionFrame + 1);
    }
}

TEST(TouchPlan, TheCommittedSettingWinsAndTheAuthoredLayoutLoses) {
    levels::TouchPlan win = levels::PlanTouches(Shipped(), 1, Solutions());
    ASSERT_EQ(win.error, "");
    EXPECT_TRUE(win.result.win);
    levels::TouchOptions fireOnly = Shipped();
    fireOnly.fireOnly = true;
    levels::TouchPlan lose = levels::PlanTouches(fireOnly, 1, json::object());
    ASSERT_EQ(lose.error, "");
    EXPECT_TRUE(lose.result.decided);
    EXPECT_FALSE(lose.result.win);
    EXPECT_EQ(lose.lines.front()["frame"], lose.fireFrame) << "nothing but the press that fires";
}

TEST(TouchPlan, ReportsAPieceAFingerCannotReach) {
    // Level 1's slider is an instance of the slider template at the origin; its parts are posed by "set".
    auto shift = [](json& at, float dx) { at[0] = at[0].get<float>() + dx; };
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* says;
    };
    const Case cases[] = {
        {"the whole slider off the screen's side",
         [&](json& o) {
             if (o["name"] == "Slider") o["position"] = {40, 0, 0};
         },
         "no point of Piece on the screen takes a press"},
        {"its target off the screen", [&](json& o) { if (o["name"] == "Slider") shift(o["set"]["EndPoint:position"], 40); },
         "cannot drag Piece to its target by touch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Moved content(c.edit);
        levels::TouchOptions o;
        o.contentRoot = content.dir.path();
        levels::TouchPlan plan = levels::PlanTouches(o, 1, Solutions());
        EXPECT_NE(plan.error.find(c.says), std::string::npos) << plan.error;
    }
    levels::TouchPlan none = levels::PlanTouches(Shipped(), 1, json::object());
    EXPECT_EQ(none.error, "no committed winning setting");
}

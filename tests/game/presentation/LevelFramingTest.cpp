// The level framing: the fit itself against the engine's own camera projection, and the shipped levels
// framed whole at the three screen shapes a phone or tablet has, again after the window changes shape.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "game/firing/Gun.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/presentation/LevelFraming.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "tests/game/support/GameSession.h"

using engine::Vec2;
using engine::Vec3;

namespace {

struct Screen {
    int width, height;
};
// 9:16, a tall phone (9:19.5) and a tablet (3:4).
constexpr Screen kScreens[] = {{540, 960}, {540, 1170}, {720, 960}};

// How far inside the usable screen (less the margins) the extreme points lie, in pixels: the smallest
// gap on each edge. Negative means a point is outside.
struct Gaps {
    float left = 1e30f, right = 1e30f, top = 1e30f, bottom = 1e30f;
    float Least() const { return std::min({left, right, top, bottom}); }
};

Gaps Measure(const engine::Camera& cam, const std::vector<Vec3>& points, const FramingMargins& m) {
    const Vec2 size = cam.screenSize();
    Gaps g;
    for (Vec3 p : points) {
        Vec3 s = cam.WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0) << "a point behind the camera";
        g.left = std::min(g.left, s.x - m.sides * size.x);
        g.right = std::min(g.right, (1 - m.sides) * size.x - s.x);
        g.bottom = std::min(g.bottom, s.y - m.bottom * size.y);
        g.top = std::min(g.top, (1 - m.top) * size.y - s.y);
    }
    return g;
}

}  // namespace

TEST(LevelFraming, TheFitKeepsEveryPointInsideAndTouchesTheTighterAxis) {
    // A long track, a wide slab and a tilted cluster away from the origin.
    std::vector<std::vector<Vec3>> sets = {
        {{-3, 0, 0}, {3, 0, 0}, {-3, 0, 23}, {3, 0, 23}, {0, 2, 21}},
        {{-20, 0, -2}, {20, 0, -2}, {-20, 0, 6}, {20, 0, 6}},
        {{40, 5, 40}, {44, 0, 41}, {41, -1, 47}, {43, 3, 45}},
    };
    FramingMargins margins;
    for (Screen screen : kScreens)
        for (Vec3 angles : {Vec3(44, 0, 0), Vec3(44, 90, 0), Vec3(55, 270, 0)})
            for (const auto& points : sets) {
                SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " yaw " << angles.y);
                test::TestEngine eng;
                eng->SetScreenSize(screen.width, screen.height);
                engine::Object& o = eng.scene().CreateObject("Camera");
                engine::Camera& cam = *o.AddComponent<engine::Camera>();
                cam.fieldOfView = 50;
                o.transform.SetEulerAngles(angles);
                o.transform.SetPosition(LevelFraming::FitPosition(points, o.transform.rotation(), cam.fieldOfView, cam.aspect(), margins,
                                                                  Vec3(0)));
                Gaps g = Measure(cam, points, margins);
                EXPECT_GT(g.Least(), -0.5f);
                // As close as it can be: one pair of opposite edges is touched.
                bool wide = std::abs(g.left) < 0.5f && std::abs(g.right) < 0.5f;
                bool tall = std::abs(g.top) < 0.5f && std::abs(g.bottom) < 0.5f;
                EXPECT_TRUE(wide || tall) << g.left << " " << g.right << " " << g.top << " " << g.bottom;
            }
}

TEST(LevelFraming, TheShippedLevelsAreSeenWholeOnEveryScreenShapeWithTheGoalAboveTheGun) {
    // Levels that ran off the side of a fixed camera, and a straight one.
    for (int number : {1, 5, 8, 16, 17, 20}) {
        test::GameSession g({}, false);
        g.eng->prefs().SetInt("LevelCount", number - 1);
        g.Boot();
        g.eng.Frames(2);
        for (Screen screen : kScreens) {
            SCOPED_TRACE(testing::Message() << "level " << number << " at " << screen.width << "x" << screen.height);
            // The window changes shape in play: the framing follows at the next frame.
            g.eng->SetScreenSize(screen.width, screen.height);
            g.eng.Frames(1);
            Level* level = Managers::Levels->currentSubLevel();
            ASSERT_NE(level, nullptr);
            engine::Camera* cam = engine::Camera::main();
            Gaps gaps = Measure(*cam, LevelFraming::LevelPoints(level->gameObject()), FramingMargins{});
            EXPECT_GT(gaps.Least(), -1.0f);
            Vec3 gun = cam->WorldToScreenPoint(level->mainGun()->transform().position());
            Vec3 goal = cam->WorldToScreenPoint(level->bulletDestination()->transform().position());
            EXPECT_LT(gun.y, goal.y) << "the gun is not below the goal on screen";
        }
    }
}

// What a player sees of the end stack through the game's own camera at 540x960: the health number (and
// the gun's shots number) large enough to read and facing the camera in every level, clear of the HUD's
// band, and a stack that sinks onto its turntable (never through it) and keeps shrinking while the
// arrivals come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "game/level/Level.h"
#include "game/firing/Gun.h"
#include "game/level/LevelManager.h"
#include "game/projectile/Projectile.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/targets/EndStack.h"
#include "tests/game/support/DrawnGame.h"

namespace {

using test::DrawnGame;

EndStack& Stack() { return *dynamic_cast<EndStack*>(Managers::Fire->_bulletDestination->_target); }

void Arrive(int count) {
    Projectile* p = Managers::Prefabs->SpawnProjectile(Managers::Fire->_bulletDestination->transform());
    Stack().OnTriggerProjectile(*p, count);
}

// The rows and columns (from the top left) where two pictures differ by more than a faint step.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
Box Difference(const DrawnGame::Pixels& a, const DrawnGame::Pixels& b) {
    Box box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t *p = a.At(x, y), *q = b.At(x, y);
            if (std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) <= 16) continue;
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// Screen height in pixels from the top of the screen (540x960 headless).
float ScreenY(engine::Vec3 world) {
    engine::Camera& cam = *engine::Camera::main();
    return cam.screenSize().y - cam.WorldToScreenPoint(world).y;
}

}  // namespace

TEST(EndStackLook, TheHealthAndShotNumbersReadInEveryLevelFacingTheCameraBelowTheHud) {
    int levels = 0;
    while (std::filesystem::exists(std::string(SWARMSHOT_CONTENT_DIR) + "/" + LevelManager::LevelPath("Easy", levels + 1) + ".json"))
        ++levels;
    ASSERT_GE(levels, 1);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        DrawnGame d({}, level);
        d.RunUndrawn(75);  // the stack has spun a quarter turn: a label turning with it would be edge on
        engine::Text& health = *Stack().gameObject().FindChild("StackParent")->FindChild("Chest")->FindChild("HealthHolder")
                                     ->FindChild("HealthText")->GetComponent<engine::Text>();
        ASSERT_EQ(health.text, std::to_string(Stack().initialHealth()));
        struct Label {
            engine::Text& text;
            int minHeight;  // pixels
            const char* what;
        };
        // The shots number sits by the gun, the nearest thing to the camera: it may be smaller.
        for (const Label& label : {Label{health, 24, "health"}, Label{*Managers::Fire->_mainGun->remainingBulletText(), 16, "shots"}}) {
            SCOPED_TRACE(label.what);
            ASSERT_TRUE(label.text.text.size() == 2 || label.text.text.size() == 3) << "two or three digits: " << label.text.text;
            // The number's own pixels: the picture with it against the same moment without it.
            const std::string shown = label.text.text;
            DrawnGame::Pixels with = d.Redraw();
            label.text.text = "";
            DrawnGame::Pixels without = d.Redraw();
            label.text.text = shown;
            Box box = Difference(with, without);
            ASSERT_GE(box.right, 0) << "the number is not on the picture";
            EXPECT_GE(box.height(), label.minHeight) << "too small to read at a glance";
            // Digits seen face on are wider than tall together; turned edge on they would be a sliver.
            EXPECT_GE(box.width(), box.height()) << "not facing the camera";
            EXPECT_GE(box.top, static_cast<int>(0.15f * static_cast<float>(d.height)) - 2) << "in the HUD's band";
            EXPECT_GT(box.left, 0);
            EXPECT_LT(box.right, d.width - 1);
            EXPECT_LT(box.bottom, d.height - 1);
        }
    }
}

TEST(EndStackLook, TheStackSinksOntoItsTurntableAndShrinksThroughEveryArrival) {
    // Level 1, where the stack stands farthest up the screen, and level 5, seen from the side.
    for (int level : {1, 5}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        test::GameSession g({}, false);
        if (level > 1) g.eng->prefs().SetInt("LevelCount", level - 1);
        g.Boot();
        g.eng.Frames(2);
        EndStack& stack = Stack();
        const int n = static_cast<int>(stack.blocks().size());
        engine::Transform& turntable = stack.gameObject().FindChild("Turntable")->transform;
        engine::Transform& chest = stack.chest()->transform();
        // On the stack's axis: the turntable's top and the chest's foot, which sits on the stack's top.
        auto column = [&] { return ScreenY(turntable.TransformPoint({0, 0.5f, 0})) - ScreenY(chest.position()); };
        const float full = column();
        EXPECT_GE(full, 25.0f) << "the stack is a column to see";
        float last = full;
        for (int k = 1; k < n; ++k) {
            Arrive(k);
            g.eng.Frames(7);  // the sink step's tween is 0.1 s
            const float now = column();
            ASSERT_GE(now, 0.0f) << "arrival " << k << ": the stack's top went below its turntable";
            // The lowest block left stands on the turntable: the stack neither sinks into it nor floats.
            const auto lowest = std::find_if(stack.blocks().begin(), stack.blocks().end(),
                                             [](engine::Transform* b) { return b->gameObject().activeInHierarchy(); });
            ASSERT_NE(lowest, stack.blocks().end());
            const float foot = ScreenY((*lowest)->TransformPoint({0, -0.5f, 0})) - ScreenY(turntable.TransformPoint({0, 0.5f, 0}));
            ASSERT_NEAR(foot, 0.0f, 1.0f) << "arrival " << k << ": the stack's foot left the turntable";
            if (k % 25 == 0) {
                EXPECT_LT(now, last - 0.5f) << "arrival " << k << ": no visible change over the last 25 arrivals";
                last = now;
            }
        }
        EXPECT_LT(column(), 0.05f * full + 1.0f) << "the last slice is all that is left";
        EXPECT_TRUE(stack.blocks().back()->gameObject().activeInHierarchy());
    }
}

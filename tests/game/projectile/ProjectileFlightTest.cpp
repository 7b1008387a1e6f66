// A projectile fired from the shipped gun keeps facing the way it flies while it runs along the floor:
// the pieces that read its facing (deflector, pad) must see its real direction, not a rolled one.
#include <gtest/gtest.h>

#include "game/projectile/Projectile.h"
#include "game/shell/Managers.h"
#include "tests/game/support/GameSession.h"

TEST(ProjectileFlight, KeepsItsFacingAndSpeedAlongTheFloor) {
    test::GameSession g;
    g.Press();
    ASSERT_TRUE(g.RunUntil([&] { return g.LiveProjectiles() > 0; }));
    g.Release();
    std::vector<Projectile*> shots;
    for (engine::Transform* root : g.eng.scene().rootTransforms()) root->gameObject().GetComponentsInChildren(shots);
    ASSERT_FALSE(shots.empty());
    engine::WeakRef<Projectile> p = shots.front()->Weak<Projectile>();
    const engine::Vec3 facing = p->transform().forward();
    const float speed = Managers::Fire->_forwardSpeed;
    for (int i = 0; i < 40 && p; ++i) {  // well over a unit of travel on the floor, before any piece
        g.eng.Frames(1);
        if (!p) break;
        EXPECT_NEAR(glm::dot(p->transform().forward(), facing), 1.0f, 1e-4f) << "frame " << i;
        engine::Vec3 v = p->_rb->velocity();
        EXPECT_NEAR(glm::length(engine::Vec3(v.x, 0, v.z)), speed, 0.05f * speed) << "frame " << i;
    }
}

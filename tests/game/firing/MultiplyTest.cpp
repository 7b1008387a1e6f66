// Clones made by a multiplier gate: where they appear, how they move, and the gate they ignore.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/firing/Gun.h"
#include "game/firing/MultiplierGateCollider.h"
#include "game/projectile/Projectile.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "tests/game/support/GameSession.h"

TEST(Multiply, ClonesAppearAroundTheSourceAtItsHeightWithItsVelocityAndIgnoreTheirGate) {
    struct Case {
        float minDist, maxDist;
    };
    for (Case c : {Case{0, 0}, Case{0.2f, 0.6f}}) {
        SCOPED_TRACE(c.maxDist);
        const char* game = "scenes/Game.json";
        test::GameSession g(test::SetField(game, "PrefabManager", "_minDistOfSpawningNewBullet", c.minDist,
                                           test::SetField(game, "PrefabManager", "_maxDistOfSpawningNewBullet", c.maxDist)));
        engine::Transform& spawn = Managers::Fire->_bulletDestination->transform();
        Projectile* source = Managers::Prefabs->SpawnProjectile(spawn);
        source->SetVelocity({1, 0, 4});
        engine::Collider& gate = *g.eng.scene().CreateObject("Gate").AddComponent<engine::BoxCollider>();
        int inPlay = Managers::Fire->currentBulletsOnGround();

        Managers::Prefabs->MultiplyProjectile(4, *source, gate);
        EXPECT_EQ(Managers::Fire->currentBulletsOnGround(), inPlay + 3);
        auto children = Managers::Prefabs->bulletParent()->children();
        ASSERT_EQ(children.size(), 4u);
        engine::Vec3 s = source->transform().position();
        for (size_t i = 1; i < children.size(); ++i) {
            Projectile* clone = children[i]->gameObject().GetComponent<Projectile>();
            engine::Vec3 p = clone->transform().position();
            EXPECT_FLOAT_EQ(p.y, s.y);
            EXPECT_LE(glm::length(engine::Vec2(p.x - s.x, p.z - s.z)), c.maxDist + 1e-5f);
            EXPECT_EQ(clone->_rb->velocity(), source->_rb->velocity());
            EXPECT_TRUE(engine::Physics::World().IsIgnoring(*clone->_cd, gate));
            EXPECT_FALSE(engine::Physics::World().IsIgnoring(*source->_cd, gate)) << "the source passes again";
        }
    }
}

// The rules grow a clone's root from the template's scale, which is one: the visible growth is the look's
// (the shipped template's character), which pops in from small for clones and shots alike while the root,
// and so the collider and the physics body, keep their size throughout.
TEST(Multiply, ClonesAndShotsPopInFromSmallWhileTheirBodyKeepsItsSize) {
    test::GameSession g;
    // Just ahead of the gun, at rest: nothing reaches them there.
    engine::Transform& gun = Managers::Fire->_mainGun->transform();
    engine::Transform& spawn = g.eng.scene().CreateObject("Spawn").transform;
    spawn.SetPosition(gun.position() + gun.forward() * 1.5f + engine::Vec3(0, 0.5f, 0));
    Projectile* source = Managers::Prefabs->SpawnProjectile(spawn);
    auto lookScale = [](Projectile* p) { return p->gameObject().FindChild("Character")->transform.lossyScale().y; };
    // The source's full size over its hop: the squash swings it either way of the middle, in a phase of
    // its own, so one frame's sample is no measure.
    g.eng.Frames(10);
    float low = 1e9f, high = 0;
    for (int i = 0; i < 30; ++i) {
        g.eng.Frames(1);
        low = std::min(low, lookScale(source));
        high = std::max(high, lookScale(source));
    }
    engine::Collider& gate = *g.eng.scene().CreateObject("Gate").AddComponent<engine::BoxCollider>();
    Managers::Prefabs->MultiplyProjectile(2, *source, gate);
    Projectile* clone = Managers::Prefabs->bulletParent()->children().back()->gameObject().GetComponent<Projectile>();
    Projectile* shot = Managers::Prefabs->SpawnProjectile(spawn);
    ASSERT_NE(clone, source);
    const float full = 0.5f * (low + high), squash = 0.5f * (high - low);
    const float radius = static_cast<engine::SphereCollider*>(clone->_cd)->radius();
    g.eng.Frames(1);
    for (Projectile* p : {clone, shot}) {
        SCOPED_TRACE(p == clone ? "clone" : "shot");
        EXPECT_LT(lookScale(p), 0.6f * full) << "small on its first frame";
    }
    float largest = 0;
    for (int i = 0; i < 40; ++i) {
        for (Projectile* p : {clone, shot}) {
            EXPECT_EQ(p->transform().lossyScale(), engine::Vectors::One) << "frame " << i;
            EXPECT_EQ(static_cast<engine::SphereCollider*>(p->_cd)->radius(), radius);
        }
        largest = std::max(largest, lookScale(clone));
        g.eng.Frames(1);
    }
    EXPECT_GT(largest, full) << "a pop overshoots";
    for (Projectile* p : {clone, shot}) EXPECT_NEAR(lookScale(p), full, squash + 0.03f * full) << "full size, give or take the hop's squash";
}

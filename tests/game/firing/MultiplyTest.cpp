// Clones made by a multiplier gate: where they appear, how they move, and the gate they ignore.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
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

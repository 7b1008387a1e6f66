// The end stack's reaction to arrivals: blocks, sinking, spin, chest and health label, and the destroy
// effects that clean up after themselves.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "game/projectile/Projectile.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/targets/EndStack.h"
#include "tests/game/support/GameSession.h"

namespace {

EndStack& Stack() { return *dynamic_cast<EndStack*>(Managers::Fire->_bulletDestination->_target); }

/// One arrival at the stack, as the destination hands it over.
void Arrive(int count) {
    Projectile* p = Managers::Prefabs->SpawnProjectile(Managers::Fire->_bulletDestination->transform());
    Stack().OnTriggerProjectile(*p, count);
}

bool Spinning(test::GameSession& g) {
    engine::Quat before = Stack().stackParent()->localRotation();
    g.eng.Frames(2);
    return glm::abs(glm::dot(before, Stack().stackParent()->localRotation())) < 0.99999f;
}

int RootEffects(test::GameSession& g) {
    int n = 0;
    for (engine::Transform* root : g.eng.scene().rootTransforms()) n += root->gameObject().name() == "DestroyEffect" ? 1 : 0;
    return n;
}

/// How far the lid has turned open about its local X axis (0 closed, -135 open), as a rotation.
bool LidAt(float degrees) {
    engine::Quat lid = Stack().chest()->_lid->localRotation();
    return glm::abs(glm::dot(lid, engine::AngleAxis(degrees, engine::Vectors::Right))) > 0.99999f;
}

test::ContentEdits Stack(const char* field, nlohmann::json value, test::ContentEdits more = {}) {
    return test::SetField("templates/EndStack.json", "EndStack", field, value, std::move(more));
}

}  // namespace

TEST(EndStack, ArrivalsHideBlocksAndSinkThenOpenTheChestThenBurstIt) {
    // The shipped stack: a block for each point of health, so the chest opens on the winning arrival, and
    // a sink step of one block's height, so the stack's foot stays where it stood.
    test::GameSession g;
    EndStack& stack = Stack();
    const int n = static_cast<int>(stack.blocks().size());
    ASSERT_EQ(n, stack.initialHealth());
    const float step = stack.blocks()[0]->localScale().y;
    EXPECT_TRUE(Spinning(g));

    for (int k = 1; k < n; ++k) {
        SCOPED_TRACE(k);
        Arrive(k);
        g.eng.Frames(10);
        EXPECT_FALSE(stack.blocks()[static_cast<size_t>(k - 1)]->gameObject().activeSelf());
        EXPECT_TRUE(stack.blocks()[static_cast<size_t>(k)]->gameObject().activeSelf());
        EXPECT_NEAR(stack.stackParent()->localPosition().y, -step * static_cast<float>(k), 1e-5f);
        EXPECT_TRUE(Spinning(g));
    }
    EXPECT_GT(RootEffects(g), 0) << "each arrival's destroy effect plays where it arrived";
    EXPECT_TRUE(LidAt(0));

    // The n-th arrival: the last block stays, the stack stops sinking, stops spinning and turns back to
    // rest, and the chest opens.
    Arrive(n);
    g.eng.Frames(60);
    EXPECT_TRUE(stack.blocks().back()->gameObject().activeSelf());
    EXPECT_NEAR(stack.stackParent()->localPosition().y, -step * static_cast<float>(n - 1), 1e-4f);
    EXPECT_FALSE(Spinning(g));
    EXPECT_NEAR(glm::abs(glm::dot(stack.stackParent()->localRotation(), engine::Quat(1, 0, 0, 0))), 1.0f, 1e-4f);
    EXPECT_TRUE(LidAt(-135)) << "the lid ends at -135 degrees";
    EXPECT_FALSE(stack.chest()->_particle->isPlaying());

    Arrive(n + 1);
    EXPECT_TRUE(stack.chest()->_particle->isPlaying());

    // The detached destroy effects remove themselves once played out.
    g.eng.Frames(90);
    EXPECT_EQ(RootEffects(g), 0);
}

TEST(EndStack, TheHealthLabelCountsDownToZeroAndItsHolderGoes) {
    test::GameSession g(Stack("_initialHealth", 2));
    g.eng.Frames(1);
    EndStack& stack = Stack();
    auto* text = Managers::Fire->_bulletDestination->gameObject().GetComponentInChildren<engine::Text>();
    ASSERT_NE(text, nullptr);
    engine::Object& holder = text->transform().parent()->gameObject();
    EXPECT_EQ(text->text, "2");
    Arrive(1);
    EXPECT_EQ(text->text, "1");
    EXPECT_TRUE(holder.activeSelf());
    Arrive(2);
    EXPECT_EQ(text->text, "0");
    EXPECT_FALSE(holder.activeSelf()) << "gone while blocks remain";
    Arrive(3);
    EXPECT_EQ(text->text, "0");
    EXPECT_TRUE(stack.blocks()[3]->gameObject().activeSelf());
}

TEST(EndStack, WithNoBlocksEveryArrivalBurstsAndWithOneTheFirstOpensTheChest) {
    struct Case {
        nlohmann::json blocks;
        bool firstOpens;
    };
    for (const Case& c : {Case{nlohmann::json::array(), false}, Case{{"#block0"}, true}}) {
        SCOPED_TRACE(c.blocks.dump());
        test::GameSession g(Stack("_blocks", c.blocks));
        EndStack& stack = Stack();
        Arrive(1);
        EXPECT_EQ(stack.chest()->_particle->isPlaying(), !c.firstOpens);
        g.eng.Frames(60);
        EXPECT_EQ(Spinning(g), !c.firstOpens);
        EXPECT_TRUE(LidAt(c.firstOpens ? -135.0f : 0.0f));
        if (c.firstOpens) {
            EXPECT_TRUE(stack.blocks()[0]->gameObject().activeSelf()) << "the last block is never hidden";
            Arrive(2);
            EXPECT_TRUE(stack.chest()->_particle->isPlaying());
        }
    }
}

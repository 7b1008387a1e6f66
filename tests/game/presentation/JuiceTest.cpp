// The reactions of a real run, frame by frame: the HUD count pops when it changes, the gate flashes and
// pops its label while projectiles pass, the end stack pops and puffs at every arrival; each swells
// above its resting scale right after its cause, never past one pop, and is back exactly at rest once
// the run is over.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/firing/Gun.h"
#include "game/presentation/Juice.h"
#include "tests/game/support/GameSession.h"
#include "tests/game/support/SteadyLevels.h"

namespace {

template <class T>
T* FindInScene(engine::Scene& scene) {
    for (engine::Transform* root : scene.rootTransforms())
        if (T* t = root->gameObject().GetComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace

TEST(Juice, CountGateAndStackPopRightAfterTheirCauseAndSettleAtRest) {
    // A stack the run beats: the check waits for the victory panel.
    test::GameSession g(test::SteadyPressLevels(test::Health(test::SteadyLevelOneArrivals())));
    g.eng.Frames(1);
    engine::Transform& hud = Managers::UI->bulletCount()->transform();
    auto* gate = FindInScene<GateFlash>(g.eng.scene());
    auto* pop = FindInScene<ArrivalPop>(g.eng.scene());
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(pop, nullptr);
    engine::MeshRenderer& panel = *gate->gameObject().GetComponent<engine::MeshRenderer>();
    engine::Transform& label = gate->gameObject().FindChild("Label")->transform;
    const engine::Transform& stack = *pop->target();
    auto* puff = pop->gameObject().GetComponent<engine::ParticleSystem>();
    const engine::Color authored = panel.color;
    const engine::Vec3 one(1);
    ASSERT_EQ(hud.localScale(), one);
    ASSERT_EQ(label.localScale(), one);
    ASSERT_EQ(stack.localScale(), one);

    // Frames left until each cause must have shown: a pop is made in the frame of its cause and first
    // moves in the next one.
    int hudDue = -1, stackDue = -1;
    bool hudPopped = false, stackPopped = false, puffed = false, labelPopped = false, flashed = false;
    float hudMax = 0, stackMax = 0, labelMax = 0;
    std::string text = Managers::UI->bulletCount()->text;
    size_t arrivals = 0;
    g.Press();
    bool shown = g.RunUntil([&] {
        if (Managers::UI->bulletCount()->text != text) {
            text = Managers::UI->bulletCount()->text;
            if (!hudPopped) hudDue = 2;
        }
        if (g.Count("arrival") > arrivals) {
            if (arrivals == 0) stackDue = 2;
            arrivals = g.Count("arrival");
            puffed = puffed || puff->particleCount() > 0;
        }
        hudMax = std::max(hudMax, hud.localScale().x);
        stackMax = std::max(stackMax, stack.localScale().x);
        labelMax = std::max(labelMax, label.localScale().x);
        if (hudDue >= 0 && hud.localScale().x > 1.01f) hudPopped = true;
        if (stackDue >= 0 && stack.localScale().x > 1.01f) stackPopped = true;
        if (label.localScale().x > 1.01f) labelPopped = true;
        if (gate->flash() > 0.5f && !(panel.color == authored)) flashed = true;
        if (hudDue >= 0 && !hudPopped) {
            EXPECT_GT(hudDue--, 0) << "the count changed and did not pop";
        }
        if (stackDue >= 0 && !stackPopped) {
            EXPECT_GT(stackDue--, 0) << "an arrival and no pop";
        }
        return g.Count("panel") > 0;
    });
    g.Release();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(hudPopped);
    EXPECT_TRUE(stackPopped);
    EXPECT_TRUE(puffed);
    EXPECT_TRUE(labelPopped);
    EXPECT_TRUE(flashed);
    // A new pop starts again from rest: quick changes never add up.
    EXPECT_LE(hudMax, 1.25f + 1e-4f);
    EXPECT_LE(stackMax, 1.2f + 1e-4f);
    EXPECT_LE(labelMax, 1.3f + 1e-4f);

    // The victory panel opens 1 s after the decision: everything is at rest by then.
    EXPECT_EQ(hud.localScale(), one);
    EXPECT_EQ(label.localScale(), one);
    EXPECT_EQ(stack.localScale(), one);
    EXPECT_EQ(panel.color, authored);
    EXPECT_EQ(pop->seen(), g.Events("decision").back()["count"].get<int>());
}

TEST(Juice, TheBarrelKicksBackAtEveryShotAndIsHomeBeforeTheNext) {
    test::GameSession g(test::SteadyPressLevels());
    g.eng.Frames(1);
    MainGun& gun = *Managers::Fire->_mainGun;
    auto* recoil = gun.gameObject().GetComponent<GunRecoil>();
    ASSERT_NE(recoil, nullptr);
    engine::Transform& barrel = gun.gameObject().FindChild("Barrel")->transform;
    engine::Transform& spawn = gun.gameObject().FindChild("SpawnPoint")->transform;
    const engine::Vec3 rest = recoil->rest(), spawnAt = spawn.position();
    ASSERT_EQ(barrel.localPosition(), rest);

    // Per shot: how far back the barrel went in the two frames after it, and where it was just before.
    int shots = 0, due = -1, notHome = 0;
    float deepest = 0, kick = 0;
    engine::Vec3 before = rest;
    auto check = [&] {
        const engine::Vec3 off = barrel.localPosition() - rest;
        if (gun.shots() > shots) {
            if (glm::length(before - rest) > 1e-4f) ++notHome;
            shots = gun.shots();
            due = 2, kick = 0;
        }
        EXPECT_NEAR(off.x, 0.0f, 1e-5f) << "along the barrel only";
        EXPECT_NEAR(off.y, 0.0f, 1e-5f);
        EXPECT_LE(off.z, 1e-5f) << "never forwards past its rest";
        deepest = std::max(deepest, -off.z);
        kick = std::max(kick, -off.z);
        if (due == 0) {
            EXPECT_GT(kick, 0.05f) << "shot " << shots << " did not kick the barrel";
        }
        if (due >= 0) --due;
        before = barrel.localPosition();
        EXPECT_EQ(spawn.position(), spawnAt) << "the spawn point never moves with the barrel";
    };
    g.Press();
    ASSERT_TRUE(g.RunUntil([&] { return check(), Managers::Fire->currentLoadedBullets() == 0; }));
    for (int i = 0; i < 20; ++i) g.eng.Frames(1), check();
    g.Release();
    EXPECT_EQ(shots, Managers::Fire->totalBullets());
    EXPECT_EQ(notHome, 0) << "kicks piled up: the barrel was still back when the next shot came";
    EXPECT_LE(deepest, 0.2f + 1e-4f) << "no further than the template's kick";
    EXPECT_EQ(barrel.localPosition(), rest);
}

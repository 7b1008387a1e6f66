// The animator: bool and trigger parameters driving a state machine from a shared data asset, and the
// load errors of a machine that names what it does not declare.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/assets/ContentError.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// The projectile's character: tucked in the air, spinning while floating, and a death from any state.
const char* kCharacter = R"({ "type": "AnimatorController",
  "bools": ["IsInAir", "IsFloating"], "triggers": ["Die"],
  "states": [ { "name": "Run" }, { "name": "Air", "clip": "Tuck" }, { "name": "Float", "clip": "Spin" }, { "name": "Dead" } ],
  "transitions": [
    { "from": "Run", "to": "Air", "when": "IsInAir" },
    { "from": "Air", "to": "Run", "when": "!IsInAir" },
    { "from": "Run", "to": "Float", "when": ["IsFloating", "!IsInAir"] },
    { "from": "Float", "to": "Run", "when": "!IsFloating" },
    { "from": "any", "to": "Dead", "when": "Die" } ] })";

// Make writes the controller and a template that refers to it by path, then returns the Animator
// of a new copy. The copy lives in the scene of this test's engine, so the pointer must not
// outlive the fixture.
struct AnimatorTest : ::testing::Test {
    test::TestEngine eng;
    Animator* Make() {
        eng.content().Write("anim/Character.json", kCharacter);
        eng.content().Write("templates/Character.json",
                            R"({ "name": "Character", "components": [ { "type": "Animator", "controller": "anim/Character.json" } ] })");
        return eng->resources().LoadTemplate("templates/Character.json")->Instantiate(eng.scene()).GetComponent<Animator>();
    }
};

}  // namespace

TEST_F(AnimatorTest, BoolsMoveBetweenStatesAndATriggerFiresOnce) {
    Animator* a = Make();
    EXPECT_EQ(a->currentState(), "Run");
    // Transitions are taken inside SetBool itself: the new state and clip are read straight after
    // it, with no frame run in between.
    a->SetBool("IsInAir", true);
    EXPECT_TRUE(a->GetBool("IsInAir"));
    EXPECT_EQ(a->currentState(), "Air");
    EXPECT_EQ(a->currentClip(), "Tuck");
    a->SetBool("IsFloating", true);
    EXPECT_EQ(a->currentState(), "Air") << "no transition from Air on IsFloating";
    // One call takes two transitions. Air leads to Run on !IsInAir, and Run leads on to Float
    // because IsFloating was left true and IsInAir is now false.
    a->SetBool("IsInAir", false);
    EXPECT_EQ(a->currentState(), "Float") << "back to Run, then on to Float as both bools allow";
    eng.Frames(30);
    // Float was entered before these frames ran, so the state's time covers all 30 of them.
    EXPECT_NEAR(a->stateTime(), 30 * Time::kHeadlessFrameTime, 1e-4f);

    // The machine is in Float here, which has no transition of its own on Die; the one from "any"
    // applies.
    a->SetTrigger("Die");
    EXPECT_EQ(a->currentState(), "Dead");
    EXPECT_FALSE(a->IsTriggerSet("Die")) << "used up by the transition";
    EXPECT_FLOAT_EQ(a->stateTime(), 0);
    a->SetTrigger("Die");
    EXPECT_TRUE(a->IsTriggerSet("Die")) << "no transition leads from Dead into itself: it waits";
    a->ResetTrigger("Die");
    EXPECT_FALSE(a->IsTriggerSet("Die"));

    // Another copy of the same template starts afresh.
    Animator* b = eng->resources().LoadTemplate("templates/Character.json")->Instantiate(eng.scene()).GetComponent<Animator>();
    EXPECT_EQ(b->currentState(), "Run");
    EXPECT_FALSE(b->GetBool("IsFloating"));

    // Misuse at run time is logged, not thrown. IsJumping is declared nowhere, and Die is a
    // trigger, not a bool. Had SetBool fired Die all the same, the transition from "any" would
    // have taken this copy to Dead, so staying in Run shows that it did nothing.
    LogCapture capture;
    b->SetBool("IsJumping", true);
    b->SetBool("Die", true);
    EXPECT_TRUE(capture.Contains("IsJumping") && capture.Contains("no bool parameter"));
    EXPECT_EQ(b->currentState(), "Run");
}

TEST_F(AnimatorTest, AMachineNamingWhatItDoesNotDeclareFailsToLoad) {
    struct Case {
        const char* name;
        const char* text;
        const char* mustSay;
    };
    // Each text holds one mistake, and mustSay is the part of the message that identifies it.
    // Transitions are counted from 0, so "item 0" is the first one.
    const Case cases[] = {
        {"unknown parameter", R"({ "type": "AnimatorController", "bools": ["IsInAir"], "states": [ { "name": "A" }, { "name": "B" } ],
            "transitions": [ { "from": "A", "to": "B", "when": "IsInAri" } ] })", "item 0: no parameter \"IsInAri\""},
        {"unknown state", R"({ "type": "AnimatorController", "triggers": ["Die"], "states": [ { "name": "A" } ],
            "transitions": [ { "from": "any", "to": "Dead", "when": "Die" } ] })", "no state \"Dead\""},
        {"negated trigger", R"({ "type": "AnimatorController", "triggers": ["Die"], "states": [ { "name": "A" }, { "name": "B" } ],
            "transitions": [ { "from": "A", "to": "B", "when": "!Die" } ] })", "a trigger can't be negated"},
        {"no condition", R"({ "type": "AnimatorController", "states": [ { "name": "A" }, { "name": "B" } ],
            "transitions": [ { "from": "A", "to": "B" } ] })", "needs \"when\""},
        {"twice declared", R"({ "type": "AnimatorController", "bools": ["X"], "triggers": ["X"] })", "\"X\" is declared twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.content().Write("anim/Bad.json", c.text);
        // All cases reuse one path, so an earlier result kept in the cache could stand in for the
        // text just written.
        eng->resources().ClearCache();
        try {
            eng->resources().Load("anim/Bad.json");
            // ADD_FAILURE records the failure and lets the loop go on to the remaining cases,
            // where FAIL would leave the test.
            ADD_FAILURE() << "loaded without error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("anim/Bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mustSay), std::string::npos) << e.what();
        }
    }
}

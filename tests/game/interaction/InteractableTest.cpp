// The selection ring of a draggable piece, pressed and released through the real pointer path.
#include <gtest/gtest.h>

#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "game/interaction/Interactable.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// The smallest real piece: the base behaviour only.
class TestPiece : public Interactable {};
SWARM_REGISTER_TYPE(TestPiece);

constexpr float kScale = 5.5f;

struct InteractableTest : ::testing::Test {
    test::TestEngine eng;
    ScriptedInput script{*eng};
    Transform* circle = nullptr;
    Transform* border = nullptr;
    Vec2 pieceOnScreen{0};
    float elapsed = 0;  // float time since the press, summed as the tweens sum it

    void SetUp() override {
        eng.content().Write("Piece.json", R"({ "name": "Piece", "layer": 9,
          "components": [ { "type": "BoxCollider", "size": [1, 1, 1] }, { "type": "TestPiece", "_interactableCanvas": "#ring" } ],
          "children": [ { "id": "ring", "name": "Ring", "scale": [3, 3, 3],
              "components": [ { "type": "Canvas", "renderMode": "WorldSpace" }, { "type": "InteractableCanvas", "_circle": "#circle", "_border": "#border" } ],
              "children": [ { "id": "circle", "name": "Circle", "components": [ { "type": "Image", "sprite": "circle" } ] },
                            { "id": "border", "name": "Border", "scale": [2, 2, 2], "rotation": [0, 0, 40],
                              "components": [ { "type": "Image", "sprite": "ring" } ] } ] } ] })");
        Object& cam = eng.scene().CreateObject("Camera");
        cam.transform.SetPosition({0, 0, -10});
        Camera* camera = cam.AddComponent<Camera>();
        Object& piece = eng->resources().LoadTemplate("Piece.json")->Instantiate(eng.scene());
        circle = &piece.FindChild("Ring")->FindChild("Circle")->transform;
        border = &piece.FindChild("Ring")->FindChild("Border")->transform;
        pieceOnScreen = Vec2(camera->WorldToScreenPoint({0, 0, 0}));
        eng.Frames(1);
    }
    // Runs frames until the tween clock reaches t seconds after the press (or the release).
    void RunUntil(float t) {
        while (elapsed + Time::kHeadlessFrameTime <= t + 1e-6f) {
            eng.Frames(1);
            elapsed += Time::kHeadlessFrameTime;
        }
    }
    void Press() {
        script.Press(pieceOnScreen);
        eng.Frames(1);  // the press frame: the ring's tweens are made, moved by no time
        elapsed = 0;
    }
    void Release() {
        script.Release();
        eng.Frames(1);
        elapsed = 0;
    }
    float BorderScale() const { return border->localScale().x; }
    float CircleScale() const { return circle->localScale().x; }
    float BorderAngle() const { return border->localEulerAngles().z; }
};

}  // namespace

TEST_F(InteractableTest, AnOrdinaryRingStartsHiddenAndFollowsItsTimeline) {
    EXPECT_EQ(BorderScale(), 0.0f);
    EXPECT_EQ(CircleScale(), 0.0f);
    EXPECT_NEAR(BorderAngle(), 0.0f, 1e-4f);

    Press();
    EXPECT_EQ(BorderScale(), 0.0f);
    EXPECT_EQ(CircleScale(), 0.0f);
    RunUntil(0.1f);
    EXPECT_GT(BorderScale(), 0.0f) << "the border grows from the press";
    EXPECT_EQ(CircleScale(), 0.0f) << "the circle waits 0.125 s";
    RunUntil(0.15f);
    EXPECT_GT(CircleScale(), 0.0f);

    // The frame the border's grow ends, its kill callback zeroes the circle; the circle's own tween puts
    // it back at its next update.
    while (BorderScale() != kScale) {
        eng.Frames(1);
        elapsed += Time::kHeadlessFrameTime;
        ASSERT_LT(elapsed, 0.3f);
    }
    EXPECT_GE(elapsed, 0.25f - 1e-5f);
    EXPECT_EQ(CircleScale(), 0.0f);
    eng.Frames(1);
    elapsed += Time::kHeadlessFrameTime;
    EXPECT_GT(CircleScale(), 0.0f);
    RunUntil(0.4f);
    EXPECT_FLOAT_EQ(CircleScale(), kScale) << "reached at 0.375 s";

    // A long hold: 70 degrees per second from 0.25 s on, past a whole turn.
    RunUntil(6.0f);
    float turned = 70.0f * (elapsed - 0.25f);
    EXPECT_NEAR(BorderAngle(), std::fmod(turned, 360.0f), 0.5f);
    EXPECT_FLOAT_EQ(BorderScale(), kScale);

    Release();
    float stoppedAt = BorderAngle();
    RunUntil(0.05f);
    EXPECT_NE(CircleScale(), kScale) << "the circle's shrink starts at once (in-back: a pull outwards first)";
    EXPECT_FLOAT_EQ(BorderScale(), kScale) << "the border waits 0.0625 s";
    EXPECT_FLOAT_EQ(BorderAngle(), stoppedAt) << "the spin stops where it is";
    RunUntil(0.14f);
    EXPECT_EQ(CircleScale(), 0.0f);
    EXPECT_GT(BorderScale(), 0.0f);
    RunUntil(0.2f);
    EXPECT_EQ(BorderScale(), 0.0f);
    EXPECT_EQ(eng->tweens().count(), 0u);
}

TEST_F(InteractableTest, AShortPressDropsTheCircleAtOnceAndShrinksThePartialBorder) {
    Press();
    RunUntil(0.2f);
    float partial = BorderScale();
    ASSERT_GT(CircleScale(), 0.0f);
    ASSERT_GT(partial, 0.0f);
    ASSERT_LT(partial, kScale + 1.0f);
    Release();  // the kill of the grow tween runs its callback: circle to 0 at once
    EXPECT_EQ(CircleScale(), 0.0f);
    EXPECT_FLOAT_EQ(BorderScale(), partial);
    RunUntil(0.2f);
    EXPECT_EQ(BorderScale(), 0.0f);

    // Pressing while it shrinks snaps both to 0 and the border's angle back to 0, then grows again.
    Press();
    RunUntil(0.5f);
    Release();
    RunUntil(0.1f);
    Press();
    EXPECT_EQ(BorderScale(), 0.0f);
    EXPECT_EQ(CircleScale(), 0.0f);
    EXPECT_NEAR(BorderAngle(), 0.0f, 1e-4f);
}

TEST(MovableCanvas, KeepsItsAuthoredRingUntilFirstShownAndItsTweensDieWithIt) {
    test::TestEngine eng;
    eng.content().Write("Ring.json", R"({ "name": "Ring", "components": [ { "type": "MovableCanvas", "_circle": "#c", "_border": "#b" } ],
        "children": [ { "id": "c", "name": "C", "scale": [2, 2, 2], "components": [ { "type": "Image" } ] },
                      { "id": "b", "name": "B", "scale": [3, 3, 3], "rotation": [0, 0, 20], "components": [ { "type": "Image" } ] } ] })");
    Object& ring = eng->resources().LoadTemplate("Ring.json")->Instantiate(eng.scene());
    auto* canvas = ring.GetComponent<MovableCanvas>();
    EXPECT_EQ(ring.FindChild("C")->transform.localScale(), Vec3(2));
    EXPECT_EQ(ring.FindChild("B")->transform.localScale(), Vec3(3));
    canvas->ShowSelection();
    eng.Frames(5);
    EXPECT_GT(eng->tweens().count(), 0u);
    ring.Destroy();
    eng.Frames(1);
    EXPECT_EQ(eng->tweens().count(), 0u);
}

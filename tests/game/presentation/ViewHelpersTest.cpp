// Camera follow, billboards and the upright tutorial hand, in real frames.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/presentation/ViewHelpers.h"
#include "tests/support/TestEngine.h"

using namespace engine;

// Steps one camera toward a fixed goal for 30 frames per speed and checks both the end position
// and every frame on the way, so a camera that swings past and comes back fails too.
TEST(CameraFollow, ClosesAFractionOfTheDistanceEachStepClampedToNoMoveOrAJump) {
    struct Case {
        float speed;
        const char* what;
    };
    // Zero and a negative speed must both leave the camera at the origin. 50 and 200 must both end
    // exactly on the goal, so a speed above the one that already jumps cannot throw the camera
    // past it.
    const Case cases[] = {{0, "still"}, {-5, "still"}, {50, "jumps"}, {200, "jumps"}, {5, "approaches"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        test::TestEngine eng;
        eng.content().Write("Rig.json", R"({ "name": "Rig", "objects": [
            { "id": "target", "name": "Target", "position": [0, 0, 10] },
            { "name": "Camera", "position": [0, 0, 0],
              "components": [ { "type": "CameraFollow", "_target": "#target", "_offSet": [0, 5, -5], "_speed": )" +
                                                  std::to_string(c.speed) + R"( } ] } ] })");
        eng->LoadScene("Rig.json");
        Transform& cam = eng.scene().FindRoot("Camera")->transform;
        // The target's (0, 0, 10) plus the offset (0, 5, -5).
        const Vec3 goal(0, 5, 5);
        eng.Frames(1);  // 1/60 s: no physics step yet
        EXPECT_EQ(cam.position(), Vec3(0));
        float last = glm::length(goal - cam.position());
        for (int i = 0; i < 30; ++i) {
            eng.Frames(1);
            float now = glm::length(goal - cam.position());
            // Equality is allowed because a frame without a physics step leaves the camera where
            // it was.
            EXPECT_LE(now, last + 1e-5f);
            last = now;
        }
        const std::string what = c.what;
        if (what == "still") {
            EXPECT_EQ(cam.position(), Vec3(0));
        } else if (what == "jumps") {
            EXPECT_EQ(cam.position(), goal);
        } else {
            EXPECT_GT(last, 0.0f);
            // The start is sqrt(50), about 7.07, from the goal; a fractional approach ends nearer
            // than that but still short of it.
            EXPECT_LT(last, glm::length(goal));
            EXPECT_LE(cam.position().z, goal.z) << "never overshoots";
        }
    }
}

TEST(Billboard, FacesTheCameraWayUnderARotatingParentAndTheHandStaysUpright) {
    test::TestEngine eng;
    Object& camObj = eng.scene().CreateObject("Camera");
    camObj.transform.SetPosition({0, 10, -10});
    camObj.transform.LookAt({0, 0, 0});
    camObj.AddComponent<Camera>();
    Object& parent = eng.scene().CreateObject("Spinner");
    Object& label = eng.scene().CreateObject("Label", &parent.transform);
    label.AddComponent<Billboard>();
    Object& hand = eng.scene().CreateObject("Hand", &parent.transform);
    hand.transform.SetLocalPosition({1, 0, 0});
    hand.AddComponent<TutorialRotationHand>();
    for (int i = 0; i < 20; ++i) {
        // All three angles change at different rates, up to (190, 703, 95) degrees, so a child
        // that merely kept its local rotation would soon face elsewhere.
        parent.transform.SetRotation(EulerToQuat({10.0f * i, 37.0f * i, 5.0f * i}));
        eng.Frames(1);
        Vec3 f = label.transform.forward(), camF = camObj.transform.forward();
        EXPECT_NEAR(glm::dot(f, camF), 1.0f, 1e-4f);
        // A roll about the view axis leaves the forward vector unchanged, so the check above
        // cannot see it; a level right vector can.
        EXPECT_NEAR(label.transform.right().y, 0.0f, 1e-4f) << "upright, not rolled";
        Quat q = hand.transform.rotation();
        // q and -q are the same rotation, so a w of either 1 or -1 means no rotation at all.
        EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-5f);
        // Just the parent's rotation is cancelled: the hand still travels round with its local
        // offset of (1, 0, 0).
        EXPECT_NEAR(glm::length(hand.transform.position() - parent.transform.TransformPoint({1, 0, 0})), 0.0f, 1e-4f);
    }
}

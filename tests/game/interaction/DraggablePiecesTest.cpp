// The line slider and the rotators, dragged through the real pointer path and camera.
#include <gtest/gtest.h>

#include <clocale>

#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"
#include "game/level/GameManager.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A camera above and behind the origin, looking down the track as the game's does.
struct DragFixture : ::testing::Test {
    test::TestEngine eng;
    ScriptedInput script{*eng};
    Camera* camera = nullptr;

    // No GameManager runs here, so the camera and the floor plane (y = 0) that it publishes as
    // statics are set by hand before a test builds its piece.
    void SetUp() override {
        Object& cam = eng.scene().CreateObject("Camera");
        cam.transform.SetPosition({0, 12, -10});
        cam.transform.LookAt({0, 0, 2});
        camera = cam.AddComponent<Camera>();
        GameManager::MainCamera = camera;
        GameManager::GroundPlane = Plane(Vectors::Up, Vec3(0));
    }
    // The static outlives the fixture while the camera belongs to this test's scene, so the
    // pointer is cleared before it can dangle into the next test.
    void TearDown() override { GameManager::MainCamera = nullptr; }
    Vec2 Screen(Vec3 world) const { return Vec2(camera->WorldToScreenPoint(world)); }
};

struct SliderTest : DragFixture {
    Object* piece = nullptr;
    Object* start = nullptr;
    Object* end = nullptr;
    // Places the ends and the piece after instantiation but before the one frame run here, so the
    // piece's first frame already sees the final segment. The arrow is authored as a sibling of
    // the slider, not as its child.
    void Build(Vec3 at, Vec3 a, Vec3 b) {
        eng.content().Write("Slider.json", R"({ "name": "Level", "children": [
            { "id": "a", "name": "Start" }, { "id": "b", "name": "End" },
            { "id": "arrow", "name": "Arrow", "position": [0.5, 1.5, 0.25] },
            { "name": "Slider", "layer": 9,
              "components": [ { "type": "BoxCollider", "size": [1, 1, 1] },
                              { "type": "MovementOnLine", "_interactableCanvas": "#ring", "_startPoint": "#a",
                                "_endPoint": "#b", "_indicatorArrowCanvas": "#arrow" } ],
              "children": [ { "id": "ring", "name": "Ring", "components": [ { "type": "InteractableCanvas", "_circle": "#c", "_border": "#d" } ],
                  "children": [ { "id": "c", "name": "C", "components": [ { "type": "Image" } ] },
                                { "id": "d", "name": "D", "components": [ { "type": "Image" } ] } ] } ] } ] })");
        Object& level = eng->resources().LoadTemplate("Slider.json")->Instantiate(eng.scene());
        start = level.FindChild("Start");
        end = level.FindChild("End");
        piece = level.FindChild("Slider");
        start->transform.SetPosition(a);
        end->transform.SetPosition(b);
        piece->transform.SetPosition(at);
        eng.Frames(1);
    }
};

}  // namespace

TEST_F(SliderTest, FollowsThePointerAlongTheSegmentAndStopsAtItsEnds) {
    Build({0, 0, 0}, {-3, 0, 0}, {3, 0, 0});
    Object* arrow = piece->FindChild("Arrow");
    ASSERT_NE(arrow, nullptr) << "the arrow is attached to the piece before its first frame";
    // The arrow was authored at (0.5, 1.5, 0.25): attaching centres it over the piece in x and z
    // and keeps only its height.
    EXPECT_EQ(arrow->transform.localPosition(), Vec3(0, 1.5f, 0));

    Vec2 grab = Screen({0.2f, 0.5f, 0.1f});  // off centre: the grab offset must be kept
    script.Press(grab);
    eng.Frames(3);
    EXPECT_NEAR(glm::length(piece->transform.position()), 0.0f, 1e-4f) << "a drag without motion does not jump";

    struct Case {
        Vec3 pointerWorld;  // where the pointer goes, on the piece's screen-parallel plane, roughly
        float wantX;
    };
    // Wanted x is the pointer's travel since the grab at x = 0.2, clamped to the segment: 1.2
    // gives 1.0, 9 would give 8.8 and stops at 3, -20 stops at -3. Going back to 0.2 gives 0
    // again, so overshoot past an end is not accumulated.
    const Case cases[] = {{{1.2f, 0.5f, 0.1f}, 1.0f}, {{9, 0.5f, 0.1f}, 3.0f}, {{-20, 0.5f, 0.1f}, -3.0f}, {{0.2f, 0.5f, 0.1f}, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantX);
        script.MoveTo(Screen(c.pointerWorld));
        eng.Frames(1);
        Vec3 p = piece->transform.position();
        EXPECT_NEAR(p.x, c.wantX, 0.05f);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        // Only the clamped cases are compared exactly; the others go through a screen projection
        // and back and need the tolerance.
        if (std::abs(c.wantX) == 3.0f) {
            EXPECT_EQ(p.x, c.wantX) << "exactly at the end point";
        }
    }
    script.Release();
    eng.Frames(2);
    EXPECT_NEAR(piece->transform.position().x, 0.0f, 0.05f) << "a release keeps the piece where it is";
}

TEST_F(SliderTest, CoincidingEndsPinThePieceAndMovingEndsAreReadEveryFrame) {
    // The ends differ by about 1e-6, so they are not equal as floats, yet the segment must act as
    // a single point. The piece starts off it, at (1, 0, 1), and has to land exactly on the start.
    Build({1, 0, 1}, {2, 0, 2}, {2, 0, 2.000001f});
    script.Press(Screen({1, 0, 1}));
    eng.Frames(1);
    script.MoveTo(Screen({-2, 0, 0}));
    eng.Frames(1);
    EXPECT_EQ(piece->transform.position(), start->transform.position());

    // The press is still held, so this changes the segment in the middle of a drag. The old one
    // ended at z of about 2, so any z above 3 can only come from the new end.
    end->transform.SetPosition({2, 0, 8});
    script.MoveTo(Screen({2, 0, 6}));
    eng.Frames(1);
    Vec3 p = piece->transform.position();
    EXPECT_GT(p.z, 3.0f) << "the moved end lengthened the segment for this drag frame";
    EXPECT_LE(p.z, 8.0f);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
}

namespace {
struct RotatorTest : DragFixture {
    Object* piece = nullptr;
    RotateableOnAxis* rotator = nullptr;
    void Build(Vec3 at, Vec3 euler) {
        eng.content().Write("Rotator.json", R"({ "name": "Rotator", "layer": 9,
            "components": [ { "type": "BoxCollider", "size": [2, 1, 2] }, { "type": "RotateableOnAxis", "_interactableCanvas": "#ring" } ],
            "children": [ { "id": "ring", "name": "Ring", "components": [ { "type": "InteractableCanvas", "_circle": "#c", "_border": "#d" } ],
                "children": [ { "id": "c", "name": "C", "components": [ { "type": "Image" } ] },
                              { "id": "d", "name": "D", "components": [ { "type": "Image" } ] } ] } ] })");
        piece = &eng->resources().LoadTemplate("Rotator.json")->Instantiate(eng.scene(), at, EulerToQuat(euler));
        rotator = piece->GetComponent<RotateableOnAxis>();
        eng.Frames(1);
    }
};
}  // namespace

TEST_F(RotatorTest, ADragWithoutMotionKeepsTheOrientationAndTurningFollowsThePointer) {
    Build({0, 0, 0}, {0, 30, 0});
    // On top of the box and 0.72 from the pivot, so within its half size of 1 at any yaw.
    Vec2 grab = Screen({0.6f, 0.5f, 0.4f});
    script.Press(grab);
    eng.Frames(3);
    EXPECT_NEAR(piece->transform.eulerAngles().y, 30.0f, 0.01f);

    // Pointer moved to straight ahead along +X of the pivot: the yaw becomes the pointer's yaw plus angle.
    Vec3 grabPoint;
    {
        // The piece measures yaw where the pointer's ray meets the floor, not where it hits the
        // box. The ray through (0.6, 0.5, 0.4) reaches y = 0 near (0.63, 0, 0.85), a yaw of about
        // 36.3 degrees instead of 56.3.
        Ray r = camera->ScreenPointToRay(grab);
        float enter = 0;
        ASSERT_TRUE(GameManager::GroundPlane.Raycast(r, enter));
        grabPoint = r.GetPoint(enter);
    }
    float grabYaw = glm::degrees(std::atan2(grabPoint.x, grabPoint.z));
    script.MoveTo(Screen({3, 0, 0}));
    eng.Frames(1);
    // With a grab yaw of about 36.3 the kept offset is -6.3, so a pointer at yaw 90 wants 83.7.
    // Adding 360 before the fmod keeps a negative sum within 0 to 360.
    float want = std::fmod(90.0f + (30.0f - grabYaw) + 360.0f, 360.0f);
    EXPECT_NEAR(piece->transform.eulerAngles().y, want, 0.05f);
    EXPECT_NEAR(rotator->angle, 30.0f - grabYaw, 0.05f);
}

TEST_F(RotatorTest, ATiltedPieceKeepsOnlyItsYawAndAPressOnThePivotGivesAngleZero) {
    Build({0, 0, 0}, {20, 45, 10});
    // A point on the pivot has no direction, so the offset is expected to be 0, not the piece's
    // own yaw of 45.
    script.Press(Screen({0, 0, 0}));
    eng.Frames(1);
    EXPECT_NEAR(rotator->angle, 0.0f, 1e-3f) << "pointer point at the pivot";
    script.MoveTo(Screen({0, 0, 4}));
    eng.Frames(1);
    Vec3 e = piece->transform.eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 0.05f) << "facing the pointer straight ahead (+Z), plus angle 0";
}

TEST(RotateObjectController, WritesPositionsWithAPeriodWhateverTheLocale) {
    const char* comma = nullptr;
    // setlocale returns null for a locale that is not installed and leaves the current one in
    // place, so the first available name wins. With none, the checks run in the default locale and
    // the failure message says "C".
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    EXPECT_EQ(RotateObjectController::PositionText({1, 2.5f}), "(1.00, 2.50)") << (comma ? comma : "C");
    // A small negative keeps its sign after rounding, and thousands are not grouped.
    EXPECT_EQ(RotateObjectController::PositionText({-0.004f, 1234.567f}), "(-0.00, 1234.57)");
    // The locale is process-wide, so it is put back for the tests that follow; the checks above
    // are EXPECTs, so a failure still reaches this line.
    std::setlocale(LC_ALL, "C");
}

// The camera: screen points and world points both ways, rays, the left-handed view, the GL matrices,
// and which camera is the main one.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Compares each component against an absolute tolerance. A failure is reported at these lines and
// not at the caller's, so "what" says which check it was.
void ExpectNear(Vec3 got, Vec3 want, float tolerance, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// The angles are in degrees: a positive x pitches the view down, and a y of 90 turns it from +Z to
// +X.
struct Pose {
    Vec3 position;
    Vec3 euler;
};
// Straight ahead, a follow camera pitched down, an arbitrary tilted one, one looking straight down.
const Pose kPoses[] = {{{0, 0, 0}, {0, 0, 0}}, {{0, 10, -12}, {40, 0, 0}}, {{3, -2, 5}, {-15, 135, 20}}, {{1, 30, 2}, {90, 0, 0}}};

struct CameraTest : ::testing::Test {
    test::TestEngine eng;
    // The camera belongs to the new object, so the pointer must not be used once that object has
    // been destroyed and a frame has run.
    Camera* AddCamera(const Pose& pose, const std::string& name = "Camera") {
        Object& o = eng.scene().CreateObject(name);
        o.transform.SetPosition(pose.position);
        o.transform.SetEulerAngles(pose.euler);
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenAndWorldRoundTripAtAGivenDepth) {
    // x and y are pixels from the bottom left of the 540x960 screen. z is the depth along the
    // camera's forward, not the distance from the eye, so points off the centre lie farther away
    // than z.
    const Vec3 screenPoints[] = {{0, 0, 1}, {270, 480, 10}, {540, 960, 0.3f}, {100, 800, 55.5f}, {512, 13, 4}};
    for (const Pose& pose : kPoses) {
        Camera* cam = AddCamera(pose);
        for (Vec3 s : screenPoints) {
            Vec3 world = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::dot(world - pose.position, cam->transform().forward()), s.z, 1e-3f) << "depth along forward";
            // Float error grows with distance, so the tolerance does too: 0.002 up to depth 1,
            // about 0.11 at depth 55.5.
            ExpectNear(cam->WorldToScreenPoint(world), s, 2e-3f * std::max(1.0f, s.z));
            // The ray through that pixel passes through the point.
            Ray ray = cam->ScreenPointToRay(s);
            Vec3 toPoint = world - ray.origin;
            // The cross product is zero when the point lies along the ray's direction, and grows
            // with its distance from that line.
            ExpectNear(glm::cross(ray.direction, toPoint), {0, 0, 0}, 1e-3f * std::max(1.0f, s.z), "on the ray");
        }
        cam->gameObject().Destroy();
        // The frame lets the removal go through, so the next pose starts without the old camera.
        eng.Frames(1);
    }
}

TEST_F(CameraTest, RayThroughTheScreenCentreIsTheCameraForward) {
    for (const Pose& pose : kPoses) {
        Camera* cam = AddCamera(pose);
        Ray ray = cam->ScreenPointToRay(Vec2(270, 480));
        ExpectNear(ray.direction, cam->transform().forward(), 1e-5f);
        ExpectNear(ray.origin, pose.position + cam->transform().forward() * cam->nearPlane, 1e-4f, "starts on the near plane");
        ExpectNear(cam->WorldToScreenPoint(pose.position + cam->transform().forward() * 7.0f), {270, 480, 7}, 1e-3f);
        cam->gameObject().Destroy();
        eng.Frames(1);
    }
}

TEST_F(CameraTest, WorldRightAndUpAreScreenRightAndUp) {
    Camera* cam = AddCamera({{0, 0, 0}, {0, 0, 0}});
    Vec3 right = cam->WorldToScreenPoint({1, 0, 5});
    EXPECT_GT(right.x, 270);
    EXPECT_NEAR(right.y, 480, 1e-3f);
    Vec3 up = cam->WorldToScreenPoint({0, 1, 5});
    EXPECT_GT(up.y, 480);
    EXPECT_NEAR(up.x, 270, 1e-3f);
    EXPECT_GT(cam->ScreenPointToRay(Vec2(540, 480)).direction.x, 0) << "the right edge looks towards +X";

    // Vertical field of view over the 540x960 screen: the top edge at depth d is d * tan(30 degrees) up.
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
    // The default field of view is 60 degrees from bottom to top, so the top edge is 30 degrees
    // above the centre: at depth 10 that is about 5.77 up.
    ExpectNear(cam->ScreenToWorldPoint({270, 960, 10}), {0, 10 * std::tan(glm::radians(30.0f)), 10}, 1e-4f);

    // Turned a quarter about Y it looks along +X, and world -Z is then on its right.
    cam->transform().SetEulerAngles({0, 90, 0});
    EXPECT_GT(cam->WorldToScreenPoint({5, 0, -1}).x, 270);
}

TEST_F(CameraTest, GlMatricesAgreeWithScreenPoints) {
    // This pose turns about all three axes, so a wrong rotation order or sign would show.
    Camera* cam = AddCamera(kPoses[2]);
    cam->nearPlane = 0.5f;
    cam->farPlane = 200;
    // The product is a snapshot: the planes have to be set before it is taken, and the depths 0.5
    // and 200 below lie exactly on them.
    Mat4 clipFromWorld = cam->projectionMatrix() * cam->viewMatrix();
    for (Vec3 s : {Vec3(30, 40, 0.5f), Vec3(270, 480, 12), Vec3(500, 900, 200), Vec3(111, 222, 77)}) {
        Vec4 clip = clipFromWorld * Vec4(cam->ScreenToWorldPoint(s), 1);
        EXPECT_NEAR(clip.w, s.z, 1e-3f * s.z) << "w is the depth";
        Vec3 ndc = Vec3(clip) / clip.w;
        // Dividing by w gives -1 to 1 across the screen, which is mapped to 0 to 1 and then to
        // pixels: 0 lands on 270, the middle.
        EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540, s.x, 0.02f);
        EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960, s.y, 0.02f);
        if (s.z == 0.5f) {
            EXPECT_NEAR(ndc.z, -1, 1e-3f) << "near plane";
        }
        if (s.z == 200) {
            EXPECT_NEAR(ndc.z, 1, 1e-3f) << "far plane";
        }
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectLookedUpAtEachUse) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = AddCamera(kPoses[0], "First");
    Camera* second = AddCamera(kPoses[1], "Second");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Enabled again first, so that the next check depends on the object being inactive and nothing
    // else.
    first->SetEnabled(true);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    first->gameObject().SetActive(true);
    // First takes its place back from Second, so the order of the cameras counts and not which was
    // switched on last.
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().Destroy();
    eng.Frames(1);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().Destroy();
    eng.Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);

    // A scene file's camera is the main one of that scene, with its authored lens.
    eng.content().Write("scenes/View.json", R"({ "name": "View", "objects": [
        { "name": "Off", "active": false, "components": [ { "type": "Camera" } ] },
        { "name": "Main", "position": [0, 5, -8],
          "components": [ { "type": "Camera", "fieldOfView": 40, "nearPlane": 0.1, "farPlane": 300 } ] } ] })");
    // "Off" comes first in the file, so a lookup that ignored inactive objects' state would pick
    // it instead of "Main".
    eng->LoadScene("scenes/View.json");
    // Stops the test here on null, since the lines below dereference the result.
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->gameObject().name(), "Main");
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 40);
    EXPECT_FLOAT_EQ(Camera::main()->farPlane, 300);
}

}  // namespace

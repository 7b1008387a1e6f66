// The world's conventions: Euler order and range, look rotations, planes.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},        {{10, 20, 30}, {10, 20, 30}},  {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},    {{0, 0, -45}, {0, 0, 315}},    {{45, 400, 0}, {45, 40, 0}},
        {{80, 170, 250}, {80, 170, 250}},
    };
    for (const Case& c : cases) ExpectNear(QuatToEuler(EulerToQuat(c.in)), c.out, 1e-3f);
}

TEST(Math, EulerAppliesRollThenPitchThenYaw) {
    // R = Ry * Rx * Rz: yaw 90 after pitch 90 sends forward to straight down whatever the yaw.
    Quat q = EulerToQuat({90, 90, 0});
    ExpectNear(q * Vec3(0, 0, 1), {0, -1, 0});
    // Roll first: right goes to up, then yaw 90 leaves it up.
    ExpectNear(EulerToQuat({0, 90, 90}) * Vec3(1, 0, 0), {0, 1, 0});
    // A positive turn about Y carries +Z towards +X.
    ExpectNear(EulerToQuat({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
}

TEST(Math, LookRotationMapsForwardAndKeepsUp) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}};
    for (Vec3 d : dirs) {
        Quat q = LookRotation(d);
        ExpectNear(q * Vectors::Forward, glm::normalize(d));
        Vec3 up = q * Vectors::Up;
        EXPECT_GT(up.y, 0) << "up stays above the horizon";
        EXPECT_NEAR(glm::dot(q * Vectors::Right, Vectors::Up), 0, 1e-5f) << "no roll";
    }
    Quat id = LookRotation({0, 0, 0});
    ExpectNear(id * Vectors::Forward, Vectors::Forward);
    // Straight up still gives a valid rotation.
    ExpectNear(LookRotation({0, 1, 0}) * Vectors::Forward, {0, 1, 0});
}

TEST(Math, PlaneRaycastHitsOnlyInFront) {
    Plane ground(Vectors::Up, {0, 2, 0});
    float d = 0;
    EXPECT_TRUE(ground.Raycast({{0, 5, 0}, {0, -1, 0}}, d));
    EXPECT_FLOAT_EQ(d, 3);
    EXPECT_FALSE(ground.Raycast({{0, 5, 0}, {0, 1, 0}}, d)) << "behind the origin";
    EXPECT_FALSE(ground.Raycast({{0, 5, 0}, {1, 0, 0}}, d)) << "parallel";
}

TEST(Random, RangeIncludesBothEndsAndCircleStaysInside) {
    Random::Seed(7);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Range(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v - 2.0f);
        hi = std::max(hi, v - 2.0f);
        ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Seeding repeats the sequence.
    Random::Seed(3);
    float a = Random::Range(0, 1);
    Random::Seed(3);
    EXPECT_EQ(a, Random::Range(0, 1));
}

TEST(Math, PoseMatricesGiveTheFloatsOfTheirFourByFourProducts) {
    // Exact equality: world poses feed physics and pictures, which must not move by a rounding step.
    Random::Seed(11);
    auto pose = [] {
        Vec3 p(Random::Range(-50, 50), Random::Range(-50, 50), Random::Range(-50, 50));
        Quat q = glm::normalize(Quat(Random::Range(-1, 1), Random::Range(-1, 1), Random::Range(-1, 1), Random::Range(-1, 1)));
        Vec3 s(Random::Range(0.1f, 3), Random::Range(-3, 3), Random::Range(0.1f, 3));
        return std::tuple{p, q, s};
    };
    for (int k = 0; k < 200; ++k) {
        auto [p, q, s] = pose();
        // Every fourth pose has a plain yaw and a unit scale, whose matrices are full of exact zeros.
        if (k % 4 == 0) q = AngleAxis(Random::Range(0, 360), Vectors::Up), s = Vectors::One;
        const Mat4 product = glm::translate(Mat4(1), p) * glm::mat4_cast(q) * glm::scale(Mat4(1), s);
        const Affine built = PoseMatrix(p, q, s);
        ASSERT_EQ(Mat4(built), product) << k;
        auto [p2, q2, s2] = pose();
        const Mat4 child = glm::translate(Mat4(1), p2) * glm::mat4_cast(q2) * glm::scale(Mat4(1), s2);
        ASSERT_EQ(Mat4(ComposePose(built, PoseMatrix(p2, q2, s2))), product * child) << k;
        ASSERT_EQ(ComposePose(product, child), product * child) << k;
    }
}

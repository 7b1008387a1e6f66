// Authored looping motions: back and forth at a steady speed with rests at the ends, and endless spins.
#include <gtest/gtest.h>

#include "engine/anim/LoopingMotion.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(LoopingMotion, GoesBackAndForthAlongItsPointsAndSpinsForEver) {
    test::TestEngine eng;
    eng.content().Write("Cutter.json", R"({ "name": "Cutter", "position": [10, 0, 0], "components": [
        { "type": "LoopingMotion", "points": [[0, 0, 0], [4, 0, 0], [4, 0, 2]], "speed": 2, "pauseAtEnds": 0.5,
          "spin": [0, 90, 0] } ] })");
    Object& o = eng->resources().LoadTemplate("Cutter.json")->Instantiate(eng.scene());
    auto* m = o.GetComponent<LoopingMotion>();
    // Length 6 at 2 units/s: 3 s out, 0.5 s rest, 3 s back, 0.5 s rest.
    struct Case {
        float t;
        Vec3 want;
    };
    const Case cases[] = {{0, {0, 0, 0}},    {1, {2, 0, 0}},   {2.5f, {4, 0, 1}}, {3, {4, 0, 2}},  {3.4f, {4, 0, 2}},
                          {4.5f, {4, 0, 0}}, {6.5f, {0, 0, 0}}, {6.9f, {0, 0, 0}}, {8, {2, 0, 0}}, {-1, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        Vec3 p = m->PositionAt(c.t);
        EXPECT_NEAR(glm::length(p - c.want), 0.0f, 1e-4f);
    }
    eng.Frames(60);  // one second of frames
    EXPECT_NEAR(o.transform.position().x, 12.0f, 0.05f) << "the points are offsets from where it was authored";
    EXPECT_NEAR(o.transform.eulerAngles().y, 90.0f, 1.6f);
}

// Splines and line renderers give their local points in world space through every parent's pose.
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/scene/Spline.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(Spline, ControlPointsComeInSplineOrderInWorldSpaceThroughMovedRotatedAndScaledParents) {
    test::TestEngine eng;
    eng.content().Write("templates/Pipe.json", R"({ "name": "Pipe", "children": [ { "name": "Path", "position": [0, 1, 0],
      "components": [ { "type": "Spline", "points": [[0, 0, 0], [0, 0, 2], [1, 0, 3]] },
                      { "type": "LineRenderer", "useWorldSpace": false, "points": [[0, 0, 2]], "startColor": "#FF0000" } ] } ] })");
    Object& pipe = eng->resources().LoadTemplate("templates/Pipe.json")->Instantiate(eng.scene());
    Object& path = *pipe.FindChild("Path");
    auto* spline = path.GetComponent<Spline>();
    auto* line = path.GetComponent<LineRenderer>();

    pipe.transform.SetPosition({10, 0, 0});
    pipe.transform.SetEulerAngles({0, 90, 0});  // +Z turns to +X
    pipe.transform.SetLocalScale({2, 2, 2});
    // Local (x, y, z) under the parent: world = (10, 0, 0) + 2 * (z, y, -x) with the child at y 1.
    const std::vector<Vec3> expected = {{10, 2, 0}, {14, 2, 0}, {16, 2, -2}};
    std::vector<Vec3> world = spline->WorldPoints();
    ASSERT_EQ(world.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(glm::distance(world[i], expected[i]), 0, 1e-4f) << i;
    EXPECT_NEAR(glm::distance(spline->WorldPoint(2), expected[2]), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(line->WorldPosition(0), expected[1]), 0, 1e-4f);
    EXPECT_EQ(line->startColor, (Color{1, 0, 0, 1}));

    // Read afresh: a moved pipe hands out its new shape.
    pipe.transform.SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::distance(spline->WorldPoints()[0], Vec3(0, 2, 0)), 0, 1e-4f);
}

// Built-in shapes: every triangle is wound so its cross product points out of the surface (the renderer
// culls on that), vertex normals agree with it and point away from the shape's inside, and closed shapes
// have no holes or flipped neighbours (every edge is met once in each direction).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/assets/Mesh.h"
#include "engine/render/MeshData.h"

using namespace engine;

namespace {

using Inside = std::function<Vec3(Vec3)>;  // the point of the shape's core nearest to a surface point

Vec3 Centre(Vec3) { return Vec3(0); }
Vec3 CapsuleCore(Vec3 p) { return {0, std::clamp(p.y, -0.5f, 0.5f), 0}; }
Vec3 RingCore(Vec3 p) {
    Vec3 flat(p.x, 0, p.z);
    return glm::normalize(flat) * 0.4f;
}

std::tuple<long, long, long> Key(Vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

void ExpectWellWound(const MeshData& m, const std::string& name, const Inside& core, bool closed) {
    ASSERT_EQ(m.positions.size(), m.normals.size()) << name;
    ASSERT_FALSE(m.indices.empty()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    int badWinding = 0, inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        std::uint32_t t[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
        for (auto k : t) ASSERT_LT(k, m.positions.size()) << name;
        Vec3 a = m.positions[t[0]], b = m.positions[t[1]], c = m.positions[t[2]];
        Vec3 cross = glm::cross(b - a, c - a);
        for (auto k : t) {
            if (glm::dot(cross, m.normals[k]) <= 0) ++badWinding;
            // Tube walls and two-sided quads have their inside on the far side of the wall: only the
            // normal's agreement with the winding is checked for them.
            if (core && glm::dot(m.normals[k], m.positions[k] - core(m.positions[k])) <= 0) ++inward;
        }
        for (int e = 0; e < 3; ++e) ++edges[{Key(m.positions[t[e]]), Key(m.positions[t[(e + 1) % 3]])}];
    }
    EXPECT_EQ(badWinding, 0) << name << ": triangles wound against their normals";
    EXPECT_EQ(inward, 0) << name << ": normals pointing into the shape";
    if (!closed) return;
    int unmatched = 0;
    for (auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (back == edges.end() || back->second != count) ++unmatched;
    }
    EXPECT_EQ(unmatched, 0) << name << ": edges without a neighbour running the other way (a hole or a flipped face)";
}

TEST(MeshData, BuiltinShapesAreWoundOutwardsAndClosed) {
    struct Case {
        const char* name;
        Inside core;
    };
    const Case cases[] = {{"box", Centre},  {"wedge", [](Vec3) { return Vec3(0, -0.2f, 0.2f); }},
                          {"cylinder", Centre}, {"sphere", Centre}, {"capsule", CapsuleCore},
                          {"ring", RingCore}, {"torus", RingCore}, {"quad", nullptr}, {"tube", nullptr}};
    for (const Case& c : cases) {
        const MeshData* m = BuiltinMesh(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        ExpectWellWound(*m, c.name, c.core, true);
    }
    EXPECT_EQ(BuiltinMesh("teapot"), nullptr);
}

TEST(MeshData, BuiltinShapesFillTheirDocumentedBounds) {
    struct Case {
        const char* name;
        Vec3 min, max;
    };
    const Case cases[] = {{"box", Vec3(-0.5f), Vec3(0.5f)},      {"wedge", Vec3(-0.5f), Vec3(0.5f)},
                          {"sphere", Vec3(-0.5f), Vec3(0.5f)},   {"cylinder", Vec3(-0.5f), Vec3(0.5f)},
                          {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}, {"ring", {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}},
                          {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}};
    for (const Case& c : cases) {
        const MeshData* m = BuiltinMesh(c.name);
        Vec3 lo(1e9f), hi(-1e9f);
        for (Vec3 p : m->positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.min[k], 1e-3f) << c.name << " axis " << k;
            EXPECT_NEAR(hi[k], c.max[k], 1e-3f) << c.name << " axis " << k;
        }
    }
    // The wedge rises towards +Z: its top edge is at the back.
    for (Vec3 p : BuiltinMesh("wedge")->positions)
        if (p.y > 0.49f) {
            EXPECT_NEAR(p.z, 0.5f, 1e-4f);
        }
}

TEST(MeshData, TubeAlongABentPathKeepsItsRadiusAndFacesOutwards) {
    const std::vector<Vec3> path = {{0, 0, 0}, {0, 0, 4}, {3, 0, 7}, {3, 3, 9}};
    MeshData tube = TubeAlong(path, 0.5f, 12);
    ExpectWellWound(tube, "tube along a path", nullptr, false);
    // Every ring of the outer wall sits at the radius around its point, and its normals point away from it.
    size_t ring = 13;  // sides + 1 vertices per ring
    for (size_t i = 0; i < path.size(); ++i)
        for (size_t k = 0; k < ring; ++k) {
            size_t v = i * ring + k;
            EXPECT_NEAR(glm::length(tube.positions[v] - path[i]), 0.5f, 1e-4f) << "point " << i;
            EXPECT_GT(glm::dot(tube.normals[v], tube.positions[v] - path[i]), 0) << "point " << i;
        }
}

TEST(MeshData, FlatShadingKeepsTheFilesWindingAndSkipsDegenerateTriangles) {
    Mesh file;
    file.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {2, 0, 0}};
    // A tetrahedron wound outwards (cross product out), plus a triangle with all three corners in a line.
    file.triangles = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2, 0, 1, 4};
    MeshData m = FlatShaded(file);
    EXPECT_EQ(m.indices.size(), 12u);
    ExpectWellWound(m, "tetrahedron", [](Vec3) { return Vec3(0.25f); }, true);
}

}  // namespace

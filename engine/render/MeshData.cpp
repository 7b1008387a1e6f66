/*
 * Generates triangle meshes in code: fixed shapes, flat-shaded copies of file meshes and tubes
 * along a path. Each maker fills a Builder, whose methods append to one MeshData, so a triangle's
 * vertices must be added before the triangle that indexes them. The shape makers leave winding to
 * Triangle, which takes it from the normals; a reversed normal therefore also turns the face
 * round. BuiltinMesh makes the fixed shapes on its first call and then hands out pointers into
 * that table.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>

#include "engine/assets/Mesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Builder increments before it reads, so serials start at 1 and 0 is left to a MeshData that no
// Builder made. Being atomic, it gives different numbers to meshes built on several threads at
// once.
std::atomic<std::uint64_t> g_serial{0};

class Builder {
public:
    MeshData mesh;
    Builder() { mesh.serial = ++g_serial; }

    std::uint32_t Vertex(Vec3 p, Vec3 n) {
        // Measured from the origin, not from the middle of the vertices, so an off-centre mesh
        // gets a larger radius.
        mesh.boundingRadius = std::max(mesh.boundingRadius, glm::length(p));
        mesh.positions.push_back(p);
        mesh.normals.push_back(glm::normalize(n));
        return static_cast<std::uint32_t>(mesh.positions.size() - 1);
    }
    /// Adds a triangle wound so that its cross product agrees with its vertices' normals.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = mesh.positions;
        Vec3 cross = glm::cross(p[b] - p[a], p[c] - p[a]);
        // The cross product is twice the triangle's area long, so this drops areas below about
        // 5e-8. The vertices stay in the mesh.
        if (glm::dot(cross, cross) < 1e-14f) return;  // degenerate (a pole of a sphere)
        Vec3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1). If the three
        // normals are (0,0,-1), their sum gives a dot product of -3, and b and c change places.
        if (glm::dot(cross, n) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    /// A flat four-sided face with one normal.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        auto i = Vertex(a, n), j = Vertex(b, n), k = Vertex(c, n), l = Vertex(d, n);
        Triangle(i, j, k);
        Triangle(i, k, l);
    }
    // C++ leaves the order of these Vertex calls open, so the three indices may come out permuted;
    // Triangle settles the winding from the normal regardless.
    void FlatTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 n) { Triangle(Vertex(a, n), Vertex(b, n), Vertex(c, n)); }
    /// A (rows+1)×(cols+1) grid of vertices from surface(u, v) with u, v in [0, 1], stitched into quads.
    template <class Surface>
    void Grid(int rows, int cols, Surface&& surface) {
        auto base = static_cast<std::uint32_t>(mesh.positions.size());
        // Both ends are included, so a surface that closes on itself has its seam twice: columns 0
        // and cols share a place but not their vertices. With 24 columns a row therefore holds 25
        // vertices, and at(1, 0) is base + 25.
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                auto [p, n] = surface(static_cast<float>(r) / rows, static_cast<float>(c) / cols);
                Vertex(p, n);
            }
        auto at = [&](int r, int c) { return base + static_cast<std::uint32_t>(r * (cols + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                Triangle(at(r, c), at(r + 1, c), at(r + 1, c + 1));
                Triangle(at(r, c), at(r + 1, c + 1), at(r, c + 1));
            }
    }
    /// A flat disc (or annulus from innerRadius) at height y facing along normal ±Y.
    void Disc(float y, float outerRadius, float innerRadius, float normalY, int sides) {
        Vec3 n(0, normalY, 0);
        for (int i = 0; i < sides; ++i) {
            float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
            Vec3 o0(std::cos(a0) * outerRadius, y, std::sin(a0) * outerRadius);
            Vec3 o1(std::cos(a1) * outerRadius, y, std::sin(a1) * outerRadius);
            if (innerRadius <= 0) {
                FlatTriangle(Vec3(0, y, 0), o0, o1, n);
            } else {
                Vec3 i0(std::cos(a0) * innerRadius, y, std::sin(a0) * innerRadius);
                Vec3 i1(std::cos(a1) * innerRadius, y, std::sin(a1) * innerRadius);
                Quad(i0, o0, o1, i1, n);
            }
        }
    }
};

// Keys of the coarse versions in the shape table (not names content can use: they hold a space).
std::string_view CoarseName(std::string_view name) {
    static const std::map<std::string_view, std::string_view> names = {
        {"cylinder", "cylinder coarse"}, {"sphere", "sphere coarse"}, {"capsule", "capsule coarse"},
        {"ring", "ring coarse"}, {"tube", "tube coarse"}};
    // Throws std::out_of_range for a name without an entry, so a shape given to withCoarse needs
    // one above as well.
    return names.at(name);
}

Vec3 Around(float u, float radius, float y) {
    // u is a fraction of a full turn from +X towards +Z: 0.25 gives (0, y, radius).
    float a = 2 * kPi * u;
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

MeshData MakeBox() {
    Builder b;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0);
            n[axis] = side;
            Vec3 u(0), v(0);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            // For axis 0 and side 1 the face's centre is (0.5, 0, 0), with u along Y and v along
            // Z, so its corners run from (0.5, -0.5, -0.5) to (0.5, 0.5, 0.5).
            Vec3 c = n * 0.5f;
            b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return b.mesh;
}

MeshData MakeWedge() {
    Builder b;
    const float h = 0.5f;
    // Bottom, the tall back at +Z, the slope from the front bottom edge up to the back top edge, two sides.
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    b.Quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, glm::normalize(Vec3(0, 1, -1)));
    b.FlatTriangle({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-1, 0, 0});
    b.FlatTriangle({h, -h, -h}, {h, -h, h}, {h, h, h}, {1, 0, 0});
    return b.mesh;
}

MeshData MakeCylinder(int sides) {
    Builder b;
    // The wall and the caps have separate vertices at the rim, so the normal changes sharply there
    // instead of blending round the edge.
    b.Grid(1, sides, [](float r, float c) { return std::pair{Around(c, 0.5f, r - 0.5f), Around(c, 1, 0)}; });
    b.Disc(0.5f, 0.5f, 0, 1, sides);
    b.Disc(-0.5f, 0.5f, 0, -1, sides);
    return b.mesh;
}

MeshData MakeSphere(int rows, int cols) {
    Builder b;
    b.Grid(rows, cols, [](float r, float c) {
        // Row 0 is the bottom pole and the last row the top one. A pole's whole row falls on one
        // point, so one triangle of each quad touching it has no area and Triangle drops it.
        float polar = kPi * r;
        Vec3 n = Around(c, std::sin(polar), -std::cos(polar));
        return std::pair{n * 0.5f, n};
    });
    return b.mesh;
}

MeshData MakeCapsule(int rows, int cols) {
    Builder b;
    // Two half spheres of radius 0.5 whose centres sit at y = ±0.5, joined by the straight part.
    for (float half : {0.0f, 1.0f})
        b.Grid(rows, cols, [half](float r, float c) {
            // The first pass covers polar angles 0 to π/2 and lands at y = -1 to -0.5; the second
            // covers π/2 to π and lands at 0.5 to 1.
            float polar = kPi * 0.5f * (r + half);
            Vec3 n = Around(c, std::sin(polar), -std::cos(polar));
            return std::pair{n * 0.5f + Vec3(0, half > 0 ? 0.5f : -0.5f, 0), n};
        });
    b.Grid(1, cols, [](float r, float c) { return std::pair{Around(c, 0.5f, r - 0.5f), Around(c, 1, 0)}; });
    b.mesh.halfHeight = 1;
    return b.mesh;
}

MeshData MakeRing(int rows, int cols) {
    Builder b;
    // The rim's middle runs at radius 0.4, so the ring spans radii 0.3 to 0.5.
    const float rim = 0.1f, centre = 0.5f - rim;
    b.Grid(rows, cols, [&](float r, float c) {
        float a = 2 * kPi * r;
        Vec3 out = Around(c, 1, 0);
        Vec3 n = out * std::cos(a) + Vec3(0, std::sin(a), 0);
        return std::pair{out * centre + n * rim, n};
    });
    b.mesh.halfHeight = rim;
    return b.mesh;
}

MeshData MakeQuad() {
    Builder b;
    const float h = 0.5f;
    // The same four corners are added twice with opposite normals, so each side has a face lit by
    // its own normal.
    b.Quad({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
    b.Quad({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, 1});
    b.mesh.twoSided = true;
    b.mesh.halfHeight = 0;
    return b.mesh;
}

MeshData MakeTube(int sides) {
    Builder b;
    const float outer = 0.5f, inner = 0.45f;
    b.Grid(1, sides, [&](float r, float c) { return std::pair{Around(c, outer, r - 0.5f), Around(c, 1, 0)}; });
    // The normals point at the axis, which makes Triangle wind this wall to be seen from inside
    // the pipe.
    b.Grid(1, sides, [&](float r, float c) { return std::pair{Around(c, inner, r - 0.5f), -Around(c, 1, 0)}; });
    b.Disc(0.5f, outer, inner, 1, sides);
    b.Disc(-0.5f, outer, inner, -1, sides);
    return b.mesh;
}

constexpr std::array<std::string_view, 9> kNames = {"box", "wedge", "cylinder", "sphere", "capsule",
                                                     "ring", "torus", "quad", "tube"};

}  // namespace

std::span<const std::string_view> BuiltinMeshNames() { return kNames; }

const MeshData* BuiltinMesh(std::string_view name) {
    static const std::map<std::string_view, MeshData, std::less<>> meshes = [] {
        std::map<std::string_view, MeshData, std::less<>> m;
        m["box"] = MakeBox();
        m["wedge"] = MakeWedge();
        m["quad"] = MakeQuad();
        // Round shapes come with a coarse version for when they are small on screen.
        auto withCoarse = [&](const char* name, MeshData fine, MeshData coarse) {
            m[std::string_view(name)] = std::move(fine);
            MeshData& c = m[CoarseName(name)];
            c = std::move(coarse);
            // A std::map keeps its elements in place while others are inserted and when the map
            // itself is moved, so this pointer stays good in the finished table.
            m[std::string_view(name)].coarse = &c;
        };
        withCoarse("cylinder", MakeCylinder(24), MakeCylinder(8));
        withCoarse("sphere", MakeSphere(16, 24), MakeSphere(5, 8));
        withCoarse("capsule", MakeCapsule(8, 24), MakeCapsule(2, 8));
        withCoarse("ring", MakeRing(12, 32), MakeRing(4, 12));
        withCoarse("tube", MakeTube(24), MakeTube(10));
        // A copy, so both names carry the same serial and point to the same coarse mesh.
        m["torus"] = m["ring"];
        return m;
    }();
    auto it = meshes.find(name);
    if (name.find(' ') != std::string_view::npos) return nullptr;  // the coarse versions go only by their shape
    return it == meshes.end() ? nullptr : &it->second;
}

MeshData FlatShaded(const Mesh& mesh) {
    Builder b;
    float lo = 0, hi = 0;
    // Adding 2 to i, rather than taking it from the size, keeps an empty list from wrapping below
    // zero. One or two leftover indices are ignored: 7 indices make 2 triangles.
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) p[k] = mesh.vertices[static_cast<size_t>(mesh.triangles[i + static_cast<size_t>(k)])];
        Vec3 cross = glm::cross(p[1] - p[0], p[2] - p[0]);
        if (glm::dot(cross, cross) < 1e-14f) continue;
        // The file's own winding says which side is out.
        Vec3 n = glm::normalize(cross);
        // Braces evaluate left to right, so the file's winding is kept, unlike in FlatTriangle.
        // The Vertex calls grow positions and normals but not indices, so the end iterator taken
        // here stays valid.
        b.mesh.indices.insert(b.mesh.indices.end(), {b.Vertex(p[0], n), b.Vertex(p[1], n), b.Vertex(p[2], n)});
    }
    for (const Vec3& v : mesh.vertices) {
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
    }
    b.mesh.halfHeight = (hi - lo) * 0.5f;
    // Files come wound either way (physics does not mind): drawn from both sides, lit on the side seen.
    b.mesh.twoSided = true;
    return b.mesh;
}

MeshData TubeAlong(std::span<const Vec3> points, float radius, int sides) {
    Builder b;
    if (points.size() < 2) return b.mesh;
    // Rings around each point, turned by the tangent there, with a side vector carried along the path so the
    // tube does not twist.
    Vec3 firstTangent = glm::normalize(points[1] - points[0]);
    // The cross product with an axis nearly parallel to the tangent would be close to zero, so a
    // steep first segment is measured against X instead of Y.
    Vec3 side = std::abs(firstTangent.y) < 0.9f ? glm::normalize(glm::cross(Vec3(0, 1, 0), firstTangent))
                                                : glm::normalize(glm::cross(Vec3(1, 0, 0), firstTangent));
    std::vector<std::pair<Vec3, Vec3>> frames;  // (side, up) per point
    for (size_t i = 0; i < points.size(); ++i) {
        Vec3 t = i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1];
        // Inner points take the direction between their two neighbours, so a ring at a bend leans
        // between both segments; the end points have one segment to follow.
        if (i > 0 && i + 1 < points.size()) t = points[i + 1] - points[i - 1];
        if (glm::dot(t, t) < 1e-12f) t = firstTangent;
        t = glm::normalize(t);
        // Removes from side its part along t, leaving it square to the path: with t = (0,0,1), a
        // side of (0.6,0,0.8) becomes (0.6,0,0), then (1,0,0) once normalised. Starting from the
        // previous point's side is what carries the turn along.
        side = glm::cross(glm::cross(t, side), t);
        side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : glm::normalize(glm::cross(Vec3(0, 1, 0), t));
        frames.emplace_back(side, glm::cross(t, side));
    }
    int rows = static_cast<int>(points.size()) - 1;
    for (float wall : {1.0f, -1.0f}) {
        float r = wall > 0 ? radius : radius * 0.9f;
        b.Grid(rows, sides, [&](float u, float v) {
            // Grid passes row / rows as a float, so multiplying back may land just under the whole
            // number; rounding finds the right point where truncation could pick the one before.
            auto i = static_cast<size_t>(std::lround(u * rows));
            float a = 2 * kPi * v;
            Vec3 out = frames[i].first * std::cos(a) + frames[i].second * std::sin(a);
            return std::pair{points[i] + out * r, out * wall};
        });
    }
    b.mesh.twoSided = true;  // open ends
    return b.mesh;
}

}  // namespace engine

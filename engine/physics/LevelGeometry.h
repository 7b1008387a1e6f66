#pragma once
// The level as the swarm solver sees it: static colliders and the colliders of kinematic bodies as
// closed-form shapes in world space (boxes, spheres, capsules, triangles of meshes, convex hulls),
// binned in a uniform grid over the ground plane so that each sphere asks only the cells it covers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class btConvexHullShape;

namespace engine {

class Collider;

/// The nearest points of a sphere and a level shape.
struct ShapeContact {
    Vec3 normal{0, 1, 0};  // unit, from the shape towards the sphere's centre
    Vec3 point{0};         // on the shape's surface
    float gap = 0;         // surface to surface; negative while they overlap
};

struct LevelItem {
    enum Kind : std::uint8_t { AlignedBox, Box, Sphere, Capsule, Triangle, Hull };
    Kind kind = Box;
    std::uint8_t layer = 0;  // the owner's, copied: a query reads nothing else of it
    bool trigger = false;
    int owner = -1;
    int ownerId = 0;
    Vec3 lo{0}, hi{0};  // world bounds
    Vec3 p{0};          // box or sphere centre, capsule end, triangle corner, hull origin
    Vec3 q{0};          // capsule end, triangle corner
    Vec3 s{0};          // box half extents, triangle corner
    Quat rot{1, 0, 0, 0};
    float r = 0;        // sphere or capsule radius
};

/// One collider's part of the level.
struct LevelOwner {
    Collider* collider = nullptr;
    int id = 0;  // the collider's instance id
    int layer = 0;
    bool trigger = false;
    bool alive = false;
    float friction = 0.5f;
    float bounciness = 0;
    std::unique_ptr<btConvexHullShape> hull;  // at the collider's scale, for mesh colliders taken as hulls
    Vec3 hullScale{0};
    std::vector<LevelItem> items;
};

class LevelGeometry {
public:
    LevelGeometry();
    ~LevelGeometry();

    /// Takes a collider in (or re-reads it: pose, scale, shape, flags, layer). Cost: its items, and the
    /// grid is rebuilt at the next Prepare (O(items + cells they cover)).
    void Sync(Collider& c);
    /// Takes a collider out; O(1), the grid is rebuilt at the next Prepare.
    void Remove(Collider& c);
    void Clear();

    /// Rebuilds the grid if anything came, went or moved since the last call.
    void Prepare();

    /// Calls f(itemIndex) once for each item whose bounds meet [lo, hi]. Items stay valid until the next
    /// Prepare.
    template <class F>
    void Query(Vec3 lo, Vec3 hi, F&& f) const {
        if (++_stamp == 0) {
            std::fill(_mark.begin(), _mark.end(), 0u);
            _stamp = 1;
        }
        for (std::uint32_t i : _big)
            if (Overlaps(_items[i], lo, hi)) f(i);
        if (_cellStart.empty()) return;
        int x0 = CellX(lo.x), x1 = CellX(hi.x), z0 = CellZ(lo.z), z1 = CellZ(hi.z);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                std::size_t cell = static_cast<std::size_t>(z) * static_cast<std::size_t>(_nx) + static_cast<std::size_t>(x);
                for (std::uint32_t k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
                    std::uint32_t i = _cellItems[k];
                    if (_mark[i] == _stamp) continue;
                    _mark[i] = _stamp;
                    if (Overlaps(_items[i], lo, hi)) f(i);
                }
            }
    }

    const LevelItem& item(std::uint32_t i) const { return _items[i]; }
    const LevelOwner& owner(int i) const { return _owners[static_cast<std::size_t>(i)]; }
    std::size_t itemCount() const { return _items.size(); }

    /// The nearest points of a sphere (centre c, radius r) and an item. A few dozen flops for the closed
    /// forms; a hull runs a GJK (and EPA while overlapping).
    ShapeContact Closest(const LevelItem& it, Vec3 c, float r) const;

    /// Bytes held for the level (items, grid).
    std::size_t memoryBytes() const;

private:
    static bool Overlaps(const LevelItem& it, Vec3 lo, Vec3 hi) {
        return it.lo.x <= hi.x && it.hi.x >= lo.x && it.lo.y <= hi.y && it.hi.y >= lo.y && it.lo.z <= hi.z && it.hi.z >= lo.z;
    }
    int CellX(float x) const { return std::clamp(static_cast<int>(std::floor((x - _originX) * _invCell)), 0, _nx - 1); }
    int CellZ(float z) const { return std::clamp(static_cast<int>(std::floor((z - _originZ) * _invCell)), 0, _nz - 1); }
    void Build(LevelOwner& o, Collider& c);

    std::vector<LevelOwner> _owners;
    std::vector<int> _freeOwners;
    bool _dirty = true;

    std::vector<LevelItem> _items;  // flat copy of every live owner's items, built by Prepare
    std::vector<std::uint32_t> _big;  // items too large for the cells, asked by every query
    std::vector<std::uint32_t> _cellStart;
    std::vector<std::uint32_t> _cellItems;
    float _cell = 1.0f, _invCell = 1.0f, _originX = 0, _originZ = 0;
    int _nx = 0, _nz = 0;
    mutable std::vector<std::uint32_t> _mark;
    mutable std::uint32_t _stamp = 0;
};

}  // namespace engine

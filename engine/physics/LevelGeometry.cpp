/*
 * Turns colliders into simple world-space shapes and measures a sphere against them. Sync stores a
 * collider's shapes under an owner slot and Remove frees that slot; both only mark the data dirty.
 * Prepare then gathers the shapes of the live owners into one flat array and sorts their indices
 * into a grid over X and Z, with very wide shapes in a separate list. Closest answers for one
 * shape. Since grid and lists hold indices into that array, Prepare has to run after changes and
 * before they are used.
 */
#include "engine/physics/LevelGeometry.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Object.h"

namespace engine {

namespace {

// An item whose bounds cover more cells than this is asked by every query instead (a floor under the
// whole level, a kill volume below it).
constexpr std::size_t kBigCells = 256;
// The grid never grows past this many cells a side; a larger level gets larger cells.
constexpr int kMaxCellsPerSide = 512;

// Finds which part of the triangle p is nearest to: a corner, an edge or the face. The dot
// products place p along ab and ac as seen from each corner, and each early return settles one
// corner or edge. With a (0,0,0), b (1,0,0), c (0,0,1) and p (0.25,2,0.25), va, vb and vc come to
// 0.5, 0.25 and 0.25, which gives (0.25,0,0.25).
Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab: d1 / (d1 - d3) is the fraction of the way along it, for example 0.25 /
    // (0.25 + 0.75) for a point a quarter of the way from a to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Sphere against a round core (a point or a segment's nearest point) of radius coreR.
ShapeContact AgainstRound(Vec3 core, float coreR, Vec3 c, float r) {
    ShapeContact out;
    Vec3 d = c - core;
    float len = glm::length(d);
    // When the centre sits on the core there is no direction to take, and dividing by the length
    // would give NaN, so up is used.
    out.normal = len > 1e-7f ? d / len : Vec3(0, 1, 0);
    out.point = core + out.normal * coreR;
    // Negative while overlapping: a core radius of 1 and a sphere radius of 0.5 at distance 1.2
    // give -0.3.
    out.gap = len - coreR - r;
    return out;
}

// Receives Bullet's answer for one pair. has stays false when Bullet reports no contact, which the
// caller must check before it uses the other fields.
struct GjkResult : btDiscreteCollisionDetectorInterface::Result {
    bool has = false;
    btVector3 normal{0, 1, 0}, point{0, 0, 0};
    btScalar depth = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normalOnBInWorld, const btVector3& pointInWorld, btScalar d) override {
        has = true;
        normal = normalOnBInWorld;
        point = pointInWorld;
        depth = d;
    }
};

void Bounds(LevelItem& it, std::initializer_list<Vec3> points, float pad) {
    // The box starts inside out, so the first point sets both corners.
    it.lo = Vec3(1e30f);
    it.hi = Vec3(-1e30f);
    for (Vec3 p : points) {
        it.lo = glm::min(it.lo, p);
        it.hi = glm::max(it.hi, p);
    }
    it.lo -= Vec3(pad);
    it.hi += Vec3(pad);
}

}  // namespace

LevelGeometry::LevelGeometry() = default;
LevelGeometry::~LevelGeometry() = default;

void LevelGeometry::Clear() {
    _owners.clear();
    _freeOwners.clear();
    _items.clear();
    _big.clear();
    _cellStart.clear();
    _cellItems.clear();
    _dirty = false;
}

// Serves both for a collider that is new here and for one that changed: a negative _level means it
// has no slot yet, otherwise its slot is refilled.
void LevelGeometry::Sync(Collider& c) {
    if (c._level < 0) {
        if (!_freeOwners.empty()) {
            c._level = _freeOwners.back();
            _freeOwners.pop_back();
        } else {
            c._level = static_cast<int>(_owners.size());
            _owners.emplace_back();
        }
    }
    // Taken only after a slot exists, as emplace_back may move the owners and leave an earlier
    // reference dangling.
    LevelOwner& o = _owners[static_cast<std::size_t>(c._level)];
    o.collider = &c;
    o.id = c.GetInstanceID();
    o.layer = c.gameObject().layer();
    o.trigger = c.isTrigger();
    o.friction = c.friction();
    o.bounciness = c.bounciness();
    o.alive = true;
    // Build copies the id, layer and trigger flag from the owner into each item, so they must be
    // set by now.
    Build(o, c);
    _dirty = true;
}

void LevelGeometry::Remove(Collider& c) {
    if (c._level < 0) return;
    LevelOwner& o = _owners[static_cast<std::size_t>(c._level)];
    o.alive = false;
    o.collider = nullptr;
    o.items.clear();
    // The slot may go to another collider next; a hull left here would be taken for that one's own
    // if the scales matched.
    o.hull.reset();
    o.hullScale = Vec3(0);
    _freeOwners.push_back(c._level);
    c._level = -1;
    _dirty = true;
}

void LevelGeometry::Build(LevelOwner& o, Collider& c) {
    int self = c._level;
    o.items.clear();
    const Transform& t = c.transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    // Mirroring is dropped: the shapes need sizes that are not negative.
    Vec3 scale = glm::abs(t.lossyScale());
    Vec3 centre = pos + rot * (c.center() * scale);
    auto add = [&](LevelItem it) {
        it.owner = self;
        it.ownerId = o.id;
        it.layer = static_cast<std::uint8_t>(o.layer);
        it.trigger = o.trigger;
        o.items.push_back(it);
    };
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        LevelItem it;
        // Most of a level is boxes square to the world: those skip the rotations.
        bool square = std::abs(std::abs(rot.w) - 1.0f) < 1e-7f;
        it.kind = square ? LevelItem::AlignedBox : LevelItem::Box;
        it.p = centre;
        // A w near -1 is the same rotation as one near 1. The tiny remainder is dropped from the
        // item, which Closest then treats as unrotated.
        it.rot = square ? Quat(1, 0, 0, 0) : rot;
        it.s = glm::abs(box->size()) * 0.5f * scale;
        glm::mat3 m = glm::mat3_cast(rot);
        // World half-extents of the turned box: each local axis adds its absolute share to each
        // world axis. A box of half-size 1 turned 45 degrees about Y reaches about 1.414 in X and
        // Z and still 1 in Y.
        Vec3 ext = glm::abs(m[0]) * it.s.x + glm::abs(m[1]) * it.s.y + glm::abs(m[2]) * it.s.z;
        it.lo = centre - ext;
        it.hi = centre + ext;
        add(it);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        LevelItem it;
        it.kind = LevelItem::Sphere;
        it.p = centre;
        // A sphere cannot become an ellipsoid here, so the largest axis scale decides.
        it.r = std::abs(sphere->radius()) * std::max({scale.x, scale.y, scale.z});
        Bounds(it, {centre}, it.r);
        add(it);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        // Scaled as the Bullet capsule is: the radius by the axis after the capsule's own, the length by its own.
        int axis = std::clamp(capsule->direction(), 0, 2);
        LevelItem it;
        it.kind = LevelItem::Capsule;
        it.r = std::abs(capsule->radius()) * scale[(axis + 2) % 3];
        // Half the straight part, without the caps: height 2 and radius 0.5 at unit scale give
        // 0.5. A height below twice the radius gives 0, so both ends coincide and the capsule acts
        // as a sphere.
        float half = std::max(0.0f, capsule->height() - 2 * std::abs(capsule->radius())) * 0.5f * scale[axis];
        Vec3 dir(0);
        dir[axis] = 1;
        it.p = centre - rot * dir * half;
        it.q = centre + rot * dir * half;
        Bounds(it, {it.p, it.q}, it.r);
        add(it);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        const Mesh* data = mesh->mesh() ? &*mesh->mesh() : nullptr;
        if (!data || data->vertices.empty()) {
            LevelItem it;  // as Bullet has it: a point
            it.kind = LevelItem::Sphere;
            it.p = pos;
            it.r = 0.001f;
            Bounds(it, {pos}, it.r);
            add(it);
            return;
        }
        bool onBody = c.attachedRigidbody() != nullptr || c.gameObject().GetComponent<Rigidbody>() != nullptr;
        Vec3 offset = c.center() * scale;
        // A mesh that is convex, belongs to a body or has no complete triangle becomes one hull;
        // any other becomes separate triangles.
        if (mesh->convex() || onBody || data->triangles.size() < 3) {
            // The pose is kept in the item and not in the points, so a collider that only moves or
            // turns keeps its hull and skips this costly build.
            if (!o.hull || o.hullScale != scale) {
                o.hull = std::make_unique<btConvexHullShape>();
                // The false puts off the bounds update, which would otherwise run again for each
                // point; one call after the loop does it.
                for (Vec3 v : data->vertices) o.hull->addPoint(ToBt(v * scale + offset), false);
                o.hull->recalcLocalAabb();
                o.hull->optimizeConvexHull();
                o.hull->setMargin(0);
                o.hullScale = scale;
            }
            LevelItem it;
            it.kind = LevelItem::Hull;
            it.p = pos;
            it.rot = rot;
            btVector3 lo, hi;
            o.hull->getAabb(btTransform(ToBt(rot), ToBt(pos)), lo, hi);
            it.lo = FromBt(lo);
            it.hi = FromBt(hi);
            add(it);
            return;
        }
        o.hull.reset();
        std::vector<Vec3> world;
        world.reserve(data->vertices.size());
        // Triangles are stored in world space, unlike the hull, so a moved mesh needs another Sync
        // to be met at its new place.
        for (Vec3 v : data->vertices) world.push_back(pos + rot * (v * scale + offset));
        const auto& tri = data->triangles;
        // Leftover indices that do not fill a triangle are ignored: 7 indices give two triangles.
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            LevelItem it;
            it.kind = LevelItem::Triangle;
            it.p = world[static_cast<std::size_t>(tri[i])];
            it.q = world[static_cast<std::size_t>(tri[i + 1])];
            it.s = world[static_cast<std::size_t>(tri[i + 2])];
            Bounds(it, {it.p, it.q, it.s}, 0);
            add(it);
        }
    }
}

// Rebuilds everything from the owners' items if anything changed since the last call. Any number
// of Sync and Remove calls in between thus cost one rebuild.
void LevelGeometry::Prepare() {
    if (!_dirty) return;
    _dirty = false;
    _items.clear();
    for (const LevelOwner& o : _owners)
        if (o.alive) _items.insert(_items.end(), o.items.begin(), o.items.end());
    // Marks are kept per item index, and the indices have just been dealt out anew, so old marks
    // would belong to other items.
    _mark.assign(_items.size(), 0u);
    _stamp = 0;
    _big.clear();
    _cellStart.clear();
    _cellItems.clear();
    if (_items.empty()) return;

    // The grid spans the items that fit in cells; the size of a cell follows the level's extent.
    float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
    // Wide items count towards the extent too, since their span in cells is known only once the
    // cell size is.
    for (const LevelItem& it : _items) {
        x0 = std::min(x0, it.lo.x);
        x1 = std::max(x1, it.hi.x);
        z0 = std::min(z0, it.lo.z);
        z1 = std::max(z1, it.hi.z);
    }
    float extent = std::max(x1 - x0, z1 - z0);
    // Cells are at least 1 unit wide: an extent of 100 gives cells of 1, an extent of 2048 gives
    // cells of 4.
    _cell = std::max(1.0f, extent / static_cast<float>(kMaxCellsPerSide));
    _invCell = 1.0f / _cell;
    _originX = x0;
    _originZ = z0;
    // The extra cell takes items on the far border: an extent of 512 with cells of 1 needs 513.
    _nx = std::clamp(static_cast<int>((x1 - x0) / _cell) + 1, 1, kMaxCellsPerSide + 1);
    _nz = std::clamp(static_cast<int>((z1 - z0) / _cell) + 1, 1, kMaxCellsPerSide + 1);
    std::size_t cells = static_cast<std::size_t>(_nx) * static_cast<std::size_t>(_nz);
    _cellStart.assign(cells + 1, 0u);
    auto span = [&](const LevelItem& it, int& ax, int& bx, int& az, int& bz) {
        ax = CellX(it.lo.x);
        bx = CellX(it.hi.x);
        az = CellZ(it.lo.z);
        bz = CellZ(it.hi.z);
        return static_cast<std::size_t>(bx - ax + 1) * static_cast<std::size_t>(bz - az + 1);
    };
    // Counting pass, then the fill: one flat array of item indices, cell by cell.
    std::vector<std::uint8_t> big(_items.size(), 0);
    for (std::uint32_t i = 0; i < _items.size(); ++i) {
        int ax, bx, az, bz;
        // A span of 16 by 16 cells, 256 in all, still goes into the grid; 16 by 17 goes to the big
        // list.
        if (span(_items[i], ax, bx, az, bz) > kBigCells) {
            big[i] = 1;
            _big.push_back(i);
            continue;
        }
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) ++_cellStart[static_cast<std::size_t>(z) * static_cast<std::size_t>(_nx) + static_cast<std::size_t>(x) + 1];
    }
    // Counts were stored one place late, so running sums turn them into starts: cells with 2, 0
    // and 3 items hold 0, 2, 0, 3 and become 0, 2, 2, 5. Cell k then owns the range from
    // _cellStart[k] up to _cellStart[k + 1], and the last entry is the total.
    for (std::size_t k = 0; k < cells; ++k) _cellStart[k + 1] += _cellStart[k];
    _cellItems.resize(_cellStart[cells]);
    // Write positions that advance during the fill, kept apart so that _cellStart still holds the
    // starts afterwards.
    std::vector<std::uint32_t> fill(_cellStart.begin(), _cellStart.end() - 1);
    for (std::uint32_t i = 0; i < _items.size(); ++i) {
        // Must skip just the items that the counting pass skipped, or the writes would run into
        // the next cell's range.
        if (big[i]) continue;
        int ax, bx, az, bz;
        span(_items[i], ax, bx, az, bz);
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) _cellItems[fill[static_cast<std::size_t>(z) * static_cast<std::size_t>(_nx) + static_cast<std::size_t>(x)]++] = i;
    }
}

// Measures a sphere of centre c and radius r against one item. The normal points out of the item
// towards the sphere, the point lies on the item's surface, and the gap is negative while they
// overlap.
ShapeContact LevelGeometry::Closest(const LevelItem& it, Vec3 c, float r) const {
    switch (it.kind) {
        case LevelItem::AlignedBox: {
            ShapeContact out;
            Vec3 local = c - it.p;
            Vec3 q = glm::clamp(local, -it.s, it.s);
            // If clamping changed nothing, the centre is inside the box and the way out is through
            // the nearest face. With half-size 1, local (0.2, 0.9, 0) and r 0.5, the depths are
            // 0.8, 0.1 and 1, so the normal is +Y and the gap -0.1 - 0.5 = -0.6.
            if (q == local) {
                Vec3 depth = it.s - glm::abs(local);
                int axis = depth.x <= depth.y ? (depth.x <= depth.z ? 0 : 2) : (depth.y <= depth.z ? 1 : 2);
                float sign = local[axis] >= 0 ? 1.0f : -1.0f;
                out.normal = Vec3(0);
                out.normal[axis] = sign;
                q[axis] = sign * it.s[axis];
                out.gap = -depth[axis] - r;
            } else {
                Vec3 d = local - q;
                float len = std::sqrt(glm::dot(d, d));
                out.normal = d / len;
                out.gap = len - r;
            }
            out.point = it.p + q;
            return out;
        }
        case LevelItem::Box: {
            ShapeContact out;
            // For a unit quaternion the conjugate is the inverse, so the box can be treated as
            // aligned in its own space; normal and point are turned back at the end.
            Quat inv = glm::conjugate(it.rot);
            Vec3 local = inv * (c - it.p);
            Vec3 q = glm::clamp(local, -it.s, it.s);
            Vec3 n;
            if (q == local) {
                // Centre inside: out through the nearest face.
                Vec3 depth = it.s - glm::abs(local);
                int axis = depth.x <= depth.y ? (depth.x <= depth.z ? 0 : 2) : (depth.y <= depth.z ? 1 : 2);
                float sign = local[axis] >= 0 ? 1.0f : -1.0f;
                n = Vec3(0);
                n[axis] = sign;
                q[axis] = sign * it.s[axis];
                out.gap = -depth[axis] - r;
            } else {
                Vec3 d = local - q;
                float len = glm::length(d);
                n = d / len;
                out.gap = len - r;
            }
            out.normal = it.rot * n;
            out.point = it.p + it.rot * q;
            return out;
        }
        case LevelItem::Sphere: return AgainstRound(it.p, it.r, c, r);
        case LevelItem::Capsule: {
            Vec3 ab = it.q - it.p;
            float len2 = glm::dot(ab, ab);
            // Position of the nearest point along the segment, held between its ends. The
            // zero-length test avoids a division by zero for a capsule whose ends coincide.
            float t = len2 > 0 ? std::clamp(glm::dot(c - it.p, ab) / len2, 0.0f, 1.0f) : 0.0f;
            return AgainstRound(it.p + ab * t, it.r, c, r);
        }
        case LevelItem::Triangle: {
            Vec3 q = ClosestOnTriangle(c, it.p, it.q, it.s);
            ShapeContact out = AgainstRound(q, 0, c, r);
            // The core radius is 0, so gap + r is the plain distance from the centre to the
            // triangle. Near zero that offset gives no usable direction; the face normal, whose
            // side follows the winding, replaces it unless the triangle has no area.
            if (out.gap + r <= 1e-7f) {
                // The centre lies on the triangle: out along the face normal.
                Vec3 n = glm::cross(it.q - it.p, it.s - it.p);
                float l = glm::length(n);
                if (l > 0) out.normal = n / l;
            }
            return out;
        }
        case LevelItem::Hull: {
            // Items are copied into the flat array, so the hull itself stays with the owner and is
            // found through its index.
            const LevelOwner& o = _owners[static_cast<std::size_t>(it.owner)];
            btSphereShape sphere(r);
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(&sphere, o.hull.get(), &simplex, &epa);
            btGjkPairDetector::ClosestPointInput in;
            // The sphere is A and the hull is B. Bullet reports the normal on B, so it points from
            // hull to sphere as for the other shapes.
            in.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(c));
            in.m_transformB = btTransform(ToBt(it.rot), ToBt(it.p));
            // No distance limit, so that separated pairs get a gap as well.
            in.m_maximumDistanceSquared = BT_LARGE_FLOAT;
            GjkResult res;
            gjk.getClosestPoints(in, res, nullptr);
            ShapeContact out;
            if (!res.has) {
                // No answer from Bullet counts as very far away.
                out.gap = 1e30f;
                return out;
            }
            out.normal = glm::normalize(FromBt(res.normal));
            out.point = FromBt(res.point);
            out.gap = res.depth;
            return out;
        }
    }
    return {};
}

// Adds up reserved capacity rather than used size; the hull shapes' own memory is not included.
std::size_t LevelGeometry::memoryBytes() const {
    std::size_t n = _items.capacity() * sizeof(LevelItem) + _cellStart.capacity() * 4 + _cellItems.capacity() * 4 +
                    _mark.capacity() * 4 + _big.capacity() * 4 + _owners.capacity() * sizeof(LevelOwner);
    for (const LevelOwner& o : _owners) n += o.items.capacity() * sizeof(LevelItem);
    return n;
}

}  // namespace engine

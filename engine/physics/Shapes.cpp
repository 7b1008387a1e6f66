// The Bullet shape of each kind of collider, at unit scale.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Object.h"

namespace engine {

SWARM_REGISTER_TYPE(BoxCollider);
SWARM_REGISTER_TYPE(SphereCollider);
SWARM_REGISTER_TYPE(CapsuleCollider);
SWARM_REGISTER_TYPE(MeshCollider);

// Bullet takes half extents: a size of (2, 4, -6) becomes (1, 2, 3), the absolute value undoing a
// negative size.
std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() {
    auto box = std::make_unique<btBoxShape>(ToBt(glm::abs(_size) * 0.5f));
    box->setMargin(0);  // thin pieces keep their authored thickness
    return box;
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() { return std::make_unique<btSphereShape>(std::abs(_radius)); }

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape() {
    float r = std::abs(_radius);
    // Bullet wants the length between the two cap centres, not the total height: height 2 with
    // radius 0.5 leaves 1. Height 1 with radius 0.8 would go negative, so it is clamped to 0 and
    // the capsule becomes a sphere.
    float cylinder = std::max(0.0f, _height - 2 * r);
    switch (_direction) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape() {
    if (!_mesh || _mesh->vertices.empty()) {
        Log::Warning("MeshCollider on \"" + gameObject().name() + "\" has no mesh; it collides as a point");
        return std::make_unique<btSphereShape>(0.001f);
    }
    bool onBody = gameObject().GetComponent<Rigidbody>() != nullptr;
    // Bullet's triangle mesh shape is for objects that do not move, so a mesh on a body becomes a
    // hull, as does one without a single whole triangle.
    if (_convex || onBody || _mesh->triangles.size() < 3) {
        if (!_convex && onBody)
            Log::Warning("MeshCollider on \"" + gameObject().name() + "\" is on a Rigidbody, so it collides as its convex hull");
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which then runs once after the loop instead of
        // once per point.
        for (Vec3 v : _mesh->vertices) hull->addPoint(ToBt(v), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0);
        return hull;
    }
    // Bullet's vertex array stores pointers into this data and copies nothing, so the vertices and
    // indices live in members that have to outlast the shape.
    _vertices.clear();
    for (Vec3 v : _mesh->vertices) _vertices.insert(_vertices.end(), {v.x, v.y, v.z});
    _indices = _mesh->triangles;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(_indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(_indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(_mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(_vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    _triangles = std::make_unique<btTriangleIndexVertexArray>();
    _triangles->addIndexedMesh(part, PHY_INTEGER);
    // The shape borrows the vertex array as well, hence the member that owns it. The flag asks for
    // a compressed (quantized) bounds tree.
    return std::make_unique<btBvhTriangleMeshShape>(_triangles.get(), true);
}

}  // namespace engine

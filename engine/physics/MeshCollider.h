#pragma once
// A collider made from a mesh: convex (the hull of its points, may move and be a trigger) or a static
// triangle mesh (level geometry, pipe walls), which never sits on a Rigidbody.
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace engine {

class MeshCollider : public Collider {
public:
    MeshCollider();  // out of line: the Bullet members are incomplete here
    ~MeshCollider() override;
    bool convex() const { return _convex; }
    const AssetRef<Mesh>& mesh() const { return _mesh; }
    /// Convex hull (may move, may be a trigger) or static triangle mesh.
    void SetConvex(bool convex) {
        if (_convex == convex) return;
        _convex = convex;
        ShapeChanged();
    }
    void SetMesh(AssetRef<Mesh> mesh) {
        _mesh = std::move(mesh);
        ShapeChanged();
    }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        Collider::Reflect(t);
        // Optional: a pipe builds its walls' mesh in code; without one the collider has no shape.
        t.Field("mesh", &MeshCollider::_mesh).Optional();
        t.Field("convex", &MeshCollider::_convex);
    }

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;

private:
    AssetRef<Mesh> _mesh;
    bool _convex = false;
    std::unique_ptr<btTriangleIndexVertexArray> _triangles;
    std::vector<int> _indices;
    std::vector<float> _vertices;
};

}  // namespace engine

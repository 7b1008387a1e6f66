#pragma once
// Triangle mesh data: positions and triangle indices, loaded from a data file or built in code.
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"

namespace engine {

class Mesh : public DataAsset {
public:
    std::vector<Vec3> vertices;
    /// Three indices into vertices per triangle.
    std::vector<int> triangles;

    /// Checks that the triangles index existing vertices.
    void OnLoaded() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("vertices", &Mesh::vertices);
        t.Field("triangles", &Mesh::triangles);
    }
};

}  // namespace engine

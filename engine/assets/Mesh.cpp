/*
 * Registers Mesh as a type and, once its data is loaded, refuses indices that don't form whole
 * triangles over existing vertices.
 */
#include "engine/assets/Mesh.h"

#include <string>

namespace engine {

SWARM_REGISTER_TYPE(Mesh);

void Mesh::OnLoaded() {
    if (triangles.size() % 3 != 0)
        throw FieldError("triangles has " + std::to_string(triangles.size()) + " indices, not a multiple of 3");
    // With 4 vertices, 0 to 3 pass, while 4 and -1 throw.
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size())
            throw FieldError("triangle index " + std::to_string(i) + " is outside the " + std::to_string(vertices.size()) +
                             " vertices");
}

}  // namespace engine

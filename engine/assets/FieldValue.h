#pragma once
// A field's value as decoded from a data file, ready to be applied to any number of copies.
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Asset;
class Object;

/// A reference inside one template: node index in the template's flattened tree, and the index of a
/// component on that node (-1: the object or its transform). node -1 is the null reference.
struct RefValue {
    int node = -1;
    int component = -1;
};

struct FieldValue {
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color, Quat, RefValue,
                 std::shared_ptr<const Asset>, std::vector<FieldValue>>
        v;
};

/// The objects a template instantiation built, one per node, for resolving references.
struct ApplyContext {
    std::span<Object* const> objects;
};

}  // namespace engine

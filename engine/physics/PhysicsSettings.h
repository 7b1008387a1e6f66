#pragma once
// A scene's physics settings, as data: gravity and the layer pairs that never touch. Put one on any
// object of the scene; it applies itself when created. Without one, the defaults hold.
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// Two layers, written [a, b] in data.
struct LayerPair {
    int a = 0;
    int b = 0;
};

template <>
struct FieldTraits<LayerPair> {
    static std::string Expected() { return "a pair of layers [a, b] in 0..31"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) {
        auto layer = [&](const nlohmann::json& e) {
            if (!e.is_number_integer() || e.get<int>() < 0 || e.get<int>() > 31)
                throw FieldError("expected " + Expected() + ", got " + DescribeJson(j));
            return static_cast<float>(e.get<int>());
        };
        if (!j.is_array() || j.size() != 2) throw FieldError("expected " + Expected() + ", got " + DescribeJson(j));
        return {Vec2(layer(j[0]), layer(j[1]))};
    }
    static void Apply(LayerPair& dst, const FieldValue& v, const ApplyContext&) {
        Vec2 p = std::get<Vec2>(v.v);
        dst = {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
};

class PhysicsSettings : public Component {
public:
    void OnCreate() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("gravity", &PhysicsSettings::_gravity);
        t.Field("ignoreLayerCollisions", &PhysicsSettings::_ignoreLayerCollisions);
    }

private:
    Vec3 _gravity{0, -9.81f, 0};
    std::vector<LayerPair> _ignoreLayerCollisions;
};

}  // namespace engine

#pragma once
// Draws its object as a built-in shape or a data-file mesh in one flat colour, lit by the scene's light.
// Renderers with the same mesh are drawn together, so thousands of projectiles cost a few draw calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FieldChecks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/SharedList.h"
#include "engine/render/MeshData.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh;

/// A further built-in shape that a renderer draws in its object's space, such as a character's eyes:
/// one renderer draws them all, so each copy of a swarm's character needs no object per part.
/// { "mesh": a built-in shape, "color", "size": [x, y, z], "position": [x, y, z], "rotation": Euler
/// degrees }. A part follows its object's pose (squash and stretch included), casts no shadow and has
/// no rim. Costs a matrix product and a culling test per part per frame.
struct MeshPart {
    const MeshData* mesh = nullptr;
    Color color;
    Affine pose{1};  // from the part's shape to its object's space
};

template <>
struct FieldTraits<MeshPart> {
    static std::string Expected() {
        return "a mesh part { \"mesh\": a built-in shape, \"color\", \"size\", \"position\", \"rotation\" }";
    }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx);
    static void Apply(MeshPart& dst, const FieldValue& v, const ApplyContext&);
};

/// A renderer's mesh name. Each name is stored once for all the renderers that use it, so a renderer
/// holds a pointer; two names compare by that pointer. Making one from text looks the name up (under
/// a lock): done when it is set, not when it is read.
class MeshName {
public:
    MeshName(const char* name) : MeshName(std::string_view(name)) {}  // NOLINT: a name converts from text
    MeshName(const std::string& name) : MeshName(std::string_view(name)) {}  // NOLINT
    MeshName(std::string_view name);  // NOLINT
    const std::string& str() const { return *_name; }
    friend bool operator==(const MeshName& a, const MeshName& b) { return a._name == b._name; }

private:
    const std::string* _name;
};

template <>
struct FieldTraits<MeshName> {
    static std::string Expected() { return FieldTraits<std::string>::Expected(); }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx) { return FieldTraits<std::string>::Decode(j, ctx); }
    static void Apply(MeshName& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<std::string>(v.v); }
};

class MeshRenderer : public Component {
    // The members run from wide to narrow (settings and state mixed), so a swarm's renderers carry no
    // padding.
public:
    /// A built-in shape name (see MeshData.h) or the content path of a Mesh data file. A "tube" on an
    /// object with a Spline runs along the spline instead, or else along the object's LineRenderer.
    MeshName mesh = "box";
    /// Further shapes drawn with this one, in the object's space (see MeshPart). Every copy of a template
    /// shares its parts: change them through parts.Edit(), which gives this renderer its own first.
    SharedList<MeshPart> parts;

private:
    // What a mesh name resolved to: built once per shape or mesh file and shared by the renderers that
    // draw it (the tube along a spline is its renderer's own). Only a change of `mesh`, or of a tube's
    // path or radius, makes another.
    struct Source;
    std::shared_ptr<const Source> _source;
    // ModelMatrix's pose from size, center and rotation, kept only for a turned shape (an unturned
    // one's is a few products), so a swarm's renderers hold none.
    struct Pose;
    /// Its own renderer's alone, and not copied with the renderer: a copy makes its own when it needs one.
    struct PoseCache {
        const Pose* pose = nullptr;  // owned
        PoseCache() = default;
        PoseCache(const PoseCache&) {}
        PoseCache& operator=(const PoseCache&) = delete;
        ~PoseCache();
    };
    mutable PoseCache _pose;

public:
    Color color;
    /// How much darker the shape turns towards its outline as the camera sees it (0 none, 1 black), so
    /// that touching shapes of one colour (a pile of projectiles) still read one by one.
    float rim = 0;
    /// Radius of a tube along a spline, in the object's units.
    float radius = 0.5f;
    /// The shape's own pose on its object, like a collider's: its size, centre and turn (Euler degrees),
    /// so a piece's look needs no extra objects.
    Vec3 size{1};
    Vec3 center{0};
    Vec3 rotation{0};

    /// From the shape's own space to the world.
    Mat4 ModelMatrix() const { return Mat4(ModelPose()); }
    /// The same without its bottom row 0 0 0 1. An unturned, uncentred shape's is its object's world pose
    /// with each axis scaled (twelve products); a centred one's a product of two poses.
    Affine ModelPose() const;

    /// The mesh to draw, or null when the name is neither a shape nor a loadable mesh (said once in the
    /// log). Resolved on first use and again after `mesh` changes.
    const MeshData* Resolve();

    /// Every created renderer of any scene, in no particular order.
    static const std::vector<MeshRenderer*>& All();

    ~MeshRenderer() override;
    void OnCreate() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("mesh", &MeshRenderer::mesh)
            .Field("color", &MeshRenderer::color)
            .Field("castShadow", &MeshRenderer::castShadow)
            .Field("rim", &MeshRenderer::rim)
            .Check(checks::NotNegative)
            .Field("radius", &MeshRenderer::radius)
            .Check(checks::Positive)
            .Field("size", &MeshRenderer::size)
            .Check(checks::Positive)
            .Field("center", &MeshRenderer::center)
            .Field("rotation", &MeshRenderer::rotation)
            .Field("parts", &MeshRenderer::parts);
    }

private:
    static constexpr std::uint32_t kUnlisted = UINT32_MAX;
    std::uint32_t _index = kUnlisted;  // in All(), from creation on

public:
    /// The draw list's memory of this renderer's last shadow ray (see DrawList.cpp); whether the ray hit
    /// is _shadowHit, at the end.
    struct ShadowCast {
        Vec3 from{0};
        Vec3 point{0};
        Vec3 normal{0, 1, 0};
        std::int32_t frame = -1000;  // a frame count past 2^31 (a year of play) casts every frame
    };
    mutable ShadowCast _shadowCast;
    /// A soft round shadow on whatever lies below it.
    bool castShadow = false;
    mutable bool _shadowHit = false;
};

}  // namespace engine

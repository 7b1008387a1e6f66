#include "engine/render/MeshRenderer.h"

#include <map>

#include "engine/app/Engine.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Spline.h"

namespace engine {

SWARM_REGISTER_TYPE(MeshRenderer);

namespace {
// The built-in shapes' names, for the messages that say a name is none of them.
std::string ShapeNames() {
    std::string names;
    for (auto n : BuiltinMeshNames()) names += (names.empty() ? "" : ", ") + std::string(n);
    return names;
}
}  // namespace

FieldValue FieldTraits<MeshPart>::Decode(const nlohmann::json& j, DecodeContext& ctx) {
    if (!j.is_object() || !j.contains("mesh") || !j["mesh"].is_string())
        throw FieldError("expected " + Expected() + ", got " + DescribeJson(j));
    for (auto& [k, v] : j.items())
        if (k != "mesh" && k != "color" && k != "size" && k != "position" && k != "rotation")
            throw FieldError("unknown key \"" + k + "\" in a mesh part (it has mesh, color, size, position, rotation)");
    const std::string name = j["mesh"].get<std::string>();
    if (!BuiltinMesh(name)) {
        throw FieldError("a mesh part's \"mesh\" must be a built-in shape (" + ShapeNames() + "), got \"" + name + "\"");
    }
    auto vec = [&](const char* key, Vec3 fallback) -> FieldValue {
        if (!j.contains(key)) return {fallback};
        try {
            return FieldTraits<Vec3>::Decode(j[key], ctx);
        } catch (const FieldError& e) {
            throw FieldError(std::string("\"") + key + "\" of a mesh part: " + e.what());
        }
    };
    FieldValue size = vec("size", Vec3(1));
    const Vec3 s = std::get<Vec3>(size.v);
    if (!(s.x > 0 && s.y > 0 && s.z > 0)) throw FieldError("\"size\" of a mesh part must be positive, got " + DescribeJson(j["size"]));
    FieldValue color{Color{}};
    if (j.contains("color")) color = FieldTraits<Color>::Decode(j["color"], ctx);
    return {std::vector<FieldValue>{{name}, color, size, vec("position", Vec3(0)), vec("rotation", Vec3(0))}};
}

void FieldTraits<MeshPart>::Apply(MeshPart& dst, const FieldValue& v, const ApplyContext&) {
    const auto& p = std::get<std::vector<FieldValue>>(v.v);
    dst.mesh = BuiltinMesh(std::get<std::string>(p[0].v));
    dst.color = std::get<Color>(p[1].v);
    dst.pose = glm::scale(glm::translate(Mat4(1), std::get<Vec3>(p[3].v)) * glm::mat4_cast(EulerToQuat(std::get<Vec3>(p[4].v))),
                          std::get<Vec3>(p[2].v));
}

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

// Listed when created, not when constructed: the registry's prototype instance has no object.
void MeshRenderer::OnCreate() {
    _index = Registry().size();
    Registry().push_back(this);
    _listed = true;
}

MeshRenderer::~MeshRenderer() {
    if (!_listed) return;
    auto& list = Registry();
    list[_index] = list.back();
    list[_index]->_index = _index;
    list.pop_back();
}

Mat4 MeshRenderer::ModelMatrix() const {
    const Mat4& world = transform().localToWorldMatrix();
    if (size == Vec3(1) && center == Vec3(0) && rotation == Vec3(0)) return world;
    // The shape's own pose rarely changes: built again only when one of its fields did.
    if (!_poseValid || size != _poseSize || center != _poseCenter || rotation != _poseRotation) {
        _pose = glm::scale(glm::translate(Mat4(1), center) * glm::mat4_cast(EulerToQuat(rotation)), size);
        _poseSize = size, _poseCenter = center, _poseRotation = rotation;
        _poseValid = true;
    }
    return world * _pose;
}

const MeshData* MeshRenderer::Resolve() {
    if (mesh == "tube") {
        // Along the object's spline, or else along the points of its line (a pipe's curve).
        std::vector<Vec3> path;
        if (auto* spline = gameObject().GetComponent<Spline>()) {
            path = spline->points;
        } else if (auto* line = gameObject().GetComponent<LineRenderer>()) {
            for (int i = 0; i < line->positionCount(); ++i)
                path.push_back(line->useWorldSpace ? transform().InverseTransformPoint(line->GetPosition(i)) : line->GetPosition(i));
        }
        if (path.size() >= 2) {
            if (!_own || path != _tubePoints || _resolvedName != mesh || _tubeRadius != radius) {
                _tubePoints = std::move(path);
                _tubeRadius = radius;
                _own = std::make_shared<MeshData>(TubeAlong(_tubePoints, radius));
                _resolvedName = mesh;
                _resolved = _own.get();
            }
            return _own.get();
        }
    }
    if (mesh == _resolvedName && (_resolved || _failed)) return _resolved;
    _resolvedName = mesh;
    _resolved = BuiltinMesh(mesh);
    _failed = false;
    if (_resolved) return _resolved;
    try {
        _asset = Engine::Get().resources().LoadAs<Mesh>(mesh);
        // One flat-shaded copy per mesh file, shared by every renderer of it.
        static std::map<const Mesh*, std::weak_ptr<const MeshData>> shared;
        auto& slot = shared[_asset.get()];
        _own = slot.lock();
        if (!_own) {
            _own = std::make_shared<MeshData>(FlatShaded(*_asset));
            slot = _own;
        }
        _resolved = _own.get();
    } catch (const std::exception& e) {
        _failed = true;
        Log::Error(gameObject().name() + ": MeshRenderer.mesh \"" + mesh + "\" is neither a shape (" + ShapeNames() +
                   ") nor a mesh file: " + e.what());
    }
    return _resolved;
}

}  // namespace engine

#include "engine/render/MeshRenderer.h"

#include <map>
#include <mutex>
#include <set>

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
    dst.pose = PoseMatrix(std::get<Vec3>(p[3].v), EulerToQuat(std::get<Vec3>(p[4].v)), std::get<Vec3>(p[2].v));
}

MeshName::MeshName(std::string_view name) {
    // Names are few (the shapes and the mesh files a game names) and kept for the process's life.
    static std::mutex lock;
    static std::set<std::string, std::less<>> names;
    std::lock_guard<std::mutex> hold(lock);
    auto found = names.find(name);
    if (found == names.end()) found = names.emplace(name).first;
    _name = &*found;
}

struct MeshRenderer::Source {
    explicit Source(MeshName n) : name(n) {}
    MeshName name;                    // the `mesh` this was resolved from
    const MeshData* data = nullptr;   // null: no shape and no loadable mesh (said once)
    std::shared_ptr<const Mesh> asset;
    std::shared_ptr<const MeshData> own;  // a data file's flat-shaded copy, or a tube along a path
    std::vector<Vec3> tubePoints;
    float tubeRadius = 0;
};

struct MeshRenderer::Pose {
    Affine matrix{1};
    Vec3 size{1}, center{0}, rotation{0};  // what matrix was made from
};

MeshRenderer::PoseCache::~PoseCache() { delete pose; }

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

// Listed when created, not when constructed: the registry's prototype instance has no object.
void MeshRenderer::OnCreate() {
    _index = static_cast<std::uint32_t>(Registry().size());
    Registry().push_back(this);
}

MeshRenderer::~MeshRenderer() {
    if (_index == kUnlisted) return;
    auto& list = Registry();
    list[_index] = list.back();
    list[_index]->_index = _index;
    list.pop_back();
}

Affine MeshRenderer::ModelPose() const {
    const Affine& world = transform().worldPose();
    if (rotation == Vec3(0)) {
        // The product with a scale and a move, written out: the terms with a zero factor are left out,
        // which gives the same floats (a zero's sign aside).
        if (center == Vec3(0)) return Affine(world[0] * size.x, world[1] * size.y, world[2] * size.z, world[3]);
        return ComposePose(world, Affine(Vec3(size.x, 0, 0), Vec3(0, size.y, 0), Vec3(0, 0, size.z), center));
    }
    // A turn costs sines and cosines and rarely changes: built again only when a field did.
    const Pose* pose = _pose.pose;
    if (!pose || size != pose->size || center != pose->center || rotation != pose->rotation) {
        delete pose;
        pose = _pose.pose =
            new Pose{PoseMatrix(center, EulerToQuat(rotation), size), size, center, rotation};
    }
    return ComposePose(world, pose->matrix);
}

const MeshData* MeshRenderer::Resolve() {
    static const MeshName kTube = "tube";
    if (mesh == kTube) {
        // Along the object's spline, or else along the points of its line (a pipe's curve).
        std::vector<Vec3> path;
        if (auto* spline = gameObject().GetComponent<Spline>()) {
            path = spline->points;
        } else if (auto* line = gameObject().GetComponent<LineRenderer>()) {
            for (int i = 0; i < line->positionCount(); ++i)
                path.push_back(line->useWorldSpace ? transform().InverseTransformPoint(line->GetPosition(i)) : line->GetPosition(i));
        }
        if (path.size() >= 2) {
            if (!_source || !_source->own || path != _source->tubePoints || _source->name != mesh || _source->tubeRadius != radius) {
                auto tube = std::make_shared<Source>(mesh);
                tube->tubePoints = std::move(path);
                tube->tubeRadius = radius;
                tube->own = std::make_shared<MeshData>(TubeAlong(tube->tubePoints, radius));
                tube->data = tube->own.get();
                _source = std::move(tube);
            }
            return _source->data;
        }
    }
    if (_source && mesh == _source->name) return _source->data;
    // A built-in shape's record is made once and shared by every renderer of it.
    static std::map<std::string, std::shared_ptr<const Source>, std::less<>> shapes;
    if (auto found = shapes.find(mesh.str()); found != shapes.end()) {
        _source = found->second;
        return _source->data;
    }
    if (const MeshData* shape = BuiltinMesh(mesh.str())) {
        auto made = std::make_shared<Source>(mesh);
        made->data = shape;
        _source = shapes[mesh.str()] = std::move(made);
        return _source->data;
    }
    auto made = std::make_shared<Source>(mesh);
    try {
        auto asset = Engine::Get().resources().LoadAs<Mesh>(mesh.str());
        // One record per mesh file and name, shared by every renderer of it while any lives; it holds
        // the file's asset, so no other mesh can take the address it is filed under meanwhile.
        static std::map<std::pair<const Mesh*, std::string>, std::weak_ptr<const Source>> files;
        auto& slot = files[{asset.get(), mesh.str()}];
        if (auto live = slot.lock()) {
            _source = std::move(live);
            return _source->data;
        }
        // One flat-shaded copy per mesh file, shared by its records of every name.
        static std::map<const Mesh*, std::weak_ptr<const MeshData>> flat;
        auto& copy = flat[asset.get()];
        made->own = copy.lock();
        if (!made->own) {
            made->own = std::make_shared<MeshData>(FlatShaded(*asset));
            copy = made->own;
        }
        made->asset = std::move(asset);
        made->data = made->own.get();
        slot = made;
    } catch (const std::exception& e) {
        Log::Error(gameObject().name() + ": MeshRenderer.mesh \"" + mesh.str() + "\" is neither a shape (" + ShapeNames() +
                   ") nor a mesh file: " + e.what());
    }
    _source = std::move(made);
    return _source->data;
}

}  // namespace engine

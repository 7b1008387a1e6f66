/*
 * Turns JSON text into templates and data assets, and reports bad content with the file, object
 * path and field. For a template, Parser first walks the object tree and flattens it into nodes,
 * copying nested templates in whole, and only notes the component entries and "set" values it
 * meets. Once all ids are known it decodes those notes, then applies the overrides given for this
 * run, each later step replacing earlier values. Data assets have no objects, so ParseDataAsset
 * decodes and applies each field straight away. Both reach other files through Resources, which
 * may start another parse while this one is under way.
 */
#include "engine/assets/TemplateParser.h"

#include <set>

#include "engine/assets/ContentError.h"
#include "engine/assets/Resources.h"

namespace engine {
namespace {

using json = nlohmann::json;

// "set" and "under" pass this list on every object; ParseNode then refuses them where they don't
// belong.
const std::set<std::string> kNodeKeys = {"name", "id", "template", "position", "rotation", "scale", "layer",
                                         "active", "components", "children", "set", "under"};
// The keys of an object's own pose, which a template instance's "set" may also give for a child of the copy.
const std::set<std::string> kPoseKeys = {"position", "rotation", "scale", "layer", "active"};

// Shifts references from a nested template's numbering to that of the template it is copied into.
// With offset 5, node 2 becomes 7; a null reference stays -1, and lists are followed to any depth.
void OffsetRefs(FieldValue& v, int offset) {
    if (auto* r = std::get_if<RefValue>(&v.v)) {
        if (r->node >= 0) r->node += offset;
    } else if (auto* list = std::get_if<std::vector<FieldValue>>(&v.v)) {
        for (auto& item : *list) OffsetRefs(item, offset);
    }
}

class Parser : public DecodeContext {
public:
    // Keeps references to resources and out, so both must outlive the parser.
    Parser(Resources& resources, std::string file, Template& out) : _res(resources), _file(std::move(file)), _out(out) {}

    // The notes taken by ParseNode point into root, so root must stay unchanged until this
    // returns. A file with "objects" may have any number of roots, including none; otherwise the
    // whole file is one object.
    void ParseFile(const json& root) {
        if (!root.is_object()) Fail("", "the file must hold one JSON object");
        if (root.contains("objects")) {
            for (auto& [k, v] : root.items())
                if (k != "objects" && k != "name") Fail("", "unknown key \"" + k + "\" (a scene file has \"name\" and \"objects\")");
            const json& list = root["objects"];
            if (!list.is_array()) Fail("", "\"objects\" must be a list of objects");
            for (const json& node : list) _out.roots.push_back(ParseNode(node, -1, ""));
        } else {
            _out.roots.push_back(ParseNode(root, -1, ""));
        }
        // Starts only after the whole tree is read, because a field may refer to an id that
        // appears further down the file.
        for (auto& p : _pending) DecodeComponent(p);
        // After the components, so that a "set" entry replaces the value a component was given
        // instead of being overwritten by it.
        for (auto& o : _overrides) ApplyOverride(o);
        ApplyRunOverrides();
        // Needs the finished tree, since a scale anywhere above a component counts too.
        CheckScales();
        // Handed out so that a file nesting this one can reach its objects by id.
        _out.ids = _ids;
    }

    // DecodeContext
    RefValue ResolveRef(const std::string& text, bool (*componentTest)(const Component*), const std::string& expected) override {
        // The first character only marks a reference and is dropped, so text must not be empty.
        // The rest splits at the first slash: "gun.spawn/Type" gives the id "gun.spawn" and the
        // type name "Type", and without a slash it is all id.
        std::string body = text.substr(1);
        std::string id = body, typeName;
        if (auto slash = body.find('/'); slash != std::string::npos) {
            id = body.substr(0, slash);
            typeName = body.substr(slash + 1);
        }
        auto it = _ids.find(id);
        if (it == _ids.end()) throw FieldError("dangling reference \"" + text + "\": no object with id \"" + id + "\" in this file");
        RefValue r{it->second, -1};
        const NodeDesc& node = _out.nodes[static_cast<size_t>(r.node)];
        const TypeInfo* named = nullptr;
        if (!typeName.empty()) {
            named = TypeRegistry::Get().Find(typeName);
            if (!named || !named->isComponent) throw FieldError("reference \"" + text + "\" names unknown component type \"" + typeName + "\"");
        }
        // Without a test the field takes an object, so the component index stays -1 and a
        // reference that names a component type is refused.
        if (!componentTest) {
            if (named) throw FieldError("expected " + expected + ", got the component reference \"" + text + "\"");
            return r;
        }
        for (size_t i = 0; i < node.components.size(); ++i) {
            const TypeInfo* t = node.components[i].type;
            // Nothing is instantiated during parsing, so the type's registered prototype stands
            // for the component in the tests. Types without one are passed over.
            const Component* proto = t->prototype.get();
            if (!proto) continue;
            if (named && !named->test(proto)) continue;
            // The first component to pass both the named type's test and the field's own test
            // wins, so among several the order of the components decides.
            if (!componentTest(proto)) continue;
            r.component = static_cast<int>(i);
            return r;
        }
        throw FieldError("dangling reference \"" + text + "\": object \"" + _paths[static_cast<size_t>(r.node)] +
                         "\" has no " + (typeName.empty() ? "component of the kind this field takes" : typeName + " of the kind this field takes"));
    }

    std::shared_ptr<const Asset> LoadAsset(const std::string& path) override { return _res.Load(path); }

    // Null means that ref names no component: it is either the null reference or one to an object.
    const TypeInfo* ComponentTypeOf(const RefValue& ref) override {
        if (ref.node < 0 || ref.component < 0) return nullptr;
        return _out.nodes[static_cast<size_t>(ref.node)].components[static_cast<size_t>(ref.component)].type;
    }

private:
    // Holds indices, not a pointer to the description, because the node and component vectors
    // still grow after the note is made.
    struct PendingComponent {
        int node;
        size_t index;
        const json* source;
    };
    struct PendingOverride {
        int instanceRoot;
        // A half-open range that covers only the copied nodes. Children this file adds to the
        // instance lie at or after endNode, so "set" paths don't find them.
        int firstNode, endNode;  // the instance's nodes
        std::string key;
        const json* value;
    };

    // Walks from each object whose component needs it up to the root, because a zero or negative
    // scale on a parent affects the object as well. A scale of (1, 0, 1) fails on its second axis.
    void CheckScales() const {
        for (size_t i = 0; i < _out.nodes.size(); ++i) {
            const NodeDesc& n = _out.nodes[i];
            const ComponentDesc* needy = nullptr;
            for (const ComponentDesc& c : n.components)
                if (c.type->needsPositiveScale) needy = &c;
            if (!needy) continue;
            for (int k = static_cast<int>(i); k >= 0; k = _out.nodes[static_cast<size_t>(k)].parent) {
                const Vec3 s = _out.nodes[static_cast<size_t>(k)].scale;
                if (s.x > 0 && s.y > 0 && s.z > 0) continue;
                Fail(_paths[i], needy->type->name + " needs a scale above 0 on every axis" +
                                    (k == static_cast<int>(i) ? std::string() : " on its object and above it (\"" + _paths[static_cast<size_t>(k)] + "\")"));
            }
        }
    }

    // Pass an empty objectPath for a problem with the file as a whole; the message then has only
    // the file in front.
    [[noreturn]] void Fail(const std::string& objectPath, const std::string& message) const {
        throw ContentError(_file + ": " + (objectPath.empty() ? "" : objectPath + ": ") + message);
    }

    static Vec3 Vec3Of(const json& j) { return DecodeVec3(j); }

    // placedUnder: the object is a child of a template instance that names, with "under", the part of the
    // copy it is added to.
    int ParseNode(const json& j, int parent, const std::string& parentPath, bool placedUnder = false) {
        // Appends the object and everything below it to the nodes, parents first, and returns the
        // index of its own node. parent is -1 for a root. Each node added here must also add its
        // path to _paths, because both are looked up by the same index.
        if (!j.is_object()) Fail(parentPath, "an object entry must be a JSON object, got " + DescribeJson(j));
        // Read leniently at first so that the messages below can name the object; a name that
        // isn't a string is refused a few lines on.
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        std::string path;
        auto pathFor = [&](const std::string& n) { return parentPath.empty() ? n : parentPath + "/" + n; };
        for (auto& [k, v] : j.items())
            if (!kNodeKeys.count(k)) Fail(pathFor(name.empty() ? "?" : name), "unknown key \"" + k + "\"");
        if (j.contains("name") && !j["name"].is_string()) Fail(pathFor("?"), "\"name\" must be a string");
        if (j.contains("under") && !placedUnder)
            Fail(pathFor(name.empty() ? "Object" : name), "\"under\" is only allowed on a child of a template instance");

        int index;
        int instanceEnd = -1;  // past the copied nodes, when this object is a template instance
        if (j.contains("template")) {
            if (!j["template"].is_string()) Fail(pathFor(name.empty() ? "?" : name), "\"template\" must be a content path");
            std::string tplPath = j["template"].get<std::string>();
            std::shared_ptr<const Template> nested;
            try {
                // LoadTemplate, not Load, because the nodes are copied right away and a file still
                // being parsed doesn't have them all.
                nested = _res.LoadTemplate(tplPath);
            } catch (const FieldOverrideError&) {
                throw;  // names its own file
            } catch (const ContentError& e) {
                Fail(pathFor(name.empty() ? "?" : name), std::string("in template \"") + tplPath + "\": " + e.what());
            }
            // The copy takes the place of one object, so there must be exactly one node to carry
            // this entry's name, pose and components.
            if (nested->roots.size() != 1) Fail(pathFor(name), "template \"" + tplPath + "\" must have exactly one root object");
            index = static_cast<int>(_out.nodes.size());
            int offset = index;
            // Tested before copying: templates that nest others several times multiply their
            // objects at each level, and the sum must stay within the limit.
            if (_out.nodes.size() + nested->nodes.size() > kMaxTemplateObjects)
                Fail(pathFor(name.empty() ? "?" : name), "more than " + std::to_string(kMaxTemplateObjects) +
                                                             " objects in one template (a template nested in itself over and over?)");
            for (const NodeDesc& n : nested->nodes) {
                NodeDesc copy = n;
                // The nested root hangs under this object's parent, and the other nodes keep their
                // structure. With offset 5, a node whose parent was 1 now has parent 6.
                copy.parent = n.parent < 0 ? parent : n.parent + offset;
                for (auto& c : copy.components)
                    for (auto& [f, v] : c.values) OffsetRefs(v, offset);
                _out.nodes.push_back(std::move(copy));
            }
            // This reference lasts only until nodes grows again, so it is not used once the
            // children are parsed.
            NodeDesc& root = _out.nodes[static_cast<size_t>(index)];
            if (!name.empty()) root.name = name;
            path = pathFor(root.name);
            // Object paths inside the instance, for messages.
            for (size_t i = 0; i < nested->nodes.size(); ++i) {
                const NodeDesc& n = _out.nodes[static_cast<size_t>(offset) + i];
                // The parent's path is already in the list, because a parent comes before its
                // children.
                _paths.push_back(i == 0 ? path : _paths[static_cast<size_t>(n.parent)] + "/" + n.name);
            }
            if (j.contains("id")) {
                std::string id = IdOf(j, path);
                AddId(id, index, path);
                // Only an instance with an id exposes the ids inside it. IdOf refuses a '.' in an
                // id written in a file, so a joined id can't collide with a plain one.
                for (auto& [nid, ni] : nested->ids) AddId(id + "." + nid, ni + offset, path);
            }
            // Runs on the copied root, so pose keys this entry leaves out keep the nested
            // template's values.
            ReadPose(j, root, path);
            instanceEnd = offset + static_cast<int>(nested->nodes.size());
            if (j.contains("set")) {
                if (!j["set"].is_object()) Fail(path, "\"set\" must be an object of \"[child/path:]Type.field\": value");
                for (auto& [k, v] : j["set"].items()) {
                    // "Child/Path:position" (or rotation, scale, layer, active) moves a part of the copy.
                    auto colon = k.find(':');
                    // "Arm:position" gives the key "position" and the path "Arm"; plain "position"
                    // means the copy's root. "Arm:Type.field" is no pose key and is left for
                    // later.
                    std::string poseKey = colon == std::string::npos ? k : k.substr(colon + 1);
                    if (kPoseKeys.count(poseKey)) {
                        int node = FindInInstance(index, offset, instanceEnd, colon == std::string::npos ? "" : k.substr(0, colon), "set \"" + k + "\"");
                        // Wrapped in an object with one key so that ReadPose applies its usual
                        // checks. This comes after the entry's own pose, so for the root a "set"
                        // value wins over the same key given directly.
                        json pose = json::object();
                        pose[poseKey] = v;
                        ReadPose(pose, _out.nodes[static_cast<size_t>(node)], _paths[static_cast<size_t>(node)]);
                        continue;
                    }
                    // Put off until the components are decoded, since the value may refer to ids
                    // not read yet. The pointer is to the value inside the parsed JSON.
                    _overrides.push_back({index, offset, instanceEnd, k, &v});
                }
            }
        } else {
            if (j.contains("set")) Fail(pathFor(name.empty() ? "Object" : name), "\"set\" is only allowed on a template instance");
            if (_out.nodes.size() >= kMaxTemplateObjects)
                Fail(pathFor(name.empty() ? "Object" : name), "more than " + std::to_string(kMaxTemplateObjects) + " objects in one template");
            index = static_cast<int>(_out.nodes.size());
            NodeDesc node;
            node.name = name.empty() ? "Object" : name;
            node.parent = parent;
            path = pathFor(node.name);
            _out.nodes.push_back(std::move(node));
            _paths.push_back(path);
            // The path must already be in _paths and the node in nodes, since ids and messages
            // refer to both by index.
            if (j.contains("id")) AddId(IdOf(j, path), index, path);
            ReadPose(j, _out.nodes[static_cast<size_t>(index)], path);
        }

        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array()) Fail(path, "\"components\" must be a list");
            // On a template instance these are added after the copied components of its root and
            // replace none of them.
            for (const json& c : comps) AddComponent(index, c, path);
        }
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) Fail(path, "\"children\" must be a list");
            for (const json& k : kids) {
                // Such a child still goes to the end of nodes; only its parent index places it
                // inside the copy. Its messages use the path of the part it hangs on.
                if (instanceEnd >= 0 && k.is_object() && k.contains("under")) {
                    // Added to a part of the copy (a slider's moving piece), not to its root.
                    if (!k["under"].is_string()) Fail(path, "\"under\" must be the path of a child of the template");
                    const std::string under = k["under"].get<std::string>();
                    int node = FindInInstance(index, index, instanceEnd, under, "under \"" + under + "\"");
                    ParseNode(k, node, _paths[static_cast<size_t>(node)], true);
                } else {
                    ParseNode(k, index, path);
                }
            }
        }
        return index;
    }

    // The node of a template copy at a child path ("Piece/Ring") below the copy's root; "" is the root.
    // what: the entry asking, for the message.
    int FindInInstance(int instanceRoot, int firstNode, int endNode, const std::string& childPath, const std::string& what) {
        // Goes down one name at a time: "Piece/Ring" finds "Piece" among the root's children, then
        // "Ring" among the children of that node. Where siblings share a name, the one with the
        // lowest index is taken.
        int node = instanceRoot;
        size_t start = 0;
        while (start < childPath.size()) {
            size_t end = childPath.find('/', start);
            std::string part = childPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
            int found = -1;
            for (int i = firstNode; i < endNode; ++i)
                if (_out.nodes[static_cast<size_t>(i)].parent == node && _out.nodes[static_cast<size_t>(i)].name == part) {
                    found = i;
                    break;
                }
            if (found < 0) Fail(_paths[static_cast<size_t>(instanceRoot)], what + ": no child \"" + part + "\"");
            node = found;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return node;
    }

    std::string IdOf(const json& j, const std::string& path) {
        // Callers check first that "id" is present. The refused characters have a meaning in
        // references and joined ids, where '/' starts a type name and '.' joins an instance's id
        // to one inside it.
        if (!j["id"].is_string() || j["id"].get<std::string>().empty()) Fail(path, "\"id\" must be a non-empty string");
        std::string id = j["id"].get<std::string>();
        if (id.find_first_of("#/.") != std::string::npos) Fail(path, "\"id\" \"" + id + "\" may not contain '#', '/' or '.'");
        return id;
    }

    void AddId(const std::string& id, int node, const std::string& path) {
        // emplace leaves an existing entry alone and reports it, so a duplicate can't quietly
        // redirect earlier references.
        if (!_ids.emplace(id, node).second) Fail(path, "id \"" + id + "\" is used twice in this file");
    }

    // Changes only what j mentions, so it serves both new nodes, which start from the defaults,
    // and copied ones, which start from the nested template. Rotation is written as Euler angles
    // and stored as a quaternion.
    void ReadPose(const json& j, NodeDesc& node, const std::string& path) {
        try {
            if (j.contains("position")) node.position = Vec3Of(j["position"]);
            if (j.contains("rotation")) node.rotation = EulerToQuat(Vec3Of(j["rotation"]));
            if (j.contains("scale")) node.scale = Vec3Of(j["scale"]);
        } catch (const FieldError& e) {
            Fail(path, std::string("pose: ") + e.what());
        }
        if (j.contains("layer")) {
            // Range-checked as a 64-bit number before it is narrowed: 2^40 must not wrap into 0..31.
            if (!j["layer"].is_number_integer() || j["layer"].get<std::int64_t>() < 0 || j["layer"].get<std::int64_t>() > 31)
                Fail(path, "\"layer\" must be an integer from 0 to 31, got " + DescribeJson(j["layer"]));
            node.layer = j["layer"].get<int>();
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) Fail(path, "\"active\" must be true or false");
            node.active = j["active"].get<bool>();
        }
    }

    // Settles only the component's type and its place on the node. The fields wait in _pending,
    // but the type must be known now so that references can find the component by it.
    void AddComponent(int node, const json& c, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            Fail(path, "a component must be an object with a \"type\"");
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || !type->isComponent) Fail(path, "unknown component type \"" + typeName + "\"");
        if (!type->createComponent) Fail(path, "component type \"" + typeName + "\" is abstract and can't be placed");
        ComponentDesc desc;
        desc.type = type;
        auto& comps = _out.nodes[static_cast<size_t>(node)].components;
        comps.push_back(std::move(desc));
        _pending.push_back({node, comps.size() - 1, &c});
    }

    void DecodeComponent(const PendingComponent& p) {
        // These references hold while the fields decode, because no nodes or components are added
        // at this stage; a file loaded by a field is parsed by a Parser of its own.
        ComponentDesc& desc = _out.nodes[static_cast<size_t>(p.node)].components[p.index];
        const std::string& path = _paths[static_cast<size_t>(p.node)];
        for (auto& [k, v] : p.source->items()) {
            if (k == "type") continue;
            if (k == "enabled") {
                if (!v.is_boolean()) Fail(path, desc.type->name + ".enabled: expected true or false, got " + DescribeJson(v));
                desc.enabled = v.get<bool>();
                continue;
            }
            SetValue(desc, k, v, path);
        }
    }

    // Everything that gives a component a value ends up here: its own entry, "set" and the
    // overrides for this run. It decodes with this parser as context, so references inside the
    // value resolve against this file's ids.
    void SetValue(ComponentDesc& desc, const std::string& field, const json& v, const std::string& path) {
        const FieldInfo* f = desc.type->FindField(field);
        if (!f) Fail(path, desc.type->name + "." + field + ": unknown field of " + desc.type->name);
        FieldValue value;
        try {
            value = f->decode(v, *this);
        } catch (const FieldError& e) {
            Fail(path, desc.type->name + "." + field + ": " + e.what());
        } catch (const FieldOverrideError&) {
            throw;  // from an asset this field loads; names its own file
        } catch (const ContentError& e) {
            Fail(path, desc.type->name + "." + field + ": " + e.what());
        }
        for (auto& [existing, old] : desc.values)
            if (existing == f) {
                // Replaces the value so that a field has one entry at most and the last writer
                // wins. Components copied from a nested template arrive with values, which is how
                // "set" changes them.
                old = std::move(value);
                return;
            }
        desc.values.emplace_back(f, std::move(value));
    }

    // "Type.field" on the instance root, or "Child/Grandchild:Type.field" below it.
    void ApplyOverride(const PendingOverride& o) {
        // Splits at the first ':' and then at the first '.' after it: "Arm/Hand:Type.field" gives
        // the path "Arm/Hand", the type "Type" and the field "field".
        const std::string& rootPath = _paths[static_cast<size_t>(o.instanceRoot)];
        std::string key = o.key, childPath;
        if (auto colon = key.find(':'); colon != std::string::npos) {
            childPath = key.substr(0, colon);
            key = key.substr(colon + 1);
        }
        auto dot = key.find('.');
        if (dot == std::string::npos) Fail(rootPath, "set \"" + o.key + "\": expected \"[child/path:]Type.field\"");
        std::string typeName = key.substr(0, dot), field = key.substr(dot + 1);

        int node = FindInInstance(o.instanceRoot, o.firstNode, o.endNode, childPath, "set \"" + o.key + "\"");
        auto& comps = _out.nodes[static_cast<size_t>(node)].components;
        for (auto& c : comps)
            if (c.type->name == typeName) {
                SetValue(c, field, *o.value, _paths[static_cast<size_t>(node)]);
                return;
            }
        Fail(rootPath, "set \"" + o.key + "\": object \"" + _paths[static_cast<size_t>(node)] + "\" has no " + typeName);
    }

    // Overrides given for this run win over everything the file (and its nested templates) says, on
    // every component of the type, whole file.
    void ApplyRunOverrides() {
        // Looks up only the overrides of this file. Those of a nested file were applied when that
        // file was parsed, and its nodes were copied here with the results.
        for (Resources::FieldOverride* o : _res.FieldOverridesOf(_file)) {
            for (size_t n = 0; n < _out.nodes.size(); ++n)
                for (auto& c : _out.nodes[n].components) {
                    // A component matches when its type's prototype passes the override type's
                    // test; without a prototype or a test there is no match.
                    if (!c.type->prototype || !o->type->test || !o->type->test(c.type->prototype.get())) continue;
                    try {
                        SetValue(c, o->field, o->value, _paths[n]);
                    } catch (const FieldOverrideError&) {
                        throw;
                    } catch (const ContentError& e) {
                        // SetValue reports a bad value as an error in the content file; here the
                        // value came from the override, so the error changes kind to say so.
                        throw FieldOverrideError(e.what());
                    }
                    // CheckFieldOverrides reads this count to tell whether the file had the type
                    // at all.
                    ++o->applied;
                }
        }
    }

    Resources& _res;
    std::string _file;
    Template& _out;
    // Includes the joined ids of instances, such as "gun.spawn", each mapped to an index in
    // _out.nodes.
    std::map<std::string, int> _ids;
    // The full path of each node, by the same index as _out.nodes.
    std::vector<std::string> _paths;
    std::vector<PendingComponent> _pending;
    std::vector<PendingOverride> _overrides;
};

// Data assets hold no objects, so references to objects are an error there.
class AssetContext : public DecodeContext {
public:
    explicit AssetContext(Resources& r) : _res(r) {}
    RefValue ResolveRef(const std::string& text, bool (*)(const Component*), const std::string&) override {
        // Thrown as a FieldError so that ParseDataAsset can put the file, type and field in front.
        throw FieldError("a data asset can't reference objects (\"" + text + "\")");
    }
    std::shared_ptr<const Asset> LoadAsset(const std::string& path) override { return _res.Load(path); }

private:
    Resources& _res;
};

}  // namespace

// The parser lives only for this call, and what stays in out are decoded values, so root may be
// destroyed afterwards.
void ParseTemplate(Resources& resources, const std::string& file, const json& root, Template& out) {
    Parser p(resources, file, out);
    p.ParseFile(root);
}

// Works in a fixed order: the file's own fields, then the overrides, then OnLoaded. If it throws,
// out may be partly filled; Resources::Load then removes it from the cache.
void ParseDataAsset(Resources& resources, const std::string& file, const json& root, const TypeInfo& type, DataAsset& out) {
    AssetContext ctx(resources);
    for (auto& [k, v] : root.items()) {
        // Already used by the caller to choose the type and create out.
        if (k == "type") continue;
        const FieldInfo* f = type.FindField(k);
        if (!f) throw ContentError(file + ": " + type.name + "." + k + ": unknown field of " + type.name);
        try {
            FieldValue value = f->decode(v, ctx);
            f->apply(static_cast<DataAsset*>(&out), value, ApplyContext{});
        } catch (const FieldError& e) {
            throw ContentError(file + ": " + type.name + "." + k + ": " + e.what());
        } catch (const FieldOverrideError&) {
            throw;
        } catch (const ContentError& e) {
            throw ContentError(file + ": " + type.name + "." + k + ": " + e.what());
        }
    }
    for (Resources::FieldOverride* o : resources.FieldOverridesOf(file)) {
        // Matches the very same type only, without the test that components get.
        if (o->type != &type) continue;
        try {
            // The lookup succeeds because AddFieldOverride refuses a field its type doesn't have,
            // and this is that type.
            const FieldInfo* f = type.FindField(o->field);
            f->apply(static_cast<DataAsset*>(&out), f->decode(o->value, ctx), ApplyContext{});
        } catch (const FieldError& e) {
            throw FieldOverrideError(file + ": " + type.name + "." + o->field + ": " + e.what());
        } catch (const ContentError& e) {
            throw FieldOverrideError(file + ": " + type.name + "." + o->field + ": " + e.what());
        }
        ++o->applied;
    }
    try {
        // Waits until all fields and overrides are in, because the check may compare fields with
        // each other, as Mesh does with its indices and vertices.
        out.OnLoaded();
    } catch (const FieldError& e) {
        throw ContentError(file + ": " + type.name + ": " + e.what());
    }
}

// Counts brackets without parsing: {"a": [1, "["]} gives 2, as the bracket inside the string is
// skipped. deepestLine, if given, receives the line where the greatest depth was first reached and
// is left untouched when there are no brackets. Closing brackets aren't matched to their kind;
// malformed text is left for the JSON parser to report.
int JsonNesting(const std::string& text, size_t* deepestLine) {
    int depth = 0, deepest = 0;
    size_t line = 1;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepestLine) *deepestLine = line;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

json ParseJsonText(const std::string& file, const std::string& text) {
    size_t deepLine = 0;
    // Measured on the raw text before anything is built from it, since the code that later walks
    // the JSON recurses with its depth.
    if (JsonNesting(text, &deepLine) > kMaxJsonNesting)
        throw ContentError(file + ": lists and objects nest deeper than " + std::to_string(kMaxJsonNesting) + " levels (line " +
                           std::to_string(deepLine) + ")");
    try {
        return json::parse(text);
    } catch (const json::out_of_range& e) {
        // A number too large for a double (1e400) is refused by the reader.
        std::string what = e.what();
        // Cuts the library's bracketed prefix, so "[json.exception.out_of_range.406] number
        // overflow" becomes "number overflow".
        if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        throw ContentError(file + ": JSON error: " + what);
    } catch (const json::parse_error& e) {
        size_t line = 1, col = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        // Drops the library's own prefix and position, which the message already gives as line and
        // column.
        if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
        throw ContentError(file + ": JSON error at line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what);
    }
}

}  // namespace engine

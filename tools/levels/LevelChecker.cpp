/*
 * Turns each parsed level template into a list of findings, and runs that over the whole numbered
 * set. A Checker serves one template: it first works out world placements, then gathers the pieces
 * of interest, and only then runs the rules that measure them against each other. The rules share
 * the world matrices and the collider list, so they depend on that order. CheckLevel wraps one
 * such pass, CheckPlayedLevel adds the loading and the view check, and CheckLevelSet goes through
 * the numbers from 1 and adds the faults of the set itself. A missing required reference marks the
 * level unplayable, which skips the view check for it.
 */
#include "tools/levels/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "game/firing/MultiplierGateCollider.h"
#include "game/interaction/Interactable.h"
#include "game/track/Hazards.h"
#include "game/track/Pipes.h"
#include "game/track/PortalsAndJumpers.h"
#include "tools/levels/ViewCheck.h"

namespace levels {

using engine::Vec3;

namespace {

// Starts inside out (min above max), so the first Add sets both corners and needs no special case.
// A box that was given no point overlaps nothing.
struct Box {
    Vec3 min{1e30f}, max{-1e30f};
    void Add(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // Height is left out on purpose: callers compare it themselves. The comparisons are strict, so
    // boxes that only touch along an edge do not overlap.
    bool OverlapsXZ(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.z < o.max.z && o.min.z < max.z; }
};

// One collider of the level with its world placement.
struct ColliderInfo {
    // Index into the template's nodes, the same index that finds its world matrix.
    int node = -1;
    bool trigger = false;
    bool body = false;       // shapes a Rigidbody (moves under physics, not a wall)
    bool measured = false;   // a shape whose extents are known (not a mesh)
    // Measured before rotation, so thickness stays true for a turned wall, while the bounds grow
    // with the turn. A 2 by 1 by 4 box turned 90 degrees about y keeps extents 2, 1, 4 but has
    // bounds 4, 1, 2.
    Vec3 extents{0};         // full extents along its own axes, world scale
    Box bounds;              // world axis-aligned bounds
};

// Null both when the field is not given and when it holds another type than T; nothing is
// converted. Callers then fall back on the prototype's value or treat the field as unset. The
// pointer looks into the component, so it lives no longer than the template.
template <class T>
const T* Get(const engine::ComponentDesc& c, const char* field) {
    const engine::FieldValue* v = FieldOf(c, field);
    return v ? std::get_if<T>(&v->v) : nullptr;
}

// Asks the registry by name and runs that type's own test on the component's prototype, so the C++
// class need not be known here. A name the registry does not know gives false, which makes a
// misspelt name fail silently.
bool IsA(const engine::ComponentDesc& c, const std::string& typeName) {
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(typeName);
    return t && t->test && c.type && c.type->prototype && t->test(c.type->prototype.get());
}

// The cast accepts derived types too, so a rule written for a base class covers all its kinds. The
// result holds the type's default values, not the ones this level gives; read those with Get
// first.
template <class T>
const T* Prototype(const engine::ComponentDesc& c) {
    return c.type ? dynamic_cast<const T*>(c.type->prototype.get()) : nullptr;
}

// A reference can be present and still point nowhere: a negative node index means unset.
bool RefSet(const engine::ComponentDesc& c, const char* field) {
    const engine::RefValue* r = Get<engine::RefValue>(c, field);
    return r && r->node >= 0;
}

// Climbs from the node to its root through the parents. A node counts as inside its own subtree,
// so callers that mean only children must rule out the node itself.
bool InSubtree(const engine::Template& t, int node, int root) {
    for (int i = node; i >= 0; i = t.nodes[static_cast<size_t>(i)].parent)
        if (i == root) return true;
    return false;
}

// Good for one Run: the lists and findings are only ever added to, so a second Run would report
// everything twice. It keeps a reference to the template and pointers to its components, so the
// template must outlive it.
class Checker {
public:
    Checker(const engine::Template& t, std::string file) : _t(t), _file(std::move(file)) {}

    std::vector<Finding> Run() {
        if (_t.roots.size() != 1) Add(-1, "a level template has one root object");
        // The rules below index node 0 when there is no root, so an empty template must stop here,
        // with the root finding already noted.
        if (_t.nodes.empty()) return _out;
        // Must come first: it fills the world matrices and the collider list that the later rules
        // read.
        Place();
        CheckRoot();
        CheckRequiredReferences();
        // Must run before the draggable and kill volume rules, which work from the lists and the
        // count it fills.
        for (size_t i = 0; i < _t.nodes.size(); ++i) CheckNode(static_cast<int>(i));
        CheckColliders();
        CheckDraggables();
        CheckKillVolumes();
        CheckPipes();
        CheckPortals();
        CheckFlightPaths();
        return _out;
    }
    /// False after Run when a reference the game takes as set is missing.
    bool playable() const { return _playable; }

private:
    // A node of -1 stands for the file as a whole and leaves the object path empty.
    void Add(int node, std::string message) { _out.push_back({_file, node >= 0 ? NodePath(_t, node) : "", std::move(message)}); }
    // A reference the game takes as set (it checks none): the level cannot be played to see the rest.
    void Missing(int node, std::string message) {
        Add(node, std::move(message));
        _playable = false;
    }

    // World matrices of every node, the root at the origin as the level manager creates it.
    void Place() {
        // Relies on parents standing before their children in the node list: a child multiplies by
        // its parent's matrix, which must be filled in by then.
        _world.resize(_t.nodes.size());
        for (size_t i = 0; i < _t.nodes.size(); ++i) {
            const engine::NodeDesc& n = _t.nodes[i];
            bool root = n.parent < 0;
            // A root's own position and rotation are dropped, but its scale is kept and passes on
            // to everything below it.
            glm::mat4 local = glm::translate(glm::mat4(1), root ? Vec3(0) : n.position) *
                              glm::mat4_cast(root ? engine::Quat(1, 0, 0, 0) : n.rotation) * glm::scale(glm::mat4(1), n.scale);
            _world[i] = root ? local : _world[static_cast<size_t>(n.parent)] * local;
        }
        // A second pass over the nodes, one entry for each collider component, so an object with
        // two colliders appears twice with the same node index.
        for (size_t i = 0; i < _t.nodes.size(); ++i) {
            const engine::NodeDesc& n = _t.nodes[i];
            bool body = ComponentOf(n, "Rigidbody") != nullptr;
            for (const auto& c : n.components) {
                const auto* proto = Prototype<engine::Collider>(c);
                if (!proto) continue;
                ColliderInfo info;
                info.node = static_cast<int>(i);
                info.body = body;
                const bool* trig = Get<bool>(c, "isTrigger");
                // The level's value wins; a field it leaves out takes the type's default. The
                // centre, size and radius below follow the same rule.
                info.trigger = trig ? *trig : proto->isTrigger();
                const Vec3* centre = Get<Vec3>(c, "center");
                Vec3 ctr = centre ? *centre : proto->center();
                Vec3 half{0};
                if (const auto* box = dynamic_cast<const engine::BoxCollider*>(proto)) {
                    const Vec3* s = Get<Vec3>(c, "size");
                    half = (s ? *s : box->size()) * 0.5f;
                    info.measured = true;
                } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(proto)) {
                    const float* r = Get<float>(c, "radius");
                    half = Vec3(r ? *r : sphere->radius());
                    info.measured = true;
                }
                const glm::mat4& m = _world[i];
                // The length of each matrix column is the world scale along that own axis,
                // whatever the rotation. It gathers the scales of all the parents as well.
                Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
                // A sphere stays round under uneven scale and takes the largest: radius 0.5 under
                // scale 1, 2, 3 has extents of 3 on every axis.
                if (dynamic_cast<const engine::SphereCollider*>(proto)) {
                    float s = std::max({scale.x, scale.y, scale.z});
                    scale = Vec3(s);
                }
                info.extents = half * 2.0f * scale;
                // The three bits of k choose the sign on x, y and z: k = 5 is +x, -y, +z. All
                // eight corners are needed, since after a rotation any of them may be the
                // outermost.
                for (int k = 0; k < 8; ++k) {
                    Vec3 corner(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
                    info.bounds.Add(Vec3(m * glm::vec4(ctr + corner, 1)));
                }
                _colliders.push_back(info);
            }
        }
    }

    Vec3 WorldPos(int node) const { return Vec3(_world[static_cast<size_t>(node)][3]); }
    // Folds "not given" and "given but null" into one null result, so a returned reference can
    // index the nodes directly.
    const engine::RefValue* Ref(const engine::ComponentDesc& c, const char* field) const {
        const auto* r = Get<engine::RefValue>(c, field);
        return r && r->node >= 0 ? r : nullptr;
    }
    // Pairs each component of type T, or of a type derived from it, with its node index, in node
    // order. The pointers go into the template and stay good as long as it does.
    template <class T>
    std::vector<std::pair<int, const engine::ComponentDesc*>> All() const {
        std::vector<std::pair<int, const engine::ComponentDesc*>> out;
        for (size_t i = 0; i < _t.nodes.size(); ++i)
            for (const auto& c : _t.nodes[i].components)
                if (Prototype<T>(c)) out.push_back({static_cast<int>(i), &c});
        return out;
    }
    // The spline of a pipe gate's pipe, in world space; empty when a link is missing.
    std::vector<Vec3> PipePath(const engine::ComponentDesc& pipeGate) const {
        std::vector<Vec3> out;
        // Follows two links: from the gate to its pipe, then from the pipe to the object that
        // carries the spline. Either one missing gives an empty path, which callers must expect.
        const auto* pipe = Ref(pipeGate, "_pipeWithPath");
        if (!pipe) return out;
        const auto& pipeNode = _t.nodes[static_cast<size_t>(pipe->node)];
        const engine::ComponentDesc* with = ComponentOfType<PipeWithPath>(pipeNode);
        const auto* spline = with ? Ref(*with, "_splinrComputer") : nullptr;
        if (!spline) return out;
        // Points are stored relative to the spline's object, so each is moved by that object's
        // world matrix. Entries that are not vectors are passed over.
        for (const auto& c : _t.nodes[static_cast<size_t>(spline->node)].components)
            if (const auto* pts = Get<std::vector<engine::FieldValue>>(c, "points"))
                for (const auto& p : *pts)
                    if (const auto* v = std::get_if<Vec3>(&p.v)) out.push_back(Vec3(_world[static_cast<size_t>(spline->node)] * glm::vec4(*v, 1)));
        return out;
    }

    // Each gate is judged on its own, so a pair of gates that point at each other is looked at
    // from both sides.
    void CheckPipes() {
        for (const auto& [node, gate] : All<PipeGate>()) {
            const auto* far = Ref(*gate, "_oppositeGate");
            if (!far) {
                Missing(node, "PipeGate._oppositeGate: no far gate is given");
                continue;
            }
            std::vector<Vec3> path = PipePath(*gate);
            // One point has no two ends to compare the gates with.
            if (path.size() < 2) {
                Add(node, "PipeGate: no pipe path (_pipeWithPath and its _splinrComputer with points)");
                continue;
            }
            const auto* pipe = Ref(*gate, "_pipeWithPath");
            if (ComponentOf(_t.nodes[static_cast<size_t>(pipe->node)], "PipeShape")) {
                // The pipe fits its gates to the ends of its spline when it is created: what can still be
                // wrong is a far gate that belongs to another pipe.
                const engine::ComponentDesc* farGate = ComponentOfType<PipeGate>(_t.nodes[static_cast<size_t>(far->node)]);
                const auto* farPipe = farGate ? Ref(*farGate, "_pipeWithPath") : nullptr;
                // Compares the pipe objects themselves, not positions. A far reference to an
                // object that is no pipe gate ends here too, with a null pipe.
                if (!farPipe || farPipe->node != pipe->node)
                    Add(node, "PipeGate._oppositeGate: the far gate " + NodePath(_t, far->node) + " is not on this pipe's path");
                continue;
            }
            // The path runs from one opening to the other: this gate at one end, the far gate at the other.
            Vec3 here = WorldPos(node), there = WorldPos(far->node);
            // The path may be drawn in either direction, so the end nearer to this gate is taken
            // as its own and the other one is left for the far gate. With a path from x = 0 to 10,
            // this gate at 0.4 and the far gate at 11.5, this gate passes (0.4 away) and the far
            // gate is reported (1.5, above the tolerance of 1).
            float dFront = glm::length(path.front() - here), dBack = glm::length(path.back() - here);
            Vec3 farEnd = dFront <= dBack ? path.back() : path.front();
            if (std::min(dFront, dBack) > kPipeEndTolerance)
                Add(node, "PipeGate: the gate is off its pipe's path (" + Units(std::min(dFront, dBack)) + " from either end)");
            if (glm::length(farEnd - there) > kPipeEndTolerance)
                Add(far->node, "PipeGate: the far gate of " + NodePath(_t, node) + " is off the pipe's path (" +
                                   Units(glm::length(farEnd - there)) + " from its far end)");
        }
    }

    void CheckPortals() {
        for (const auto& [node, portal] : All<PortalGate>()) {
            // The reference must lead back to the portal's own object, and that object must really
            // hold a trigger. A trigger on a child does not count.
            const auto* coll = Ref(*portal, "_coll");
            bool ownTrigger = false;
            if (coll && coll->node == node)
                for (const auto& c : _colliders)
                    if (c.node == node && c.trigger) ownTrigger = true;
            if (!ownTrigger) Add(node, "PortalGate._coll: not the portal's own trigger");
            // Both cases read the same in the report but differ in effect: no reference at all
            // makes the level unplayable, while a portal that names itself is only a fault.
            const auto* far = Ref(*portal, "_oppositeGate");
            if (!far) Missing(node, "PortalGate._oppositeGate: no other portal is given");
            else if (far->node == node) Add(node, "PortalGate._oppositeGate: no other portal is given");
        }
    }

    // Tween-driven flights (jumps, pipe rides) enter every trigger on their way: a gate, portal or turret
    // there acts on the projectile in mid-flight.
    void CheckFlightPaths() {
        struct Catcher {
            int node;
            Box box;
        };
        std::vector<Catcher> catchers;
        for (const auto& c : _colliders) {
            if (!c.trigger) continue;
            const auto& n = _t.nodes[static_cast<size_t>(c.node)];
            if (ComponentOfType<MultiplierGateCollider>(n) || ComponentOfType<PortalGate>(n) || ComponentOfType<Turret>(n))
                catchers.push_back({c.node, c.bounds});
        }
        // Grows the box by the projectile's radius on every side, so a point on the path stands
        // for the whole ball. A trigger 0.2 from the path is hit, one 0.3 away is not.
        auto inside = [](const Box& b, Vec3 p) {
            const float r = kProjectileRadius;
            return p.x > b.min.x - r && p.x < b.max.x + r && p.y > b.min.y - r && p.y < b.max.y + r && p.z > b.min.z - r && p.z < b.max.z + r;
        };
        // Reports a catcher once per flight, at the first point that falls in it. The owner is
        // left out, since a flight begins or ends at its own object.
        auto scan = [&](int owner, const std::vector<Vec3>& points, const char* what) {
            for (const Catcher& c : catchers) {
                if (c.node == owner) continue;
                for (Vec3 p : points)
                    if (inside(c.box, p)) {
                        Add(c.node, std::string("on the ") + what + " of " + NodePath(_t, owner) + ": it acts on projectiles in mid-flight");
                        break;
                    }
            }
        };
        for (const auto& [node, jumper] : All<Jumper>()) {
            const auto* end = Ref(*jumper, "_jumpEnd");
            if (!end) {
                Missing(node, jumper->type->name + "._jumpEnd: no landing point is given");
                continue;
            }
            const float* power = Get<float>(*jumper, "_jumpPower");
            // Without a given power the height is 0 and the arc becomes a straight line.
            float h = power ? *power : 0;
            Vec3 a = WorldPos(node), b = WorldPos(end->node);
            std::vector<Vec3> arc;
            // Away from take-off and landing, where the jumper and the track are.
            for (int k = 2; k <= 18; ++k) {
                // The factor 4s(1 - s) is 0 at both ends and 1 half way, so the power is the
                // height above the straight line at mid-flight. A power of 3 adds 3 units at s =
                // 0.5 and 1.08 at s = 0.1, the first sample.
                float s = static_cast<float>(k) / 20.0f;
                arc.push_back(a + (b - a) * s + Vec3(0, h * 4 * s * (1 - s), 0));
            }
            scan(node, arc, "jump arc");
        }
        // Both gates of a pipe name the same pipe object; without this list each fault on its path
        // would be reported twice.
        std::vector<int> pipesSeen;
        for (const auto& [node, gate] : All<PipeGate>()) {
            const auto* pipe = Ref(*gate, "_pipeWithPath");
            if (!pipe || std::find(pipesSeen.begin(), pipesSeen.end(), pipe->node) != pipesSeen.end()) continue;
            pipesSeen.push_back(pipe->node);
            std::vector<Vec3> path = PipePath(*gate), samples;
            // Ten steps to a segment, the segment's end being the first step of the next one. The
            // very last point is not sampled, but the filter below would drop it anyway.
            for (size_t k = 0; k + 1 < path.size(); ++k)
                for (int j = 0; j < 10; ++j) samples.push_back(path[k] + (path[k + 1] - path[k]) * (static_cast<float>(j) / 10.0f));
            // The pipe's own openings sit on its path by design.
            std::vector<Vec3> inner;
            // With an empty path there are no samples either, so front and back are not read.
            for (Vec3 p : samples)
                if (glm::length(p - path.front()) > kPipeEndTolerance && glm::length(p - path.back()) > kPipeEndTolerance) inner.push_back(p);
            scan(pipe->node, inner, "pipe path");
        }
    }

    static std::string Units(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f units", static_cast<double>(v));
        return buf;
    }

    void CheckRoot() {
        // With several roots only the first is looked at; Run has reported their number by then.
        const engine::ComponentDesc* level = ComponentOf(_t.nodes[static_cast<size_t>(_t.roots.empty() ? 0 : _t.roots[0])], "Level");
        if (!level) {
            Missing(0, "the root object has no Level component");
            return;
        }
    }

    // Every reference its type declares required must be set: the same declarations the game's loader
    // reads, so a level the game would refuse is refused here too, with every such field named.
    void CheckRequiredReferences() {
        for (size_t i = 0; i < _t.nodes.size(); ++i)
            for (const auto& c : _t.nodes[i].components)
                for (const engine::FieldInfo& f : c.type->fields) {
                    if (f.need != engine::FieldInfo::Need::Required) continue;
                    // What counts as set depends on the kind of value: a reference needs a node,
                    // an asset a non-null pointer, and other kinds any value at all. The message
                    // tells a field left out ("not given") from one written as null.
                    const engine::FieldValue* v = FieldOf(c, f.name);
                    bool set = false;
                    if (v) {
                        if (const auto* r = std::get_if<engine::RefValue>(&v->v)) set = r->node >= 0;
                        else if (const auto* a = std::get_if<std::shared_ptr<const engine::Asset>>(&v->v)) set = *a != nullptr;
                        else set = !std::holds_alternative<std::monostate>(v->v);
                    }
                    if (!set) Missing(static_cast<int>(i), c.type->name + "." + f.name + ": a required reference is " + (v ? "null" : "not given"));
                }
    }

    // Apart from the gate value, this judges nothing: it collects the destinations, kill objects
    // and draggable pieces for the rules that run after it.
    void CheckNode(int i) {
        const engine::NodeDesc& n = _t.nodes[static_cast<size_t>(i)];
        for (const auto& c : n.components) {
            if (const auto* gate = Prototype<MultiplierGateCollider>(c)) {
                const int* v = Get<int>(c, "_multiplierVal");
                // A gate that gives no value is judged by its type's default.
                int value = v ? *v : gate->multiplierVal();
                if (value < 1) Add(i, "MultiplierGateCollider._multiplierVal: " + std::to_string(value) + " is below 1");
            }
            if (IsA(c, "BulletDestinationTrigger")) ++_destinations;
            if (IsA(c, "DestructiveBaseTrigger")) _killNodes.push_back(i);
            if (Prototype<Interactable>(c)) _draggables.push_back({i, &c});
        }
    }

    void CheckColliders() {
        for (const auto& c : _colliders) {
            // Shapes that were not measured keep extents of zero and would all be reported as too
            // thin.
            if (!c.measured) continue;
            float thinnest = std::min({c.extents.x, c.extents.y, c.extents.z});
            char buf[160];
            // The small slack lets a depth through that is meant to be exactly at the limit but
            // came out a hair below after scaling. A trigger 0.3 deep is reported; 0.49995 passes.
            if (c.trigger && thinnest < kMinTriggerDepth - 1e-4f) {
                std::snprintf(buf, sizeof buf, "a trigger %.2f units deep; projectiles can cross it unseen below %.2f",
                              static_cast<double>(thinnest), static_cast<double>(kMinTriggerDepth));
                Add(c.node, buf);
            } else if (!c.trigger && !c.body && thinnest < kMinWallThickness - 1e-4f) {
                std::snprintf(buf, sizeof buf, "a wall %.2f units thick; walls are at least %.2f",
                              static_cast<double>(thinnest), static_cast<double>(kMinWallThickness));
                Add(c.node, buf);
            }
        }
    }

    // The ground a draggable piece can cover: its colliders' bounds swept over the segment of a slider,
    // or over a full turn of a rotator.
    Box Reach(int node, const engine::ComponentDesc& piece) {
        // Only colliders on the piece's own object count, not those of its children. With none the
        // box stays inside out, so the caller must have found a collider first.
        Box own;
        for (const auto& c : _colliders)
            if (c.node == node) {
                own.Add(c.bounds.min);
                own.Add(c.bounds.max);
            }
        Vec3 pivot(_world[static_cast<size_t>(node)][3]);
        Box reach = own;
        if (IsA(piece, "MovementOnLine")) {
            for (const char* end : {"_startPoint", "_endPoint"})
                if (const auto* r = Get<engine::RefValue>(piece, end); r && r->node >= 0) {
                    // The bounds are carried to each end of the segment, and the box round all of
                    // them covers the way between. A piece at x = 0 with bounds -1 to 1 and end
                    // points at -3 and 5 reaches from -4 to 6.
                    Vec3 shift = Vec3(_world[static_cast<size_t>(r->node)][3]) - pivot;
                    reach.Add(own.min + shift);
                    reach.Add(own.max + shift);
                }
        } else if (IsA(piece, "RotateableOnAxis")) {
            // The radius is the distance on the ground from the pivot to the farthest corner: a
            // corner 3 and 4 away gives 5. The reach is then the square round that circle, at the
            // piece's own height.
            float radius = 0;
            for (float x : {own.min.x, own.max.x})
                for (float z : {own.min.z, own.max.z}) radius = std::max(radius, std::hypot(x - pivot.x, z - pivot.z));
            reach.Add(Vec3(pivot.x - radius, own.min.y, pivot.z - radius));
            reach.Add(Vec3(pivot.x + radius, own.max.y, pivot.z + radius));
        }
        return reach;
    }

    // The ring is drawn as its two images' pictures: an image without one is a flat opaque square over
    // the piece and its label.
    void CheckRing(int ringNode) {
        // The canvas must sit on the object the piece refers to. Without it there are no image
        // fields to follow, so the rule ends here.
        const engine::ComponentDesc* canvas = ComponentOf(_t.nodes[static_cast<size_t>(ringNode)], "InteractableCanvas");
        if (!canvas) {
            Missing(ringNode, "the selection ring has no InteractableCanvas");
            return;
        }
        for (const char* field : {"_circle", "_border"}) {
            const auto* image = Ref(*canvas, field);
            if (!image) {
                Missing(ringNode, std::string("InteractableCanvas.") + field + ": no image is given");
                continue;
            }
            const engine::NodeDesc& n = _t.nodes[static_cast<size_t>(image->node)];
            const engine::ComponentDesc* c = ComponentOf(n, "Image");
            const std::string* sprite = c ? Get<std::string>(*c, "sprite") : nullptr;
            // The sprite name "rect" counts as no picture. The finding goes to the image's own
            // object, which is where the sprite is set.
            if (!sprite || sprite->empty() || *sprite == "rect")
                Add(image->node, std::string("InteractableCanvas.") + field + ": the ring's image has no sprite and is drawn as an opaque square");
        }
    }

    // A press must reach the piece itself. The first half looks at the piece's layer, collider,
    // ring and end points, the second at other colliders that could take the press before it.
    void CheckDraggables() {
        for (const auto& [node, piece] : _draggables) {
            const engine::NodeDesc& n = _t.nodes[static_cast<size_t>(node)];
            const std::string type = piece->type->name;
            if (n.layer != kDraggableLayer)
                Add(node, type + ": a draggable piece is on layer " + std::to_string(n.layer) + ", not " + std::to_string(kDraggableLayer) +
                              " (a press on it would fire)");
            // The index is copied into the capture under a new name because it is a structured
            // binding, which a lambda cannot capture before C++20.
            bool hasCollider = std::any_of(_colliders.begin(), _colliders.end(), [&, at = node](const ColliderInfo& c) { return c.node == at; });
            if (!hasCollider) Add(node, type + ": a draggable piece needs a collider on its own object to be pressed");
            // The ring is optional here; it is looked at only when the piece names one.
            if (RefSet(*piece, "_interactableCanvas")) CheckRing(Ref(*piece, "_interactableCanvas")->node);
            if (IsA(*piece, "MovementOnLine")) {
                for (const char* end : {"_startPoint", "_endPoint"}) {
                    const auto* r = Get<engine::RefValue>(*piece, end);
                    // An end point left out is a required reference, reported as such.
                    if (r && r->node >= 0 && InSubtree(_t, r->node, node))
                        Add(node, type + "." + end + ": an end point inside the piece moves with it");
                }
            }
            // Without a collider of its own the piece has no bounds to sweep, and the fault is
            // already noted.
            if (!hasCollider) continue;
            Box reach = Reach(node, *piece);
            for (const auto& c : _colliders) {
                if (c.node == node) continue;
                // Parts of the piece itself: the picker takes the nearest collider, so a part off layer 2
                // takes the press and the piece never moves.
                if (InSubtree(_t, c.node, node)) {
                    if (_t.nodes[static_cast<size_t>(c.node)].layer != kIgnoreRaycastLayer)
                        Add(c.node, "a collider of the draggable piece " + NodePath(_t, node) + " is not on layer " +
                                        std::to_string(kIgnoreRaycastLayer) + " and takes the presses meant for it");
                    continue;
                }
                if (!c.trigger) continue;
                if (_t.nodes[static_cast<size_t>(c.node)].layer == kIgnoreRaycastLayer) continue;
                // Tested against the whole reach, not the starting place, because a trigger may
                // cover the piece only once it has been moved. One whose top is no higher than the
                // bottom of the reach lies beneath the piece and is let through.
                if (!c.bounds.OverlapsXZ(reach) || c.bounds.max.y <= reach.min.y) continue;
                Add(c.node, "a trigger over the draggable piece " + NodePath(_t, node) + " is not on layer " +
                                std::to_string(kIgnoreRaycastLayer) + " and takes the presses meant for it");
            }
        }
    }

    // Every solid piece must sit over a kill volume wide enough to catch what leaves its edge, so that
    // each projectile ends sooner or later and the level is decided.
    void CheckKillVolumes() {
        if (_destinations == 0) Add(-1, "no BulletDestinationTrigger: nothing counts arrivals");
        std::vector<Box> kills;
        // An object counts as a kill volume only through its trigger colliders; a solid collider
        // on the same object does not.
        for (const auto& c : _colliders)
            if (c.trigger && std::find(_killNodes.begin(), _killNodes.end(), c.node) != _killNodes.end()) kills.push_back(c.bounds);
        if (kills.empty()) {
            Add(-1, "no DestructiveBaseTrigger volume: projectiles that leave the track stay in play and the level is never decided");
            return;
        }
        for (const auto& c : _colliders) {
            if (c.trigger || c.body) continue;
            // A single volume must reach far enough on all four sides. Two that would cover the
            // ground only together do not pass.
            bool caught = std::any_of(kills.begin(), kills.end(), [&](const Box& k) {
                float drop = c.bounds.max.y - k.max.y;
                // A volume level with the piece or above it cannot catch a fall, and the square
                // root below needs a positive drop.
                if (drop <= 0) return false;
                // Time to fall the drop, times the fastest flight: a drop of 4.905 takes one
                // second, so the margin is 6 units. A wall from x = -2 to 2 then needs a volume
                // from -8 to 8 at least, and the same on z. Raising the flight speed widens every
                // volume the levels need.
                float margin = kFastestFlight * std::sqrt(2 * drop / 9.81f);
                return k.min.x <= c.bounds.min.x - margin && k.max.x >= c.bounds.max.x + margin && k.min.z <= c.bounds.min.z - margin &&
                       k.max.z >= c.bounds.max.z + margin;
            });
            if (!caught) Add(c.node, "no kill volume under this collider reaches far enough round it to catch what leaves its edge");
        }
    }

    const engine::Template& _t;
    std::string _file;
    // One matrix for each node, under the same index as the template's nodes.
    std::vector<glm::mat4> _world;
    std::vector<ColliderInfo> _colliders;
    std::vector<std::pair<int, const engine::ComponentDesc*>> _draggables;
    std::vector<int> _killNodes;
    int _destinations = 0;
    std::vector<Finding> _out;
    // Goes from true to false and never back, so one missing reference among many is enough.
    bool _playable = true;
};

}  // namespace

std::vector<Finding> CheckLevel(const engine::Template& level, const std::string& file, bool* playable) {
    Checker checker(level, file);
    auto out = checker.Run();
    // Read after Run, since it is the rules that clear it. Callers that do not care pass null.
    if (playable) *playable = checker.playable();
    return out;
}

std::vector<Finding> CheckPlayedLevel(engine::Resources& resources, const LevelSet& set, int number) {
    std::vector<Finding> out;
    const std::string path = set.PathOf(number);
    bool playable = true;
    // Only content errors from loading and the template rules become findings here. Other
    // exceptions, and whatever the view check throws, go on to the caller.
    try {
        auto level = resources.LoadTemplate(path);
        out = CheckLevel(*level, path, &playable);
    } catch (const engine::ContentError& e) {
        // The parser's message names the file and object path already; the game would not load it either.
        out.push_back({path, "", e.what()});
        return out;
    }
    if (!playable) return out;  // the game would stop on the missing reference
    // The view check comes last and only for a playable level, because it shows the level as the
    // game does.
    for (auto& f : CheckView(resources.contentRoot(), number, path)) out.push_back(std::move(f));
    return out;
}

std::vector<Finding> CheckLevelSet(engine::Resources& resources) {
    std::vector<Finding> out;
    LevelSet set;
    try {
        set = ReadLevelSet(resources);
    } catch (const engine::ContentError& e) {
        out.push_back({kGameScene, "", e.what()});
        // Without the set neither the number of levels nor their paths are known, so nothing
        // further can be checked.
        return out;
    }
    if (set.totalLevels < 1) out.push_back({kGameScene, "", "LevelManager._totalLevels: must be at least 1"});
    if (set.totalBullets < 1) out.push_back({kGameScene, "", "FireManager._totalBullets: the gun has nothing to fire"});
    if (!set.decidingTarget)
        out.push_back({set.endStackPath, "", "the end target at every destination never decides a level (it has no health to count down: "
                                             "an end stack, tower or boss does)"});
    else if (set.health < 1)
        out.push_back({set.endStackPath, "", "EnemyEndObject._initialHealth: must be at least 1"});
    for (auto& f : CheckPressCatcher(resources)) out.push_back(std::move(f));
    // A total below 1 was reported above and simply gives no rounds here.
    for (int n = 1; n <= set.totalLevels; ++n) {
        std::string path = set.PathOf(n);
        if (!resources.Exists(path)) {
            // One gap breaks the cycle: say so once, rather than once for each of a billion numbers.
            out.push_back({path, "", "missing: level " + std::to_string(n) + " of " + std::to_string(set.totalLevels) +
                                         (n < set.totalLevels ? " (the levels after it are not checked)" : "")});
            break;
        }
        try {
            for (auto& f : CheckPlayedLevel(resources, set, n)) out.push_back(std::move(f));
        } catch (const std::exception& e) {
            // Keeps one level from ending the whole run. The findings that level had gathered so
            // far are lost with the exception, but the next levels are still checked.
            out.push_back({path, "", std::string("the check stopped: ") + e.what()});
        }
    }
    // Looks only at the first number past the end, so a stray file farther on goes unnoticed when
    // that one is absent.
    if (set.totalLevels >= 1 && resources.Exists(set.PathOf(set.totalLevels + 1)))
        out.push_back({set.PathOf(set.totalLevels + 1), "", "past LevelManager._totalLevels (" + std::to_string(set.totalLevels) + "): never played"});
    return out;
}

// Kept by hand: a rule that becomes checked must be taken out of this list, and one that is given
// up must be added.
std::vector<std::string> UncheckedRules() {
    // Jump arcs are checked along the tween's parabola through the take-off and landing points; a mesh
    // trigger's depth is not measured.
    return {"the depth of mesh-collider triggers",
            "the HUD's band over the top of the screen (the frame rule keeps only its margin clear there)",
            "whether a ring sprite that is not a built-in shape names a picture that exists"};
}

}  // namespace levels

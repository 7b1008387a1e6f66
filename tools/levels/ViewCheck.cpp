/*
 * Checks what a player sees and can touch by running the real game headless and projecting the
 * level's pieces through its main camera. For each screen size CheckView has WithLoadedLevel boot
 * a new engine, wait for the level and hand it to a callback, which builds a ViewRules on it.
 * ViewRules lists the pieces to be seen as it is constructed, and its rules append findings to a
 * vector shared by all screens. The level must be measured inside that callback, because the
 * engine that owns it is gone once WithLoadedLevel returns. CheckPressCatcher is separate: it
 * reads the game scene's template and runs no frames.
 */
#include "tools/levels/ViewCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/firing/Gun.h"
#include "game/firing/MultiplierGateCollider.h"
#include "game/firing/PressCatcher.h"
#include "game/interaction/LineRendererController.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"
#include "game/level/Level.h"
#include "game/shell/GameTrace.h"
#include "game/shell/PrefsKeys.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/track/DestructiveBaseTrigger.h"
#include "game/track/EditorMarkers.h"
#include "game/track/Hazards.h"
#include "game/track/Pipes.h"
#include "game/track/PortalsAndJumpers.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/RunSupport.h"

namespace levels {

namespace fs = std::filesystem;
using engine::Mat4;
using engine::Object;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

std::string Point(Vec3 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    return buf;
}

// The three low bits of k pick the sign on x, y and z: k = 5 (binary 101) is the corner +x, -y,
// +z. Each corner goes through the whole matrix, so a turned or scaled box keeps its true corners.
void AddBox(std::vector<Vec3>& out, const Mat4& m, Vec3 centre, Vec3 half) {
    for (int k = 0; k < 8; ++k) {
        Vec3 corner(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
        out.push_back(Vec3(m * glm::vec4(centre + corner, 1)));
    }
}

// The corners of a collider's shape in world space (a mesh collider's vertices).
void AddCollider(std::vector<Vec3>& out, const engine::Collider& c) {
    const Mat4& m = c.transform().localToWorldMatrix();
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        AddBox(out, m, c.center(), box->size() * 0.5f);
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
        // A sphere is stood in for by the cube around it, so its corners reach further than the
        // sphere does: 1.73 units from the centre for a radius of 1.
        AddBox(out, m, c.center(), Vec3(sphere->radius()));
    } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        Vec3 half(capsule->radius());
        // The height includes the round caps. Radius 0.5, height 2 and direction 1 give half sizes
        // (0.5, 1, 0.5); a height below twice the radius leaves a plain sphere's box. The clamp
        // keeps the index within the vector.
        half[std::clamp(capsule->direction(), 0, 2)] = std::max(capsule->radius(), capsule->height() * 0.5f);
        AddBox(out, m, c.center(), half);
    } else if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&c); mesh && mesh->mesh()) {
        for (Vec3 v : mesh->mesh()->vertices) out.push_back(Vec3(m * glm::vec4(c.center() + v, 1)));
    }
}

// What an object and everything under it draws and collides with, as world points whose hull bounds it.
std::vector<Vec3> Bounds(const Object& o) {
    // Gathers points from meshes, lines and colliders that are active and enabled. The result is
    // empty when there are none, and callers must allow for that.
    std::vector<Vec3> out;
    std::vector<engine::MeshRenderer*> meshes;
    o.GetComponentsInChildren(meshes);
    for (engine::MeshRenderer* r : meshes) {
        if (!r->isActiveAndEnabled()) continue;
        const engine::MeshData* data = r->Resolve();
        if (!data) continue;
        Mat4 m = r->ModelMatrix();
        for (Vec3 p : data->positions) out.push_back(Vec3(m * glm::vec4(p, 1)));
    }
    std::vector<engine::LineRenderer*> lines;
    o.GetComponentsInChildren(lines);
    for (engine::LineRenderer* l : lines) {
        if (!l->isActiveAndEnabled()) continue;
        // A line is widened by half its thicker end along world x and z, not in height: a width of
        // 0.4 puts points 0.2 to each side of every position.
        float half = std::max(l->startWidth, l->endWidth) * 0.5f;
        for (int i = 0; i < l->positionCount(); ++i) {
            Vec3 p = l->WorldPosition(i);
            for (Vec3 d : {Vec3(half, 0, 0), Vec3(-half, 0, 0), Vec3(0, 0, half), Vec3(0, 0, -half)}) out.push_back(p + d);
        }
    }
    std::vector<engine::Collider*> colliders;
    o.GetComponentsInChildren(colliders);
    for (engine::Collider* c : colliders)
        if (c->isActiveAndEnabled()) AddCollider(out, *c);
    return out;
}

// The ends of a slider's segment, in world space.
void SegmentEnds(const MovementOnLine& slider, Vec3& a, Vec3& b) {
    // A missing end point falls back to the slider's own position. With both missing the segment
    // has no length, and PathLines then skips the slider.
    a = slider.startPoint() ? slider.startPoint()->position() : slider.transform().position();
    b = slider.endPoint() ? slider.endPoint()->position() : slider.transform().position();
}

// The ground a draggable piece can cover, as world points: its bounds at both ends of a slider's segment,
// or swept round a rotator's pivot.
std::vector<Vec3> Reach(const Interactable& piece) {
    // The bounds are taken where the piece stands now, and everything below moves those points
    // relative to its pivot.
    std::vector<Vec3> own = Bounds(piece.gameObject()), out;
    Vec3 pivot = piece.transform().position();
    if (const auto* slider = dynamic_cast<const MovementOnLine*>(&piece)) {
        Vec3 a(0), b(0);
        SegmentEnds(*slider, a, b);
        for (Vec3 end : {a, b})
            for (Vec3 p : own) out.push_back(p + (end - pivot));
        return out;
    }
    if (dynamic_cast<const RotateableOnAxis*>(&piece)) {
        // A polygon round the circle of each point, its sides touching the circle.
        constexpr int kSides = 32;
        // Corners set on the circle itself would leave the sides cutting inside it and understate
        // the reach. For 32 sides the factor is about 1.0048, so a point 10 units from the pivot
        // gets corners at about 10.05.
        const float grow = 1.0f / std::cos(glm::pi<float>() / kSides);
        for (Vec3 p : own) {
            float r = std::hypot(p.x - pivot.x, p.z - pivot.z) * grow;
            for (int k = 0; k < kSides; ++k) {
                float a = glm::two_pi<float>() * static_cast<float>(k) / kSides;
                // The turn is about the vertical axis, so each point keeps its height and only x
                // and z change.
                out.push_back(Vec3(pivot.x + r * std::sin(a), p.y, pivot.z + r * std::cos(a)));
            }
        }
        return out;
    }
    // A draggable that is neither kind is judged where it stands.
    return own;
}

// The narrowest width of the screen hull of some points: the least, over the directions across each
// pair of them, of the spread along that direction.
float NarrowestWidth(const std::vector<Vec2>& pts) {
    // A convex hull is narrowest across one of its own edges, and every edge joins two of the
    // points, so trying all pairs is sure to find it. For a 100 by 40 rectangle the sides give 40
    // and 100 and the diagonals about 74, so the result is 40. The work grows with the cube of the
    // number of points.
    float best = 1e30f;
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j) {
            Vec2 e = pts[j] - pts[i];
            // Points that fall together have no direction between them, and dividing by their
            // distance would spoil the result.
            if (glm::length(e) < 1e-4f) continue;
            Vec2 n = Vec2(-e.y, e.x) / glm::length(e);
            float lo = 1e30f, hi = -1e30f;
            for (Vec2 p : pts) {
                lo = std::min(lo, glm::dot(p, n));
                hi = std::max(hi, glm::dot(p, n));
            }
            best = std::min(best, hi - lo);
        }
    // With fewer than two distinct points no pair was measured and best still holds its start
    // value, so the width is 0.
    return best < 1e29f ? best : 0;
}

// A piece the player must see, and what it is called in a message.
struct Seen {
    const Object* object;
    std::string what;
    // When set, InFrame measures the ground the piece can cover instead of its present bounds, and
    // TouchTargets checks its colliders.
    const Interactable* draggable = nullptr;
    bool drawn = true;  // a piece of the track: must show something of its own
};

// Holds references to the level, file name, screen and findings, so it must not outlive any of
// them. The pieces are collected once in the constructor, after which the rules can be called in
// any order.
class ViewRules {
public:
    ViewRules(const Object& level, const std::string& file, const Screen& screen, std::vector<Finding>& out)
        : _level(level), _file(file), _screen(screen), _out(out) {
        Collect();
    }

    void InFrame() {
        const engine::Camera* cam = engine::Camera::main();
        if (!cam) {
            // Reported here once; TouchTargets also needs the camera but returns without a finding
            // when there is none.
            Add(nullptr, std::string("no main camera in the game scene at ") + _screen.name);
            return;
        }
        const float w = static_cast<float>(_screen.width), h = static_cast<float>(_screen.height);
        // 2 % of the shorter side: 10.8 px on the 540 wide screens and 14.4 px at 720x960.
        const float margin = kFrameMargin * std::min(w, h);
        for (const Seen& s : _seen) {
            std::vector<Vec3> pts = s.draggable ? Reach(*s.draggable) : Bounds(*s.object);
            // Without points the extremes below would keep their start values and yield huge
            // overshoots. A track piece with nothing to show is reported by Drawn instead.
            if (pts.empty()) continue;
            bool behind = false;
            float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
            for (Vec3 p : pts) {
                Vec3 q = cam->WorldToScreenPoint(p);
                // A point on or before the near plane has no usable screen position, so it is kept
                // out of the extremes. One such point is enough to report the piece as behind the
                // camera, in place of any edge distances.
                if (q.z <= cam->nearPlane) {
                    behind = true;
                    continue;
                }
                left = std::min(left, q.x), right = std::max(right, q.x);
                bottom = std::min(bottom, q.y), top = std::max(top, q.y);
            }
            std::string what = s.draggable ? "the ground " + s.what + " can cover" : s.what;
            if (behind) {
                Add(s.object, what + " reaches behind the camera at " + _screen.name);
                continue;
            }
            std::string past;
            auto edge = [&](float over, const char* name) {
                // A negative value lies inside the frame. Overshoots of up to half a pixel are let
                // through, as they would be printed as 0 px.
                if (over <= 0.5f) return;
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s%.0f px past the %s edge", past.empty() ? "" : ", ", static_cast<double>(over), name);
                past += buf;
            };
            // With a margin of 10.8, a piece whose leftmost point is at x = 4 is over by 6.8 and
            // is reported as 7 px past the left edge.
            edge(margin - left, "left");
            edge(right - (w - margin), "right");
            edge(margin - bottom, "bottom");  // screen y grows upwards
            edge(top - (h - margin), "top");
            if (!past.empty()) {
                char buf[64];
                std::snprintf(buf, sizeof buf, " (the frame keeps %.0f px clear)", static_cast<double>(margin));
                Add(s.object, what + " is out of frame at " + _screen.name + ": " + past + buf);
            }
        }
    }

    void TouchTargets() {
        const engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        for (const Seen& s : _seen) {
            if (!s.draggable) continue;
            std::vector<engine::Collider*> colliders;
            // Looks at the piece's own object, not its children, so a collider further down does
            // not count as a touch target.
            s.object->GetComponents(colliders);
            float widest = 0;
            for (engine::Collider* c : colliders) {
                if (!c->isActiveAndEnabled()) continue;
                std::vector<Vec3> corners;
                AddCollider(corners, *c);
                std::vector<Vec2> screen;
                for (Vec3 p : corners) {
                    Vec3 q = cam->WorldToScreenPoint(p);
                    if (q.z > cam->nearPlane) screen.push_back(Vec2(q));
                }
                // Colliders are measured one by one and the best of them counts; their widths are
                // not added. A piece with no enabled collider stays at 0 and is reported.
                widest = std::max(widest, NarrowestWidth(screen));
            }
            if (widest < kMinTouchTarget) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "the touch target (the piece's collider) is %.0f px across at %s; a finger needs %.0f",
                              static_cast<double>(widest), _screen.name, static_cast<double>(kMinTouchTarget));
                Add(s.object, buf);
            }
        }
    }

    void Drawn() {
        // The gun and the destination are listed with drawn set to false, so they are left out
        // here though InFrame still checks them.
        for (const Seen& s : _seen)
            if (s.drawn && !Visible(*s.object))
                Add(s.object, s.what + " has nothing drawn on it or under it (no active MeshRenderer or LineRenderer that shows): the player cannot see it");
    }

    void PathLines() {
        std::vector<MovementOnLine*> sliders;
        _level.GetComponentsInChildren(sliders);
        std::vector<InteractableLRController*> paths;
        _level.GetComponentsInChildren(paths);
        for (MovementOnLine* slider : sliders) {
            Vec3 a(0), b(0);
            SegmentEnds(*slider, a, b);
            if (glm::length(b - a) < 0.01f) continue;  // nothing to show: the piece cannot move
            bool drawn = false;
            for (InteractableLRController* path : paths) {
                if (!path->isActiveAndEnabled()) continue;
                std::vector<engine::LineRenderer*> lines;
                path->gameObject().GetComponentsInChildren(lines);
                // One line must pass both ends. Two lines that each reach a single end do not
                // count, but the line may belong to any path controller in the level, since
                // nothing here ties a controller to its slider.
                for (engine::LineRenderer* l : lines)
                    if (l->isActiveAndEnabled() && Near(*l, a) && Near(*l, b)) drawn = true;
            }
            if (!drawn)
                Add(&slider->gameObject(), "MovementOnLine: no path line under its segment from " + Point(a) + " to " + Point(b) +
                                               " (no InteractableLRController draws a line through both ends)");
        }
    }

private:
    // In world units, measured from the centre of the line.
    static constexpr float kPathTolerance = 0.5f;

    void Add(const Object* o, std::string message) {
        // The path is given from the level's object down; a finding about no particular object
        // carries an empty one.
        _out.push_back({_file, o ? PathBelow(&o->transform, &_level.transform) : "", std::move(message)});
    }

    // Whether a point lies within the tolerance of a line as it is drawn.
    static bool Near(const engine::LineRenderer& l, Vec3 p) {
        int n = l.positionCount();
        for (int i = 0; i < n; ++i) {
            // The last position is paired with itself, which tests it as a bare point, so a line
            // with a single position still works.
            Vec3 s = l.WorldPosition(i), e = i + 1 < n ? l.WorldPosition(i + 1) : s;
            Vec3 d = e - s;
            float len2 = glm::dot(d, d);
            // Finds the nearest point of the segment as a share of its length, clamped to its
            // ends. From (0, 0, 0) to (10, 0, 0), the point (4, 0, 0.3) gives t = 0.4 and a
            // distance of 0.3, which passes. The length test avoids dividing by zero.
            float t = len2 < 1e-10f ? 0.0f : std::clamp(glm::dot(p - s, d) / len2, 0.0f, 1.0f);
            if (glm::length(s + d * t - p) <= kPathTolerance) return true;
        }
        return false;
    }

    static bool Visible(const Object& o) {
        std::vector<engine::MeshRenderer*> meshes;
        o.GetComponentsInChildren(meshes);
        for (engine::MeshRenderer* r : meshes) {
            // A renderer that is switched off or almost transparent (alpha below 0.05) counts as
            // showing nothing, and its mesh is not resolved.
            const engine::MeshData* data = r->isActiveAndEnabled() && r->color.a >= 0.05f ? r->Resolve() : nullptr;
            if (!data) continue;
            // Shown when it spreads over an area: a flat panel counts, a mesh scaled down to a line does not.
            Mat4 m = r->ModelMatrix();
            Vec3 lo(1e30f), hi(-1e30f);
            for (Vec3 p : data->positions) {
                Vec3 q(m * glm::vec4(p, 1));
                lo = glm::min(lo, q), hi = glm::max(hi, q);
            }
            Vec3 size = hi - lo;
            // Counts the world axes along which the mesh has some size. A panel of 2 by 0 by 3
            // scores two and shows; one squeezed to 0.0005 on two axes scores one and does not.
            if (int(size.x > 1e-3f) + int(size.y > 1e-3f) + int(size.z > 1e-3f) >= 2) return true;
        }
        std::vector<engine::LineRenderer*> lines;
        o.GetComponentsInChildren(lines);
        for (engine::LineRenderer* l : lines)
            if (l->isActiveAndEnabled() && l->positionCount() >= 2 && std::max(l->startWidth, l->endWidth) > 0 &&
                std::max(l->startColor.a, l->endColor.a) >= 0.05f)
                return true;
        return false;
    }

    template <class T>
    void Each(const char* what) {
        std::vector<T*> found;
        _level.GetComponentsInChildren(found);
        for (T* c : found) {
            const Object& o = c->gameObject();
            // One piece once: a marker on a piece's root and its working part below name the same piece.
            bool listed = std::any_of(_seen.begin(), _seen.end(), [&](const Seen& s) {
                // Compares names as well as place, so a gate below a portal is still listed. The
                // new object is dropped when it is, or sits under, a listed one of the same name;
                // a parent found after its child is added too.
                return s.what.find(what) != std::string::npos && (s.object == &o || o.transform.IsChildOf(s.object->transform));
            });
            if (!listed) _seen.push_back({&o, std::string("the ") + what});
        }
    }

    void Collect() {
        // The component is looked for on the level's own object. Without it, or without a gun or
        // destination set, those entries are left out.
        const Level* level = _level.GetComponent<Level>();
        // The gun and the goal are the game's own templates, drawn as they are.
        if (level && level->mainGun()) _seen.push_back({&level->mainGun()->gameObject(), "the gun", nullptr, false});
        if (level && level->bulletDestination())
            _seen.push_back({&level->bulletDestination()->gameObject(), "the destination", nullptr, false});
        std::vector<Interactable*> pieces;
        _level.GetComponentsInChildren(pieces);
        // Draggables go in directly, without the check for repeats that Each makes, so each one
        // gets its own touch check.
        for (Interactable* p : pieces) _seen.push_back({&p->gameObject(), "the draggable piece", p});
        Each<MultiplierGateCollider>("gate");
        Each<PortalGate>("portal");
        Each<PipeWithPath>("pipe");
        Each<SimpleJump>("pad");
        Each<JumperRamp>("ramp");
        Each<DeflectiveTriangle>("deflector");
        Each<Turret>("turret");
        // These three types share one name, so a trigger under an object already listed by an
        // editor marker is not listed again. That depends on the markers being collected before
        // the triggers.
        Each<MovingObstacleEditor>("obstacle");
        Each<RevolvingCutterEditor>("obstacle");
        Each<ObstacleTrigger>("obstacle");
        // A kill volume drawn on the track (a saw wall) is an obstacle the player must see; the plain
        // volume under the level is not drawn and not looked for.
        std::vector<DestructiveBaseTrigger*> kills;
        _level.GetComponentsInChildren(kills);
        for (DestructiveBaseTrigger* k : kills)
            if (Visible(k->gameObject())) _seen.push_back({&k->gameObject(), "the obstacle"});
    }

    const Object& _level;
    const std::string& _file;
    const Screen& _screen;
    std::vector<Finding>& _out;
    std::vector<Seen> _seen;
};

// Boots the game at a screen size with the level counter at number - 1 and calls measure on the level
// kSettleFrames frames after it was created. Returns what stopped it, or nothing.
std::string WithLoadedLevel(const fs::path& contentRoot, int number, const Screen& screen,
                            const std::function<void(Object& level)>& measure) {
    // Declared ahead of the engine, so it outlives it. The prefs written below go to this
    // directory and not to a player's saved data.
    ScratchDir data("swarmshot-view-");
    engine::EngineConfig config;
    config.contentRoot = contentRoot;
    config.dataDir = data.path;
    config.headless = true;
    config.screenWidth = screen.width;
    config.screenHeight = screen.height;
    // A fixed seed, set before the engine is built, so each check starts from the same random
    // state.
    engine::Random::Seed(0);
    try {
        engine::Engine eng(config);
        // The saved counter is one less than the level to be played: 6 leads to level 7. The sink
        // below checks that the game did load the level asked for.
        eng.prefs().SetInt(PrefsKeys::LevelCount, number - 1);
        bool loaded = false;
        std::string error;
        // Set before the scene is loaded so that the event can't be missed. It writes to locals
        // declared above it, which therefore outlive it.
        TraceSinkScope sink([&](const nlohmann::json& e) {
            if (e.value("event", "") != "level_loaded") return;
            if (e.value("number", 0) != number) error = "the game loaded level " + std::to_string(e.value("number", 0));
            loaded = true;
        });
        eng.LoadScene(0);
        // The loader scene waits for the publisher before it loads the game.
        const long maxFrames = static_cast<long>(10.0f / engine::Time::kHeadlessFrameTime);
        int since = 0;
        for (long frame = 0; frame < maxFrames; ++frame) {
            eng.Frame(engine::Time::kHeadlessFrameTime);
            if (!error.empty()) return error;
            // The counter moves once the level is loaded, because the first test cuts the second
            // short. When the event comes during a frame, that frame counts as 1 and the measuring
            // happens after the third.
            if (!loaded || ++since < kSettleFrames) continue;
            for (Transform* root : eng.scene().rootTransforms()) {
                std::vector<Level*> ls;
                root->gameObject().GetComponentsInChildren(ls);
                for (Level* l : ls)
                    if (!l->gameObject().destroyed()) {
                        // Runs while the engine is alive. An exception thrown by the measuring is
                        // caught below and returned as text like any other.
                        measure(l->gameObject());
                        return "";
                    }
            }
            return "no level object after the level was loaded";
        }
        return "the level was never loaded";
    } catch (const engine::ContentError& e) {
        return std::string("content error: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace

std::vector<Finding> CheckView(const fs::path& contentRoot, int number, const std::string& file) {
    std::vector<Finding> out;
    for (const Screen& screen : kScreens) {
        // The loop variable refers into kScreens, so comparing addresses identifies the first
        // entry. The frame rule depends on the screen's shape and runs on each; the other three
        // run once, which keeps their findings from being repeated.
        const bool first = &screen == &kScreens[0];
        std::string stopped = WithLoadedLevel(contentRoot, number, screen, [&](Object& level) {
            ViewRules rules(level, file, screen, out);
            rules.InFrame();
            if (!first) return;
            rules.TouchTargets();
            rules.Drawn();
            rules.PathLines();
        });
        if (!stopped.empty()) {
            out.push_back({file, "", std::string("the game did not show it at ") + screen.name + ": " + stopped});
            // A level that could not be shown is reported once and the remaining screens are not
            // tried. Findings from earlier screens are kept.
            break;
        }
    }
    return out;
}

std::vector<Finding> CheckPressCatcher(engine::Resources& resources) {
    std::vector<Finding> out;
    std::shared_ptr<const engine::Template> scene;
    try {
        scene = resources.LoadTemplate(kGameScene);
    } catch (const engine::ContentError& e) {
        // A scene that can't be read becomes a finding of its own, as there is nothing further to
        // check.
        out.push_back({kGameScene, "", e.what()});
        return out;
    }
    // A field that is absent or is not a list comes back as an empty list. The catcher is then
    // reported for its layer, rather than the check stopping.
    auto items = [](const engine::FieldValue* v) {
        const auto* list = v ? std::get_if<std::vector<engine::FieldValue>>(&v->v) : nullptr;
        return list ? *list : std::vector<engine::FieldValue>();
    };
    // Both lists are filled in a full pass before any catcher is judged, since the components that
    // hold them may come later in the node list than the catcher.
    std::vector<int> detected;
    std::vector<Vec2> ignored;  // layer pairs, as the data format reads them
    for (const auto& node : scene->nodes) {
        if (const auto* fire = ComponentOf(node, "FireManager"))
            for (const auto& item : items(FieldOf(*fire, "_layerDetective")))
                if (const auto* layer = std::get_if<int>(&item.v)) detected.push_back(*layer);
        if (const auto* physics = ComponentOf(node, "PhysicsSettings"))
            for (const auto& item : items(FieldOf(*physics, "ignoreLayerCollisions")))
                if (const auto* pair = std::get_if<Vec2>(&item.v)) ignored.push_back(*pair);
    }
    auto projectilesIgnore = [&](int layer) {
        // The pairs are stored as float vectors, so the layer numbers are converted to match;
        // whole numbers this small compare exactly. A pair counts in either order.
        const float a = static_cast<float>(kProjectileLayer), b = static_cast<float>(layer);
        return std::find(ignored.begin(), ignored.end(), Vec2(a, b)) != ignored.end() ||
               std::find(ignored.begin(), ignored.end(), Vec2(b, a)) != ignored.end();
    };
    int catchers = 0;
    for (size_t i = 0; i < scene->nodes.size(); ++i) {
        const engine::NodeDesc& node = scene->nodes[i];
        if (!ComponentOfType<PressCatcher>(node)) continue;
        ++catchers;
        std::string path = NodePath(*scene, static_cast<int>(i));
        auto fault = [&](std::string message) { out.push_back({kGameScene, path, "PressCatcher: " + std::move(message)}); };
        bool active = true;
        // Climbs from the node through its parents until the index turns negative. One inactive
        // ancestor is enough to make the catcher inactive.
        for (int k = static_cast<int>(i); k >= 0; k = scene->nodes[static_cast<size_t>(k)].parent) active = active && scene->nodes[static_cast<size_t>(k)].active;
        if (!active) fault("the press catcher is inactive, so presses that hit no piece fire nothing");
        if (!ComponentOfType<engine::Collider>(node)) fault("no collider on its object: the press ray has nothing to hit");
        const std::string layer = std::to_string(node.layer);
        // The draggable layer is tested first, so a catcher there gets this message and not the
        // one about the ray's layers as well.
        if (node.layer == kDraggableLayer)
            fault("on layer " + layer + ", the draggable layer: a press on it never fires");
        else if (std::find(detected.begin(), detected.end(), node.layer) == detected.end())
            fault("layer " + layer + " is not in FireManager._layerDetective: the press ray does not look for it");
        // Tested apart from the layer checks above, so one catcher can collect several findings.
        if (!projectilesIgnore(node.layer))
            fault("PhysicsSettings.ignoreLayerCollisions has no pair of layers " + std::to_string(kProjectileLayer) + " and " + layer +
                  ": projectiles would hit or trigger it");
    }
    // Inactive catchers were counted too, so this is reported when the scene has none at all.
    if (catchers == 0)
        out.push_back({kGameScene, "", "no object with a PressCatcher: a press on open floor (low on the screen, beside the track) fires nothing"});
    return out;
}

}  // namespace levels

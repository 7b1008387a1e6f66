/*
 * Plays one level in a headless engine and works out, frame by frame, the touches that bring its
 * pieces to their stored targets and then fire. PlanTouches owns the loop: BeforeFrame plans and
 * posts the touches due, the engine runs the frame, and AfterFrame watches the camera and the
 * bullets. The trace handler feeds the same Planner, filling in pieces and targets on load and
 * noting the decision. Each posted touch is also kept as a script line, rounded first, so the run
 * and its script agree. ScriptText and PlanSummary turn the finished plan into text.
 */
#include "tools/levels/TouchPlan.h"
#include "tools/levels/RunSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "game/firing/FireManager.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/shell/GameTrace.h"
#include "game/shell/InputScript.h"
#include "game/shell/Managers.h"
#include "game/shell/PrefsKeys.h"

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;
using json = nlohmann::json;

namespace levels {

namespace {

// A finger's pace: the first touch waits for the camera to rest, a drag moves a few pixels a frame and
// rests on its target before it lifts, and the next press follows a moment later.
constexpr long kSettleFrames = 20;
// Frames in a row without camera movement that count as rest.
constexpr long kStillFrames = 10;
// The failure text in Phase::Settle gives this wait as 5 s, so the two must change together.
constexpr long kMostSettleFrames = 300;
// Extra moves on the target before the release, which takes the frame after them.
constexpr long kHoldFrames = 4;
// Counted from the frame after a release: with a release in frame 64, the result is read in 65 and
// the next press lands in 71.
constexpr long kGapFrames = 6;
// An upper bound, not a fixed stride: a 100 pixel drag takes ceil(100 / 12) = 9 moves of about 11
// pixels.
constexpr float kStepPixels = 12;
// Only a first guess for an arc; PlanRotator adds steps when they come out too long in pixels.
constexpr float kStepDegrees = 5;
// Touches stay this far inside the screen ([0, 1] units).
constexpr float kEdge = 0.01f;
// How far a dragged piece may end from its target: a slider's fraction, a rotator's degrees.
constexpr float kSliderTolerance = 0.005f;
constexpr float kRotatorTolerance = 0.5f;

// Brings an angle into (-180, 180]: 270 gives -90, and -180 gives 180. fmod leaves less than a
// full turn either way, so one correction is enough.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Degrees about the y axis, 0 along +z and 90 along +x. Code that turns a yaw back into a point
// must therefore put sin in x and cos in z.
float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * 57.29578f; }

// A script's coordinates: [0, 1] from the top left to five decimals, as the game reads them back from
// the file (a double in the text, a float in the game), so that what the file says is what was played.
double Decimals5(float v) { return std::round(static_cast<double>(v) * 1e5) / 1e5; }
// Candidate points go through this before they are tested, so a test sees the very point that
// Queue will write.
Vec2 Rounded01(Vec2 v) { return {static_cast<float>(Decimals5(v.x)), static_cast<float>(Decimals5(v.y))}; }

bool Inside(Vec2 at01) { return at01.x >= kEdge && at01.x <= 1 - kEdge && at01.y >= kEdge && at01.y <= 1 - kEdge; }

// Each piece runs NextPiece, Dragging, Gap, with RotatorPressed between the first two for a
// rotator. After the last piece come Fire and Firing, and the trace handler sets Decided. Done is
// set by Fail and ends the main loop.
enum class Phase { Settle, NextPiece, RotatorPressed, Dragging, Gap, Fire, Firing, Decided, Done };

// State of the one finger across frames. It holds references to the engine and the plan and raw
// pointers to live pieces, so it must not outlast the engine or the loaded level.
struct Planner {
    Planner(engine::Engine& e, TouchPlan& p) : eng(e), plan(p) {}
    engine::Engine& eng;
    TouchPlan& plan;
    std::vector<Interactable*> pieces;
    Phase phase = Phase::Settle;
    // Indexes pieces and plan.target alike, so both must keep the same order.
    size_t piece = 0;
    // The last frame in which the camera was seen to move.
    long stillSince = 0;
    long waitUntil = 0;  // the frame the current phase's last touch lands in
    Vec2 pressedAt{0};   // pixels
    // Touches by the frame they go out in. BeforeFrame looks up its own frame only, so a touch
    // queued for a past frame would not be sent.
    std::map<long, std::vector<json>> due;
    // False until AfterFrame first sees a camera; that first pose counts as movement and starts
    // the rest count.
    bool haveCameraPose = false;
    Vec3 cameraPos{0};
    engine::Quat cameraRot{};

    Vec2 screen() const { return eng.ui().screenSize(); }
    Vec2 Pixels(Vec2 at01) const { return engine::ScreenFromNormalized(at01, screen()); }
    Vec2 At01(Vec2 px) const { return engine::NormalizedFromScreen(px, screen()); }

    // Callers return right after this, so nothing more is queued for a plan that has failed.
    void Fail(const std::string& why) {
        plan.error = why;
        phase = Phase::Done;
    }

    // Queues a touch of finger 0 at a frame; returns the pixels it lands on.
    Vec2 Queue(long frame, const char* type, Vec2 at01) {
        // An x of 0.123456 is written as 0.12346. The pixels returned come from the rounded value,
        // narrowed to float just as BeforeFrame does on reading the line, so plans built on them
        // match the touch that is posted.
        double x = Decimals5(at01.x), y = Decimals5(at01.y);
        due[frame].push_back({{"frame", frame}, {"type", type}, {"id", 0}, {"x", x}, {"y", y}});
        return Pixels(Vec2(static_cast<float>(x), static_cast<float>(y)));
    }

    engine::Object* Picked(Vec2 px) const {
        engine::RaycastHit hit;
        engine::Ray ray = engine::Camera::main()->ScreenPointToRay(px);
        return eng.physics().Raycast(ray, engine::PhysicsWorld::kUnlimited, engine::Layers::kDefaultRaycast, hit) ? hit.gameObject : nullptr;
    }

    // Points of the screen where a press picks the piece: over its pivot, then round it on the ground.
    std::vector<Vec2> PressPoints(Interactable& p, bool pivotFirst) const {
        // Tests up to 41 points: the pivot and five rings of eight. Points come back in the order
        // tried, so the caller's first choice is at the front, and an empty result means the piece
        // can't be pressed.
        engine::Camera& cam = *engine::Camera::main();
        Vec3 pivot = p.transform().position();
        std::vector<Vec3> world;
        if (pivotFirst) world.push_back(pivot);
        for (float r : {0.3f, 0.6f, 0.9f, 1.2f, 1.6f})
            for (int k = 0; k < 8; ++k) {
                // An eighth of a turn in radians, so k = 2 lies straight along +x from the pivot.
                float a = static_cast<float>(k) * 0.785398f;
                world.push_back(pivot + Vec3(r * std::sin(a), 0, r * std::cos(a)));
            }
        if (!pivotFirst) world.push_back(pivot);
        std::vector<Vec2> out;
        for (Vec3 w : world) {
            Vec3 s = cam.WorldToScreenPoint(w);
            // Not in front of the camera, so the projected x and y are of no use.
            if (s.z <= 0) continue;
            Vec2 at01 = Rounded01(At01(Vec2(s.x, s.y)));
            Vec2 px = Pixels(at01);
            // The rounded point is tested, since rounding may shift it off the piece. A clickable
            // UI element at the point also rules it out.
            if (Inside(at01) && Picked(px) == &p.gameObject() && !eng.ui().ClickableAt(px)) out.push_back(at01);
        }
        return out;
    }

    // Why a piece takes no press: where its pivot is on the screen.
    std::string NoPress(Interactable& p) const {
        Vec3 s = engine::Camera::main()->WorldToScreenPoint(p.transform().position());
        Vec2 at = At01(Vec2(s.x, s.y));
        // snprintf cuts a long object name to fit, so the message may end early but stays
        // terminated.
        char buf[200];
        std::snprintf(buf, sizeof buf, "no point of %s on the screen takes a press (its pivot is at (%.2f, %.2f) of the screen%s)",
                      p.gameObject().name().c_str(), static_cast<double>(at.x), static_cast<double>(at.y), s.z <= 0 ? ", behind the camera" : "");
        return buf;
    }

    // Queues moves from one screen point to the next, a finger's step at a time; returns the next free frame.
    long QueuePath(long frame, const std::vector<Vec2>& points01) {
        // One move per frame: three points from frame 50 fill 50 to 52, and 53 is returned.
        for (Vec2 at : points01) Queue(frame++, "move", at);
        return frame;
    }

    // From frame 60 this queues moves in 60 to 63 and the release in 64. waitUntil takes the
    // release frame, so the result isn't read before the finger has lifted.
    void QueueRelease(long frame, Vec2 at01) {
        for (long k = 0; k < kHoldFrames; ++k) Queue(frame + k, "move", at01);
        Queue(frame + kHoldFrames, "release", at01);
        waitUntil = frame + kHoldFrames;
        phase = Phase::Dragging;
    }

    // Finds by bisection how far along the segment's screen direction the finger must go, using
    // the slider's own clamp to predict where the piece will end. Press points are tried in turn
    // until one has its end point on the screen.
    void PlanSlider(long frame, MovementOnLine& slider, float target) {
        engine::Camera& cam = *engine::Camera::main();
        Vec3 a(0), b(0);
        // The same a and b serve the stored fractions and RecordReached, so 0 means the same end
        // throughout.
        SliderSegment(slider, a, b);
        Vec3 sa = cam.WorldToScreenPoint(a), sb = cam.WorldToScreenPoint(b);
        Vec2 along = Vec2(sb.x - sa.x, sb.y - sa.y);
        // A segment seen end on, or under a pixel long, gives no direction to drag in.
        if (sa.z <= 0 || sb.z <= 0 || glm::length(along) < 1) return Fail(slider.gameObject().name() + ": its segment has no length on the screen");
        along = glm::normalize(along);
        Vec3 pos = slider.transform().position();
        float depth = cam.WorldToScreenPoint(pos).z;
        // Four screen diagonals each way, so the search starts with room on both sides of the
        // press.
        float reach = 4 * glm::length(screen());
        std::vector<Vec2> presses = PressPoints(slider, true);
        if (presses.empty()) return Fail(NoPress(slider));
        for (Vec2 press01 : presses) {
            // The drag keeps the grab offset at the press depth and clamps onto the segment (the piece's own
            // rule), so the fraction grows steadily along the segment's direction on the screen.
            Vec2 press = Pixels(press01);
            // The gap between the pivot and the pressed point, added back to every predicted
            // pointer position below.
            Vec3 grab = pos - cam.ScreenToWorldPoint(Vec3(press, depth));
            // The fraction the piece would reach with the finger s pixels from the press; s may be
            // negative.
            auto fractionAt = [&](float s) {
                Vec2 p = press + along * s;
                return FractionAlong(slider.ClampToLine(cam.ScreenToWorldPoint(Vec3(p, depth)) + grab), a, b);
            };
            // No fraction is below 0, so a goal of exactly 0 would push the search all the way to
            // -reach. Staying 0.001 inside puts the crossing near the end itself.
            float goal = std::clamp(target, 0.001f, 0.999f);
            float lo = -reach, hi = reach;
            // lo keeps a fraction below the goal and hi one at or above it. Sixty halvings bring
            // the two as close as a float can tell apart.
            for (int k = 0; k < 60; ++k) {
                float mid = 0.5f * (lo + hi);
                (fractionAt(mid) < goal ? lo : hi) = mid;
            }
            float s = 0.5f * (lo + hi);
            // An end is reached by going a little past it, where the clamp holds the piece on it.
            if (target <= 0.0f) s -= 8;
            if (target >= 1.0f) s += 8;
            Vec2 end01 = Rounded01(At01(press + along * s));
            // A target between the ends needs this exact point, so another press is tried. For an
            // end, the 8 extra pixels are dropped first: the goal of 0.001 or 0.999 is still
            // within kSliderTolerance.
            if (!Inside(end01)) {
                if (target > 0.0f && target < 1.0f) continue;
                end01 = Rounded01(At01(press + along * (0.5f * (lo + hi))));
                if (!Inside(end01)) continue;
            }
            Vec2 end = Pixels(end01);
            // At least one step, because path.back() below needs an element even when the finger
            // hardly moves.
            int steps = std::max(1, static_cast<int>(std::ceil(glm::length(end - press) / kStepPixels)));
            std::vector<Vec2> path;
            for (int k = 1; k <= steps; ++k) path.push_back(At01(press + (end - press) * (static_cast<float>(k) / static_cast<float>(steps))));
            // The interpolated last point isn't rounded, so the checked one replaces it.
            path.back() = end01;
            // The press goes out in this frame and the moves start in the next.
            pressedAt = Queue(frame, "press", press01);
            QueueRelease(QueuePath(frame + 1, path), end01);
            return;
        }
        Fail("cannot drag " + slider.gameObject().name() + " to its target by touch: the finger would leave the screen");
    }

    // The frame after the press: the grab angle is known, so the arc round the pivot can be laid out.
    void PlanRotator(long frame, RotateableOnAxis& rotator, float target) {
        // Lays an arc on the ground from the pressed point to the yaw that gives the target, and
        // takes the first combination of direction and radius that stays on the screen.
        engine::Camera& cam = *engine::Camera::main();
        Vec3 pivot = rotator.transform().position();
        // Stays at the pivot when the ray misses the ground, which makes r0 zero and leads to the
        // fallback for from.
        Vec3 hit0 = pivot;
        float enter = 0;
        engine::Ray ray = cam.ScreenPointToRay(pressedAt);
        if (GameManager::GroundPlane.Raycast(ray, enter)) hit0 = ray.GetPoint(enter);
        Vec3 off = Vec3(hit0.x - pivot.x, 0, hit0.z - pivot.z);
        float r0 = glm::length(off);
        // The piece takes the yaw of the pointer's direction from its pivot plus the grab angle.
        float from = r0 > 0.05f ? YawOf(off) : rotator.transform().eulerAngles().y - rotator.angle;
        // The piece's yaw is the pointer's yaw plus rotator.angle. With an angle of 30, a target
        // of 120 and the pointer at 10, the pointer must reach 90, a turn of 80.
        float to = target - rotator.angle;
        float turn = WrapDegrees(to - from);
        auto onGround = [&](float yaw, float r) {
            float a = yaw / 57.29578f;
            Vec3 p = pivot + Vec3(r * std::sin(a), 0, r * std::cos(a));
            // Drops a ray from high above because the ground plane need not be at the pivot's
            // height. If it misses, the point stays at the pivot's height.
            engine::Ray down{Vec3(p.x, p.y + 1000, p.z), Vec3(0, -1, 0)};
            float e = 0;
            if (GameManager::GroundPlane.Raycast(down, e)) p = down.GetPoint(e);
            return p;
        };
        // The short way round first, then the long one: a turn of 80 is followed by -280. Each way
        // tries six radii, starting no nearer the pivot than the finger already is.
        for (float way : {turn, turn > 0 ? turn - 360 : turn + 360})
            for (float r : {std::max(r0, 1.2f), 1.6f, 1.2f, 0.9f, 0.6f, 0.4f}) {
                int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(way) / kStepDegrees)));
                std::vector<Vec2> path;
                bool ok = true;
                // The first pass measures the longest step in pixels, and the second lays the arc
                // again with the raised count. If 18 steps had a longest one of 24 pixels, the
                // second pass uses 36.
                for (int pass = 0; pass < 2 && ok; ++pass) {
                    path.clear();
                    float longest = 0;
                    Vec2 last = pressedAt;
                    for (int k = 1; k <= steps && ok; ++k) {
                        float t = static_cast<float>(k) / static_cast<float>(steps);
                        // The radius changes along with the yaw, so the finger leaves the pressed
                        // point gradually instead of jumping to the new circle.
                        Vec3 s = cam.WorldToScreenPoint(onGround(from + way * t, r0 + (r - r0) * t));
                        Vec2 at01 = Rounded01(At01(Vec2(s.x, s.y)));
                        // One point off the screen or behind the camera rejects the whole arc, not
                        // just its end.
                        ok = s.z > 0 && Inside(at01);
                        longest = std::max(longest, glm::length(Vec2(s.x, s.y) - last));
                        last = Vec2(s.x, s.y);
                        path.push_back(at01);
                    }
                    // The factor is at least 1, so the count can't fall below what kStepDegrees
                    // asked for.
                    steps = static_cast<int>(std::ceil(static_cast<float>(steps) * std::max(1.0f, longest / kStepPixels)));
                }
                if (!ok) continue;
                // The press went out in the frame before, so the moves may start in this one.
                QueueRelease(QueuePath(frame, path), path.back());
                return;
            }
        Fail("cannot turn " + rotator.gameObject().name() + " to its target by touch: the finger would leave the screen");
    }

    // A press on the play area that fires: nearest the bottom middle, where a thumb rests.
    void PlanFire(long frame) {
        // Rows run upward from 0.80 to 0.20. Repeated subtraction in float drifts a little, so the
        // bound sits just under 0.20 to keep the last row in.
        for (float y = 0.80f; y >= 0.199f; y -= 0.05f)
            for (float x : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f}) {
                Vec2 at01 = Rounded01(Vec2(x, y));
                Vec2 px = Pixels(at01);
                engine::Object* picked = Picked(px);
                // A press here would take hold of a piece instead of firing.
                if (picked && picked->GetComponent<Interactable>()) continue;
                if (eng.ui().ClickableAt(px) || !Managers::Fire->PressFires(px)) continue;
                Queue(frame, "press", at01);
                // No release is queued here: the finger stays down until the trace handler sees
                // the decision.
                plan.fireFrame = frame;
                pressedAt = px;
                phase = Phase::Firing;
                return;
            }
        Fail("no press on the play area fires");
    }

    // Must run once for each piece, in order, since plan.reached is later matched to plan.target
    // by index.
    void RecordReached() {
        Interactable* p = pieces[piece];
        if (auto* slider = dynamic_cast<MovementOnLine*>(p)) {
            Vec3 a(0), b(0);
            SliderSegment(*slider, a, b);
            plan.reached.push_back(FractionAlong(slider->transform().position(), a, b));
        } else {
            float yaw = p->transform().eulerAngles().y;
            // A piece resting just under 0 reads as nearly 360, so 359.8 is recorded as -0.2.
            plan.reached.push_back(yaw > 359.5f ? yaw - 360 : yaw);
        }
    }

    // Called once per frame before the engine runs it. Planning comes first and posting second, so
    // a touch planned for this frame still goes out in it.
    void BeforeFrame(long frame) {
        switch (phase) {
        case Phase::Settle:
            // Needs the level loaded, a minimum wait since then, and a camera at rest; a camera
            // that was still before the load doesn't skip the wait.
            if (plan.loadedFrame >= 0 && frame - plan.loadedFrame >= kSettleFrames && frame - stillSince >= kStillFrames) {
                plan.firstTouchFrame = frame;
                phase = pieces.empty() ? Phase::Fire : Phase::NextPiece;
                // Runs the new phase at once, so that firstTouchFrame is the frame of the first
                // press. The call goes one level deep, as neither phase it can enter calls back.
                BeforeFrame(frame);
                return;
            }
            if (plan.loadedFrame >= 0 && frame - plan.loadedFrame > kMostSettleFrames) return Fail("the camera did not come to rest within 5 s of the load");
            break;
        case Phase::NextPiece:
            if (auto* slider = dynamic_cast<MovementOnLine*>(pieces[piece])) {
                PlanSlider(frame, *slider, plan.target[piece]);
            } else {
                // The pivot comes last for a rotator, because a press right on it gives no
                // direction to turn from.
                std::vector<Vec2> presses = PressPoints(*pieces[piece], false);
                if (presses.empty()) return Fail(NoPress(*pieces[piece]));
                pressedAt = Queue(frame, "press", presses.front());
                phase = Phase::RotatorPressed;
            }
            break;
        case Phase::RotatorPressed:
            // The cast holds because the load handler admits only sliders and rotators, and
            // NextPiece sends sliders another way.
            PlanRotator(frame, *static_cast<RotateableOnAxis*>(pieces[piece]), plan.target[piece]);
            break;
        case Phase::Dragging:
            // Strictly later than the release frame, so the engine has already processed the
            // release when the position is read.
            if (frame > waitUntil) {
                RecordReached();
                waitUntil = frame + kGapFrames;
                phase = Phase::Gap;
            }
            break;
        case Phase::Gap:
            if (frame >= waitUntil) {
                phase = ++piece < pieces.size() ? Phase::NextPiece : Phase::Fire;
                BeforeFrame(frame);
                return;
            }
            break;
        case Phase::Fire: PlanFire(frame); break;
        // Firing and Decided plan nothing but still reach the lookup below, which sends the
        // release queued at the decision.
        default: break;
        }
        auto it = due.find(frame);
        if (it == due.end()) return;
        for (const json& line : it->second) {
            std::string type = line["type"];
            Vec2 px = Pixels(Vec2(line["x"].get<float>(), line["y"].get<float>()));
            engine::InputEventType kind = type == "press"  ? engine::InputEventType::TouchDown
                                          : type == "move" ? engine::InputEventType::TouchMove
                                                           : engine::InputEventType::TouchUp;
            eng.input().Post(engine::InputEvent::Touch(kind, 0, px));
            // Recorded as it is posted, so the script holds the touches that were played, in
            // order, and none left in the queue.
            plan.lines.push_back(line);
        }
        due.erase(it);
    }

    void AfterFrame(long frame) {
        if (engine::Camera* cam = engine::Camera::main()) {
            Vec3 p = cam->transform().position();
            engine::Quat q = cam->transform().rotation();
            // A quaternion and its negative are the same rotation, hence the absolute value of the
            // dot product.
            bool moved = glm::length(p - cameraPos) > 1e-5f || std::fabs(glm::dot(q, cameraRot)) < 1 - 1e-7f;
            if (!haveCameraPose || moved)
                stillSince = frame;
            haveCameraPose = true;
            cameraPos = p;
            cameraRot = q;
        }
        // Strictly greater, so peakFrame is the first frame that reached the peak.
        if (plan.loadedFrame >= 0 && Managers::Fire && Managers::Fire->currentBulletsOnGround() > plan.peakInPlay) {
            plan.peakInPlay = Managers::Fire->currentBulletsOnGround();
            plan.peakFrame = frame;
        }
    }
};

}  // namespace

TouchPlan PlanTouches(const TouchOptions& options, int number, const json& solutions) {
    TouchPlan plan;
    plan.number = number;
    // Declared outside the try block, so the engine is gone before its data folder is removed.
    ScratchDir data("swarmshot-touch-");
    engine::EngineConfig config;
    config.contentRoot = options.contentRoot;
    config.dataDir = data.path;
    config.headless = true;
    config.screenWidth = options.width;
    config.screenHeight = options.height;
    // A fixed seed, set before the engine exists, starts each run from the same random state.
    engine::Random::Seed(0);
    float loadedAt = -1;
    bool stop = false;
    try {
        engine::Engine eng(config);
        // The path rule picks the level from the counter, as a player who won number - 1 levels sees it.
        eng.prefs().SetInt(PrefsKeys::LevelCount, number - 1);
        Planner planner(eng, plan);
        long frame = 0;
        // Declared after planner and frame, which the handler captures by reference, so the trace
        // is unhooked before they go.
        TraceSinkScope sink([&](const json& e) {
            std::string name = e.value("event", "");
            if (name == "level_loaded") {
                // Only the first load belongs to this plan; a second one ends the run.
                if (loadedAt >= 0) {
                    stop = true;
                    return;
                }
                if (e.value("number", 0) != number) {
                    plan.error = "the game loaded level " + std::to_string(e.value("number", 0)) + ", not " + std::to_string(number);
                    stop = true;
                    return;
                }
                loadedAt = eng.time().time;
                plan.loadedFrame = frame;
                engine::Object* root = nullptr;
                for (engine::Transform* t : eng.scene().rootTransforms()) {
                    std::vector<Level*> ls;
                    t->gameObject().GetComponentsInChildren<Level>(ls);
                    // Levels already marked destroyed are passed over; of several live ones, the
                    // last found is used.
                    for (Level* l : ls)
                        if (!l->gameObject().destroyed()) root = &l->gameObject();
                }
                if (!root) {
                    plan.error = "no level object";
                    stop = true;
                    return;
                }
                std::vector<Interactable*> drag;
                root->GetComponentsInChildren<Interactable>(drag);
                for (Interactable* p : drag) {
                    Piece piece;
                    piece.object = PathBelow(&p->transform(), &root->transform);
                    // Other kinds of Interactable are left out of both lists, so an index means
                    // the same piece in each.
                    if (dynamic_cast<MovementOnLine*>(p)) piece.kind = PieceKind::Slider;
                    else if (dynamic_cast<RotateableOnAxis*>(p)) piece.kind = PieceKind::Rotator;
                    else continue;
                    plan.pieces.push_back(piece);
                    planner.pieces.push_back(p);
                }
                std::string why;
                // Clearing the planner's list sends Settle straight to Fire. plan.pieces stays
                // filled, while target and reached stay empty.
                if (options.fireOnly) planner.pieces.clear();
                else if (auto s = StoredSetting(solutions, number, plan.pieces, why)) plan.target = *s;
                else {
                    plan.error = why;
                    stop = true;
                }
            } else if (name == "shot") {
                ++plan.result.shots;
            } else if (name == "decision" && !plan.result.decided) {
                plan.result.decided = true;
                plan.result.win = e.value("win", false);
                plan.result.arrivals = e.value("count", 0);
                plan.result.health = e.value("health", 0);
                plan.result.time = eng.time().time - loadedAt;
                plan.decisionFrame = frame;
                // BeforeFrame has already run for this frame, so the next one is the earliest the
                // finger can lift.
                if (planner.phase == Phase::Firing) planner.Queue(frame + 1, "release", planner.At01(planner.pressedAt));
                planner.phase = Phase::Decided;
            } else if (name == "panel" && plan.result.decided) {
                stop = true;  // where `--until-end` stops
            }
        });

        // Loaded only after the handler is in place, so that the level_loaded event can't be
        // missed.
        eng.LoadScene(0);
        const float dt = engine::Time::kHeadlessFrameTime;
        // A cap on the whole run, with 20 s on top of the limit for what comes before the load and
        // after the decision: a limit of 60 allows 80 s of frames.
        const long maxFrames = static_cast<long>((options.limit + 20.0f) / dt);
        for (; frame < maxFrames && !stop && planner.phase != Phase::Done; ++frame) {
            planner.BeforeFrame(frame);
            // After a failure there is nothing left to play, so the engine frame is skipped too.
            if (planner.phase == Phase::Done) break;
            eng.Frame(dt);
            planner.AfterFrame(frame);
            // The limit runs from the load, so settling and dragging use it up as well as firing.
            if (loadedAt >= 0 && !plan.result.decided && eng.time().time - loadedAt >= options.limit) {
                plan.result.time = eng.time().time - loadedAt;
                // An error already noted says more than the timeout, so it is kept.
                if (plan.error.empty()) plan.error = "not decided within the limit";
                break;
            }
        }
        if (loadedAt < 0 && plan.error.empty()) plan.error = "the level was never loaded";
    } catch (const engine::ContentError& e) {
        plan.error = std::string("content error: ") + e.what();
    } catch (const std::exception& e) {
        plan.error = std::string("error: ") + e.what();
    }
    if (plan.error.empty()) {
        // Stops at the shorter list, so a run that only fires has nothing to compare.
        for (size_t k = 0; k < plan.reached.size() && k < plan.target.size(); ++k) {
            bool slider = plan.pieces[k].kind == PieceKind::Slider;
            // Degrees are compared round the circle: 179.8 against -180 differs by 359.8, which
            // wraps to a miss of 0.2.
            float miss = slider ? std::fabs(plan.reached[k] - plan.target[k]) : std::fabs(WrapDegrees(plan.reached[k] - plan.target[k]));
            if (miss > (slider ? kSliderTolerance : kRotatorTolerance)) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "%s ended at %.3f, not at its target %.3f", plan.pieces[k].object.c_str(),
                              static_cast<double>(plan.reached[k]), static_cast<double>(plan.target[k]));
                plan.error = buf;
            }
        }
    }
    // The script must read back as the game reads it.
    std::string why;
    // Parsed even after a failure, but an earlier error keeps its place.
    if (!InputScript::Parse(ScriptText(plan), "plan", why) && plan.error.empty()) plan.error = "the script does not parse: " + why;
    return plan;
}

// One JSON object per line, in the order played; a plan without touches gives an empty string.
std::string ScriptText(const TouchPlan& plan) {
    std::string out;
    for (const json& line : plan.lines) out += line.dump() + "\n";
    return out;
}

// One line of key=value pairs. A lost level still says touch=ok, as that tells only whether the
// touches worked. loaded, touched, fire, peak and decision are frame numbers, and the setting
// shows what the pieces reached, not their targets.
std::string PlanSummary(const TouchPlan& plan) {
    std::string out = "level=" + std::to_string(plan.number);
    if (!plan.error.empty()) return out + " touch=fail why=\"" + plan.error + "\"";
    out += std::string(" touch=ok result=") + (plan.result.win ? "win" : "lose") + " arrivals=" + std::to_string(plan.result.arrivals) +
           " loaded=" + std::to_string(plan.loadedFrame) + " touched=" + std::to_string(plan.firstTouchFrame) +
           " fire=" + std::to_string(plan.fireFrame) + " peak=" + std::to_string(plan.peakFrame) + " in_play=" + std::to_string(plan.peakInPlay) +
           " decision=" + std::to_string(plan.decisionFrame) + " setting=\"" + SettingText(plan.pieces, plan.reached) + "\"";
    return out;
}

}  // namespace levels

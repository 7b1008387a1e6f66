#include "game/presentation/LevelFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"
#include "game/firing/Gun.h"
#include "game/level/Level.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/level/LevelManager.h"
#include "game/shell/Managers.h"

SWARM_REGISTER_TYPE(LevelFraming);

using engine::Vec3;

engine::Vec3 LevelFraming::FitPosition(const std::vector<Vec3>& points, engine::Quat rotation, float fieldOfView, float aspect,
                                       const FramingMargins& m, Vec3 from) {
    if (points.empty()) return from;
    const Vec3 r = rotation * Vec3(1, 0, 0), u = rotation * Vec3(0, 1, 0), f = rotation * Vec3(0, 0, 1);
    const float ty = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Slopes (screen offset over depth) of the usable screen's edges.
    const float kx = (1 - 2 * m.sides) * ty * aspect;
    const float kt = (1 - 2 * m.top) * ty;
    const float kb = (1 - 2 * m.bottom) * ty;
    // With the camera at X r + Y u + Z f, a point p inside the right edge needs X - kx Z >= p.r - kx p.f,
    // and likewise for the other three edges: four lower bounds, each met with equality when tight.
    float right = -1e30f, left = -1e30f, top = -1e30f, bottom = -1e30f;
    for (Vec3 p : points) {
        const float x = glm::dot(p, r), y = glm::dot(p, u), z = glm::dot(p, f);
        right = std::max(right, x - kx * z);
        left = std::max(left, -x - kx * z);
        top = std::max(top, y - kt * z);
        bottom = std::max(bottom, -y - kb * z);
    }
    const float zWide = -(right + left) / (2 * kx);
    const float zTall = -(top + bottom) / (kt + kb);
    const float z = std::min(zWide, zTall);  // the farther back of the two fits both
    const float x = (right - left) * 0.5f;
    // Between its lowest and highest allowed value Y leaves the slack of the looser axis; take the middle.
    const float yLow = top + kt * z, yHigh = -bottom - kb * z;
    const float y = (yLow + yHigh) * 0.5f;
    return r * x + u * y + f * z;
}

namespace {

// The eight corners of a mesh's bounds in the world.
void AddCorners(engine::MeshRenderer& renderer, std::vector<Vec3>& out) {
    const engine::MeshData* mesh = renderer.Resolve();
    if (!mesh || mesh->positions.empty()) return;
    Vec3 lo(1e30f), hi(-1e30f);
    for (Vec3 p : mesh->positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const engine::Mat4 model = renderer.ModelMatrix();
    for (int k = 0; k < 8; ++k) {
        Vec3 c((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
        out.push_back(Vec3(model * engine::Vec4(c, 1)));
    }
}

}  // namespace

std::vector<Vec3> LevelFraming::LevelPoints(engine::Object& levelRoot) {
    std::vector<engine::MeshRenderer*> renderers;
    levelRoot.GetComponentsInChildren<engine::MeshRenderer>(renderers);
    std::vector<Vec3> points, corners;
    for (engine::MeshRenderer* renderer : renderers) {
        if (!renderer->enabled()) continue;
        corners.clear();
        AddCorners(*renderer, corners);
        // The nearest draggable piece above the mesh says where else the mesh can go.
        const MovementOnLine* slider = nullptr;
        const RotateableOnAxis* rotator = nullptr;
        for (engine::Transform* t = &renderer->transform(); t && !slider && !rotator; t = t->parent()) {
            slider = t->gameObject().GetComponent<MovementOnLine>();
            rotator = t->gameObject().GetComponent<RotateableOnAxis>();
            if (t == &levelRoot.transform) break;
        }
        if (slider && slider->startPoint() && slider->endPoint()) {
            const Vec3 at = slider->transform().position();
            for (Vec3 c : corners)
                for (const engine::Transform* end : {slider->startPoint(), slider->endPoint()})
                    points.push_back(c + end->position() - at);
        } else if (rotator) {
            const Vec3 pivot = rotator->transform().position();
            for (Vec3 c : corners) {
                const Vec3 d = c - pivot;
                const float radius = std::sqrt(d.x * d.x + d.z * d.z);
                for (int k = 0; k < 16; ++k) {
                    const float a = static_cast<float>(k) * (2 * 3.14159265f / 16);
                    // A circle through the polygon's corners would cut inside it; pass outside the circle.
                    const float outside = radius / std::cos(3.14159265f / 16);
                    points.push_back(pivot + Vec3(std::cos(a) * outside, d.y, std::sin(a) * outside));
                }
            }
        }
        points.insert(points.end(), corners.begin(), corners.end());
    }
    // Labels in the world (the end target's health, the gun's shots, a gate's factor) are seen too, so
    // none stands in the HUD's band. A label may turn to face the camera, so it counts as the upright box
    // its rectangle stays inside however it turns and tips: as wide as the rectangle both ways across.
    std::vector<engine::Canvas*> canvases;
    levelRoot.GetComponentsInChildren<engine::Canvas>(canvases);
    for (engine::Canvas* canvas : canvases) {
        if (!canvas->enabled() || canvas->renderMode != engine::CanvasMode::WorldSpace) continue;
        const Vec3 centre = canvas->transform().position(), scale = canvas->transform().lossyScale();
        const float across = canvas->size.x * 0.5f * std::max(std::abs(scale.x), std::abs(scale.z));
        const float up = canvas->size.y * 0.5f * std::abs(scale.y);
        for (int k = 0; k < 8; ++k)
            points.push_back(centre + Vec3((k & 1) ? across : -across, (k & 2) ? up : -up, (k & 4) ? across : -across));
    }
    return points;
}

float LevelFraming::TrackYaw(Vec3 gun, Vec3 goal) {
    const Vec3 d = goal - gun;
    if (d.x * d.x + d.z * d.z < 1e-6f) return 0;
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    // Square to the level's slabs, which run along the world's axes: a slanted view reads worse.
    const float snapped = std::round(yaw / 90.0f) * 90.0f;
    return snapped < 0 ? snapped + 360.0f : snapped;
}

void LevelFraming::OnCreate() { _authoredAngles = transform().eulerAngles(); }

void LevelFraming::Frame(Level& level) {
    engine::Camera* cam = gameObject().GetComponent<engine::Camera>();
    if (!cam) return;
    engine::Transform& t = transform();
    const FramingMargins margins{_topMargin, _bottomMargin, _sideMargin};
    const std::vector<Vec3> points = LevelPoints(level.gameObject());
    if (!level.mainGun() || !level.bulletDestination()) {
        t.SetPosition(FitPosition(points, t.rotation(), cam->fieldOfView, cam->aspect(), margins, t.position()));
    } else {
        // Behind the gun, looking down the track: the gun at the bottom of the screen, the goal at the
        // top. Of the four square turns that keep the goal above the gun, the one towards the goal wins
        // unless another shows the level clearly larger (a track that turns a corner).
        const Vec3 gun = level.mainGun()->transform().position(), goal = level.bulletDestination()->transform().position();
        Vec3 centre(0);
        for (Vec3 p : points) centre += p;
        centre /= static_cast<float>(std::max<size_t>(points.size(), 1));
        const float towardsGoal = TrackYaw(gun, goal);
        float bestYaw = towardsGoal, bestDistance = 1e30f;
        Vec3 bestPosition = t.position();
        for (int k = 0; k < 4; ++k) {
            const float yaw = std::fmod(towardsGoal + 90.0f * static_cast<float>(k), 360.0f);
            const engine::Quat rotation = engine::EulerToQuat(Vec3(_authoredAngles.x, yaw, _authoredAngles.z));
            const Vec3 at = FitPosition(points, rotation, cam->fieldOfView, cam->aspect(), margins, t.position());
            // Screen height of a point: its view-space height over its depth.
            const Vec3 up = rotation * Vec3(0, 1, 0), forward = rotation * Vec3(0, 0, 1);
            auto height = [&](Vec3 p) { return glm::dot(p - at, up) / std::max(glm::dot(p - at, forward), 1e-3f); };
            if (k > 0 && height(goal) <= height(gun)) continue;
            const float distance = glm::length(centre - at) * (k == 0 ? 0.8f : 1.0f);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestYaw = yaw;
                bestPosition = at;
            }
        }
        t.SetEulerAngles(Vec3(_authoredAngles.x, bestYaw, _authoredAngles.z));
        t.SetPosition(bestPosition);
    }
    _framed = level.Weak<Level>();
    _framedAspect = cam->aspect();
}

void LevelFraming::FrameIfDue() {
    Level* level = Managers::Levels ? Managers::Levels->currentSubLevel() : nullptr;
    if (!level || level->gameObject().destroyed()) return;
    engine::Camera* cam = gameObject().GetComponent<engine::Camera>();
    if (!cam) return;
    if (_framed.Get() == level && cam->aspect() == _framedAspect) return;
    Frame(*level);
}

#pragma once
// A perspective camera on its object's world pose (scale ignored). The view looks along the object's +Z
// with +X to the right of the screen and +Y up (a left-handed view).
//
// Screen points are (x pixels, y pixels, depth): pixels from the bottom-left corner of the screen, y up,
// over the screen size of EngineConfig (540x960 headless); depth in world units in front of the camera,
// measured along its forward axis (not the distance to the eye).
//
// Clip space, for a GL renderer: projectionMatrix() * viewMatrix() gives GL clip coordinates with
// w = depth. After the divide x and y run -1..1 from the screen's left/bottom to its right/top and z
// runs -1 at the near plane to +1 at the far plane (glDepthRange's default). A viewport over the whole
// screen maps them straight onto engine pixels, with no flip. The projection does not mirror, so a
// triangle wound counter-clockwise as the viewer sees it stays counter-clockwise in clip space.
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
public:
    /// Vertical field of view, degrees.
    float fieldOfView = 60;
    /// Distances of the near and far clip planes, world units.
    float nearPlane = 0.3f;
    float farPlane = 1000;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("fieldOfView", &Camera::fieldOfView);
        t.Field("nearPlane", &Camera::nearPlane);
        t.Field("farPlane", &Camera::farPlane);
    }

    /// The first camera (in creation order) that is enabled, on an active object, in the running
    /// engine's scene; null when there is none. Looked up anew at each call, so never cache it past a
    /// frame when cameras can come and go.
    static Camera* main();

    ~Camera() override;
    void OnCreate() override;

    /// Screen size in pixels, from the running engine's configuration.
    Vec2 screenSize() const;
    /// Width over height of the screen.
    float aspect() const;

    /// World to view space: the camera at the origin looking along +Z, +X right, +Y up.
    Mat4 viewMatrix() const;
    /// View to GL clip space (see the header comment).
    Mat4 projectionMatrix() const;

    /// The ray from the near plane through a screen point (pixels); its direction is unit length.
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    /// The same; the depth of the point is not used.
    Ray ScreenPointToRay(Vec3 screenPoint) const { return ScreenPointToRay(Vec2(screenPoint)); }
    /// (x pixels, y pixels, depth). Points behind the camera get a negative depth and mirrored pixels;
    /// points at depth 0 have no screen position.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The world point at (x pixels, y pixels) and the given depth in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

private:
    // Half the view's extent at depth 1: (tan(fov/2) * aspect, tan(fov/2)).
    Vec2 HalfExtentAtUnitDepth() const;
    static std::vector<Camera*>& Created();
    bool _listed = false;
};

}  // namespace engine

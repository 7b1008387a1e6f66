// What a player sees of the projectiles, drawn by the GL renderer offscreen from the game's own camera:
// the faces of a stream fired in level 1 (the camera looks down the track from behind, so eyes on the
// front of the body would never show), and the darker edge that keeps two touching bodies apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/firing/Gun.h"
#include "game/projectile/Projectile.h"
#include "tests/game/support/DrawnGame.h"

namespace {

using test::DrawnGame;

// A projectile's look on the picture: its centre in pixels from the top left and its radius in pixels.
struct Disc {
    engine::Vec2 centre{0};
    float radius = 0;
};
Disc OnScreen(const DrawnGame& d, Projectile& p) {
    engine::Camera& cam = *engine::Camera::main();
    engine::Transform& look = p.gameObject().FindChild("Character")->transform;
    const float bodyRadius = 0.25f * look.lossyScale().x;
    engine::Vec3 c = cam.WorldToScreenPoint(look.position());
    engine::Vec3 side = cam.WorldToScreenPoint(look.position() + cam.transform().right() * bodyRadius);
    return {{c.x, static_cast<float>(d.height) - c.y}, glm::length(engine::Vec2(side - c))};
}

std::vector<Projectile*> Live() {
    std::vector<Projectile*> out;
    for (engine::Transform* t : Managers::Prefabs->bulletParent()->children())
        if (!t->gameObject().destroyed()) out.push_back(t->gameObject().GetComponent<Projectile>());
    return out;
}

// The eyes' dark blue-grey, lit or not; never the warm yellow of the body or its darker edge.
bool EyeDark(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 100 && p[2] >= 0.8f * p[0]; }

// Share of the projectiles on the picture whose body disc holds a few dark eye pixels.
double ShareShowingFaces(const test::ContentEdits& edits, int* seen) {
    DrawnGame d(edits);
    d.g.Press();
    d.g.eng.Frames(180);  // a stream from the gun past the gate
    d.g.Release();
    DrawnGame::Pixels px = d.Read();
    engine::Vec3 gun = Managers::Fire->_mainGun->transform().position();
    int faces = 0, counted = 0;
    for (Projectile* p : Live()) {
        // The gun's dark barrel is no face: leave out the projectiles just out of it.
        if (glm::length(p->transform().position() - gun) < 2) continue;
        Disc disc = OnScreen(d, *p);
        if (disc.radius < 3 || disc.centre.x < disc.radius || disc.centre.y < disc.radius ||
            disc.centre.x > px.width - disc.radius || disc.centre.y > px.height - disc.radius)
            continue;
        int dark = 0;
        const int r = static_cast<int>(std::ceil(disc.radius));
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (glm::length(engine::Vec2(x, y)) < 0.85f * disc.radius &&
                    EyeDark(px.At(static_cast<int>(disc.centre.x) + x, static_cast<int>(disc.centre.y) + y)))
                    ++dark;
        ++counted;
        faces += dark >= 6 ? 1 : 0;
    }
    *seen = counted;
    return counted ? static_cast<double>(faces) / counted : 0;
}

}  // namespace

TEST(ProjectileLook, TheStreamShowsItsFacesToTheCamera) {
    int seen = 0;
    double shipped = ShareShowingFaces({}, &seen);
    EXPECT_GE(seen, 10) << "a stream on the picture";
    EXPECT_GE(shipped, 0.8) << "of " << seen << " projectiles on the picture";

    // The same look with its eyes on the front of the body, where the camera never sees them: the measure
    // finds no faces, so it is the eyes' place that shows them.
    auto eyesInFront = [](nlohmann::json& t) {
        for (auto& eye : t["children"][0]["components"][3]["parts"]) {
            float x = eye["position"][0];
            eye["position"] = {x, 0.07, 0.2};
            eye.erase("rotation");
        }
    };
    double inFront = ShareShowingFaces({{"templates/Projectile.json", eyesInFront}}, &seen);
    EXPECT_GE(seen, 10);
    EXPECT_LE(inFront, 0.1);
}

// Two bodies side by side at rest in front of the camera, hopping out of step: the darkest point of the
// line between their centres, below the eyes, against the body's own brightness there (the median over
// a few frames of the hop).
float DarkestBetweenTouchingBodies(const test::ContentEdits& edits) {
    DrawnGame d(edits);
    engine::Transform& gun = Managers::Fire->_mainGun->transform();
    engine::Vec3 right = engine::Camera::main()->transform().right();
    engine::Object& spawn = d.g.eng.scene().CreateObject("Spawn");
    spawn.transform.SetPosition(gun.position() + gun.forward() * 2.5f + engine::Vec3(0, 0.6f, 0));
    spawn.transform.SetRotation(gun.rotation());
    Projectile* pair[2];
    for (int k = 0; k < 2; ++k) {
        pair[k] = Managers::Prefabs->SpawnProjectile(spawn.transform);
        pair[k]->_rb->SetUseGravity(false);
        pair[k]->transform().SetPosition(spawn.transform.position() + right * (k ? 0.25f : -0.25f));
    }
    d.g.eng.Frames(30);  // popped in and hopping
    std::vector<float> ratios;
    for (int frame = 0; frame < 9; ++frame) {
        d.g.eng.Frames(4);
        DrawnGame::Pixels px = d.Read();
        Disc a = OnScreen(d, *pair[0]), b = OnScreen(d, *pair[1]);
        EXPECT_GT(a.radius, 8) << "close enough to see the edge";
        engine::Vec2 down(0, 0.6f * a.radius);
        float body = px.Luminance(static_cast<int>(a.centre.x + down.x), static_cast<int>(a.centre.y + down.y));
        float darkest = 255;
        for (float t = 0.2f; t <= 0.8f; t += 0.01f) {
            engine::Vec2 q = a.centre + (b.centre - a.centre) * t + down;
            darkest = std::min(darkest, px.Luminance(static_cast<int>(q.x), static_cast<int>(q.y)));
        }
        ratios.push_back(darkest / body);
    }
    std::nth_element(ratios.begin(), ratios.begin() + 4, ratios.end());
    return ratios[4];
}

TEST(ProjectileLook, TouchingBodiesKeepADarkerEdgeBetweenThem) {
    float shipped = DarkestBetweenTouchingBodies({});
    auto noRim = [](nlohmann::json& t) { t["children"][0]["components"][3]["rim"] = 0; };
    float without = DarkestBetweenTouchingBodies({{"templates/Projectile.json", noRim}});
    EXPECT_LE(shipped, 0.45f) << "the edge between them is well darker than the bodies";
    EXPECT_LE(shipped, 0.7f * without) << "and darker than the light alone makes it";
}

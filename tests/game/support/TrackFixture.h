#pragma once
// The shipped game with a stretch of free space far from the level's track, where tests place the
// shipped piece templates and fire projectiles at them by hand. The projectiles come from the game's own
// template and managers; only gravity and turning under contact friction are switched off, so a flight
// keeps its height, speed and facing, and what a piece does to it is all that changes them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateParser.h"
#include "engine/physics/Rigidbody.h"
#include "game/firing/FireManager.h"
#include "game/firing/PrefabManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/Managers.h"
#include "tests/game/support/GameSession.h"

namespace test {

struct TrackFixture : ::testing::Test {
    GameSession g;
    /// Beyond the level's floor and its kill volume.
    static constexpr engine::Vec3 kOrigin{200, 0, 0};

    engine::Object& Place(const std::string& file, engine::Vec3 at, engine::Vec3 euler = engine::Vec3(0)) {
        return g.eng->resources().LoadTemplate(file)->Instantiate(g.eng.scene(), kOrigin + at, engine::EulerToQuat(euler));
    }
    /// An instance of a piece template with overrides, as a level file writes it:
    /// {"[Child/Path:]Type.field": value, ...}.
    engine::Object& PlaceWith(const std::string& file, engine::Vec3 at, const nlohmann::json& set) {
        nlohmann::json j{{"name", "Piece"}, {"template", file}, {"set", set}};
        auto t = std::make_shared<engine::Template>();
        engine::ParseTemplate(g.eng->resources(), "test-level.json", j, *t);
        _placed.push_back(t);
        return t->Instantiate(g.eng.scene(), kOrigin + at, engine::Quat(1, 0, 0, 0));
    }
    /// A projectile at kOrigin + at, facing dir, flying at speed (the forward speed when negative).
    Projectile& Fire(engine::Vec3 at, engine::Vec3 dir, float speed = -1) {
        engine::Object& spawn = g.eng.scene().CreateObject("Spawn");
        spawn.transform.SetPositionAndRotation(kOrigin + at, engine::LookRotation(dir));
        Projectile* p = Managers::Prefabs->SpawnProjectile(spawn.transform);
        spawn.Destroy();
        p->_rb->SetUseGravity(false);
        p->_rb->SetConstraints(engine::FreezeRotation);
        p->Launch();
        if (speed >= 0) p->SetVelocity(p->transform().forward() * speed);
        return *p;
    }
    float ForwardSpeed() const { return Managers::Fire->_forwardSpeed; }
    static engine::Animator& Anim(Projectile& p) { return *p._animController->_anim; }
    /// Runs frames until pred holds, at most maxFrames; returns whether it held.
    template <class Pred>
    bool Until(Pred pred, int maxFrames = 300) {
        return g.RunUntil(pred, maxFrames);
    }

private:
    std::vector<std::shared_ptr<engine::Template>> _placed;
};

}  // namespace test

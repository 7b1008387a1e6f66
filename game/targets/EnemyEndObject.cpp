/*
 * Keeps the health label in step with the arrivals and turns the final count into a win or a loss.
 * _initialHealth is not reduced here; what remains is worked out from the count passed in.
 */
#include "game/targets/EnemyEndObject.h"

#include <algorithm>
#include <string>

#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "game/level/GameManager.h"
#include "game/projectile/Projectile.h"
#include "game/shell/Extensions.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"

void EnemyEndObject::OnBeforeFirstFrame() {
    _healthtxt->text = std::to_string(_initialHealth);
    OnStarted();
}

void EnemyEndObject::OnTriggerProjectile(Projectile& projectile, int count) {
    projectile.PlayDestroyParticle();
    // Health 10 and count 7 show 3; count 12 gives -2, which shows as 0.
    int remaining = _initialHealth - count;
    _healthtxt->text = std::to_string(std::max(remaining, 0));
    if (remaining <= 0)
        if (engine::Transform* holder = _healthtxt->transform().parent()) Extensions::Hide(holder->gameObject());
}

void EnemyEndObject::OnDestroyAllProjectilesInGame(int count) {
    bool win = count >= _initialHealth;
    GameTrace::Event("decision", {{"win", win}, {"count", count}, {"health", _initialHealth}});
    if (!win) {
        // EndLevel comes before the hook in both branches.
        Managers::Game->EndLevel(false);
        OnLose();
    } else {
        Managers::Game->EndLevel(true);
        OnWin();
    }
}

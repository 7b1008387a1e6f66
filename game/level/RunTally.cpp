#include "game/level/RunTally.h"

#include <algorithm>
#include <string>

#include "game/firing/FireManager.h"
#include "game/shell/Managers.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/targets/EnemyEndObject.h"

SWARM_REGISTER_TYPE(RunTally);

void RunTally::OnEnabled() {
    // The card is also enabled once when the scene is built, before any level is bound.
    BulletDestinationTrigger* destination = Managers::Fire ? Managers::Fire->_bulletDestination : nullptr;
    if (!destination) return;
    auto* target = dynamic_cast<EnemyEndObject*>(destination->_target);
    if (!target) return;
    int arrived = destination->totalBulletsTriggered(), needed = target->initialHealth();
    _arrived->text = std::to_string(arrived);
    _needed->text = std::to_string(needed);
    if (_bar) _bar->fillAmount = needed > 0 ? std::clamp(static_cast<float>(arrived) / static_cast<float>(needed), 0.0f, 1.0f) : 1.0f;
}

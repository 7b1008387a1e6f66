#include "game/level/RunTally.h"

#include <algorithm>
#include <string>

#include "game/firing/FireManager.h"
#include "game/shell/Managers.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/targets/EnemyEndObject.h"

SWARM_REGISTER_TYPE(RunTally);

void RunTally::OnEnabled() {
    // Only a card in a game scene with a level bound has a run to tell.
    BulletDestinationTrigger* destination = Managers::Fire ? Managers::Fire->_bulletDestination : nullptr;
    if (!destination) return;
    int arrived = destination->totalBulletsTriggered();
    _arrived->text = std::to_string(arrived);
    // A target without a health number (the gun target) leaves the needed side blank and the bar empty.
    auto* target = dynamic_cast<EnemyEndObject*>(destination->_target);
    int needed = target ? target->initialHealth() : 0;
    _needed->text = target ? std::to_string(needed) : "";
    float fill = needed > 0 ? static_cast<float>(arrived) / static_cast<float>(needed) : (target ? 1.0f : 0.0f);
    if (_bar) _bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

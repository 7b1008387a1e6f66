/*
 * Connects a new level copy to the managers, which must already exist. LevelManager calls the
 * three steps in order: colour, bind, spawn.
 */
#include "game/level/Level.h"

#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "game/firing/Gun.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "game/firing/FireManager.h"
#include "game/firing/PrefabManager.h"
#include "game/interaction/LineRendererController.h"
#include "game/interaction/ThemeManager.h"
#include "game/shell/Managers.h"

SWARM_REGISTER_TYPE(Level);

void Level::ApplyTheme() {
    std::vector<LineRendererController*> controllers;
    gameObject().GetComponentsInChildren(controllers);
    const S_Theme& theme = *Managers::Theme->_theme_1;
    // The call is virtual, so each controller picks its own colour pair.
    for (LineRendererController* c : controllers) c->ApplyTheme(theme);
}

void Level::BindToFireManager() {
    // Replaces the pointers to the previous level's objects, which LevelManager destroys when it
    // loads a new one.
    Managers::Fire->_mainGun = _mainGun;
    Managers::Fire->_bulletDestination = _bulletDestination;
}

void Level::SpawnEndTarget() { Managers::Prefabs->SpawnEndStack(*_bulletDestination); }

/*
 * Looks up the eight managers at or below this object when it is created, stores them in the
 * class's static pointers and starts them. InitializeAll reads those pointers unchecked, so
 * OnCreate must have succeeded first; after that it can be called again to restart on the same
 * managers.
 */
#include "game/shell/Managers.h"

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Object.h"
#include "game/firing/FireManager.h"
#include "game/firing/PrefabManager.h"
#include "game/interaction/ThemeManager.h"
#include "game/level/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/UIManager.h"
#include "game/presentation/AudioManager.h"
#include "game/shell/CoinManager.h"

SWARM_REGISTER_TYPE(Managers);

void Managers::OnCreate() {
    engine::Engine::Get().SetTargetFrameRate(60);

    engine::Object& self = gameObject();
    std::string missing;
    // T is deduced from the pointer passed in, so each call searches for that slot's own type.
    // Names of failed searches pile up, giving for example "PrefabManager, AudioManager", so one
    // error reports them all.
    auto find = [&](auto*& slot, const char* name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        slot = self.GetComponentInChildren<T>();
        if (!slot) missing += missing.empty() ? name : std::string(", ") + name;
    };
    find(Game, "GameManager");
    find(Prefabs, "PrefabManager");
    find(Levels, "LevelManager");
    find(UI, "UIManager");
    find(Fire, "FireManager");
    find(Theme, "ThemeManager");
    find(Coins, "CoinManager");
    find(Audio, "AudioManager");
    // The start-up sequence needs all eight; a missing one is a content error, not a crash later on.
    if (!missing.empty())
        throw engine::ContentError("Managers object \"" + self.name() + "\": missing " + missing +
                                   " (each must be on the Managers object or an active child of it)");

    InitializeAll();
}

void Managers::InitializeAll() {
    Levels->Initialize();
    Game->Initialize();
    Theme->Initialize();
    Prefabs->Initialize();
    UI->Initialize();
    Fire->Initialize();
    Coins->Initialize();
    Audio->Initialize();
}

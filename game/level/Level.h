#pragma once
// The root component of every level template: names the level's gun and destination, and wires a new
// copy of the level to the rest of the game.
#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "game/data/S_LevelDifficulty.h"
#include "game/firing/Gun.h"
#include "game/targets/BulletDestinationTrigger.h"


class Level : public engine::Component {
public:
    /// Colours every path line of the level (on active objects) from the current theme.
    virtual void ApplyTheme();
    void BindToFireManager();
    void SpawnEndTarget();

    MainGun* mainGun() const { return _mainGun; }
    BulletDestinationTrigger* bulletDestination() const { return _bulletDestination; }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_difficulty", &Level::_difficulty).Optional()
            .Field("_mainGun", &Level::_mainGun).Required()
            .Field("_bulletDestination", &Level::_bulletDestination).Required();
    }

private:
    engine::AssetRef<S_LevelDifficulty> _difficulty;  // never read
    MainGun* _mainGun = nullptr;
    BulletDestinationTrigger* _bulletDestination = nullptr;
};

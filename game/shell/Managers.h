#pragma once
// The composition root of the game scene: finds the eight managers under its object, publishes them and
// (re)starts a level through InitializeAll.
#include "engine/scene/Component.h"

class GameManager;
class PrefabManager;
class LevelManager;
class UIManager;
class FireManager;
class ThemeManager;
class CoinManager;
class AudioManager;

class Managers : public engine::Component {
public:
    static inline GameManager* Game = nullptr;
    static inline PrefabManager* Prefabs = nullptr;
    static inline LevelManager* Levels = nullptr;
    static inline UIManager* UI = nullptr;
    static inline FireManager* Fire = nullptr;
    static inline ThemeManager* Theme = nullptr;
    static inline CoinManager* Coins = nullptr;
    static inline AudioManager* Audio = nullptr;

    /// Starts a level run: every manager's Initialize, in the one fixed order.
    static void InitializeAll();

    void OnCreate() override;
};

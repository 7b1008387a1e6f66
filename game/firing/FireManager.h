#pragma once
// The fire control: a press and hold on the play field fires the level's gun at an interval that
// shortens with every shot. It also keeps the two projectile counters of a level run (loaded in the gun,
// in play) and tells the destination when the last projectile is gone with the gun empty.
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"

class MainGun;
class BulletDestinationTrigger;

class FireManager : public engine::Component, public IManager {
public:
    /// A state handler, bound to this manager: WaitForPress or FiringTick.
    using FireStateHandler = void (FireManager::*)();

    void Initialize() override;
    void ResetFiring();
    void BeginFiring();
    void WaitForPress();
    /// Whether a press at this screen point (pixels) starts firing: it is not on a button of the interface,
    /// and the main camera's ray through it meets a collider on one of the press layers first, and that
    /// collider is not a draggable piece.
    bool PressFires(engine::Vec2 screenPoint) const;
    void FiringTick();
    void AddBulletsOnGround(int count);
    void OnProjectileRemoved();

    void OnFrame() override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_totalBullets", &FireManager::_totalBullets)
            .Field("_decreaser", &FireManager::_decreaser)
            .Field("_forwardSpeed", &FireManager::_forwardSpeed)
            .Field("_speedInsidePipe", &FireManager::_speedInsidePipe)
            .Field("_layerDetective", &FireManager::_layerDetective)
            .Field("_fireRate", &FireManager::_fireRate);
    }

    // Read by projectiles.
    float _forwardSpeed = 0;
    float _speedInsidePipe = 0;
    // Set by the level being loaded (Level::BindToFireManager).
    MainGun* _mainGun = nullptr;
    BulletDestinationTrigger* _bulletDestination = nullptr;

    // Read by tests, tools and the HUD.
    int currentLoadedBullets() const { return _currentLoadedBullets; }
    int currentBulletsOnGround() const { return _currentBulletsOnGround; }
    int totalBullets() const { return _totalBullets; }
    float fireRate() const { return _fireRate; }
    float fireTimer() const { return _fireTimer; }
    bool isFiring() const { return _fireState == &FireManager::FiringTick; }
    float decreaser() const { return _decreaser; }

private:
    int _totalBullets = 0;
    float _decreaser = 0;
    /// The layers the press ray tests, written as a list of layer numbers.
    std::vector<int> _layerDetective;
    int _currentLoadedBullets = 0;
    int _currentBulletsOnGround = 0;
    float _fireRate = 0;
    float _fireTimer = 0;
    FireStateHandler _fireState = nullptr;
};

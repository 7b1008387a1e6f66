#include "game/firing/FireManager.h"

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "game/firing/Gun.h"
#include "game/level/GameManager.h"
#include "game/level/UIManager.h"
#include "game/presentation/AudioManager.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"
#include "game/targets/BulletDestinationTrigger.h"

SWARM_REGISTER_TYPE(FireManager);

namespace {
/// Pieces the player drags sit on this layer; pressing them never starts firing.
constexpr int kDraggableLayer = 9;
}  // namespace

void FireManager::Initialize() {
    ResetFiring();
    _currentLoadedBullets = _totalBullets;
    _currentBulletsOnGround = 0;
    Managers::UI->SetBulletCount(_totalBullets, _totalBullets);
    _mainGun->SetRemainingText(_currentLoadedBullets);
}

void FireManager::ResetFiring() {
    _fireTimer = 0;
    _fireRate = 0.3f;
    _fireState = &FireManager::WaitForPress;
    Managers::Audio->ResetFirePitch();
}

void FireManager::BeginFiring() {
    _fireTimer = _fireRate;
    _fireState = &FireManager::FiringTick;
}

void FireManager::OnFrame() {
    if (_fireState) (this->*_fireState)();
}

void FireManager::WaitForPress() {
    if (engine::Input::ButtonPressed(0) && PressFires(engine::Input::pointerPosition())) BeginFiring();
}

bool FireManager::PressFires(engine::Vec2 screenPoint) const {
    // A press on a button of the interface (the sound toggle, a panel's button) is that button's, not
    // the gun's: the press catcher under the level would otherwise take it too.
    if (engine::Engine::Get().ui().IsPointerOverClickable(screenPoint)) return false;
    engine::Ray ray = GameManager::MainCamera->ScreenPointToRay(screenPoint);
    std::uint32_t mask = 0;
    for (int layer : _layerDetective)
        if (layer >= 0 && layer < 32) mask |= 1u << static_cast<unsigned>(layer);
    engine::RaycastHit hit;
    return engine::Physics::Raycast(ray, hit, engine::PhysicsWorld::kUnlimited, mask) && hit.gameObject->layer() != kDraggableLayer;
}

void FireManager::FiringTick() {
    // A release resets and then the tick goes on with the reset values.
    if (engine::Input::ButtonReleased(0)) ResetFiring();
    if (_currentLoadedBullets < 1) return;
    _fireTimer += engine::Engine::Get().time().deltaTime;
    if (_fireTimer < _fireRate) return;
    if (_fireRate >= 0.14f) _fireRate = _fireRate - _decreaser;
    _currentLoadedBullets -= 1;
    _mainGun->Fire(_currentLoadedBullets);
    _currentBulletsOnGround += 1;
    Managers::UI->SetBulletCount(_currentLoadedBullets, _totalBullets);
    _fireTimer = 0;
    Managers::Audio->PlayFire();
    GameTrace::Event("shot", {{"loaded", _currentLoadedBullets}, {"in_play", _currentBulletsOnGround}});
}

void FireManager::AddBulletsOnGround(int count) { _currentBulletsOnGround += count; }

void FireManager::OnProjectileRemoved() {
    _currentBulletsOnGround -= 1;
    if (_currentBulletsOnGround <= 0 && _currentLoadedBullets <= 0) _bulletDestination->NotifyAllProjectilesGone();
}

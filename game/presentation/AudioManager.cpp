#include "game/presentation/AudioManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioSource.h"
#include "game/shell/GameTrace.h"

SWARM_REGISTER_TYPE(AudioManager);

void AudioManager::Initialize() {
    // A reset routine still pending goes on: when it ends it sets 1 again.
    ResetEndCollisionPitch();
    ResetFirePitch();
}

void AudioManager::PlaySound(const engine::AssetRef<S_SoundData>& data) {
    _gamePlay->SetPitch(data->_pitch);
    _gamePlay->PlayOneShot(data->_clip, data->_vol);
    if (GameTrace::enabled()) {
        // The trace names the game's four one-shot sounds; another sound data asset is not traced.
        const char* name = data == _WinSoundData ? "win" : data == _loseSoundData ? "lose" : data == _jump ? "jump" : data == _die ? "die" : nullptr;
        if (name) GameTrace::Event("sound", {{"name", name}, {"pitch", _gamePlay->pitch()}});
    }
}

void AudioManager::PlayFire() {
    _fire_Pitch->SetPitch(_fire_Pitch->pitch() + _pitchChangeFactor);
    if (_fire_Pitch->pitch() > _fireMaxPitch) _fire_Pitch->SetPitch(_fireMaxPitch);
    _fire_Pitch->Play();
    GameTrace::Event("sound", {{"name", "fire"}, {"pitch", _fire_Pitch->pitch()}});
}

void AudioManager::ResetFirePitch() {
    // Scenes that only check the start-up order leave the sources unset; nothing to reset there.
    if (_fire_Pitch) _fire_Pitch->SetPitch(1);
}

void AudioManager::PlayEndCollision() {
    _endCollision_Pitch->SetPitch(_endCollision_Pitch->pitch() + _pitchChangeFactor);
    if (_endCollision_Pitch->pitch() > _stackCollisionMaxLimit) _endCollision_Pitch->SetPitch(_stackCollisionMaxLimit);
    _endCollision_Pitch->Play();
    GameTrace::Event("sound", {{"name", "end_collision"}, {"pitch", _endCollision_Pitch->pitch()}});
    // Only the last arrival of a burst schedules the fall back to 1.
    if (_pitchResetRoutine) StopRoutine(_pitchResetRoutine);
    _pitchResetRoutine = StartRoutine(ResetEndCollisionPitchLater());
}

void AudioManager::ResetEndCollisionPitch() {
    if (_endCollision_Pitch) _endCollision_Pitch->SetPitch(1);
}

engine::Routine AudioManager::ResetEndCollisionPitchLater() {
    co_await engine::WaitForSeconds{1.0f};
    ResetEndCollisionPitch();
}

void AudioManager::PlayJump() { PlaySound(_jump); }

void AudioManager::PlayDie() { PlaySound(_die); }

void AudioManager::PlayDeflect() {}

#pragma once
// Every sound of the game, through three sources. The fire sound and the end-collision sound climb one
// pitch step per play up to their own limits: the fire pitch falls back when firing stops, the
// end-collision pitch one second after the last arrival. The other sounds are one-shots described by
// S_SoundData files.
#include "engine/assets/Asset.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/data/S_SoundData.h"
#include "game/shell/IManager.h"

class AudioManager : public engine::Component, public IManager {
public:
    /// Resets both ramps.
    void Initialize() override;

    /// Sets _gamePlay's pitch to the sound's own, then plays its clip once at its volume scale.
    void PlaySound(const engine::AssetRef<S_SoundData>& data);
    /// One step up the fire ramp (capped at _fireMaxPitch), then plays the fire source.
    void PlayFire();
    void ResetFirePitch();
    /// One step up the end-collision ramp (capped at _stackCollisionMaxLimit), plays, and puts the pitch
    /// back 1 s after the last of a burst of arrivals.
    void PlayEndCollision();
    void ResetEndCollisionPitch();
    /// Waits 1 s of game time, then resets the end-collision pitch.
    engine::Routine ResetEndCollisionPitchLater();
    void PlayJump();
    void PlayDie();
    /// A deflection makes no sound.
    void PlayDeflect();

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_gamePlay", &AudioManager::_gamePlay).Required()
            .Field("_fire_Pitch", &AudioManager::_fire_Pitch).Required()
            .Field("_endCollision_Pitch", &AudioManager::_endCollision_Pitch).Required()
            .Field("_pitchChangeFactor", &AudioManager::_pitchChangeFactor)
            .Field("_fireMaxPitch", &AudioManager::_fireMaxPitch)
            .Field("_stackCollisionMaxLimit", &AudioManager::_stackCollisionMaxLimit)
            .Field("_loseSoundData", &AudioManager::_loseSoundData).Required()
            .Field("_WinSoundData", &AudioManager::_WinSoundData).Required()
            .Field("_jump", &AudioManager::_jump).Required()
            .Field("_die", &AudioManager::_die).Required();
    }

    // Read by the end of a level, which picks the one to play.
    engine::AssetRef<S_SoundData> _loseSoundData;
    engine::AssetRef<S_SoundData> _WinSoundData;

private:
    engine::AudioSource* _gamePlay = nullptr;
    engine::AudioSource* _fire_Pitch = nullptr;
    engine::AudioSource* _endCollision_Pitch = nullptr;
    float _pitchChangeFactor = 0;
    float _fireMaxPitch = 0;
    float _stackCollisionMaxLimit = 0;
    engine::AssetRef<S_SoundData> _jump;
    engine::AssetRef<S_SoundData> _die;

    /// The pending end-collision reset; replaced at each end collision, never cleared.
    engine::RoutineHandle _pitchResetRoutine;
};

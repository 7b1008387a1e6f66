#pragma once
// A sound player on an object: its own clip, played from the start by Play() (a sound still playing
// restarts), and one-shots of any clip that overlap whatever is sounding. Sounds are not placed in space.
#include "engine/assets/Asset.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class Audio;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    /// Plays the source's own clip from its start; a sound already playing on it restarts.
    void Play();
    /// Plays clip once, at this source's volume times volumeScale and its pitch at this moment, on a voice of
    /// its own: it overlaps the source's clip and other one-shots, and later pitch changes don't reach it.
    void PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1.0f);
    /// Stops the source's own clip (one-shots play out).
    void Stop();

    /// The playback-rate factor: 1 is the normal pitch, 2 an octave up. Kept exactly as set.
    float pitch() const { return _pitch; }
    void SetPitch(float pitch);
    float volume() const { return _volume; }
    void SetVolume(float volume);
    const AssetRef<AudioClip>& clip() const { return _clip; }
    void SetClip(AssetRef<AudioClip> clip) { _clip = std::move(clip); }
    bool loop() const { return _loop; }
    void SetLoop(bool loop);

    /// The source's own clip is playing now.
    bool isPlaying() const;
    /// Seconds into the source's own clip (0 when it is not playing).
    float playbackPosition() const;

    void OnCreate() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("clip", &AudioSource::_clip).Optional()
            .Field("volume", &AudioSource::_volume)
            .Field("pitch", &AudioSource::_pitch)
            .Field("loop", &AudioSource::_loop)
            .Field("playOnCreate", &AudioSource::_playOnCreate);
    }

private:
    friend class Audio;

    AssetRef<AudioClip> _clip;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    bool _playOnCreate = false;

    // Kept by the audio service.
    Audio* _service = nullptr;  // set once the source has a device voice
    unsigned _alSource = 0;
    const AudioClip* _alClip = nullptr;  // the clip bound to that voice
    float _silentStart = 0;
    float _silentEnd = -1;  // game time the own clip ends when running silent; -1 never played
};

}  // namespace engine

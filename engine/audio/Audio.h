#pragma once
// The audio service: the output device and every sound the game asks for.
//
// Sounds play through OpenAL when a device is open. Without one (a headless run, a machine with no sound
// card) the game runs silent: it says so once in the log and keeps going, and every request is still
// recorded, with its pitch and volume, so tests and bots can read what would have been heard. Whether a
// source is still playing is then worked out from game time and the clip's length.
//
// The player's "mute" choice is a saved setting (kMutedKey); a muted game still plays and records every
// sound, at zero output gain, so nothing in the game behaves differently.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AudioClip;
class AudioSource;
class Prefs;
struct Time;

/// One sound asked for.
struct AudioRequest {
    int sourceId = 0;          // instance id of the AudioSource
    std::string sourceName;    // name of its object
    std::string clip;          // content path of the clip ("" when the source had none)
    float pitch = 1;           // the source's pitch when it was asked
    float volume = 1;          // the gain asked for: the source's volume, times the scale of a one-shot
    bool oneShot = false;      // a one-shot (PlayOneShot) rather than the source's own clip (Play)
    float time = 0;            // game time of the request
};

class Audio {
public:
    /// Saved setting: 1 mutes every sound, anything else (or no value) lets them be heard.
    static constexpr const char* kMutedKey = "SoundMuted";
    /// One-shots sounding at once, over all sources; one more replaces the oldest.
    static constexpr int kMaxOneShotVoices = 32;

    Audio(Prefs& prefs, const Time& time);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Opens the default output device, or stays silent and says so once. Sources already made pick the
    /// device up on their next request.
    void Start(bool openDevice);
    /// Opens the default output device (tests set ALSOFT_DRIVERS=null first for a silent real device).
    /// False, and silent, when there is none.
    bool OpenDevice();
    bool hasDevice() const { return _device != nullptr; }

    bool muted() const { return _muted; }
    /// Stores the choice in the settings and applies it at once.
    void SetMuted(bool muted);
    /// The gain the device applies to every sound: 0 when muted, else 1. Read back from the device when open.
    float outputGain() const;

    /// Holds every sound where it is while the game is away (its window lost focus), and goes on from
    /// there. Nothing is recorded: game time stands still meanwhile.
    void SetPaused(bool paused);

    /// The most recent requests (at least the last kKeptRequests, never twice as many), in order. A long session
    /// plays sounds for hours: an unbounded log would be a slow leak.
    static constexpr size_t kKeptRequests = 4096;
    const std::vector<AudioRequest>& requests() const { return _requests; }
    void ClearRequests() { _requests.clear(); }

    /// Sounds of this source playing now: its own clip and its one-shots.
    int SoundingVoices(const AudioSource& source) const;

private:
    friend class AudioSource;
    struct Voice;
    struct Device;  // the OpenAL device and its context

    void Record(const AudioSource& source, const AssetRef<AudioClip>& clip, float volume, bool oneShot);
    void Play(AudioSource& source);
    void PlayOneShot(AudioSource& source, const AssetRef<AudioClip>& clip, float volumeScale);
    void Stop(AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    float PlaybackPosition(const AudioSource& source) const;
    /// Pushes the source's pitch, volume and loop to its device voice, if it has one.
    void ApplySettings(const AudioSource& source);
    void Forget(AudioSource& source);

    bool MakeCurrent() const;
    unsigned BufferOf(const AssetRef<AudioClip>& clip);
    unsigned NewAlSource();
    void SaySilent(std::string_view why);
    void CloseDevice();

    Prefs& _prefs;
    const Time& _time;
    std::unique_ptr<Device> _device;
    bool _muted = false;
    bool _saidSilent = false;
    std::vector<AudioRequest> _requests;
    std::vector<std::unique_ptr<Voice>> _voices;  // one-shots
    long _voiceSerial = 0;
    struct Buffer {
        AssetRef<AudioClip> clip;  // kept alive so its address names it
        unsigned id;
    };
    std::vector<Buffer> _buffers;
    std::vector<AudioSource*> _sources;  // sources holding a device voice
};

}  // namespace engine

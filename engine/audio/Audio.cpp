/*
 * Each request goes through the same stages: it is recorded, timed against game time, and then
 * handed to OpenAL if a device is open. A source's own clip plays on an OpenAL source created at
 * its first Play and listed in _sources, while one-shots share the pool in _voices; both draw
 * their samples from _buffers. OpenAL ids mean something only in their own context, so MakeCurrent
 * has to come before the calls that use them. Questions about playback go to OpenAL when a voice
 * exists there and to the stored times otherwise.
 */
#include "engine/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {
constexpr float kForever = std::numeric_limits<float>::infinity();
// The device takes no pitch of 0 or below; the stored pitch stays exactly as the game set it.
float DevicePitch(float pitch) { return std::max(pitch, 0.01f); }
// Real seconds the clip lasts: 3 s at pitch 2 take 1.5 s, and at pitch 0, clamped to 0.01, 300 s.
float LengthAt(const AudioClip& clip, float pitch) { return clip.duration() / DevicePitch(pitch); }
bool AlPlaying(unsigned source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}
}  // namespace

struct Audio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// A one-shot slot. Finished slots stay in the pool, so their OpenAL source is reused by a later
// one-shot.
struct Audio::Voice {
    unsigned al = 0;
    const AudioSource* owner = nullptr;
    long serial = 0;  // order of starting: several start within one frame
    float end = 0;    // game time it ends, for a silent voice
};

Audio::Audio(Prefs& prefs, const Time& time) : _prefs(prefs), _time(time) { _muted = _prefs.GetInt(kMutedKey, 0) == 1; }

Audio::~Audio() { CloseDevice(); }

void Audio::Start(bool openDevice) {
    if (openDevice) OpenDevice();
    else SaySilent("a headless run opens no audio device");
}

bool Audio::OpenDevice() {
    if (hasDevice()) return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        SaySilent("no audio device found");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        SaySilent("the audio device could not be started");
        return false;
    }
    _device = std::make_unique<Device>(Device{device, context});
    // Listener gain belongs to the context, so a new one has to be given the mute choice made
    // before it existed.
    alListenerf(AL_GAIN, _muted ? 0.0f : 1.0f);
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Log::Info(std::string("audio: playing on \"") + (name ? name : "?") + "\"");
    return true;
}

// The order matters: OpenAL won't delete a buffer still attached to a source, so sources and
// voices go before buffers, and all of them before their context.
void Audio::CloseDevice() {
    if (!_device) return;
    MakeCurrent();
    for (AudioSource* s : _sources) {
        alDeleteSources(1, &s->_alSource);
        s->_alSource = 0;
        s->_alClip = nullptr;
        // Without this a source that outlives the service would call Forget on it from its
        // destructor.
        s->_service = nullptr;
    }
    _sources.clear();
    for (auto& v : _voices)
        if (v->al) alDeleteSources(1, &v->al);
    _voices.clear();
    for (auto& b : _buffers) alDeleteBuffers(1, &b.id);
    _buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_device->context);
    alcCloseDevice(_device->device);
    _device.reset();
}

void Audio::SaySilent(std::string_view why) {
    if (_saidSilent) return;
    _saidSilent = true;
    Log::Info(std::string("audio: ") + std::string(why) + "; the game runs silent (every sound asked for is still recorded)");
}

bool Audio::MakeCurrent() const {
    if (!_device) return false;
    // Engines may nest (tests): each keeps its own context and takes it back when it plays.
    if (alcGetCurrentContext() != _device->context) alcMakeContextCurrent(_device->context);
    return true;
}

// With no device open only the flag and the setting change; OpenDevice applies the flag later.
void Audio::SetMuted(bool muted) {
    _muted = muted;
    _prefs.SetInt(kMutedKey, muted ? 1 : 0);
    if (MakeCurrent()) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

// Pausing the device leaves the source states alone, so a held sound still counts as playing.
// Without the extension this does nothing.
void Audio::SetPaused(bool paused) {
    if (!_device || !alcIsExtensionPresent(_device->device, "ALC_SOFT_pause_device")) return;
    auto fn = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
        alcGetProcAddress(_device->device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (fn) fn(_device->device);
}

float Audio::outputGain() const {
    if (!MakeCurrent()) return _muted ? 0.0f : 1.0f;
    ALfloat gain = 1;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

// Uploads a clip's samples once and finds them again by clip; buffers stay until the device
// closes. A refused upload returns 0, which OpenAL takes as "no buffer", and is not remembered.
unsigned Audio::BufferOf(const AssetRef<AudioClip>& clip) {
    for (auto& b : _buffers)
        if (b.clip == clip) return b.id;
    // Anything but 1 channel counts as stereo and anything but 8 bits as 16, which fits the values
    // FromWav lets through.
    ALenum format = clip->channels == 1 ? (clip->bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                        : (clip->bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    // Clears any earlier error, so the check below speaks only for these calls.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, format, clip->samples.data(), static_cast<ALsizei>(clip->samples.size()), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        if (id) alDeleteBuffers(1, &id);
        Log::Warning("audio: the device refused the samples of " + clip->assetPath());
        return 0;
    }
    _buffers.push_back({clip, id});
    return id;
}

unsigned Audio::NewAlSource() {
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;  // the device has no voice left: this sound stays silent
    // The game's sounds are not placed in the world: every voice sits on the listener.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    return id;
}

// At 8192 stored requests the oldest 4096 are erased, leaving 4097 after the new one. The pitch is
// kept as set, not clamped for the device.
void Audio::Record(const AudioSource& source, const AssetRef<AudioClip>& clip, float volume, bool oneShot) {
    // Drop the older half at once, so the cost stays constant per request.
    if (_requests.size() >= 2 * kKeptRequests) _requests.erase(_requests.begin(), _requests.end() - kKeptRequests);
    _requests.push_back({source.GetInstanceID(), source.gameObject().name(), clip ? clip->assetPath() : std::string(),
                         source._pitch, volume, oneShot, _time.time});
}

void Audio::Play(AudioSource& source) {
    const AssetRef<AudioClip>& clip = source._clip;
    Record(source, clip, source._volume, false);
    float now = _time.time;
    source._silentStart = now;
    // Set even with a device open, because a source that gets no voice is timed by it. A 3 s clip
    // at pitch 2 started at 10 ends at 11.5; with no clip the end is now, so it never counts as
    // playing.
    source._silentEnd = !clip ? now : source._loop ? kForever : now + LengthAt(*clip, source._pitch);
    if (!MakeCurrent()) return;
    if (!source._alSource) {
        source._alSource = NewAlSource();
        if (!source._alSource) return;
        source._service = this;
        // CloseDevice reaches the source through this raw pointer, and Forget takes it out when
        // the source is destroyed.
        _sources.push_back(&source);
    }
    if (!clip) {
        alSourceStop(source._alSource);
        return;
    }
    // SetClip changes only the source's field, so a new clip reaches the device here, at the next
    // Play.
    if (source._alClip != clip.get()) {
        alSourceStop(source._alSource);  // a playing source can't change its buffer
        alSourcei(source._alSource, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
        source._alClip = clip.get();
    }
    // Setters called before the voice existed could not reach it, so everything is pushed now.
    ApplySettings(source);
    alSourcePlay(source._alSource);  // from the start, also when it was playing
}

// Picks a voice in three steps: one that has finished, then a new one while the pool is below its
// limit, then the one started longest ago.
void Audio::PlayOneShot(AudioSource& source, const AssetRef<AudioClip>& clip, float volumeScale) {
    float volume = source._volume * volumeScale;
    Record(source, clip, volume, true);
    if (!clip) return;
    float now = _time.time;
    auto sounding = [&](const Voice& v) { return (v.al && hasDevice()) ? AlPlaying(v.al) : now < v.end; };
    // The loop below asks OpenAL about voices by id, so this context has to be current first.
    MakeCurrent();
    Voice* voice = nullptr;
    for (auto& v : _voices)
        if (!sounding(*v)) {
            voice = v.get();
            break;
        }
    if (!voice && static_cast<int>(_voices.size()) < kMaxOneShotVoices) voice = _voices.emplace_back(std::make_unique<Voice>()).get();
    if (!voice)  // all busy: the oldest gives way
        voice = std::min_element(_voices.begin(), _voices.end(), [](auto& a, auto& b) { return a->serial < b->serial; })->get();
    voice->owner = &source;
    voice->serial = ++_voiceSerial;
    // A voice that gets no OpenAL source is judged by this time, and so stays busy until the clip
    // would have ended.
    voice->end = now + LengthAt(*clip, source._pitch);
    if (!hasDevice()) return;
    if (!voice->al) voice->al = NewAlSource();
    if (!voice->al) return;
    // A voice taken over may still be sounding, and its buffer can't be changed until it stops.
    alSourceStop(voice->al);
    alSourcei(voice->al, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
    alSourcef(voice->al, AL_PITCH, DevicePitch(source._pitch));
    // OpenAL rejects a negative gain; the recorded volume keeps its sign.
    alSourcef(voice->al, AL_GAIN, std::max(volume, 0.0f));
    alSourcei(voice->al, AL_LOOPING, AL_FALSE);
    alSourcePlay(voice->al);
}

void Audio::Stop(AudioSource& source) {
    // The smaller time wins: a loop's infinite end becomes now, while an end already past, or the
    // -1 of a source never played, stays.
    source._silentEnd = std::min(source._silentEnd, _time.time);
    if (source._alSource && MakeCurrent()) alSourceStop(source._alSource);
}

bool Audio::IsPlaying(const AudioSource& source) const {
    if (source._alSource && MakeCurrent()) return AlPlaying(source._alSource);
    return _time.time < source._silentEnd;
}

float Audio::PlaybackPosition(const AudioSource& source) const {
    if (source._alSource && MakeCurrent()) {
        if (!AlPlaying(source._alSource)) return 0;
        ALfloat seconds = 0;
        alGetSourcef(source._alSource, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    if (!IsPlaying(source) || !source._clip) return 0;
    // Elapsed time times pitch gives clip seconds: 4 s at pitch 0.5 is 2 s in. The remainder below
    // wraps loops, so 4 s into a 3 s clip at pitch 1 gives 1.
    float position = (_time.time - source._silentStart) * DevicePitch(source._pitch);
    float length = source._clip->duration();
    // fmod by a zero length would give NaN.
    return length > 0 ? std::fmod(position, length) : 0;
}

int Audio::SoundingVoices(const AudioSource& source) const {
    int n = IsPlaying(source) ? 1 : 0;
    for (auto& v : _voices) {
        if (v->owner != &source) continue;
        if ((v->al && MakeCurrent()) ? AlPlaying(v->al) : _time.time < v->end) ++n;
    }
    return n;
}

void Audio::ApplySettings(const AudioSource& source) {
    if (!source._alSource || !MakeCurrent()) return;
    alSourcef(source._alSource, AL_PITCH, DevicePitch(source._pitch));
    alSourcef(source._alSource, AL_GAIN, std::max(source._volume, 0.0f));
    alSourcei(source._alSource, AL_LOOPING, source._loop ? AL_TRUE : AL_FALSE);
}

// Owners are matched by address, so a stale one could be mistaken for a later source created at
// the same place. Deleting the OpenAL source also stops the own clip if it is playing.
void Audio::Forget(AudioSource& source) {
    // Its one-shots play out; they only lose their owner.
    for (auto& v : _voices)
        if (v->owner == &source) v->owner = nullptr;
    if (source._alSource && MakeCurrent()) alDeleteSources(1, &source._alSource);
    source._alSource = 0;
    source._service = nullptr;
    _sources.erase(std::remove(_sources.begin(), _sources.end(), &source), _sources.end());
}

}  // namespace engine

/*
 * Forwards playback to the engine's Audio service, which keeps its own bookkeeping in this
 * component's private fields. Setters and the destructor go through _service instead, which is
 * non-null only while the source holds a device voice; without one a setter just stores its value,
 * and there is no voice to give back on destruction.
 */
#include "engine/audio/AudioSource.h"

#include "engine/app/Engine.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/Audio.h"

namespace engine {

SWARM_REGISTER_TYPE(AudioSource);

AudioSource::~AudioSource() {
    if (_service) _service->Forget(*this);
}

void AudioSource::OnCreate() {
    if (_playOnCreate) Play();
}

void AudioSource::Play() { Engine::Get().audio().Play(*this); }

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale) {
    Engine::Get().audio().PlayOneShot(*this, clip, volumeScale);
}

void AudioSource::Stop() { Engine::Get().audio().Stop(*this); }

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    if (_service) _service->ApplySettings(*this);
}

void AudioSource::SetVolume(float volume) {
    _volume = volume;
    if (_service) _service->ApplySettings(*this);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (_service) _service->ApplySettings(*this);
}

bool AudioSource::isPlaying() const { return Engine::Get().audio().IsPlaying(*this); }

float AudioSource::playbackPosition() const { return Engine::Get().audio().PlaybackPosition(*this); }

}  // namespace engine

#pragma once
// One sound effect as the content describes it: the clip, the volume scale of its one-shot play and the
// pitch it plays at.
#include "engine/assets/Asset.h"
#include "engine/audio/AudioClip.h"

namespace engine {
template <class Self>
class TypeBuilder;
}

class S_SoundData : public engine::DataAsset {
public:
    // No defaults of their own: every sound file sets all three.
    engine::AssetRef<engine::AudioClip> _clip;
    float _vol = 0;
    float _pitch = 0;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_clip", &S_SoundData::_clip).Required().Field("_vol", &S_SoundData::_vol).Field("_pitch", &S_SoundData::_pitch);
    }
};

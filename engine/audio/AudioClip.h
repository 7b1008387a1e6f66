#pragma once
// A sound loaded from a WAV file in the content folder: uncompressed PCM, 8 or 16 bits, mono or stereo.
// The clip is plain data; the audio service makes the device's buffer from it when it first plays.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    int channels = 0;       // 1 or 2
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, host byte order once loaded)
    int sampleRate = 0;     // frames per second
    /// Interleaved samples, as the device takes them.
    std::vector<std::uint8_t> samples;

    long frameCount() const { return channels && bitsPerSample ? static_cast<long>(samples.size()) / (channels * bitsPerSample / 8) : 0; }
    /// Length in seconds at pitch 1.
    float duration() const { return sampleRate ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0.0f; }

    /// Reads a whole WAV file. Strict: a RIFF/WAVE file with one "fmt " chunk of plain PCM (8 or 16 bits,
    /// 1 or 2 channels) before a non-empty "data" chunk, every size consistent with the file; other chunks
    /// are skipped. Anything else throws ContentError starting with `name`.
    static AudioClip FromWav(const std::string& name, std::string_view bytes);
};

}  // namespace engine

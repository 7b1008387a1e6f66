#pragma once
// WAV files written byte by byte, for tests of sound loading: a good clip or one broken on purpose.
#include <cstdint>
#include <string>

namespace test {

struct WavShape {
    int format = 1;  // 1: plain PCM
    int channels = 1;
    int sampleRate = 22050;
    int bits = 16;
    float seconds = 0.1f;
};

inline void PutU16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, std::uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

/// The "fmt " chunk of a shape.
inline std::string WavFormatChunk(const WavShape& w) {
    std::string s = "fmt ";
    unsigned block = static_cast<unsigned>(w.channels * w.bits / 8);
    PutU32(s, 16);
    PutU16(s, static_cast<unsigned>(w.format));
    PutU16(s, static_cast<unsigned>(w.channels));
    PutU32(s, static_cast<std::uint32_t>(w.sampleRate));
    PutU32(s, static_cast<std::uint32_t>(w.sampleRate) * block);
    PutU16(s, block);
    PutU16(s, static_cast<unsigned>(w.bits));
    return s;
}

/// A "data" chunk of quiet samples for a shape (a soft square wave, so a real device has something to play).
inline std::string WavDataChunk(const WavShape& w) {
    std::string s = "data";
    auto frames = static_cast<std::uint32_t>(static_cast<float>(w.sampleRate) * w.seconds);
    std::uint32_t bytes = frames * static_cast<std::uint32_t>(w.channels * w.bits / 8);
    PutU32(s, bytes);
    for (std::uint32_t i = 0; i < bytes; ++i) s += static_cast<char>(((i / 64) % 2) ? 0x10 : 0x00);
    if (bytes & 1) s += '\0';
    return s;
}

/// A RIFF/WAVE file holding these chunks, its header size right.
inline std::string WavFile(const std::string& chunks) {
    std::string s = "RIFF";
    PutU32(s, static_cast<std::uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

inline std::string Wav(const WavShape& w = {}) { return WavFile(WavFormatChunk(w) + WavDataChunk(w)); }

}  // namespace test

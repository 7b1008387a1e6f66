/*
 * Turns the bytes of a WAV file into an AudioClip and registers that reader for ".wav" during
 * static initialization. FromWav walks the chunks once, checking each size before reading inside
 * it, and throws at the first mismatch, so a caller never receives a half-filled clip.
 */
#include "engine/audio/AudioClip.h"

#include <bit>
#include <memory>

#include "engine/assets/ContentError.h"
#include "engine/assets/Resources.h"

namespace engine {
namespace {

// Builds the little-endian value byte by byte, so host order and alignment don't matter: 44 AC 00
// 00 (hex) gives 44100. The cast to unsigned char keeps bytes above 7F from turning negative. The
// caller must make sure four bytes are there.
std::uint32_t U32(std::string_view b, size_t at) {
    auto u = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
std::uint16_t U16(std::string_view b, size_t at) {
    auto u = [&](size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
    return static_cast<std::uint16_t>(u(0) | u(1) << 8);
}

// Every sound of the game is a WAV file in the content; no other kind is read.
const bool g_registered = [] {
    Resources::AddFileLoader(".wav", [](const std::string& path, const std::string& bytes) {
        return std::make_shared<AudioClip>(AudioClip::FromWav(path, bytes));
    });
    return true;
}();

}  // namespace

AudioClip AudioClip::FromWav(const std::string& name, std::string_view b) {
    auto fail = [&](const std::string& why) -> AudioClip { throw ContentError(name + ": not a usable WAV file: " + why); };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return fail("no RIFF/WAVE header");
    // The size field leaves out the first 8 bytes of the file. The sum is 64-bit so a huge field
    // can't wrap around; bytes beyond this end are ignored.
    std::uint64_t riffEnd = std::uint64_t{U32(b, 4)} + 8;
    if (riffEnd > b.size())
        return fail("the header says " + std::to_string(riffEnd) + " bytes, the file has " + std::to_string(b.size()) + " (cut short?)");

    AudioClip clip;
    bool haveFormat = false, haveData = false;
    int blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= riffEnd) {
        std::string_view id = b.substr(at, 4);
        std::uint64_t size = U32(b, at + 4);
        size_t body = at + 8;
        if (body + size > riffEnd) return fail("chunk \"" + std::string(id) + "\" runs past the end of the file");
        if (id == "fmt ") {
            if (haveFormat) return fail("two \"fmt \" chunks");
            // The fields read below reach up to byte 16 of the chunk; a longer chunk is accepted
            // and its extra bytes skipped.
            if (size < 16) return fail("\"fmt \" chunk too short");
            int format = U16(b, body);
            clip.channels = U16(b, body + 2);
            clip.sampleRate = static_cast<int>(U32(b, body + 4));
            std::uint32_t byteRate = U32(b, body + 8);
            blockAlign = U16(b, body + 12);
            clip.bitsPerSample = U16(b, body + 14);
            if (format != 1) return fail("format " + std::to_string(format) + " is not plain PCM (1)");
            if (clip.channels != 1 && clip.channels != 2) return fail(std::to_string(clip.channels) + " channels (1 or 2 are read)");
            if (clip.bitsPerSample != 8 && clip.bitsPerSample != 16)
                return fail(std::to_string(clip.bitsPerSample) + " bits per sample (8 or 16 are read)");
            // A rate too large for int turns negative in the cast and fails here too. The upper
            // limit keeps the byte rate product below small: at most 192000 * 4.
            if (clip.sampleRate < 1000 || clip.sampleRate > 192000) return fail("sample rate " + std::to_string(clip.sampleRate) + " Hz");
            if (blockAlign != clip.channels * clip.bitsPerSample / 8) return fail("block size does not match channels and bits");
            if (byteRate != static_cast<std::uint32_t>(clip.sampleRate * blockAlign)) return fail("byte rate does not match the sample rate");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail("\"data\" before \"fmt \"");
            if (haveData) return fail("two \"data\" chunks");
            if (size == 0) return fail("no samples");
            // blockAlign can't be 0 here, since the "fmt " checks have passed. With 4-byte frames,
            // 10 bytes are refused.
            if (size % static_cast<std::uint64_t>(blockAlign) != 0) return fail("the samples end in the middle of a frame");
            clip.samples.assign(b.begin() + static_cast<std::ptrdiff_t>(body), b.begin() + static_cast<std::ptrdiff_t>(body + size));
            haveData = true;
        }
        // A chunk of 5 bytes advances by 6. Skipped chunks pass through here as well.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (!haveFormat) return fail("no \"fmt \" chunk");
    if (!haveData) return fail("no \"data\" chunk");
    // WAV samples are little-endian; the device wants the host's order.
    if constexpr (std::endian::native == std::endian::big)
        if (clip.bitsPerSample == 16)
            for (size_t i = 0; i + 1 < clip.samples.size(); i += 2) std::swap(clip.samples[i], clip.samples[i + 1]);
    return clip;
}

}  // namespace engine

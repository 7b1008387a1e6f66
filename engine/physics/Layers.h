#pragma once
// Object layers as physics sees them: 32 layers, each a bit in a mask.
#include <cstdint>

namespace engine {

struct Layers {
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    /// Ray casts from the pointer skip this layer (large trigger volumes that could cover a piece).
    static constexpr int kIgnoreRaycast = 2;
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    static constexpr std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }
    /// Every layer but the ignore-raycast one: the default mask of ray casts.
    static constexpr std::uint32_t kDefaultRaycast = kAll & ~(1u << kIgnoreRaycast);
};

}  // namespace engine

#pragma once
// Finds the tweens of one key (an integer id, or a target) without looking at every tween: thousands of
// projectiles each kill their own tweens when they go. A flat hash table maps the key to the first and
// last slot of a chain; the chain's links live in the tweens themselves, so adding a tween allocates
// nothing once the table has grown.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TweenIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Chain {
        std::uint32_t head = kNone;
        std::uint32_t tail = kNone;
    };

    /// The chain of key, or null when the key has never been added (an emptied chain stays, empty).
    Chain* Find(std::uint64_t key);
    /// The chain of key, added empty when missing. Valid until the next call to Get or Reserve. Any key
    /// but all ones.
    Chain& Get(std::uint64_t key);
    /// Makes room for `more` new keys, so that the next `more` calls to Get rebuild nothing.
    /// O(entries) when the table must grow.
    void Reserve(size_t more);

private:
    // An entry with this key is free: keys are transforms' addresses and 32-bit ids, never all ones.
    static constexpr std::uint64_t kFree = ~std::uint64_t{0};
    struct Entry {
        std::uint64_t key = kFree;
        Chain chain;
    };
    size_t Probe(std::uint64_t key) const;  // the entry of key, or the free entry where it would go
    void Rebuild(size_t capacity);
    size_t Live() const;  // entries whose chain holds a tween

    std::vector<Entry> _entries;
    size_t _used = 0;  // entries with a key, empty chains included
};

}  // namespace engine

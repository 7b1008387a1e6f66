#pragma once
// A set of collider-pair keys (the touching test of each step, the ignored pairs): open addressing in one
// flat table, so thousands of pairs cost a probe each instead of a sort, and adding one allocates nothing
// once the table has grown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PairKeySet {
public:
    /// Adds the key; false when it was already there.
    bool Insert(std::uint64_t key) {
        if ((_size + 1) * 2 > _slots.size()) Grow(_slots.empty() ? 64 : _slots.size() * 2);
        std::size_t i = Slot(key);
        while (_slots[i] != kEmpty) {
            if (_slots[i] == key) return false;
            i = (i + 1) & (_slots.size() - 1);
        }
        _slots[i] = key;
        ++_size;
        return true;
    }
    bool Contains(std::uint64_t key) const {
        if (_size == 0) return false;
        for (std::size_t i = Slot(key); _slots[i] != kEmpty; i = (i + 1) & (_slots.size() - 1))
            if (_slots[i] == key) return true;
        return false;
    }
    /// Takes the key out, if there; the keys after it in its run move back, so no probe ever stops short.
    void Erase(std::uint64_t key) {
        if (_size == 0) return;
        const std::size_t mask = _slots.size() - 1;
        std::size_t hole = Slot(key);
        while (_slots[hole] != key) {
            if (_slots[hole] == kEmpty) return;
            hole = (hole + 1) & mask;
        }
        for (std::size_t j = (hole + 1) & mask; _slots[j] != kEmpty; j = (j + 1) & mask) {
            // A key stays unless the hole lies between its home slot and where it sits.
            const std::size_t home = Slot(_slots[j]);
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays) continue;
            _slots[hole] = _slots[j];
            hole = j;
        }
        _slots[hole] = kEmpty;
        --_size;
    }
    /// Makes room for `more` keys, so that inserting them grows nothing. O(size) when the table must grow.
    void Reserve(std::size_t more) {
        std::size_t n = _slots.empty() ? 64 : _slots.size();
        while ((_size + more) * 2 > n) n *= 2;
        if (n != _slots.size()) Grow(n);
    }
    bool empty() const { return _size == 0; }
    void Clear() {
        if (_size == 0) return;
        std::fill(_slots.begin(), _slots.end(), kEmpty);
        _size = 0;
    }
    std::size_t size() const { return _size; }

private:
    // Keys join two 32-bit instance ids; both all-ones never names a real pair.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> _shift) & (_slots.size() - 1);
    }
    void Grow(std::size_t n) {
        std::vector<std::uint64_t> old = std::move(_slots);
        _slots.assign(n, kEmpty);
        _shift = 64;
        for (std::size_t s = n; s > 1; s >>= 1) --_shift;
        _size = 0;
        for (std::uint64_t k : old)
            if (k != kEmpty) Insert(k);
    }

    std::vector<std::uint64_t> _slots;
    int _shift = 64;
    std::size_t _size = 0;
};

}  // namespace engine

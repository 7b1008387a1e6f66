#include "engine/tween/TweenIndex.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace engine {
namespace {
size_t Hash(std::uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32); }
}  // namespace

size_t TweenIndex::Probe(std::uint64_t key) const {
    size_t mask = _entries.size() - 1;
    size_t i = Hash(key) & mask;
    while (_entries[i].key != kFree && _entries[i].key != key) i = (i + 1) & mask;
    return i;
}

TweenIndex::Chain* TweenIndex::Find(std::uint64_t key) {
    if (_entries.empty()) return nullptr;
    Entry& e = _entries[Probe(key)];
    return e.key != kFree ? &e.chain : nullptr;
}

TweenIndex::Chain& TweenIndex::Get(std::uint64_t key) {
    assert(key != kFree);
    // Keep the table at most half full; emptied chains are dropped whenever it is rebuilt.
    if ((_used + 1) * 2 > _entries.size()) Rebuild(std::bit_ceil(std::max<size_t>(16, (Live() + 1) * 4)));
    Entry& e = _entries[Probe(key)];
    if (e.key == kFree) {
        e.key = key;
        e.chain = {};
        ++_used;
    }
    return e.chain;
}

void TweenIndex::Reserve(size_t more) {
    if ((_used + more) * 2 <= _entries.size()) return;
    // As Get would grow it, with the new keys counted in; never smaller than it would make it.
    const size_t live = Live();
    Rebuild(std::bit_ceil(std::max<size_t>({16, (live + 1) * 4, (live + more) * 2})));
}

size_t TweenIndex::Live() const {
    size_t live = 0;
    for (const Entry& e : _entries) live += e.key != kFree && e.chain.head != kNone;
    return live;
}

void TweenIndex::Rebuild(size_t capacity) {
    std::vector<Entry> old;
    old.swap(_entries);
    _entries.assign(capacity, Entry{});
    _used = 0;
    for (const Entry& e : old) {
        if (e.key == kFree || e.chain.head == kNone) continue;
        _entries[Probe(e.key)] = e;
        ++_used;
    }
}

}  // namespace engine

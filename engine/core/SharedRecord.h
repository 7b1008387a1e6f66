#pragma once
// A record of settings whose copies share one block until one of them is edited: what SharedList does
// for a list, for a component's whole set of settings written at load and read afterwards (a particle
// effect's, a clip motion's). A swarm's thousands of copies of a template then hold a pointer each.
#include <atomic>
#include <cstdint>
#include <utility>

namespace engine {

/// Costs one pointer in its owner; a read costs a pointer's load, a copy one count. Edit() is the one
/// way to change the values and un-shares first: the first edit of a shared record copies it (one
/// allocation), and the records it was shared with keep theirs. Until its first edit a record reads
/// one block of T's defaults that every such record shares, uncounted. Copies may be made and dropped
/// on any thread; one record is edited on one thread at a time, as a plain member would be.
template <class T>
class SharedRecord {
public:
    SharedRecord() : _block(Defaults()) {}
    SharedRecord(const SharedRecord& other) : _block(other._block) {
        if (_block != Defaults()) _block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedRecord(SharedRecord&& other) noexcept : _block(std::exchange(other._block, Defaults())) {}
    SharedRecord& operator=(SharedRecord other) noexcept {
        std::swap(_block, other._block);
        return *this;
    }
    ~SharedRecord() { Release(); }

    const T& operator*() const { return _block->value; }
    const T* operator->() const { return &**this; }

    /// The values to change, this record's alone. The reference is good until this record is
    /// assigned or copied from again.
    T& Edit() {
        if (_block == Defaults() || _block->refs.load(std::memory_order_acquire) > 1) {
            Block* own = new Block{};
            own->value = _block->value;
            Release();
            _block = own;
        }
        return _block->value;
    }
    /// Whether another record holds these very values (not merely equal ones).
    bool SharesWith(const SharedRecord& other) const { return _block != Defaults() && _block == other._block; }

private:
    struct Block {
        std::atomic<std::uint32_t> refs{1};
        T value;
    };
    static Block* Defaults() {
        static Block defaults;  // never edited, never freed
        return &defaults;
    }
    void Release() {
        if (_block != Defaults() && _block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete _block;
        _block = Defaults();
    }
    Block* _block;  // Defaults() until the first edit
};

}  // namespace engine

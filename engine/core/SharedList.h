#pragma once
// A list whose copies share one buffer until one of them is edited. Data written once at load and read
// afterwards (a template's clip motions, a renderer's parts) is then stored once, however many copies
// of its component a swarm makes: a template copies its components, and with them their lists.
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

/// Costs one pointer in its owner; reading costs what a vector's does, a copy one count. Edit() is the
/// one way to change the items and un-shares first: the first edit of a shared list copies its items,
/// and the lists it shared them with keep theirs. Copies may be made and dropped on any thread; one
/// list is edited on one thread at a time, as a vector would be.
template <class T>
class SharedList {
public:
    SharedList() = default;
    SharedList(std::vector<T> items) { Assign(std::move(items)); }  // NOLINT: a list converts from its items
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}
    SharedList(const SharedList& other) : _block(other._block) {
        if (_block) _block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedList(SharedList&& other) noexcept : _block(std::exchange(other._block, nullptr)) {}
    SharedList& operator=(SharedList other) noexcept {
        std::swap(_block, other._block);
        return *this;
    }
    ~SharedList() { Release(); }

    std::size_t size() const { return _block ? _block->items.size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t i) const { return _block->items[i]; }
    const T* begin() const { return _block ? _block->items.data() : nullptr; }
    const T* end() const { return _block ? _block->items.data() + _block->items.size() : nullptr; }
    /// The items as a vector, for code that takes one.
    const std::vector<T>& items() const {
        static const std::vector<T> none;
        return _block ? _block->items : none;
    }

    /// The items to change in place. Copies them first when another list shares them, so the change is
    /// this list's alone. The reference is good until this list is assigned or copied from again.
    std::vector<T>& Edit() {
        if (!_block) _block = new Block{};
        else if (_block->refs.load(std::memory_order_acquire) > 1) {
            Block* own = new Block{};
            own->items = _block->items;
            Release();
            _block = own;
        }
        return _block->items;
    }
    /// Whether another list holds these very items (not merely equal ones).
    bool SharesWith(const SharedList& other) const { return _block && _block == other._block; }

private:
    struct Block {
        std::atomic<std::size_t> refs{1};
        std::vector<T> items;
    };
    void Assign(std::vector<T> items) {
        Release();
        if (!items.empty()) {
            _block = new Block{};
            _block->items = std::move(items);
        }
    }
    void Release() {
        if (_block && _block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete _block;
        _block = nullptr;
    }
    Block* _block = nullptr;  // null while empty
};

}  // namespace engine

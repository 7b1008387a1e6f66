#pragma once
// A string whose copies share one buffer. A template gives each of its copies the names it was authored
// with: a swarm of thousands of copies then stores each name once instead of once an object.
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace engine {

/// Costs one pointer in its owner; a copy is one count, reading is one indirection. It is never changed
/// in place: assigning a new string replaces it for this holder alone. Copies may be made and dropped on
/// any thread.
class SharedString {
public:
    SharedString() = default;
    SharedString(std::string text) {  // NOLINT: a shared string converts from its text
        if (!text.empty()) _block = new Block{{1}, std::move(text)};
    }
    SharedString(const SharedString& other) : _block(other._block) {
        if (_block) _block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedString(SharedString&& other) noexcept : _block(std::exchange(other._block, nullptr)) {}
    SharedString& operator=(SharedString other) noexcept {
        std::swap(_block, other._block);
        return *this;
    }
    ~SharedString() {
        if (_block && _block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete _block;
    }

    const std::string& str() const {
        static const std::string empty;
        return _block ? _block->text : empty;
    }
    /// Whether another string holds this very text (not merely an equal one).
    bool SharesWith(const SharedString& other) const { return _block && _block == other._block; }

private:
    struct Block {
        std::atomic<std::uint32_t> refs;
        std::string text;
    };
    Block* _block = nullptr;  // null while empty
};

}  // namespace engine

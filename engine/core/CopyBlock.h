#pragma once
// One heap block that a template copy's objects, components and component lists are built in, instead
// of a heap allocation each. The block is freed when the last thing built in it is freed, in whatever
// order they go (a copy's parts may be destroyed one by one, and a detached part may outlive the rest).
// Memory is never reused inside a block: a freed part's room stays idle until the block goes.
#include <cstddef>
#include <cstdint>

namespace engine {

class CopyBlock {
public:
    /// Every allocation, in a block or not, is preceded by this many bytes saying where it came from.
    static constexpr std::size_t kHeader = 16;
    /// The room one allocation of `bytes` takes in a block.
    static constexpr std::size_t Room(std::size_t bytes) { return kHeader + ((bytes + 15) & ~std::size_t{15}); }

    /// While it is open, Allocate on this thread takes memory from one block of `bytes` (one heap
    /// allocation, made here) until it is full, then from the heap as usual. Scopes nest.
    /// Cost: one malloc and free of the block (the free once everything in it is gone).
    class Scope {
    public:
        explicit Scope(std::size_t bytes);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        struct Block* _block;
        struct Block* _previous;
    };

    /// Memory for `bytes`, 16-byte aligned: from the open block when one is open and has room, else
    /// from the heap. Cost: a bump and a count in a block; a malloc otherwise.
    static void* Allocate(std::size_t bytes);
    /// Frees memory from Allocate (null is ignored); `bytes` is what was asked for. Cost: a count down
    /// in a block (a free with the last of it); a free otherwise.
    static void Free(void* p, std::size_t bytes) noexcept;

    /// Blocks of this thread not yet freed, and allocations that found a block open but too full to
    /// take them (a copy whose planned room was short): for tests. Cost: a count each.
    static std::size_t LiveBlocks();
    static std::size_t Overflows();
};

/// A standard allocator over CopyBlock, for the lists a copy sizes once while it is built.
template <class T>
struct CopyBlockAllocator {
    using value_type = T;
    CopyBlockAllocator() = default;
    template <class U>
    CopyBlockAllocator(const CopyBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(CopyBlock::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { CopyBlock::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const CopyBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine

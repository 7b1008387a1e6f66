/*
 * Hands out memory by advancing a pointer through the thread's open block, or from malloc when
 * that can't serve. The header before each allocation holds its Block, or null for malloc, so Free
 * finds the origin even after the scope has closed.
 */
#include "engine/core/CopyBlock.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SWARM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#else
#define SWARM_POISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

// The alignment makes its size a multiple of 16, so the room right behind it starts aligned.
struct alignas(16) Block {
    std::uint32_t live;  // allocations in it not yet freed, and one for an open scope
    char* next;
    char* end;
};

namespace {
thread_local Block* tOpen = nullptr;
thread_local std::size_t tLive = 0, tOverflows = 0;

// The count is not atomic and tLive is per thread, so a block's parts must be freed on the thread
// that opened it.
void Release(Block* b) {
    if (--b->live == 0) {
        --tLive;
        std::free(b);
    }
}

Block*& HeaderOf(char* start) { return *reinterpret_cast<Block**>(start); }
}  // namespace

CopyBlock::Scope::Scope(std::size_t bytes) : _previous(tOpen) {
    void* memory = std::malloc(sizeof(Block) + bytes);
    if (!memory) throw std::bad_alloc();
    _block = ::new (memory) Block{1, static_cast<char*>(memory) + sizeof(Block), static_cast<char*>(memory) + sizeof(Block) + bytes};
    tOpen = _block;
    ++tLive;
}

CopyBlock::Scope::~Scope() {
    // Scopes must close in reverse order of opening for this to restore the right block.
    tOpen = _previous;
    Release(_block);
}

void* CopyBlock::Allocate(std::size_t bytes) {
    // 20 bytes take 48: the header plus 32.
    const std::size_t room = Room(bytes);
    Block* b = tOpen;
    char* start;
    if (b && static_cast<std::size_t>(b->end - b->next) >= room) {
        start = b->next;
        b->next += room;
        ++b->live;
    } else {
        tOverflows += b != nullptr;
        start = static_cast<char*>(std::malloc(kHeader + bytes));
        if (!start) throw std::bad_alloc();
        b = nullptr;
    }
    HeaderOf(start) = b;
    return start + kHeader;
}

void CopyBlock::Free(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    char* start = static_cast<char*>(p) - kHeader;
    Block* b = HeaderOf(start);
    if (!b) {
        std::free(start);
        return;
    }
    // Its room is never handed out again; under the address sanitizer a use of it is still caught.
    SWARM_POISON(start, kHeader + bytes);
    Release(b);
}

std::size_t CopyBlock::LiveBlocks() { return tLive; }
std::size_t CopyBlock::Overflows() { return tOverflows; }

}  // namespace engine

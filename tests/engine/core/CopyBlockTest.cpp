// One block for many allocations: freed with the last of them in any order, a full block sending the
// rest to the heap, scopes nesting.
#include "engine/core/CopyBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using engine::CopyBlock;

TEST(CopyBlockTest, TheBlockGoesWithItsLastAllocationWhateverTheOrder) {
    const size_t live = CopyBlock::LiveBlocks();
    const size_t overflows = CopyBlock::Overflows();
    std::vector<std::pair<char*, size_t>> parts;
    {
        CopyBlock::Scope scope(CopyBlock::Room(40) + CopyBlock::Room(8) + CopyBlock::Room(100));
        for (size_t bytes : {40, 8, 100}) {
            auto* p = static_cast<char*>(CopyBlock::Allocate(bytes));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            std::memset(p, static_cast<int>(bytes), bytes);
            parts.emplace_back(p, bytes);
        }
        EXPECT_EQ(CopyBlock::Overflows(), overflows);
        auto* spill = static_cast<char*>(CopyBlock::Allocate(24));  // no room left: from the heap
        EXPECT_EQ(CopyBlock::Overflows(), overflows + 1);
        std::memset(spill, 1, 24);
        CopyBlock::Free(spill, 24);
    }
    EXPECT_EQ(CopyBlock::LiveBlocks(), live + 1) << "the scope's end leaves the block to its parts";
    CopyBlock::Free(parts[1].first, parts[1].second);
    EXPECT_EQ(CopyBlock::LiveBlocks(), live + 1);
    // The others still hold what was written (under the address sanitizer, a read of a freed block fails).
    EXPECT_EQ(parts[2].first[99], 100);
    CopyBlock::Free(parts[2].first, parts[2].second);
    EXPECT_EQ(parts[0].first[39], 40);
    CopyBlock::Free(parts[0].first, parts[0].second);
    EXPECT_EQ(CopyBlock::LiveBlocks(), live);
}

TEST(CopyBlockTest, ScopesNestAndAnEmptyBlockGoesWithItsScope) {
    const size_t live = CopyBlock::LiveBlocks();
    void* outer = nullptr;
    void* inner = nullptr;
    {
        CopyBlock::Scope a(CopyBlock::Room(32) * 2);
        {
            CopyBlock::Scope b(CopyBlock::Room(32));
            inner = CopyBlock::Allocate(32);
            EXPECT_EQ(CopyBlock::LiveBlocks(), live + 2);
        }
        outer = CopyBlock::Allocate(32);  // the outer block again once the inner scope closed
        { CopyBlock::Scope unused(64); }
        EXPECT_EQ(CopyBlock::LiveBlocks(), live + 2) << "a block nothing was taken from goes with its scope";
    }
    CopyBlock::Free(inner, 32);
    EXPECT_EQ(CopyBlock::LiveBlocks(), live + 1);
    CopyBlock::Free(outer, 32);
    EXPECT_EQ(CopyBlock::LiveBlocks(), live);
    const size_t overflows = CopyBlock::Overflows();
    void* plain = CopyBlock::Allocate(16);  // no scope open: the heap, not an overflow
    EXPECT_EQ(CopyBlock::Overflows(), overflows);
    CopyBlock::Free(plain, 16);
    CopyBlock::Free(nullptr, 0);
}

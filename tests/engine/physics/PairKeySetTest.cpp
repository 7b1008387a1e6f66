// The flat set of pair keys against a reference set, through inserts and erases in random order: keys in
// long runs of one home slot, and across the table's growth, so that an erase that moved a later key back
// too far (or not at all) shows as a key lost or one found after it went.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/PairKeySet.h"

using engine::PairKeySet;

TEST(PairKeySetTest, InsertsAndErasesInAnyOrderAgreeWithAReferenceSet) {
    std::mt19937 random(7);
    PairKeySet set;
    std::set<std::uint64_t> want;
    // A burst's clones each ignore the one gate: keys that share a half, as the game makes them.
    std::vector<std::uint64_t> keys;
    for (std::uint64_t id = 1; id <= 3000; ++id) keys.push_back((id << 32) | 77);
    for (std::uint64_t id = 1; id <= 1000; ++id) keys.push_back(random());
    for (int round = 0; round < 4; ++round) {
        std::shuffle(keys.begin(), keys.end(), random);
        for (std::uint64_t k : keys)
            if (random() % 3 != 0) {
                EXPECT_EQ(set.Insert(k), want.insert(k).second);
            }
        std::shuffle(keys.begin(), keys.end(), random);
        for (size_t i = 0; i < keys.size() / 2; ++i) {
            set.Erase(keys[i]);
            want.erase(keys[i]);
        }
        set.Erase(0x1234);  // never there: harmless
        ASSERT_EQ(set.size(), want.size()) << "round " << round;
        for (std::uint64_t k : keys) ASSERT_EQ(set.Contains(k), want.count(k) == 1) << "round " << round << ", key " << k;
    }
    for (std::uint64_t k : keys) set.Erase(k);
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(set.Insert(keys[0])) << "an emptied set takes keys again";
}

TEST(PairKeySetTest, RoomMadeAheadKeepsEveryKeyAndTakesTheNewOnes) {
    PairKeySet set;
    std::vector<std::uint64_t> keys;
    for (std::uint64_t id = 1; id <= 5000; ++id) keys.push_back((id << 32) | 9);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i % 1000 == 0) set.Reserve(i % 2000 == 0 ? 1500 : 2);  // larger and smaller than what follows
        ASSERT_TRUE(set.Insert(keys[i]));
    }
    set.Reserve(0);
    EXPECT_EQ(set.size(), keys.size());
    for (std::uint64_t k : keys) ASSERT_TRUE(set.Contains(k)) << k;
    EXPECT_FALSE(set.Contains((std::uint64_t{5001} << 32) | 9));
}

// Weak handles: each reports its target gone once the target's token expires or goes, whichever of
// the token and its handles (copied, moved, reassigned) goes first; the cell goes with the last of them
// (the sanitizer build catches a cell freed early or never).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/WeakRef.h"

using engine::LifeToken;
using engine::WeakRef;

namespace {
struct Target {
    LifeToken life;
    int value = 7;
    WeakRef<Target> Weak() { return WeakRef<Target>(this, life); }
};
}  // namespace

TEST(WeakRef, HandlesSeeTheTargetUntilItsTokenExpiresOrGoes) {
    WeakRef<Target> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Get(), nullptr);

    auto target = std::make_unique<Target>();
    WeakRef<Target> a = target->Weak();
    WeakRef<Target> b = a;             // copy
    WeakRef<Target> c = std::move(b);  // move: b is left empty
    EXPECT_FALSE(b);
    std::vector<WeakRef<Target>> many(5, a);
    WeakRef<Target>& same = a;
    a = same;  // self-assignment keeps it
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(many[4].Get(), target.get());

    target->life.Expire();  // removed at the end of its frame, memory not yet freed
    EXPECT_FALSE(a);
    EXPECT_FALSE(many[0]);
    target.reset();  // the token goes; the handles keep the cell
    EXPECT_FALSE(c);
    many.clear();
    a.Reset();
    EXPECT_FALSE(a);
}

TEST(WeakRef, HandlesMayGoFirstAndTheTokenHandsOutNewOnes) {
    Target target;
    {
        WeakRef<Target> first = target.Weak();
        WeakRef<Target> other = first;
        other = target.Weak();  // reassigned to a handle of the same cell
        EXPECT_TRUE(first && other);
    }
    std::optional<WeakRef<Target>> later = target.Weak();  // after every earlier handle went
    EXPECT_EQ(later->Get(), &target);
    WeakRef<Target> moved;
    moved = std::move(*later);
    later.reset();
    EXPECT_TRUE(moved);
}

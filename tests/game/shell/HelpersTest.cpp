// Vector helpers keep untouched components exactly.
#include <gtest/gtest.h>

#include "game/shell/Extensions.h"

using engine::Vec3;

// Compares With (replace) and Add (offset) results on one vector against hand-worked values.
TEST(Extensions, WithAndAddChangeOnlyTheGivenComponents) {
    // Quarters and halves are exact in binary, so the sums below compare equal without a
    // tolerance.
    const Vec3 v{1.25f, -2.5f, 3.75f};
    struct Case {
        Vec3 got, want;
    };
    // {} or an omitted argument skips that component: Add(v, {}, 1.0f) changes only y, -2.5 + 1 =
    // -1.5.
    const Case cases[] = {
        {Extensions::With(v, {}, 9.0f), {1.25f, 9.0f, 3.75f}},
        {Extensions::With(v, 7.0f, {}, -1.0f), {7.0f, -2.5f, -1.0f}},
        {Extensions::With(v), v},
        {Extensions::Add(v, {}, 1.0f), {1.25f, -1.5f, 3.75f}},
        {Extensions::Add(v, 1.0f, {}, 2.0f), {2.25f, -2.5f, 5.75f}},
        {Extensions::Add(v, Vec3(1, 1, 1)), {2.25f, -1.5f, 4.75f}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

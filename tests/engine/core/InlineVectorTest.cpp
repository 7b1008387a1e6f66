// The stack-first scratch list: values written while spilled to the heap survive the way back inline.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/InlineVector.h"

TEST(InlineVector, KeepsEveryValueAcrossSpillingAndShrinkingBack) {
    engine::InlineVector<int, 4> v(3, 7);
    std::vector<int> model(3, 7);
    for (int i = 0; i < 10; ++i) {
        v.push_back(i);
        model.push_back(i);
    }
    v[1] = -1;  // written while on the heap
    model[1] = -1;
    while (!v.empty()) {
        ASSERT_EQ(v.size(), model.size());
        EXPECT_EQ(std::vector<int>(v.begin(), v.end()), model);
        EXPECT_EQ(v.back(), model.back());
        v.pop_back();
        model.pop_back();
    }
    v.push_back(5);
    EXPECT_EQ(v[0], 5);
}

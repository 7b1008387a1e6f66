// The copy-shared list: copies read one set of items, an edit is the edited list's alone, and the items
// go when their last list does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/SharedList.h"

using engine::SharedList;

namespace {

// Counts its live instances, so a test sees items copied or freed.
struct Counted {
    static inline int live = 0;
    std::string name;
    explicit Counted(std::string n = "") : name(std::move(n)) { ++live; }
    Counted(const Counted& o) : name(o.name) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
};

std::vector<std::string> Names(const SharedList<Counted>& l) {
    std::vector<std::string> out;
    for (const Counted& c : l) out.push_back(c.name);
    return out;
}

}  // namespace

TEST(SharedList, CopiesShareTheirItemsUntilOneIsEdited) {
    SharedList<Counted> a(std::vector<Counted>{Counted("bob"), Counted("tuck")});
    ASSERT_EQ(Counted::live, 2);
    SharedList<Counted> b = a, c;
    c = b;
    EXPECT_TRUE(a.SharesWith(b) && b.SharesWith(c));
    EXPECT_EQ(Counted::live, 2) << "copies hold no items of their own";
    EXPECT_EQ(&a[0], &c[0]);

    b.Edit()[0].name = "spin";  // un-shares b alone
    EXPECT_EQ(Names(b), (std::vector<std::string>{"spin", "tuck"}));
    EXPECT_EQ(Names(a), (std::vector<std::string>{"bob", "tuck"}));
    EXPECT_EQ(Names(c), (std::vector<std::string>{"bob", "tuck"}));
    EXPECT_FALSE(b.SharesWith(a));
    EXPECT_TRUE(a.SharesWith(c));
    EXPECT_EQ(Counted::live, 4);

    // A list that shares with none is edited in place.
    const Counted* before = &b[0];
    b.Edit()[0].name = "hop";
    EXPECT_EQ(&b[0], before);
    EXPECT_EQ(Counted::live, 4);
    b.Edit().push_back(Counted("pop"));
    EXPECT_EQ(Names(b), (std::vector<std::string>{"hop", "tuck", "pop"}));
    EXPECT_EQ(Names(a), (std::vector<std::string>{"bob", "tuck"}));
}

TEST(SharedList, EmptyListsHoldNothingAndTheLastListFreesTheItems) {
    {
        SharedList<Counted> empty, alsoEmpty = empty;
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(empty.begin(), empty.end());
        EXPECT_FALSE(empty.SharesWith(alsoEmpty)) << "no items, nothing shared";
        EXPECT_TRUE(empty.items().empty());
        empty.Edit().push_back(Counted("first"));
        EXPECT_EQ(Names(empty), std::vector<std::string>{"first"});
        EXPECT_TRUE(alsoEmpty.empty());
        SharedList<Counted> none(std::vector<Counted>{});
        EXPECT_TRUE(none.empty());
    }
    ASSERT_EQ(Counted::live, 0);

    // Whichever order the lists go in, the items live until the last of them.
    for (int firstGone = 0; firstGone < 3; ++firstGone) {
        SCOPED_TRACE(firstGone);
        std::optional<SharedList<Counted>> lists[3];
        lists[0].emplace(std::vector<Counted>{Counted("a")});
        lists[1] = *lists[0];
        lists[2].emplace(std::move(*lists[1]));  // a move hands the items on and leaves an empty list
        EXPECT_TRUE(lists[1]->empty());
        lists[1] = *lists[2];
        lists[firstGone].reset();
        for (auto& l : lists)
            if (l) {
                EXPECT_EQ(Names(*l), std::vector<std::string>{"a"});
            }
        EXPECT_EQ(Counted::live, 1);
        for (auto& l : lists) l.reset();
        EXPECT_EQ(Counted::live, 0);
    }
}

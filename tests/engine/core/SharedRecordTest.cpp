// The copy-shared settings record: a record never edited reads the defaults and holds nothing, copies
// read one block, an edit is the edited record's alone, and the block goes with its last record.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/SharedRecord.h"

using engine::SharedRecord;

namespace {

// Counts its live instances, so a test sees a record copied or freed.
struct Settings {
    static inline int live = 0;
    std::string clip = "rest";
    float rate = 1;
    Settings() { ++live; }
    Settings(const Settings& o) : clip(o.clip), rate(o.rate) { ++live; }
    Settings& operator=(const Settings&) = default;
    ~Settings() { --live; }
};

}  // namespace

TEST(SharedRecord, CopiesShareOneRecordUntilOneIsEditedAndTheLastFreesIt) {
    SharedRecord<Settings> plain;
    EXPECT_EQ(plain->clip, "rest") << "the defaults, before any edit";
    const int defaults = Settings::live;  // the one record of defaults, made at the first read
    SharedRecord<Settings> alsoPlain = plain;
    EXPECT_FALSE(plain.SharesWith(alsoPlain)) << "nothing made, nothing shared";
    EXPECT_EQ(Settings::live, defaults);

    SharedRecord<Settings> a;
    a.Edit().clip = "bob";
    SharedRecord<Settings> b = a, c;
    c = b;
    EXPECT_TRUE(a.SharesWith(b) && b.SharesWith(c));
    EXPECT_EQ(&*a, &*c);
    EXPECT_EQ(Settings::live, defaults + 1) << "copies hold no record of their own";

    b.Edit().rate = 3;  // un-shares b alone, keeping the rest of its values
    EXPECT_EQ(b->clip, "bob");
    EXPECT_EQ(b->rate, 3);
    EXPECT_EQ(a->rate, 1);
    EXPECT_EQ(c->rate, 1);
    EXPECT_TRUE(a.SharesWith(c) && !b.SharesWith(a));
    EXPECT_EQ(Settings::live, defaults + 2);
    const Settings* own = &*b;
    b.Edit().rate = 4;  // shared with none: edited in place
    EXPECT_EQ(&*b, own);
    EXPECT_EQ(Settings::live, defaults + 2);

    // Whichever record goes first, the block lives until the last of them.
    for (int firstGone = 0; firstGone < 3; ++firstGone) {
        SCOPED_TRACE(firstGone);
        std::optional<SharedRecord<Settings>> records[3];
        records[0].emplace();
        records[0]->Edit().clip = "spin";
        records[1] = *records[0];
        records[2].emplace(std::move(*records[1]));  // a move hands the block on
        EXPECT_EQ((*records[1])->clip, "rest") << "a moved-from record reads the defaults";
        records[1] = *records[2];
        records[firstGone].reset();
        for (auto& r : records)
            if (r) {
                EXPECT_EQ((*r)->clip, "spin");
            }
        EXPECT_EQ(Settings::live, defaults + 3);
        for (auto& r : records) r.reset();
        EXPECT_EQ(Settings::live, defaults + 2);
    }
}

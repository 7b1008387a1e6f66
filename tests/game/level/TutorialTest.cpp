// The two tutorial hints: when each shows, and the press that dismisses it for good.
#include <gtest/gtest.h>

#include "game/level/GameManager.h"
#include "game/shell/PrefsKeys.h"
#include "tests/game/support/GameSession.h"

TEST(Tutorial, TheFirstPressDismissesTheMoveHintForGoodAndAlsoFires) {
    test::GameSession g;
    ASSERT_TRUE(Managers::Game->moveTutorialObj()->activeSelf());
    ASSERT_EQ(g.Count("tutorial"), 1u);
    g.Press();
    g.eng.Frames(2);
    EXPECT_FALSE(Managers::Game->moveTutorialObj()->activeSelf());
    EXPECT_EQ(g.eng->prefs().GetInt(PrefsKeys::MoveTutorialCount), 1);
    EXPECT_EQ(g.Events("tutorial").back()["state"], "dismissed");
    EXPECT_EQ(g.Count("shot"), 1u) << "the same press starts firing";
    g.Release();
    g.eng.Frames(1);

    // A later press does nothing more to the hint; a retry of the level shows none.
    g.Press();
    g.eng.Frames(1);
    Managers::InitializeAll();
    g.eng.Frames(1);
    EXPECT_FALSE(Managers::Game->moveTutorialObj()->activeSelf());
    EXPECT_EQ(g.Count("tutorial"), 2u);
}

TEST(Tutorial, EachHintShowsOnItsCounterUntilItsFlagIsOne) {
    struct Case {
        int counter;
        const char* flagKey;  // stored with flagValue before the game starts, or null
        int flagValue;
        bool move;
        bool rotation;
    };
    // The shipped cycle has two templates: counter 5 plays the template of counter 3, without the hint.
    const Case cases[] = {{0, nullptr, 0, true, false},
                          {0, PrefsKeys::MoveTutorialCount, 1, false, false},
                          {0, PrefsKeys::MoveTutorialCount, 2, true, false},
                          {1, nullptr, 0, false, false},
                          {3, nullptr, 0, false, true},
                          {3, PrefsKeys::RotationTutorialCount, 1, false, false},
                          {5, nullptr, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << " " << (c.flagKey ? c.flagKey : "-") << "=" << c.flagValue);
        test::GameSession g({}, false);
        g.eng->prefs().SetInt(PrefsKeys::LevelCount, c.counter);
        if (c.flagKey) g.eng->prefs().SetInt(c.flagKey, c.flagValue);
        g.Boot();
        EXPECT_EQ(Managers::Game->moveTutorialObj()->activeSelf(), c.move);
        EXPECT_EQ(Managers::Game->rotationTutorialObj()->activeSelf(), c.rotation);
        EXPECT_EQ(g.Count("tutorial"), (c.move || c.rotation) ? 1u : 0u);
        if (c.rotation) {
            g.Press();
            g.eng.Frames(1);
            EXPECT_FALSE(Managers::Game->rotationTutorialObj()->activeSelf());
            EXPECT_EQ(g.eng->prefs().GetInt(PrefsKeys::RotationTutorialCount), 1);
        }
    }
}

// Which level template a run loads: the saved counter, the cycle, manual mode, and what content outside
// the rules does.
#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/ContentError.h"
#include "engine/ui/Graphic.h"
#include "game/level/LevelManager.h"
#include "game/shell/PrefsKeys.h"
#include "tests/game/support/GameSession.h"

namespace {
const char* kGame = "scenes/Game.json";
}

// The template number is the counter modulo the cycle length, plus one: with two templates,
// counter 11 gives 11 % 2 + 1 = 2, while the label and the analytics level go on counting to 12.
TEST(LevelSelection, TheCounterPicksTheTemplateInACycleAndTheLabelShowsTheCounterPlusOne) {
    struct Case {
        int counter;  // -1: nothing stored
        int number;
        const char* label;
    };
    // A cycle of two templates.
    for (Case c : {Case{-1, 1, "LEVEL 1"}, Case{1, 2, "LEVEL 2"}, Case{2, 1, "LEVEL 3"}, Case{11, 2, "LEVEL 12"}}) {
        SCOPED_TRACE(c.counter);
        // The false argument holds back the start, so the counter can be stored before Boot reads
        // it. With -1 the key stays unset, and the run must then behave as if 0 were stored.
        test::GameSession g(test::SetField(kGame, "LevelManager", "_totalLevels", 2), false);
        if (c.counter >= 0) g.eng->prefs().SetInt(PrefsKeys::LevelCount, c.counter);
        g.Boot();
        auto loaded = g.Events("level_loaded");
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0]["number"], c.number);
        EXPECT_EQ(loaded[0]["counter"], c.counter < 0 ? 0 : c.counter);
        EXPECT_EQ(loaded[0]["path"], "Levels/Easy/New/Level_" + std::to_string(c.number) + " Variant");
        EXPECT_EQ(Managers::UI->levelCount()->text, c.label);
        EXPECT_EQ(g.Events("sdk")[0]["level"], (c.counter < 0 ? 0 : c.counter) + 1);
    }
}

// The counter is 2147483647, the largest int. The shown level is one more, which an int can't
// hold, so the label and the analytics value need a wider type. The counter is odd, so the
// template number is 1 + 1 = 2.
TEST(LevelSelection, TheTopmostCounterShowsItsNumberAndAWinThereNeverWrapsItRound) {
    const int top = std::numeric_limits<int>::max();
    test::GameSession g(test::SetField(kGame, "LevelManager", "_totalLevels", 2), false);
    g.eng->prefs().SetInt(PrefsKeys::LevelCount, top);
    g.Boot();
    EXPECT_EQ(g.Events("level_loaded")[0]["number"], top % 2 + 1);
    EXPECT_EQ(Managers::UI->levelCount()->text, "LEVEL 2147483648");
    EXPECT_EQ(g.Events("sdk")[0]["level"], 2147483648LL);
    // A win at the top leaves both the live counter and the stored one where they are, since
    // adding one would overflow.
    Managers::Levels->AdvanceLevel();
    EXPECT_EQ(LevelManager::CurrentLevel, top);
    EXPECT_EQ(g.eng->prefs().GetInt(PrefsKeys::LevelCount), top);
}

TEST(LevelSelection, OutsideTheRulesTheGameSaysSoAndPlaysLevelOne) {
    struct Case {
        const char* name;
        int counter;
        test::ContentEdits edits;
        int number;
        const char* logged;
    };
    using test::SetField;
    // SetField takes earlier edits as its last argument, so nested calls build one set of changes
    // to the same scene.
    const Case cases[] = {
        {"negative counter", -3, {}, 1, "below 0"},
        {"manual mode, missing template", 0,
         SetField(kGame, "LevelManager", "_isManualLvlNo", true, SetField(kGame, "LevelManager", "_lvlNo", 77)), 1, "no level template"},
        // Manual mode needs no cycle length.
        {"manual mode", 4,
         SetField(kGame, "LevelManager", "_isManualLvlNo", true,
                  SetField(kGame, "LevelManager", "_lvlNo", 2, SetField(kGame, "LevelManager", "_totalLevels", 0))),
         2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture has to exist before Boot, because the expected messages are logged while the
        // level is being chosen.
        engine::LogCapture log;
        test::GameSession g(c.edits, false);
        g.eng->prefs().SetInt(PrefsKeys::LevelCount, c.counter);
        g.Boot();
        auto loaded = g.Events("level_loaded");
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0]["number"], c.number);
        EXPECT_EQ(LevelManager::CurrentLevel, c.counter) << "the saved counter is kept as it is";
        // The log is checked just for cases that name a text; the plain manual case doesn't assert
        // that the log stays quiet.
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(LevelSelection, ALevelSetThatCannotProduceALevelIsAStartUpContentError) {
    struct Case {
        const char* name;
        test::ContentEdits edits;
        const char* message;
    };
    const Case cases[] = {{"no levels", test::SetField(kGame, "LevelManager", "_totalLevels", 0), "_totalLevels"},
                          {"no level set", test::SetField(kGame, "LevelManager", "_easy", nullptr), "_easy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::GameSession g(c.edits, false);
        // The scene is loaded directly, without Boot, so that the frames which raise the error run
        // inside the try block.
        g.eng->LoadScene(0);
        try {
            g.eng.Frames(60);
            ADD_FAILURE() << "the game started";
        } catch (const engine::ContentError& e) {
            // The message must name the field at fault, so whoever edits the content can find it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(g.Count("level_loaded"), 0u);
    }
}

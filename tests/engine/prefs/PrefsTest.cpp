// The saved settings: values survive restarts, crashes between write and rename, and corrupt files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(Prefs, ValuesSurviveAReopenAndMissingKeysGiveTheDefault) {
    test::TempDir dir;
    {
        Prefs p(dir.path() / "nested" / "player");
        EXPECT_EQ(p.GetInt("LevelCount", 7), 7);
        p.SetInt("LevelCount", 3);
        p.SetInt("Coins", -2);
    }
    Prefs again(dir.path() / "nested" / "player");
    EXPECT_EQ(again.GetInt("LevelCount"), 3);
    EXPECT_EQ(again.GetInt("Coins"), -2);
    EXPECT_FALSE(again.HasKey("MoveTutorialCount"));
}

TEST(Prefs, ACrashBetweenWriteAndRenameKeepsTheLastSavedValues) {
    test::TempDir dir;
    {
        Prefs p(dir.path());
        p.SetInt("LevelCount", 4);
        p.SimulateCrashBeforeRenameForTesting();
        p.SetInt("LevelCount", 5);  // its temporary file is written, the rename never happens
    }
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
    // Make the leftover look half-written, as a real crash could leave it.
    std::ofstream(dir.path() / "settings.json.tmp") << "{ \"LevelCou";
    Prefs after(dir.path());
    EXPECT_EQ(after.GetInt("LevelCount"), 4);
    // The next write replaces the leftover cleanly.
    after.SetInt("LevelCount", 6);
    EXPECT_EQ(Prefs(dir.path()).GetInt("LevelCount"), 6);
}

TEST(Prefs, ACorruptFileMeansDefaultsAndIsKeptAside) {
    const char* bad[] = {"not json at all", "[1, 2]", "{\"LevelCount\": \"three\"}", "{\"LevelCount\": 99999999999}", ""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        test::TempDir dir;
        std::ofstream(dir.path() / "settings.json") << text;
        Log::SetQuiet(true);
        LogCapture log;
        Prefs p(dir.path());
        EXPECT_EQ(p.GetInt("LevelCount", 0), 0);
        EXPECT_TRUE(log.Contains("unreadable")) << log.Text();
        bool keptAside = false;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) keptAside = true;
        EXPECT_TRUE(keptAside);
        p.SetInt("LevelCount", 1);
        EXPECT_EQ(Prefs(dir.path()).GetInt("LevelCount"), 1);
    }
}

TEST(Prefs, DataDirectoryOverrideWinsOverEnvironmentAndXdg) {
    setenv("SWARMSHOT_DATA_DIR", "/tmp/from-env", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Prefs::ResolveDataDir("/tmp/flag"), "/tmp/flag");
    EXPECT_EQ(Prefs::ResolveDataDir(""), "/tmp/from-env");
    unsetenv("SWARMSHOT_DATA_DIR");
    EXPECT_EQ(Prefs::ResolveDataDir(""), "/tmp/xdg/swarmshot");
    unsetenv("XDG_DATA_HOME");
}

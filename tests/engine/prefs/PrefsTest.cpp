// The saved settings: values survive restarts, crashes between write and rename, corrupt and unreadable
// files, values the store cannot read, and a second process writing the same folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestEngine.h"

using namespace engine;

// Both stores open the same folder one after the other, and the inner scope ends the first before
// the second opens, so the second can only know the values from disk.
TEST(Prefs, ValuesSurviveAReopenAndMissingKeysGiveTheDefault) {
    test::TempDir dir;
    {
        // Neither "nested" nor "player" exists yet, so the store has to create the whole path
        // before it can save.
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
        // This has to stand between the two writes: 4 goes through in full, while 5 gets no
        // further than its temporary file.
        p.SimulateCrashBeforeRenameForTesting();
        p.SetInt("LevelCount", 5);  // its temporary file is written, the rename never happens
    }
    std::filesystem::path leftover;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("settings.json.tmp", 0) == 0) leftover = e.path();
    // Without a leftover the steps below would prove nothing, so the test stops here if the crash
    // left no temporary file.
    ASSERT_FALSE(leftover.empty());
    // Make the leftover look half-written, as a real crash could leave it.
    std::ofstream(leftover) << "{ \"LevelCou";
    Prefs after(dir.path());
    EXPECT_EQ(after.GetInt("LevelCount"), 4);
    // The next write replaces the leftover cleanly.
    after.SetInt("LevelCount", 6);
    // A new store reads the file itself, so this checks the disk and not what "after" holds in
    // memory.
    EXPECT_EQ(Prefs(dir.path()).GetInt("LevelCount"), 6);
}

TEST(Prefs, ACorruptFileMeansDefaultsAndIsKeptAside) {
    // "[1, 2]" is valid JSON but no object, so a parse that succeeds is not enough. The entry cut
    // off before its closing brace still shows LevelCount 3, yet nothing is salvaged from it: the
    // read below gives 0.
    const char* bad[] = {"not json at all", "[1, 2]", "{\"LevelCount\": 3", ""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        test::TempDir dir;
        std::ofstream(dir.path() / "settings.json") << text;
        Log::SetQuiet(true);
        // The file is read and the complaint logged while the store is being constructed, so the
        // capture has to exist first.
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
    // The last argument of 1 replaces a value inherited from the shell, so the result does not
    // depend on who runs the test.
    setenv("SWARMSHOT_DATA_DIR", "/tmp/from-env", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Prefs::ResolveDataDir("/tmp/flag"), "/tmp/flag");
    EXPECT_EQ(Prefs::ResolveDataDir(""), "/tmp/from-env");
    unsetenv("SWARMSHOT_DATA_DIR");
    // Only the XDG folder gets a subfolder added, since it is shared with other programs; the flag
    // and the store's own variable are used exactly as given.
    EXPECT_EQ(Prefs::ResolveDataDir(""), "/tmp/xdg/swarmshot");
    unsetenv("XDG_DATA_HOME");
}

namespace {

// Returns the whole file byte for byte. A file that cannot be opened gives an empty string instead
// of an error, which the JSON parse in the callers then rejects.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Prefs, EachKeyStandsAloneAndAValueThatCannotBeReadIsKeptInTheFile) {
    struct Case {
        const char* text;
        int levelCount;  // what LevelCount reads as (-1: the default)
        bool levelKept;  // the unreadable LevelCount is written back as it was
    };
    // A number counts when it is whole and fits 32 bits: 5.0 reads as 5 and -2147483648 is the
    // lowest that passes, while 5.5 and 99999999999 fail. 18446744073709551615 cut down to 32 bits
    // would be -1, the same as the default, so for that row the log and the saved file tell a
    // refusal from a wrong conversion.
    const Case cases[] = {
        {R"({"LevelCount": 5, "Foo": "bar", "Coins": 3})", 5, false},
        {R"({"LevelCount": 5.0, "Coins": 3})", 5, false},
        {R"({"LevelCount": 5.5, "Coins": 3})", -1, true},
        {R"({"LevelCount": 18446744073709551615, "Coins": 3})", -1, true},
        {R"({"LevelCount": 99999999999, "Coins": 3})", -1, true},
        {R"({"LevelCount": -2147483648, "Coins": 3})", -2147483648, false},
        {R"({"LevelCount": "three", "Coins": 3})", -1, true},
        {R"({"LevelCount": null, "Coins": 3})", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir dir;
        std::ofstream(dir.path() / "settings.json") << c.text;
        Log::SetQuiet(true);
        LogCapture log;
        Prefs p(dir.path());
        EXPECT_EQ(p.GetInt("LevelCount", -1), c.levelCount);
        EXPECT_EQ(p.GetInt("Coins"), 3);
        // The warning is due for any unreadable value, not just LevelCount: in the first row
        // LevelCount reads as 5, but Foo's "bar" still sets it off.
        EXPECT_EQ(log.Contains("is not a 32-bit integer"), c.levelKept || std::string(c.text).find("Foo") != std::string::npos);
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << "a file with readable keys was moved aside";
        // Writing an unrelated key rewrites the file, which is the moment a value the store could
        // not read might get lost.
        p.SetInt("MoveTutorialCount", 1);
        auto saved = nlohmann::json::parse(ReadFile(dir.path() / "settings.json"));
        auto original = nlohmann::json::parse(c.text);
        EXPECT_EQ(saved["Coins"], 3);
        EXPECT_EQ(saved["MoveTutorialCount"], 1);
        if (c.levelKept) {
            EXPECT_EQ(saved["LevelCount"], original["LevelCount"]);
        }
        if (original.contains("Foo")) {
            EXPECT_EQ(saved["Foo"], "bar");
        }
        // Once the game writes the key, its own value replaces the one it could not read.
        p.SetInt("LevelCount", 2);
        EXPECT_EQ(Prefs(dir.path()).GetInt("LevelCount"), 2);
    }
}

TEST(Prefs, AFileThatCannotBeOpenedIsLeftAsItIsAndNeverWrittenOver) {
    test::TempDir dir;
    Log::SetQuiet(true);
    // A folder where the file should be; and, for a user the permission bits bind, a file nobody may read.
    std::filesystem::create_directory(dir.path() / "settings.json");
    {
        LogCapture log;
        Prefs p(dir.path());
        EXPECT_FALSE(p.writable());
        p.SetInt("LevelCount", 1);
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "settings.json"));
        EXPECT_TRUE(log.Contains("left as it is")) << log.Text();
    }
    // For root the locked file would open normally and writable() would be true, so the second
    // half is left out and the test ends as passed.
    if (::geteuid() == 0) return;  // root reads whatever the bits say
    test::TempDir locked;
    std::ofstream(locked.path() / "settings.json") << R"({"LevelCount": 7})";
    // Taking the bits away comes after the text is written, as the stream could not open the file
    // otherwise. The folder stays writable, so a rename over the file would still succeed: the
    // store itself has to hold back.
    std::filesystem::permissions(locked.path() / "settings.json", std::filesystem::perms::none);
    {
        Prefs p(locked.path());
        EXPECT_FALSE(p.writable());
        p.SetInt("LevelCount", 1);
    }
    // Reading is allowed again only to look inside: 7 shows that the SetInt of 1 never reached the
    // file.
    std::filesystem::permissions(locked.path() / "settings.json", std::filesystem::perms::owner_read);
    EXPECT_EQ(Prefs(locked.path()).GetInt("LevelCount"), 7);
}

TEST(Prefs, CorruptCopiesKeptAsideNeverOverwriteEachOther) {
    test::TempDir dir;
    Log::SetQuiet(true);
    for (const char* text : {"first bad", "second bad", "third bad"}) {
        std::ofstream(dir.path() / "settings.json") << text;
        // Opening the store is enough to move the bad file aside, which clears the name for the
        // next round. The copies are made moments apart and still need different names.
        Prefs p(dir.path());
    }
    // The texts differ, so a copy that was overwritten shows up as a missing entry, and the order
    // in which the folder is listed does not matter.
    std::set<std::string> kept;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) kept.insert(ReadFile(e.path()));
    EXPECT_EQ(kept, (std::set<std::string>{"first bad", "second bad", "third bad"}));
}

TEST(Prefs, TwoWritersOnOneFolderKeepEachOthersKeysAndNeverLeaveAnEmptyFile) {
    test::TempDir dir;
    // Both open before either writes, so neither has the other's key in memory; a write has to
    // take in what the file holds by then.
    Prefs a(dir.path()), b(dir.path());
    a.SetInt("LevelCount", 7);
    b.SetInt("SoundOn", 0);  // b never read LevelCount 7, yet must not undo it
    Prefs after(dir.path());
    EXPECT_EQ(after.GetInt("LevelCount"), 7);
    EXPECT_EQ(after.GetInt("SoundOn", 1), 0);

    // Both write as fast as they can while a reader keeps opening the file.
    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, reads{0};
    std::thread reader([&] {
        while (!done) {
            std::string text = ReadFile(dir.path() / "settings.json");
            // With exceptions off, bad text comes back as a discarded value. A throw inside this
            // thread would end the whole test program.
            auto j = nlohmann::json::parse(text, nullptr, false);
            // Both keys were saved before the threads started, so a file without one of them was
            // caught half-written or lost the other writer's key.
            if (j.is_discarded() || !j.contains("LevelCount") || !j.contains("SoundOn")) ++bad;
            ++reads;
        }
    });
    // Each thread uses its own store, so the two meet only in the file.
    std::thread writerA([&] {
        for (int i = 0; i < 300; ++i) a.SetInt("LevelCount", i);
    });
    std::thread writerB([&] {
        for (int i = 0; i < 300; ++i) b.SetInt("Coins", i);
    });
    writerA.join();
    writerB.join();
    // Set only after both writers have finished, so the reader keeps checking throughout their
    // writes.
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(bad.load(), 0);
    Prefs last(dir.path());
    // Each loop ends at i = 299, and neither final value may be undone by the other store's
    // rewrite.
    EXPECT_EQ(last.GetInt("LevelCount"), 299);
    EXPECT_EQ(last.GetInt("Coins"), 299);
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "a temporary file was left: " << e.path();
}

// The level checker on a copy of the shipped content with one fault put in at a time: each rule reports
// the fault with its file and object path, and the untouched copy reports nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "tests/support/TestEngine.h"
#include "tools/levels/Autoplay.h"
#include "tools/levels/LevelChecker.h"
#include "tools/levels/ViewCheck.h"

namespace {

using json = nlohmann::json;
// Relative to the content root. It is joined to the temporary copy's path for reading and writing,
// and compared as it stands with Finding::file, so its spelling has to match what the checker
// reports.
const std::string kLevel1 = "Levels/Easy/New/Level_1 Variant.json";

// Returns a pointer into the parent's own array, so an edit through it changes the level itself.
// It holds only until something is added to or erased from that array. The first child of that
// name wins; with no match, or no "children" at all, the result is null.
json* Child(json& parent, const std::string& name) {
    for (auto& c : parent["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// The name doubles as the id, which is what lets a test write "#PortalB/BoxCollider" to refer to
// an object made here. The box collider comes first in the list and the extra components follow
// it.
json Trigger(const std::string& name, json position, json size, int layer, json extra = json::array()) {
    json components = json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", size}}});
    for (auto& c : extra) components.push_back(c);
    return {{"name", name}, {"id", name}, {"layer", layer}, {"position", position}, {"components", components}};
}

// A fixture that cannot be opened reads as empty input, on which json::parse throws, so a misspelt
// name stops the test instead of checking an empty level.
json Fixture(const std::string& name) { return json::parse(std::ifstream(test::FixturePath("levels/" + name))); }

// A copy of the shipped content with edits applied to level 1 and the game scene.
struct Content {
    test::TempDir dir;
    // Both files are parsed, handed to the edit and written back, even when there is no edit. Each
    // Content has a copy of its own, so one case's fault cannot reach the next.
    explicit Content(const std::function<void(json& level, json& game)>& edit = {}) {
        std::filesystem::copy(SWARMSHOT_CONTENT_DIR, dir.path(), std::filesystem::copy_options::recursive);
        json level = json::parse(std::ifstream(dir.path() / kLevel1));
        json game = json::parse(std::ifstream(dir.path() / "scenes/Game.json"));
        if (edit) edit(level, game);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before any checker opens it.
        std::ofstream(dir.path() / kLevel1) << level.dump(1);
        std::ofstream(dir.path() / "scenes/Game.json") << game.dump(1);
    }
    /// A fixture of tests/fixtures/levels in place of level 1.
    Content(const std::string& fixture, const std::function<void(json& game)>& editGame = {})
        : Content([&](json& level, json& game) {
              // Replaces the whole document but keeps level 1's path, so findings on a fixture
              // still carry kLevel1 as their file. The captures by reference hold because the
              // delegated constructor runs this edit before it returns.
              level = Fixture(fixture);
              if (editGame) editGame(game);
          }) {}
    // Checks the whole set, for faults that lie in other files than level 1. Resources is made
    // anew for each call, so a file changed after construction is read as it now stands.
    std::vector<levels::Finding> Check() {
        engine::Resources resources(dir.path());
        return levels::CheckLevelSet(resources);
    }
    /// Level 1 as the checker meets it (its file, then played), with the game scene's press catcher.
    std::vector<levels::Finding> CheckLevel1() {
        // The catcher's findings and the level's go into one list, so an empty result means that
        // both passed. A fault of the game scene therefore also shows in tests that are about the
        // level only.
        engine::Resources resources(dir.path());
        auto out = levels::CheckPressCatcher(resources);
        for (auto& f : levels::CheckPlayedLevel(resources, levels::ReadLevelSet(resources), 1)) out.push_back(std::move(f));
        return out;
    }
};

// One line for each finding and an empty string for none. Comparing with "" thus asserts that
// there are no findings and prints them when there are.
std::string Text(const std::vector<levels::Finding>& findings) {
    std::string all;
    for (const auto& f : findings) all += f.Text() + "\n";
    return all;
}

// Searches the top-level objects only and returns a reference into the scene, so edits stay in it.
// A missing name throws, since a case whose edit did nothing would test nothing.
json& SceneObject(json& game, const std::string& name) {
    for (auto& o : game["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("no " + name + " in the game scene");
}

// The camera as the game scene authored it before it framed each level: fixed over the track, so that
// what lies beside the track stays out of view.
void FixedCamera(json& game) {
    json& camera = SceneObject(game, "Main Camera");
    camera["position"] = {0, 22, -14};
    camera["rotation"] = {44, 0, 0};
    auto& components = camera["components"];
    // erase returns the iterator after the removed component, so the loop steps forward only when
    // it keeps one. Stepping in both branches would skip the component behind LevelFraming.
    for (auto it = components.begin(); it != components.end();)
        if ((*it)["type"] == "LevelFraming") it = components.erase(it);
        else {
            if ((*it)["type"] == "Camera") (*it)["fieldOfView"] = 50;
            ++it;
        }
}

// LevelFile(1) gives the same text as kLevel1.
std::string LevelFile(int n) { return "Levels/Easy/New/Level_" + std::to_string(n) + " Variant.json"; }

// How many levels the shipped set has, numbered from 1 without a gap.
int Shipped() {
    // Asks for number n + 1 each time and stops at the first one missing: files 1, 2 and 4 would
    // give 2. It looks in the shipped content, not in a test's copy, so edits do not change the
    // count.
    int n = 0;
    while (std::filesystem::exists(std::filesystem::path(SWARMSHOT_CONTENT_DIR) / LevelFile(n + 1))) ++n;
    return n;
}

// Looks one step below the top-level objects, where SceneObject does not reach. An object without
// "children", or a child without "components", reads as null here and the loop over it makes no
// turn.
json& LevelManager(json& game) {
    for (auto& o : game["objects"])
        for (auto& c : o["children"])
            for (auto& k : c["components"])
                if (k["type"] == "LevelManager") return k;
    throw std::runtime_error("no LevelManager in the game scene");
}

}  // namespace

// Each case puts its fault into a fresh copy and looks for one finding that has the right file,
// the exact object path and the expected words. Other findings beside it are allowed, as one edit
// can break several rules.
TEST(LevelChecker, EachRuleReportsItsFaultWithFileAndObject) {
    // Each fault is the edit's: the shipped level 1 does not report it before (levels.check holds the
    // shipped levels to every rule).
    const auto before = Content().CheckLevel1();

    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        // The object that the finding must name, which need not be the one edited: shrinking the
        // kill volume is reported on the floor above it.
        const char* object;
        const char* says;
    };
    const Case cases[] = {
        {"draggable piece off layer 9", [](json& l) { (*Child(l, "Slider"))["set"]["Piece:layer"] = 0; }, "Level_1/Slider/Piece", "on layer 0, not 9"},
        {"a part of the piece off layer 2 takes its presses",
         [](json& l) { (*Child(*Child(l, "Slider"), "Gate"))["layer"] = 0; }, "Level_1/Slider/Piece/Gate",
         "a collider of the draggable piece Level_1/Slider/Piece is not on layer 2"},
        {"multiplier below 1",
         [](json& l) { (*Child(*Child(l, "Slider"), "Gate"))["set"]["MultiplierGateCollider._multiplierVal"] = 0; },
         "Level_1/Slider/Piece/Gate", "0 is below 1"},
        {"trigger over a draggable piece, not on layer 2",
         [](json& l) { l["children"].push_back(Trigger("Cover", {0, 0, 8}, {8, 3, 3}, 0)); }, "Level_1/Cover",
         "over the draggable piece Level_1/Slider/Piece"},
        {"a trigger beside the slider's reach is fine, a thin one is not",
         [](json& l) { l["children"].push_back(Trigger("Thin", {0, 0.5, 14}, {6, 1, 0.3}, 0)); }, "Level_1/Thin", "0.30 units deep"},
        {"kill volume that stops at the track's edge",
         [](json& l) {
             // The edit relies on the box collider being the first component of DestructiveBase.
             for (auto& c : l["children"])
                 if (c["name"] == "DestructiveBase") c["components"][0]["size"] = {6, 2, 24};
         },
         "Level_1/Floor", "no kill volume under this collider"},
        {"no destination", [](json& l) { l["components"][0]["_bulletDestination"] = nullptr; }, "Level_1", "Level._bulletDestination: a required reference is null"},
        {"slider end point inside the piece",
         [](json& l) {
             // "under" hangs the new point below the template's Piece, and the reference finds it
             // by its id, innerEnd, not by its name. The "set" key names the part, then the
             // component and its field.
             json& slider = *Child(l, "Slider");
             slider["children"].push_back({{"name", "InnerEnd"}, {"id", "innerEnd"}, {"under", "Piece"}, {"position", {1, 0, 0}}});
             slider["set"]["Piece:MovementOnLine._endPoint"] = "#innerEnd";
         },
         "Level_1/Slider/Piece", "an end point inside the piece moves with it"},
        {"portal whose _coll is the other portal's trigger",
         [](json& l) {
             // coll is a parameter apart from name so that a portal can be given the other one's
             // trigger. PortalA below gets PortalB's, which is the fault; PortalB gets its own and
             // is right.
             auto portal = [](const char* name, const char* other, const char* coll, double x) {
                 return Trigger(name, {x, 0, 14}, {1.6, 1.6, 0.6}, 2,
                                json::array({{{"type", "PortalGate"}, {"_oppositeGate", std::string("#") + other + "/PortalGate"},
                                              {"_coll", std::string("#") + coll + "/BoxCollider"}}}));
             };
             l["children"].push_back(portal("PortalA", "PortalB", "PortalB", -1));
             l["children"].push_back(portal("PortalB", "PortalA", "PortalB", 1));
         },
         "Level_1/PortalA", "not the portal's own trigger"},
        {"pipe gate whose far gate is on another pipe",
         [](json& l) {
             // The stray gate takes its path from the pipe with id "pipe" but its far gate from
             // the one with id "other". Both references resolve, so what is wrong is only that
             // they do not belong together.
             l["children"].push_back({{"name", "Pipe"}, {"id", "pipe"}, {"template", "templates/Pipe.json"}, {"position", {0, 0, 3}}});
             l["children"].push_back({{"name", "OtherPipe"}, {"id", "other"}, {"template", "templates/Pipe.json"}, {"position", {5, 0, 3}}});
             l["children"].push_back(Trigger("StrayGate", {0, 0, 15}, {1, 1.4, 0.6}, 2,
                                             json::array({{{"type", "PipeGate"}, {"_oppositeGate", "#other.gate2/PipeGate"},
                                                           {"_pipeWithPath", "#pipe/PipeWithPath"}}})));
         },
         "Level_1/StrayGate", "the far gate Level_1/OtherPipe/Gate2 is not on this pipe's path"},
        {"gate on a jump arc",
         [](json& l) {
             // The gate stands 1.5 units past the ramp along z (3.5 - 2) and at the same x, so the
             // jump passes through it.
             l["children"].push_back({{"name", "Ramp"}, {"template", "templates/JumperRamp.json"}, {"position", {0, 0, 2}}});
             l["children"].push_back({{"name", "HighGate"}, {"template", "templates/MultiplierGate.json"}, {"position", {0, 0, 3.5}}});
         },
         "Level_1/HighGate", "on the jump arc of Level_1/Ramp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content content([&](json& level, json&) { c.edit(level); });
        auto findings = content.CheckLevel1();
        // File, object and words must all match in the same finding. The predicate is run on the
        // untouched level too, so a fault that was already there cannot make a case pass.
        auto says = [&](const levels::Finding& f) {
            return f.file == kLevel1 && f.object == c.object && f.message.find(c.says) != std::string::npos;
        };
        EXPECT_FALSE(std::any_of(before.begin(), before.end(), says)) << "reported before the edit";
        bool found = std::any_of(findings.begin(), findings.end(), says);
        std::string all;
        for (const auto& f : findings) all += f.Text() + "\n";
        EXPECT_TRUE(found) << all;
    }
}

// These faults belong to the set or to the game scene's references, so the cases run Check and
// compare the file and the words, not the object.
TEST(LevelChecker, DanglingReferencesAndTheCycleLengthAreFaultsOfTheirFiles) {
    struct Case {
        const char* name;
        std::function<void(json&, json&)> edit;
        // Owns its text, because LevelFile returns a temporary that a plain pointer would outlive.
        std::string file;
        const char* says;
    };
    // The cycle cases sit one step either side of the real count. With 12 files, a cycle of 13
    // reports level 13 as missing, and a cycle of 11 reports level 12 as never played.
    const Case cases[] = {
        {"dangling reference", [](json& l, json&) { l["components"][0]["_mainGun"] = "#nogun/MainGun"; }, kLevel1, "nogun"},
        {"cycle longer than the files", [](json& l, json& g) { (void)l; LevelManager(g)["_totalLevels"] = Shipped() + 1; },
         LevelFile(Shipped() + 1), "missing: level"},
        {"a file past the cycle", [](json& l, json& g) { (void)l; LevelManager(g)["_totalLevels"] = Shipped() - 1; },
         LevelFile(Shipped()), "never played"},
        // Said once, at the gap, instead of once for each of a billion numbers (the check used to hang).
        {"a cycle of a billion", [](json& l, json& g) { (void)l; LevelManager(g)["_totalLevels"] = 1000000000; },
         LevelFile(Shipped() + 1), "the levels after it are not checked"},
        {"an end target that never decides",
         [](json& l, json& g) {
             (void)l;
             // The manager is looked for among the children of the scene's objects. The swapped
             // template exists, so the reference itself is sound, and the finding names the
             // template's file.
             for (auto& o : g["objects"])
                 if (o.contains("children"))
                     for (auto& c : o["children"])
                         if (c.contains("components"))
                             for (auto& k : c["components"])
                                 if (k["type"] == "PrefabManager") k["_endStack"] = "templates/EndGun.json";
         },
         "templates/EndGun.json", "never decides a level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content content(c.edit);
        auto findings = content.Check();
        // Has to be an ASSERT: the message of the last expectation reads findings[0], which an
        // empty list does not have.
        ASSERT_FALSE(findings.empty());
        bool found = false;
        for (const auto& f : findings)
            if (f.file == c.file && f.message.find(c.says) != std::string::npos) found = true;
        EXPECT_TRUE(found) << findings[0].Text();
    }
}

// The number is put in as text because a json value cannot carry it: a double ends near 1.8e308,
// and an infinite one would be dumped as null.
TEST(LevelChecker, ANumberPastADoubleIsAFaultOfItsFileNotAnAbort) {
    Content content;
    std::ifstream in(content.dir.path() / kLevel1);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find("\"position\"");
    // Stops here if the key is absent, as the search and the replacement below need a valid
    // position.
    ASSERT_NE(at, std::string::npos);
    // Only one digit is replaced, and whatever stands round it leaves the number too large: -12
    // becomes -1e4002.
    const auto digit = text.find_first_of("0123456789", at);
    text.replace(digit, 1, "1e400");
    std::ofstream(content.dir.path() / kLevel1) << text;
    bool found = false;
    for (const auto& f : content.Check())
        if (f.file == kLevel1 && f.message.find("overflow") != std::string::npos) found = true;
    EXPECT_TRUE(found);
}

// What the player sees and touches, measured through the game's camera: each fixture breaks one rule and
// reports that fault and no other.
TEST(LevelChecker, WhatThePlayerSeesAndTouchesIsMeasuredAsTheGameShowsIt) {
    // The baseline for the fixed-camera cases: a level without a fault reports nothing under that
    // camera, so what they report comes from their fixtures.
    EXPECT_EQ(Text(Content("SeenLevel.json", FixedCamera).CheckLevel1()), "") << "the clean level is clean under a fixed camera too";

    struct Case {
        const char* fixture;
        bool fixedCamera;  // the camera does not frame the level, so what lies aside is out of view
        const char* object;
        const char* says;
    };
    const Case cases[] = {
        // In frame on the phone and on the tablet, a little too far right on the tall phone (23 px).
        {"GateOffFrameLevel.json", true, "Level_1/FarGate", "the gate is out of frame at 540x1170 (9:19.5): "},
        // The piece is in view where it stands; the end of its segment is not.
        {"SliderEndOffFrameLevel.json", true, "Level_1/Slider", "the ground the draggable piece can cover is out of frame at "},
        // A long rotator near the edge: in view as authored, not over a full turn.
        {"RotatorTurnOffFrameLevel.json", true, "Level_1/Rotator", "the ground the draggable piece can cover is out of frame at 540x"},
        {"SmallTouchTargetLevel.json", false, "Level_1/Slider", "the touch target (the piece's collider) is "},
        // A thin bar turned 45°: its box on the screen is about 76 by 79 px, the bar itself is 36 px across.
        {"ThinRotatorLevel.json", false, "Level_1/Rotator", "the touch target (the piece's collider) is "},
        {"BarePortalsLevel.json", false, "Level_1/Portal", "the portal has nothing drawn on it or under it"},
        {"RingWithoutSpriteLevel.json", false, "Level_1/Slider/Ring/Border", "InteractableCanvas._border: the ring's image has no sprite"},
        // The slider's path line is drawn round the gun (local points read as world points).
        {"StrayPathLineLevel.json", false, "Level_1/Slider", "MovementOnLine: no path line under its segment from (-2.4, 0.0, 8.0) to (2.4, 0.0, 8.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The empty function has its type written out so that both branches of the conditional
        // agree. It leaves the game scene as shipped, with the camera framing the level.
        auto findings = Content(c.fixture, c.fixedCamera ? FixedCamera : std::function<void(json&)>()).CheckLevel1();
        EXPECT_FALSE(findings.empty()) << "the fault is not reported";
        // Every finding has to be the expected one, so a fixture that breaks a second rule fails
        // here.
        for (const auto& f : findings) {
            EXPECT_EQ(f.file, kLevel1);
            // rfind from position 0 tests for a prefix: "Level_1/Slider" also accepts
            // "Level_1/Slider/Piece".
            EXPECT_EQ(f.object.rfind(c.object, 0), 0u) << f.Text();
            EXPECT_NE(f.message.find(c.says), std::string::npos) << f.Text();
        }
    }
}

TEST(LevelChecker, ThePressCatcherIsThereOnALayerTheRayLooksForAndProjectilesIgnore) {
    // The return type is spelled out because a lambda would otherwise return a copy, and the edits
    // to the layer and the components would be lost.
    auto catcher = [](json& game) -> json& { return SceneObject(game, "PressCatcher"); };
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* says;
    };
    const Case cases[] = {
        {"no catcher",
         [](json& g) {
             auto& objects = g["objects"];
             for (auto it = objects.begin(); it != objects.end(); ++it)
                 if ((*it)["name"] == "PressCatcher") {
                     // The loop has to end here, as erasing from the array leaves the iterator
                     // invalid.
                     objects.erase(it);
                     break;
                 }
         },
         "no object with a PressCatcher"},
        {"on the draggable layer", [&](json& g) { catcher(g)["layer"] = 9; }, "on layer 9, the draggable layer"},
        {"on a layer the ray does not look for", [&](json& g) { catcher(g)["layer"] = 11; },
         "layer 11 is not in FireManager._layerDetective"},
        {"projectiles hit it",
         [](json& g) {
             auto& pairs = SceneObject(g, "Physics")["components"];
             for (auto& c : pairs)
                 if (c["type"] == "PhysicsSettings") {
                     // A pair of layers may be written in either order, so both [10, 8] and [8,
                     // 10] are taken out; one left behind would still keep projectiles off the
                     // catcher.
                     auto& ignore = c["ignoreLayerCollisions"];
                     for (auto it = ignore.begin(); it != ignore.end();)
                         it = (*it) == json({10, 8}) || (*it) == json({8, 10}) ? ignore.erase(it) : it + 1;
                 }
         },
         "no pair of layers 8 and 10: projectiles would hit or trigger it"},
        {"no collider",
         [&](json& g) {
             auto& components = catcher(g)["components"];
             for (auto it = components.begin(); it != components.end();)
                 it = (*it)["type"] == "BoxCollider" ? components.erase(it) : it + 1;
         },
         "no collider on its object"},
    };
    {
        Content shipped;
        engine::Resources resources(shipped.dir.path());
        EXPECT_EQ(Text(levels::CheckPressCatcher(resources)), "") << "the shipped game scene has its catcher";
    }
    // Only the catcher's rule is run, with no level played. Every finding must name the game
    // scene, and at least one must have the expected words.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content content([&](json&, json& game) { c.edit(game); });
        engine::Resources resources(content.dir.path());
        auto findings = levels::CheckPressCatcher(resources);
        bool found = false;
        for (const auto& f : findings) {
            EXPECT_EQ(f.file, levels::kGameScene);
            found = found || f.message.find(c.says) != std::string::npos;
        }
        EXPECT_TRUE(found) << Text(findings);
    }
}

TEST(Autoplay, ACommittedSettingIsUsedOnlyWhileItNamesTheLevelsPieces) {
    using levels::Piece;
    using levels::PieceKind;
    // The pieces' own values, 0 and 0.5, differ from the stored 0.45 and 0, so the expectations
    // below show that the result comes from the stored setting. They also show that a stored 0
    // counts as a value, not as a missing one.
    const std::vector<Piece> pieces = {{"Level_2/GateSlider", PieceKind::Slider, 0}, {"Level_2/SawSlider", PieceKind::Slider, 0.5f}};
    const json stored = json::parse(R"({"levels": {"2": {"pieces": [
        {"object": "Level_2/GateSlider", "kind": "slider", "value": 0.45},
        {"object": "Level_2/SawSlider", "kind": "slider", "value": 0}]}}})");
    std::string why;
    auto s = levels::StoredSetting(stored, 2, pieces, why);
    ASSERT_TRUE(s.has_value()) << why;
    EXPECT_FLOAT_EQ((*s)[0], 0.45f);
    EXPECT_FLOAT_EQ((*s)[1], 0.0f);

    struct Case {
        const char* name;
        int level;
        std::vector<Piece> pieces;
        const char* why;
    };
    // Each case departs from the stored entry in one respect: the level, the number of pieces, a
    // name or a kind. Pieces are counted from 1 in the message, so "piece 2" is the saw slider at
    // index 1.
    const Case stale[] = {
        {"no entry for the level", 3, pieces, "no committed"},
        {"a piece was added", 2, {pieces[0], pieces[1], {"Level_2/Rotator", PieceKind::Rotator, 0}}, "names 2 pieces, the level has 3"},
        {"a piece was renamed", 2, {pieces[0], {"Level_2/Saw", PieceKind::Slider, 0}}, "Level_2/SawSlider"},
        {"a slider became a rotator", 2, {pieces[0], {"Level_2/SawSlider", PieceKind::Rotator, 0}}, "piece 2"},
    };
    for (const Case& c : stale) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(levels::StoredSetting(stored, c.level, c.pieces, why).has_value());
        // The same string serves every call, so a refusal has to write its own reason over the one
        // before; the expected words differ from case to case and would show one left standing.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

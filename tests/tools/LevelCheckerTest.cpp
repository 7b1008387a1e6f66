// The level checker on a copy of the shipped content with one fault put in at a time: each rule reports
// the fault with its file and object path, and the untouched copy reports nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "tests/support/TestEngine.h"
#include "tools/levels/Autoplay.h"
#include "tools/levels/LevelChecker.h"

namespace {

using json = nlohmann::json;
const std::string kLevel1 = "Levels/Easy/New/Level_1 Variant.json";

json* Child(json& parent, const std::string& name) {
    for (auto& c : parent["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

json Trigger(const std::string& name, json position, json size, int layer, json extra = json::array()) {
    json components = json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", size}}});
    for (auto& c : extra) components.push_back(c);
    return {{"name", name}, {"id", name}, {"layer", layer}, {"position", position}, {"components", components}};
}

// A copy of the shipped content with edits applied to level 1 and the game scene.
struct Content {
    test::TempDir dir;
    explicit Content(const std::function<void(json& level, json& game)>& edit = {}) {
        std::filesystem::copy(SWARMSHOT_CONTENT_DIR, dir.path(), std::filesystem::copy_options::recursive);
        json level = json::parse(std::ifstream(dir.path() / kLevel1));
        json game = json::parse(std::ifstream(dir.path() / "scenes/Game.json"));
        if (edit) edit(level, game);
        std::ofstream(dir.path() / kLevel1) << level.dump(1);
        std::ofstream(dir.path() / "scenes/Game.json") << game.dump(1);
    }
    std::vector<levels::Finding> Check() {
        engine::Resources resources(dir.path());
        return levels::CheckLevelSet(resources);
    }
};

std::string LevelFile(int n) { return "Levels/Easy/New/Level_" + std::to_string(n) + " Variant.json"; }

// How many levels the shipped set has, numbered from 1 without a gap.
int Shipped() {
    int n = 0;
    while (std::filesystem::exists(std::filesystem::path(SWARMSHOT_CONTENT_DIR) / LevelFile(n + 1))) ++n;
    return n;
}

json& LevelManager(json& game) {
    for (auto& o : game["objects"])
        for (auto& c : o["children"])
            for (auto& k : c["components"])
                if (k["type"] == "LevelManager") return k;
    throw std::runtime_error("no LevelManager in the game scene");
}

}  // namespace

TEST(LevelChecker, EachRuleReportsItsFaultWithFileAndObject) {
    EXPECT_TRUE(Content().Check().empty()) << "the shipped level 1 is clean";

    struct Case {
        const char* name;
        std::function<void(json&)> edit;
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
             for (auto& c : l["children"])
                 if (c["name"] == "DestructiveBase") c["components"][0]["size"] = {6, 2, 24};
         },
         "Level_1/Floor", "no kill volume under this collider"},
        {"no destination", [](json& l) { l["components"][0]["_bulletDestination"] = nullptr; }, "Level_1", "no destination is given"},
        {"slider end point inside the piece",
         [](json& l) {
             json& slider = *Child(l, "Slider");
             slider["children"].push_back({{"name", "InnerEnd"}, {"id", "innerEnd"}, {"under", "Piece"}, {"position", {1, 0, 0}}});
             slider["set"]["Piece:MovementOnLine._endPoint"] = "#innerEnd";
         },
         "Level_1/Slider/Piece", "an end point inside the piece moves with it"},
        {"portal whose _coll is the other portal's trigger",
         [](json& l) {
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
             l["children"].push_back({{"name", "Pipe"}, {"id", "pipe"}, {"template", "templates/Pipe.json"}, {"position", {0, 0, 3}}});
             l["children"].push_back({{"name", "OtherPipe"}, {"id", "other"}, {"template", "templates/Pipe.json"}, {"position", {5, 0, 3}}});
             l["children"].push_back(Trigger("StrayGate", {0, 0, 15}, {1, 1.4, 0.6}, 2,
                                             json::array({{{"type", "PipeGate"}, {"_oppositeGate", "#other.gate2/PipeGate"},
                                                           {"_pipeWithPath", "#pipe/PipeWithPath"}}})));
         },
         "Level_1/StrayGate", "the far gate Level_1/OtherPipe/Gate2 is not on this pipe's path"},
        {"gate on a jump arc",
         [](json& l) {
             l["children"].push_back({{"name", "Ramp"}, {"template", "templates/JumperRamp.json"}, {"position", {0, 0, 2}}});
             l["children"].push_back({{"name", "HighGate"}, {"template", "templates/MultiplierGate.json"}, {"position", {0, 0, 3.5}}});
         },
         "Level_1/HighGate", "on the jump arc of Level_1/Ramp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content content([&](json& level, json&) { c.edit(level); });
        auto findings = content.Check();
        bool found = false;
        for (const auto& f : findings)
            if (f.file == kLevel1 && f.object == c.object && f.message.find(c.says) != std::string::npos) found = true;
        std::string all;
        for (const auto& f : findings) all += f.Text() + "\n";
        EXPECT_TRUE(found) << all;
    }
}

TEST(LevelChecker, DanglingReferencesAndTheCycleLengthAreFaultsOfTheirFiles) {
    struct Case {
        const char* name;
        std::function<void(json&, json&)> edit;
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {"dangling reference", [](json& l, json&) { l["components"][0]["_mainGun"] = "#nogun/MainGun"; }, kLevel1, "nogun"},
        {"cycle longer than the files", [](json& l, json& g) { (void)l; LevelManager(g)["_totalLevels"] = Shipped() + 1; },
         LevelFile(Shipped() + 1), "missing: level"},
        {"a file past the cycle", [](json& l, json& g) { (void)l; LevelManager(g)["_totalLevels"] = Shipped() - 1; },
         LevelFile(Shipped()), "never played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content content(c.edit);
        auto findings = content.Check();
        ASSERT_FALSE(findings.empty());
        bool found = false;
        for (const auto& f : findings)
            if (f.file == c.file && f.message.find(c.says) != std::string::npos) found = true;
        EXPECT_TRUE(found) << findings[0].Text();
    }
}

TEST(Autoplay, ACommittedSettingIsUsedOnlyWhileItNamesTheLevelsPieces) {
    using levels::Piece;
    using levels::PieceKind;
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
    const Case stale[] = {
        {"no entry for the level", 3, pieces, "no committed"},
        {"a piece was added", 2, {pieces[0], pieces[1], {"Level_2/Rotator", PieceKind::Rotator, 0}}, "names 2 pieces, the level has 3"},
        {"a piece was renamed", 2, {pieces[0], {"Level_2/Saw", PieceKind::Slider, 0}}, "Level_2/SawSlider"},
        {"a slider became a rotator", 2, {pieces[0], {"Level_2/SawSlider", PieceKind::Rotator, 0}}, "piece 2"},
    };
    for (const Case& c : stale) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(levels::StoredSetting(stored, c.level, c.pieces, why).has_value());
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

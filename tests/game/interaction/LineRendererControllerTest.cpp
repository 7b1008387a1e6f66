// Path lines take their flat colours from the theme's pair of their kind.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "game/interaction/LineRendererController.h"
#include "tests/support/TestEngine.h"

using namespace engine;

// Loads a theme and two path pieces from written content, applies the theme directly without
// running a frame, then compares both ends of all four lines.
TEST(LineRendererController, EachKindTakesItsPairFromTheTheme) {
    test::TestEngine eng;
    auto& c = eng.content();
    c.Write("themes/Movable.json", R"({ "type": "S_LineRendererMovablePair",
        "_innerLineColor": "#FF8000", "_borderColor": "#803000", "_arrowColor": "#00FF00" })");
    // The theme below crosses the two files: the movable slot gets this pair and the automated
    // slot the other. A controller must therefore choose by slot, not by the pair's type or file
    // name.
    c.Write("themes/Auto.json", R"({ "type": "S_LineRendererPair", "_innerLineColor": "#A0D0FF", "_borderColor": "#102040" })");
    // The automated slot holds a movable-kind pair here: only its two base colours count.
    c.Write("themes/Theme.json", R"({ "type": "S_Theme", "_movablePairColor": "themes/Auto.json",
        "_automatedColor": "themes/Movable.json" })");
    // The slider's inner line starts out white, so the theme has to replace an authored colour
    // too.
    c.Write("Paths.json", R"({ "name": "Paths", "children": [
        { "name": "Slider", "components": [ { "type": "InteractableLRController", "_innerLine": "#si", "_borderLine": "#sb" } ],
          "children": [ { "id": "si", "name": "Inner", "components": [ { "type": "LineRenderer", "startColor": "#FFFFFF" } ] },
                        { "id": "sb", "name": "Border", "components": [ { "type": "LineRenderer" } ] } ] },
        { "name": "Cutter", "components": [ { "type": "AutoLRController", "_innerLine": "#ai", "_borderLine": "#ab" } ],
          "children": [ { "id": "ai", "name": "Inner", "components": [ { "type": "LineRenderer" } ] },
                        { "id": "ab", "name": "Border", "components": [ { "type": "LineRenderer" } ] } ] } ] })");
    auto theme = eng->resources().LoadAs<S_Theme>("themes/Theme.json");
    Object& root = eng->resources().LoadTemplate("Paths.json")->Instantiate(eng.scene());
    std::vector<LineRendererController*> controllers;
    // Collecting by the base class finds both controller kinds in one call.
    root.GetComponentsInChildren(controllers);
    ASSERT_EQ(controllers.size(), 2u);
    for (auto* lc : controllers) lc->ApplyTheme(*theme);

    struct Case {
        const char* line;
        const char* colour;
    };
    // The slider shows the colours of Auto.json and the cutter those of Movable.json, whose green
    // arrow colour must appear on neither line.
    const Case cases[] = {{"Slider/Inner", "#A0D0FF"}, {"Slider/Border", "#102040"},
                          {"Cutter/Inner", "#FF8000"}, {"Cutter/Border", "#803000"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        std::string path = k.line;
        // Both pieces have children named Inner and Border, so the piece is found first:
        // "Slider/Inner" splits into "Slider" and "Inner".
        Object* piece = root.FindChild(path.substr(0, path.find('/')));
        ASSERT_NE(piece, nullptr);
        auto* line = piece->FindChild(path.substr(path.find('/') + 1))->GetComponent<LineRenderer>();
        Color want = DecodeColor(k.colour);
        EXPECT_EQ(line->startColor, want);
        // Equal start and end colours make the line flat, without a gradient.
        EXPECT_EQ(line->endColor, want);
    }
}

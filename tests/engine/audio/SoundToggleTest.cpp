// The sound on/off control: a click on its button mutes a playing game and plays a muted one, its label
// and icon follow, and the choice is there again in the next session.
#include <gtest/gtest.h>

#include "engine/audio/SoundToggle.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Graphic.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// References such as "#label/Text" use an object's id and a component type, not its name. The
// label has no text of its own here, so what the tests read was put there by the toggle.
const char* kHud = R"({ "name": "Hud", "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Sound", "id": "sound", "position": [-10, -10, 0], "components": [
        { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [80, 80] },
        { "type": "Image", "sprite": "circle" },
        { "type": "SoundToggle", "label": "#label/Text", "icon": "#sound/Image", "onText": "ON", "offText": "OFF" },
        { "type": "Button", "onClick": [ { "target": "#sound/SoundToggle", "method": "Toggle" } ] } ],
      "children": [ { "name": "Label", "id": "label", "components": [ { "type": "Text" } ] } ] } ] } ] })";

// The folders are declared before the engine and so are destroyed after it; they also outlive each
// restart, which is how the choice carries over.
struct SoundToggleTest : ::testing::Test {
    test::TempDir content, data;
    std::unique_ptr<Engine> eng;

    void Start() {
        // Ends the old session before the next opens the same data folder; assignment alone would
        // build the new engine while the old one still lived.
        eng.reset();
        EngineConfig c;
        c.contentRoot = content.path();
        c.dataDir = data.path();
        eng = std::make_unique<Engine>(c);
        eng->LoadScene("scenes/Hud.json");
        eng->Frame(Time::kHeadlessFrameTime);
    }
    // Press and release go in separate frames, at the same point.
    void Tap(Vec2 p) {
        eng->input().Post(InputEvent::PointerDown(p));
        eng->Frame(Time::kHeadlessFrameTime);
        eng->input().Post(InputEvent::PointerUp(p));
        eng->Frame(Time::kHeadlessFrameTime);
    }
    // Looked up on every call, since Start replaces the engine and its whole scene.
    Object& Sound() { return *eng->scene().FindRoot("Canvas")->FindChild("Sound"); }
    std::string Label() { return Sound().FindChild("Label")->GetComponent<Text>()->text; }

    void SetUp() override {
        Log::SetQuiet(true);
        content.Write("scenes/Hud.json", kHud);
    }
};

TEST_F(SoundToggleTest, AClickFlipsTheSavedMuteAndTheControlShowsIt) {
    Start();
    // The 80-unit square sits 10 in from the top right corner, so its centre is 10 + 40 = 50 from
    // both edges: (490, 910) on a 540 by 960 screen.
    const Vec2 button{540 - 50, 960 - 50};
    EXPECT_FALSE(eng->audio().muted());
    EXPECT_EQ(Label(), "ON");
    Color onColor = Sound().GetComponent<Image>()->color;

    Tap(button);
    EXPECT_TRUE(eng->audio().muted());
    EXPECT_EQ(eng->prefs().GetInt(Audio::kMutedKey), 1);
    EXPECT_EQ(Label(), "OFF");
    EXPECT_NE(Sound().GetComponent<Image>()->color, onColor);

    // The next session starts muted, and says so.
    Start();
    EXPECT_TRUE(eng->audio().muted());
    EXPECT_EQ(Label(), "OFF");
    Tap(button);
    EXPECT_FALSE(eng->audio().muted());
    // The default of -1 tells a saved 0 from a key that isn't there.
    EXPECT_EQ(eng->prefs().GetInt(Audio::kMutedKey, -1), 0);
    EXPECT_EQ(Label(), "ON");

    // A tap beside it changes nothing.
    Tap({100, 100});
    EXPECT_FALSE(eng->audio().muted());
}

}  // namespace

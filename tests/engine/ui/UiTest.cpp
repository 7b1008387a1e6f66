// Widgets: layout under a canvas, clicks as a press and a release on the same topmost button, click
// actions bound in data (and the load errors of bad bindings), sliders.
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// The receiver of the bound click actions: notes which method ran.
class ClickLog : public Component {
public:
    // In the order of the calls, so a test can compare the whole list and catch a doubled or an
    // extra click as well as a missing one.
    std::vector<std::string> calls;
    void OnPlay() { calls.push_back("Play"); }
    void OnOther() { calls.push_back("Other"); }
    void OnSound() { calls.push_back("Sound"); }
    void OnRetry() { calls.push_back("Retry"); }
    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        // The strings given here are the names that "method" in the click bindings is looked up
        // by, and the ones the load error for an unknown method lists.
        t.Method("OnPlay", &ClickLog::OnPlay)
            .Method("OnOther", &ClickLog::OnOther)
            .Method("OnSound", &ClickLog::OnSound)
            .Method("OnRetry", &ClickLog::OnRetry);
    }
};
// Makes the name usable as a "type" in scene data; the scene and templates below rely on it.
SWARM_REGISTER_TYPE(ClickLog);

// On a 540x960 canvas: Play in the middle with a label over it, Other below it partly covered by a
// blocker drawn after it, Sound in the top-right corner, a button that is not interactable, and a hidden
// result panel whose dim background covers the whole screen.
const char* kHud = R"({ "name": "Hud", "objects": [
  { "name": "Log", "id": "log", "components": [ { "type": "ClickLog" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [540, 960] } ], "children": [
    { "name": "Play", "components": [ { "type": "RectTransform", "size": [200, 100] }, { "type": "Image" },
        { "type": "Button", "onClick": [ { "target": "#log/ClickLog", "method": "OnPlay" } ] } ],
      "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "PLAY" } ] } ] },
    { "name": "Other", "position": [0, -200, 0], "components": [ { "type": "RectTransform", "size": [200, 100] },
        { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "#log/ClickLog", "method": "OnOther" } ] } ] },
    { "name": "Blocker", "position": [0, -200, 0], "components": [ { "type": "RectTransform", "size": [100, 100] },
        { "type": "Panel" } ] },
    { "name": "Sound", "position": [-10, -10, 0], "components": [
        { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [80, 80] },
        { "type": "Image", "sprite": "circle" }, { "type": "Button", "onClick": [ { "target": "#log/ClickLog", "method": "OnSound" } ] } ] },
    { "name": "Off", "position": [0, 300, 0], "components": [ { "type": "RectTransform", "size": [200, 100] },
        { "type": "Image" }, { "type": "Button", "interactable": false,
                               "onClick": [ { "target": "#log/ClickLog", "method": "OnPlay" } ] } ] },
    { "name": "Result", "active": false, "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        { "type": "Panel", "color": "#00000080" } ],
      "children": [ { "name": "Retry", "position": [0, 300, 0], "components": [
        { "type": "RectTransform", "size": [300, 120] }, { "type": "Panel", "cornerRadius": 24 },
        { "type": "Button", "onClick": [ { "target": "#log/ClickLog", "method": "OnRetry" } ] } ] } ] }
  ] } ] })";

// Each test gets its own engine with the Hud scene loaded and one frame run, so changes to widgets
// or to the log do not reach the next test.
struct UiTest : ::testing::Test {
    test::TestEngine eng;
    // Not owned: it points at the component on the Log object of the loaded scene and is set in
    // SetUp.
    ClickLog* log = nullptr;
    UiSystem& ui() { return eng->ui(); }

    void SetUp() override {
        // The scene text has to be written into the test content before LoadScene can read it by
        // that path.
        eng.content().Write("scenes/Hud.json", kHud);
        eng->LoadScene("scenes/Hud.json");
        log = eng.scene().FindRoot("Log")->GetComponent<ClickLog>();
        eng.Frames(1);
    }
    // Walks down from Canvas one name at a time. "Result/Retry" splits at 6: first the child
    // Result, then, from 7 to the end, Retry. Inactive objects have to be found too, as Result
    // starts hidden.
    Object& Widget(const std::string& path) {
        Object* o = eng.scene().FindRoot("Canvas");
        size_t start = 0;
        while (o && start <= path.size()) {
            size_t end = path.find('/', start);
            o = o->FindChild(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // The two flags are pressed and released, followed by the position in screen units, with y
    // growing upwards from the bottom.
    void Press(Vec2 p) { ui().ProcessPointer({true, false, p}); }
    void Release(Vec2 p) { ui().ProcessPointer({false, true, p}); }
};

}  // namespace

TEST_F(UiTest, LayoutFollowsAnchorsPivotSizeAndTheObjectsPose) {
    Canvas* canvas = eng.scene().FindRoot("Canvas")->GetComponent<Canvas>();
    Vec2 screen = ui().screenSize();
    // Index 0 is the bottom-left corner of the unrotated widget and index 2 the top-right one. The
    // corners turn with the widget, so the index names a corner of the widget, not a side of the
    // screen.
    auto corners = [&](const std::string& path) {
        Canvas::Element e;
        EXPECT_TRUE(canvas->Locate(Widget(path).transform, screen, e));
        std::array<Vec2, 4> c;
        e.Corners(c.data());
        return c;
    };
    auto expectNear = [](Vec2 a, Vec2 b) { EXPECT_NEAR(glm::distance(a, b), 0, 1e-3f) << a.x << "," << a.y << " vs " << b.x << "," << b.y; };
    // Anchored to the top-right corner by its own top-right pivot, 10 in from both edges.
    auto sound = corners("Sound");
    // The pivot sits at (540 - 10, 960 - 10) = (530, 950), and the size of 80 extends left and
    // down from there to (450, 870).
    expectNear(sound[0], {450, 870});
    expectNear(sound[2], {530, 950});
    // Stretched over the canvas with a zero size: the whole screen.
    auto result = corners("Result");
    // With stretched anchors the size is added to the span between them, so zero means exactly
    // that span.
    expectNear(result[0], {0, 0});
    expectNear(result[2], {540, 960});
    // Scale and roll apply about the pivot: half size, turned a quarter turn.
    Widget("Other").transform.SetLocalScale({0.5f, 0.5f, 1});
    Widget("Other").transform.SetLocalEulerAngles({0, 0, 90});
    auto other = corners("Other");
    // Other is centred at (270, 480 - 200). Halved, it measures 100 by 50, so its bottom-left
    // corner is at (-50, -25) from the pivot; a quarter turn anticlockwise takes that to (25,
    // -50).
    expectNear(other[0], {270 + 25, 280 - 50});  // the bottom-left corner turned to the bottom right
    // A screen twice as large in both directions scales the reference layout by two.
    ui().SetScreenSize({1080, 1920});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(ui().screenSize()), 2);
    // Halved to canvas units this is (490, 910), inside Sound, which spans 450 to 530 by 870 to
    // 950.
    EXPECT_EQ(ui().ClickableAt({980, 1820}), Widget("Sound").GetComponent<Button>());
    // The same numbers lie on Sound at scale 1, so this check would find the wrong button if the
    // scale were left out.
    EXPECT_EQ(ui().ClickableAt({490, 910}), Widget("Play").GetComponent<Button>()) << "canvas (245, 455): Play";
}

TEST_F(UiTest, AClickIsAPressAndAReleaseOnTheSameTopmostClickableButton) {
    // Other spans x 170 to 370 and the blocker 220 to 320, both about y 280. So x 180 hits only
    // the button, while x 270 hits the blocker lying over it.
    const Vec2 play{270, 480}, otherEdge{180, 280}, blocker{270, 280}, sound{490, 910}, off{270, 780}, empty{60, 60};
    struct Case {
        const char* name;
        Vec2 press, release;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"press and release on a button, through its label", play, play, {"Play"}},
        {"press on one button, release on another", play, otherEdge, {}},
        {"press elsewhere, release on a button", empty, play, {}},
        {"the uncovered part of a button", otherEdge, otherEdge, {"Other"}},
        {"a panel drawn over a button swallows the press", blocker, blocker, {}},
        {"a corner-anchored button", sound, sound, {"Sound"}},
        {"a button that is not interactable", off, off, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all the cases, so it is emptied before each one.
        log->calls.clear();
        Press(c.press);
        // A frame passes between press and release, so the pressed button has to be remembered
        // across frames.
        eng.Frames(1);
        Release(c.release);
        EXPECT_EQ(log->calls, c.calls);
    }
    // Press and release within one frame's facts.
    log->calls.clear();
    // The press has to be handled before the release within the one call, or there would be no
    // held button to click.
    ui().ProcessPointer({true, true, sound});
    EXPECT_EQ(log->calls, std::vector<std::string>{"Sound"});

    EXPECT_TRUE(ui().IsPointerOverClickable(play));
    // The two questions differ here: the blocker is UI and takes the pointer, but there is nothing
    // on it to click.
    EXPECT_FALSE(ui().IsPointerOverClickable(blocker));
    EXPECT_TRUE(ui().IsPointerOverUi(blocker)) << "the blocker keeps the press from the play field";
    EXPECT_FALSE(ui().IsPointerOverUi(empty));
}

TEST_F(UiTest, HiddenWidgetsTakeNoClicksAndAShownPanelCoversWhatIsBeneath) {
    // The retry point is also the centre of Off, whose button is not interactable. With the panel
    // hidden, the click therefore lands there and calls nothing.
    const Vec2 retry{270, 780}, play{270, 480};
    Object& result = Widget("Result");
    Press(retry);
    Release(retry);
    EXPECT_TRUE(log->calls.empty()) << "the panel is hidden";

    // Result is the last child of the canvas, so once active it is drawn over all the other
    // widgets and is the first to be hit.
    result.SetActive(true);
    Press(retry);
    Release(retry);
    Press(play);
    Release(play);
    EXPECT_EQ(log->calls, std::vector<std::string>{"Retry"}) << "the dim background covers Play";

    // Hidden between the press and the release: no click.
    log->calls.clear();
    Press(retry);
    EXPECT_TRUE(Widget("Result/Retry").GetComponent<Button>()->isHeld());
    // Shown again before the release, so the pointer is once more over a visible Retry. Only the
    // hold lost by hiding it can prevent the click.
    result.SetActive(false);
    result.SetActive(true);
    Release(retry);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(UiTest, BadClickBindingsAreLoadErrorsNamingFileObjectAndField) {
    struct Case {
        const char* name;
        const char* binding;
        // Fragments of the message, each of which must occur; the rest of the wording is left
        // open.
        std::vector<const char*> mustSay;
    };
    const Case cases[] = {
        {"unknown method", R"({ "target": "#log/ClickLog", "method": "OnPlai" })",
         {"ui/Bad.json", "Canvas/Button", "Button.onClick", "item 0", "unknown method \"OnPlai\" of ClickLog", "OnPlay, OnOther"}},
        {"a component without methods", R"({ "target": "#log/Canvas", "method": "OnPlay" })", {"has no Canvas"}},
        {"dangling target", R"({ "target": "#nobody/ClickLog", "method": "OnPlay" })", {"Button.onClick", "dangling reference \"#nobody/ClickLog\""}},
        {"not a call", R"("OnPlay")", {"Button.onClick", "expected a method call"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The binding is spliced in as the sole item of onClick, which is why the first case
        // expects "item 0". The Log object carries only a ClickLog, so "#log/Canvas" finds the
        // object but not the component, although another object has a Canvas.
        eng.content().Write("ui/Bad.json", std::string(R"({ "name": "Root", "objects": [
            { "name": "Log", "id": "log", "components": [ { "type": "ClickLog" } ] },
            { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
              { "name": "Button", "components": [ { "type": "Button", "onClick": [ )") + c.binding + " ] } ] } ] } ] }");
        // The path stays the same in every round while its text changes, so nothing kept from an
        // earlier round may be used.
        eng->resources().ClearCache();
        try {
            eng->resources().LoadTemplate("ui/Bad.json");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded without error";
        } catch (const ContentError& e) {
            for (const char* s : c.mustSay) EXPECT_NE(std::string(e.what()).find(s), std::string::npos) << e.what() << "\nmissing: " << s;
        }
    }
}

TEST_F(UiTest, SliderClampsItsValueAndMovesItsFill) {
    // The value of 25 lies above the maximum on purpose. The fill has its lower anchor at 0 and no
    // size of its own, so anchorMax.x alone is the share of the bar it covers.
    eng.content().Write("ui/Bar.json", R"({ "name": "Bar", "components": [
        { "type": "Slider", "minValue": 0, "maxValue": 10, "value": 25, "fillRect": "#fill/RectTransform" } ],
      "children": [ { "name": "Fill", "id": "fill", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] }, { "type": "Image" } ] } ] })");
    Object& bar = eng->resources().LoadTemplate("ui/Bar.json")->Instantiate(eng.scene());
    auto* slider = bar.GetComponent<Slider>();
    auto* fill = bar.FindChild("Fill")->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(slider->value(), 10) << "clamped when created";
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
    // 2.5 in the range 0 to 10 is a quarter, and the fill must follow within the call, as no frame
    // is run in between.
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
    // Below the minimum: the value stops at 0 and the fill shrinks to nothing instead of turning
    // inside out.
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0);
}

// The tutorial hints in the shipped game: the hand presses and drags over the taught piece of the level in
// play, through the camera at every screen shape, and a finger that follows it really moves the piece;
// without such a piece the hint keeps its authored place.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"
#include "game/level/GameManager.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/shell/PrefsKeys.h"
#include "tests/game/support/GameSession.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kLoopFrames = 150;  // a little over one loop of the shipped hints (2.4 s)

struct Screen {
    int width, height;
};
// 9:16, a tall phone (9:19.5) and a tablet (3:4), the last two at high density: the canvas scales with them.
constexpr Screen kScreens[] = {{540, 960}, {1080, 2340}, {1536, 2048}};

// A widget's pivot and rectangle on the screen, in pixels, as the canvas lays it out for drawing.
struct OnScreen {
    Vec2 pivot{0};
    engine::LayoutRect rect;
};

OnScreen Locate(engine::Object& widget) {
    engine::Canvas* canvas = engine::Canvas::Of(widget.transform);
    Vec2 screen = engine::Engine::Get().ui().screenSize();
    engine::Canvas::Element e;
    EXPECT_TRUE(canvas && canvas->Locate(widget.transform, screen, e));
    float scale = canvas->ScaleFactor(screen);
    Vec2 corners[4];
    e.Corners(corners);
    OnScreen out;
    out.pivot = Vec2(e.toCanvas * Vec3(0, 0, 1)) * scale;
    out.rect = {glm::min(corners[0], corners[2]) * scale, glm::max(corners[0], corners[2]) * scale};
    return out;
}

// The point of the horizontal plane at this height under a screen point.
Vec3 Ground(Vec2 screenPoint, float height) {
    engine::Ray ray = engine::Camera::main()->ScreenPointToRay(screenPoint);
    float t = (height - ray.origin.y) / ray.direction.y;
    return ray.origin + ray.direction * t;
}

Vec3 TouchPoint(engine::Component& piece) {
    return piece.transform().TransformPoint(piece.gameObject().GetComponent<engine::Collider>()->center());
}

// The piece where it stands on the screen, in pixels: its touch target (its box collider) and every mesh
// it carries.
engine::LayoutRect PieceOnScreen(engine::Component& piece) {
    const engine::Camera& camera = *engine::Camera::main();
    engine::LayoutRect r{Vec2(1e30f), Vec2(-1e30f)};
    auto add = [&](Vec3 world) {
        Vec2 p(camera.WorldToScreenPoint(world));
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    };
    const auto& box = *piece.gameObject().GetComponent<engine::BoxCollider>();
    for (int i = 0; i < 8; ++i)
        add(piece.transform().TransformPoint(box.center() + box.size() * 0.5f * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1)));
    std::vector<engine::MeshRenderer*> renderers;
    piece.gameObject().GetComponentsInChildren(renderers);
    for (engine::MeshRenderer* renderer : renderers)
        if (const engine::MeshData* mesh = renderer->Resolve())
            for (Vec3 v : mesh->positions) add(Vec3(renderer->ModelMatrix() * engine::Vec4(v, 1)));
    return r;
}

bool Overlap(const engine::LayoutRect& a, const engine::LayoutRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// One frame of the hand: where its fingertip is and how big it is against its authored size.
struct HandFrame {
    Vec2 at;
    float size;
};

// Runs about one loop of a shown hint, checking each frame that its label is on the screen and clear of the
// piece and of the hand; returns the hand's frames.
std::vector<HandFrame> WatchLoop(test::GameSession& g, engine::Object& hint, engine::Component& piece) {
    engine::Object& hand = *hint.FindChild("Hand");
    engine::Object& label = *hint.FindChild("Text");
    const float authored = hand.transform.localScale().x;
    Vec2 screen = engine::Engine::Get().ui().screenSize();
    std::vector<HandFrame> frames;
    for (int i = 0; i < kLoopFrames; ++i) {
        g.eng.Frames(1);
        frames.push_back({Locate(hand).pivot, hand.transform.localScale().x / authored});
        engine::LayoutRect text = Locate(label).rect;
        EXPECT_TRUE(text.min.x >= -0.5f && text.min.y >= -0.5f && text.max.x <= screen.x + 0.5f && text.max.y <= screen.y + 0.5f)
            << "label off the screen at frame " << i;
        EXPECT_FALSE(Overlap(text, PieceOnScreen(piece))) << "label over the piece at frame " << i;
        EXPECT_FALSE(Overlap(text, Locate(hand).rect)) << "label under the hand at frame " << i;
    }
    return frames;
}

// Presses where the hand presses, follows it while it is pressed, and lets go where it lets go.
void FollowTheHand(test::GameSession& g, const std::vector<HandFrame>& frames) {
    bool down = false;
    for (const HandFrame& f : frames) {
        bool pressed = f.size < 0.95f;
        if (pressed && !down) g.input.Press(f.at);
        if (pressed && down) g.input.MoveTo(f.at);
        if (!pressed && down) {
            g.input.Release();
            g.eng.Frames(1);
            return;
        }
        down = pressed;
        g.eng.Frames(1);
    }
    ADD_FAILURE() << "the hand never let go";
}

}  // namespace

TEST(TutorialHint, TheMoveHandDragsAlongTheSliderAtEveryScreenShapeAndFollowingItSlidesThePiece) {
    test::GameSession g;
    engine::Object& hint = *Managers::Game->moveTutorialObj();
    ASSERT_TRUE(hint.activeSelf());
    auto& slider = *Managers::Levels->currentSubLevel()->gameObject().GetComponentInChildren<MovementOnLine>();
    const Vec3 lift = TouchPoint(slider) - slider.transform().position();
    const Vec3 a = slider.startPoint()->position() + lift, b = slider.endPoint()->position() + lift;
    const Vec3 dir = glm::normalize(b - a);
    const float length = glm::length(b - a);
    const float at = glm::dot(TouchPoint(slider) - a, dir);  // where the piece stands on its segment
    const float reach = std::max(at, length - at);           // to the farther end

    for (Screen screen : kScreens) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        g.eng->SetScreenSize(screen.width, screen.height);
        std::vector<HandFrame> frames = WatchLoop(g, hint, slider);
        float lo = 1e30f, hi = -1e30f, smallest = 1;
        for (const HandFrame& f : frames) {
            Vec3 p = Ground(f.at, a.y);
            float along = glm::dot(p - a, dir);
            EXPECT_LT(glm::length(p - (a + dir * along)), 0.05f) << "off the slider's line";
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            smallest = std::min(smallest, f.size);
        }
        EXPECT_GE(lo, -0.05f);
        EXPECT_LE(hi, length + 0.05f) << "past the segment's end";
        EXPECT_GT(hi - lo, 0.95f * reach) << "the hand drags from the piece to the farther end";
        EXPECT_NEAR(std::min(std::abs(lo - at), std::abs(hi - at)), 0.0f, 0.05f) << "the drag starts at the piece";
        EXPECT_LT(smallest, 0.9f) << "no visible press";
    }

    // A player who copies the hand grabs the piece and slides it, without firing.
    g.eng->SetScreenSize(540, 960);
    std::vector<HandFrame> frames = WatchLoop(g, hint, slider);
    const float before = glm::dot(TouchPoint(slider) - a, dir);
    const size_t shots = g.Count("shot");
    FollowTheHand(g, frames);
    EXPECT_FALSE(hint.activeSelf()) << "the press dismisses the hint";
    EXPECT_GT(std::abs(glm::dot(TouchPoint(slider) - a, dir) - before), 0.8f * reach);
    EXPECT_EQ(g.Count("shot"), shots);
}

TEST(TutorialHint, TheRotationHandCirclesThePivotAtEveryScreenShapeAndFollowingItTurnsThePiece) {
    test::GameSession g({}, false);
    g.eng->prefs().SetInt(PrefsKeys::LevelCount, 3);
    g.Boot();
    engine::Object& hint = *Managers::Game->rotationTutorialObj();
    ASSERT_TRUE(hint.activeSelf());
    auto& rotator = *Managers::Levels->currentSubLevel()->gameObject().GetComponentInChildren<RotateableOnAxis>();
    const Vec3 pivot = TouchPoint(rotator);

    for (Screen screen : kScreens) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        g.eng->SetScreenSize(screen.width, screen.height);
        std::vector<HandFrame> frames = WatchLoop(g, hint, rotator);
        float nearest = 1e30f, farthest = 0, lo = 1e30f, hi = -1e30f, smallest = 1;
        float angle = 0, last = 0;  // the angle about the pivot, unwrapped, once the hand has swung out
        bool out = false;
        for (const HandFrame& f : frames) {
            Vec3 d = Ground(f.at, pivot.y) - pivot;
            float r = std::hypot(d.x, d.z);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            if (r > 1.0f) {
                float now = glm::degrees(std::atan2(d.z, d.x));
                if (out) angle += std::remainder(now - last, 360.0f);
                last = now;
                out = true;
                lo = std::min(lo, angle);
                hi = std::max(hi, angle);
            }
            smallest = std::min(smallest, f.size);
        }
        EXPECT_LT(nearest, 0.5f) << "the press lands near the pivot";
        EXPECT_LT(farthest, 2.5f);
        EXPECT_GT(hi - lo, 120.0f) << "the hand turns about the pivot";
        EXPECT_LT(smallest, 0.9f) << "no visible press";
    }

    g.eng->SetScreenSize(540, 960);
    std::vector<HandFrame> frames = WatchLoop(g, hint, rotator);
    const Vec3 before = rotator.transform().forward();
    const size_t shots = g.Count("shot");
    FollowTheHand(g, frames);
    EXPECT_FALSE(hint.activeSelf()) << "the press dismisses the hint";
    EXPECT_GT(glm::degrees(std::acos(std::clamp(glm::dot(before, rotator.transform().forward()), -1.0f, 1.0f))), 90.0f);
    EXPECT_EQ(g.Count("shot"), shots);
}

TEST(TutorialHint, AHintWithoutItsKindOfPieceInTheLevelKeepsItsAuthoredPlace) {
    // The level chosen by hand, whatever the counter: the move hint over a rotator level, the rotation
    // hint over a slider level.
    struct Case {
        int counter;
        int level;
        const char* hintId;
    };
    const Case cases[] = {{0, 4, "moveHint"}, {3, 1, "rotationHint"}};
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(std::string(SWARMSHOT_CONTENT_DIR) + "/scenes/Game.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hintId);
        // The authored local positions of the hint's hand and label.
        std::function<const nlohmann::json*(const nlohmann::json&)> find = [&](const nlohmann::json& node) -> const nlohmann::json* {
            for (const char* key : {"objects", "children"})
                if (node.contains(key))
                    for (const auto& child : node[key]) {
                        if (child.value("id", "") == c.hintId) return &child;
                        if (auto* hit = find(child)) return hit;
                    }
            return nullptr;
        };
        const nlohmann::json* authored = find(scene);
        ASSERT_NE(authored, nullptr);
        std::map<std::string, Vec2> places;
        for (const auto& child : (*authored)["children"]) places[child["name"]] = {child["position"][0], child["position"][1]};

        auto edits = test::SetField("scenes/Game.json", "LevelManager", "_isManualLvlNo", true);
        edits = test::SetField("scenes/Game.json", "LevelManager", "_lvlNo", c.level, edits);
        test::GameSession g(edits, false);
        g.eng->prefs().SetInt(PrefsKeys::LevelCount, c.counter);
        g.Boot();
        Level& level = *Managers::Levels->currentSubLevel();
        ASSERT_NE(level.gameObject().GetComponentInChildren<Interactable>(), nullptr) << "a piece of the other kind";
        if (std::string(c.hintId) == "moveHint") ASSERT_EQ(level.gameObject().GetComponentInChildren<MovementOnLine>(), nullptr);
        else ASSERT_EQ(level.gameObject().GetComponentInChildren<RotateableOnAxis>(), nullptr);
        engine::Object& hint = *g.eng.scene().FindRoot("UI")->FindChild(authored->value("name", ""));
        ASSERT_TRUE(hint.activeSelf()) << "the hint still shows";
        for (int i = 0; i < kLoopFrames; i += 10) {
            g.eng.Frames(10);
            for (const auto& [name, place] : places)
                EXPECT_EQ(Vec2(hint.FindChild(name)->transform.localPosition()), place) << name << " at frame " << i;
        }
    }
}

// The shipped levels' draggable pieces as the player meets them: pressed where the game's camera shows
// them, each shows its ring of pictures, sized to the piece and drawn under the gate labels; a slider's
// path line and arrow lie along its segment, a rotator has its turn arrows; every gate label faces the
// camera, so a gate turned sideways still reads.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/firing/MultiplierGateCollider.h"
#include "game/interaction/LineRendererController.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "tests/game/support/GameSession.h"

using engine::Vec2;
using engine::Vec3;

namespace {

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0, v.z); }

// The ring of a piece: the InteractableCanvas on it or below it.
engine::Object* RingOf(engine::Object& piece) {
    auto* ring = piece.GetComponentInChildren<InteractableCanvas>(true);
    return ring ? &ring->gameObject() : nullptr;
}

}  // namespace

TEST(ShippedPieces, EachPieceShowsAFittedRingOfPicturesUnderTheLabelsWhenPressedWhereItIsSeen) {
    for (int number = 1; number <= 20; ++number) {
        test::GameSession g({}, false);
        g.eng->prefs().SetInt("LevelCount", number - 1);
        g.Boot();
        g.eng.Frames(2);
        Level* level = Managers::Levels->currentSubLevel();
        ASSERT_NE(level, nullptr);
        engine::Camera* cam = engine::Camera::main();
        std::vector<Interactable*> pieces;
        level->gameObject().GetComponentsInChildren<Interactable>(pieces);
        ASSERT_FALSE(pieces.empty()) << "level " << number;

        // Labels of the level's gates: the ring must draw before every one of them.
        std::vector<MultiplierGateCollider*> gates;
        level->gameObject().GetComponentsInChildren<MultiplierGateCollider>(gates);
        int lowestLabel = 1 << 30;
        for (MultiplierGateCollider* gate : gates)
            if (auto* label = gate->gameObject().GetComponentInChildren<engine::Canvas>()) lowestLabel = std::min(lowestLabel, label->sortOrder);

        for (Interactable* piece : pieces) {
            engine::Object& o = piece->gameObject();
            SCOPED_TRACE(testing::Message() << "level " << number << ", " << o.name() << " under " << o.transform.parent()->gameObject().name());
            engine::Object* ring = RingOf(o);
            ASSERT_NE(ring, nullptr);
            auto* canvas = ring->GetComponent<engine::Canvas>();
            ASSERT_NE(canvas, nullptr);
            EXPECT_LT(canvas->sortOrder, lowestLabel) << "the ring would cover a gate's label";
            std::vector<engine::Image*> images;
            ring->GetComponentsInChildren<engine::Image>(images, true);
            ASSERT_EQ(images.size(), 2u);
            for (engine::Image* image : images) {
                EXPECT_TRUE(image->sprite.ends_with(".png") && g.eng->resources().Exists(image->sprite)) << image->sprite;
                EXPECT_FALSE(image->raycastTarget);
            }
            EXPECT_LT(images[0]->color.a, 1.0f) << "the filled circle is see-through";

            // Fitted: the ring reaches round the collider's footprint, and not far beyond it.
            auto* box = o.GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            float footprint = std::max(box->size().x, box->size().z);
            float diameter = ring->GetComponent<InteractableCanvas>()->scale * canvas->size.x;
            EXPECT_GE(diameter, footprint);
            EXPECT_LE(diameter, footprint + 1.0f);
            // Flat on the floor under the piece.
            EXPECT_NEAR(glm::length(Flat(ring->transform.position() - o.transform.position())), 0, 1e-4f);
            EXPECT_NEAR(std::abs(ring->transform.forward().y), 1, 1e-4f);

            // Pressed where the camera shows it: the ring grows to its size, and nothing fires.
            Vec3 top = o.transform.TransformPoint(box->center() + Vec3(0, box->size().y / 2, 0));
            Vec3 at = cam->WorldToScreenPoint(top);
            size_t shots = g.Count("shot");
            g.input.Press(Vec2(at.x, at.y));
            g.eng.Frames(30);
            engine::Transform& border = images[1]->transform();
            EXPECT_NEAR(border.localScale().x, ring->GetComponent<InteractableCanvas>()->scale, 1e-3f) << "the press missed the piece";
            g.input.Release();
            g.eng.Frames(15);
            EXPECT_EQ(g.Count("shot"), shots);
            EXPECT_NEAR(border.localScale().x, 0, 1e-4f);

            if (auto* slider = dynamic_cast<MovementOnLine*>(piece)) {
                Vec3 a = slider->startPoint()->position(), b = slider->endPoint()->position();
                Vec3 along = glm::normalize(Flat(b - a));
                // Its path line, themed, from end to end of the segment on the floor.
                auto* path = o.transform.parent()->gameObject().GetComponentInChildren<InteractableLRController>();
                ASSERT_NE(path, nullptr);
                std::vector<engine::LineRenderer*> lines;
                path->gameObject().GetComponentsInChildren<engine::LineRenderer>(lines);
                ASSERT_EQ(lines.size(), 2u);
                for (engine::LineRenderer* line : lines) {
                    ASSERT_EQ(line->positionCount(), 2);
                    EXPECT_NEAR(glm::length(Flat(line->WorldPosition(0) - a)), 0, 1e-3f);
                    EXPECT_NEAR(glm::length(Flat(line->WorldPosition(1) - b)), 0, 1e-3f);
                    EXPECT_NEAR(line->WorldPosition(0).y, 0.02f, 0.05f);
                }
                // Its arrow rides on the piece and points along the segment.
                engine::Object* arrow = o.FindChild("Arrow");
                ASSERT_NE(arrow, nullptr);
                EXPECT_GT(std::abs(glm::dot(arrow->transform.right(), along)), 0.999f);
                EXPECT_LT(arrow->GetComponent<engine::Canvas>()->sortOrder, canvas->sortOrder);
            } else {
                engine::Object* turn = o.FindChild("TurnArrows");
                ASSERT_NE(turn, nullptr);
                EXPECT_GT(turn->GetComponent<engine::Canvas>()->size.x, footprint) << "the turn arrows ring the hub";
            }
        }

        // Every gate's label faces the way the camera looks, however the gate is turned.
        for (MultiplierGateCollider* gate : gates) {
            auto* label = gate->gameObject().GetComponentInChildren<engine::Canvas>();
            ASSERT_NE(label, nullptr);
            EXPECT_GT(glm::dot(label->transform().forward(), cam->transform().forward()), 0.999f) << "level " << number << ", " << gate->gameObject().name();
        }
    }
}

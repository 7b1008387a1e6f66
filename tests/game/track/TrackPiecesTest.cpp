// The shipped track pieces around the manoeuvres: pipe walls, the pad's squash, the kill volumes, and the
// piece templates a level file builds from.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Spline.h"
#include "game/level/GameManager.h"
#include "tests/game/support/TrackFixture.h"

using namespace engine;

namespace {
using TrackPieceTest = test::TrackFixture;

// The world box of a renderer's built-in box (a unit cube about its centre).
std::pair<Vec3, Vec3> WorldBox(MeshRenderer& r) {
    // Starts inside out, so that the first corner replaces both ends whatever its coordinates are.
    Vec3 lo(1e9f), hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number choose the side on X, Y and Z: corner 5, binary 101,
        // is (0.5, -0.5, 0.5).
        Vec3 p(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
        // The corners are moved to the world before the minimum and maximum are taken, since on a
        // turned box a different corner may be the outermost. The result lies along the world's
        // axes, so for a turned box it is larger than the box itself.
        Vec3 w = Vec3(r.ModelMatrix() * Vec4(p, 1));
        lo = glm::min(lo, w), hi = glm::max(hi, w);
    }
    return {lo, hi};
}
}  // namespace

TEST_F(TrackPieceTest, PipeWallsKillFromOutsideAndSpareAProjectileInside) {
    struct Case {
        bool inside;
    };
    float x = 0;
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.inside ? "inside" : "outside");
        Object& pipe = Place("templates/Pipe.json", {x += 20, 0, 0});
        // The top of the hump, on the centre line: from the left outside, or from the bore, at the left wall.
        Vec3 middle = pipe.FindChild("Spline")->GetComponent<Spline>()->WorldPoints()[2];
        // Fire takes its start relative to kOrigin, so the world position is brought back first.
        // The outside shot starts 2.5 to the left and flies right; the inside one starts on the
        // centre line and flies left, so both meet the same wall from its two sides.
        Vec3 start = middle - kOrigin + (c.inside ? Vec3(0, 0, 0) : Vec3(-2.5f, 0, 0));
        Projectile& p = Fire(start, c.inside ? -Vectors::Right : Vectors::Right);
        // Set by hand, because the shot begins in the middle of the pipe instead of coming in at
        // an end.
        p._isInsidePipe = c.inside;
        // Both cases play in one session, so only events after this mark belong to this shot.
        size_t from = g.events.size();
        g.eng.Frames(40);
        auto kills = g.Events("kill", from);
        if (c.inside) {
            EXPECT_TRUE(kills.empty());
            EXPECT_FALSE(p.gameObject().destroyed());
        } else {
            ASSERT_EQ(kills.size(), 1u);
            EXPECT_EQ(kills[0]["die_sound"], true);
            EXPECT_EQ(g.Events("sound", from).at(0)["name"], "die");
        }
    }
}

TEST_F(TrackPieceTest, ThePipeFitsItsGatesAndTubeToTheSplineInWorldSpace) {
    // Turned by 40 degrees, so that gates or tube points left in the pipe's own space would miss
    // the world points of the spline.
    Object& pipe = Place("templates/Pipe.json", {0, 0, 0}, {0, 40, 0});
    std::vector<Vec3> knots = pipe.FindChild("Spline")->GetComponent<Spline>()->WorldPoints();
    size_t last = knots.size() - 1;
    // Each gate at its end of the curve, pointing out of the pipe.
    Transform& gate1 = pipe.FindChild("Gate1")->transform;
    Transform& gate2 = pipe.FindChild("Gate2")->transform;
    EXPECT_LT(glm::distance(gate1.position(), knots[0]), 1e-4f);
    EXPECT_LT(glm::distance(gate2.position(), knots[last]), 1e-4f);
    // The first knot minus the second points out of the pipe. A dot product above 0.9 allows about
    // 25 degrees between the gate and the curve's end.
    EXPECT_GT(glm::dot(gate1.forward(), glm::normalize(knots[0] - knots[1])), 0.9f);
    EXPECT_GT(glm::dot(gate2.forward(), glm::normalize(knots[last] - knots[last - 1])), 0.9f);
    const std::vector<Vec3>& line = pipe.FindChild("Tube")->GetComponent<LineRenderer>()->points;
    // More than two samples for each control point, so a line that merely joins the knots does not
    // pass.
    ASSERT_GT(line.size(), 2 * knots.size());
    size_t at = 0;  // each control point appears on the line, in spline order
    for (size_t k = 0; k < knots.size(); ++k) {
        while (at < line.size() && glm::distance(line[at], knots[k]) > 1e-4f) ++at;
        // The search position is never set back, so a knot that turns up only before its
        // predecessor is not found. After one miss the position stays at the end of the line and
        // the later knots fail too.
        EXPECT_LT(at, line.size()) << "control point " << k;
    }
    for (size_t i = 2; i < line.size(); ++i) {
        // The angle between two neighbouring segments, hence the start at the third sample.
        // Rounding can lift the dot product of two unit vectors slightly above 1, where acos gives
        // NaN, so it is capped.
        float turn = glm::degrees(std::acos(std::min(1.0f, glm::dot(glm::normalize(line[i - 1] - line[i - 2]), glm::normalize(line[i] - line[i - 1])))));
        EXPECT_LT(turn, 12.0f) << "no kink at sample " << i;
    }
}

TEST_F(TrackPieceTest, EachPadSquashRestartsFromTheRestPoseWhateverItsScale) {
    Object& pad = Place("templates/JumpPad.json", {0, 0, 0});
    Transform& top = pad.FindChild("Top")->transform;
    // Uneven and well above 1, to tell a squash to 0.92 from a squash by 0.92, which would end at
    // 1.84 and 1.38.
    const Vec3 rest{2, 1.5f, 2};
    top.SetLocalScale(rest);  // captured before the first frame
    // Two projectiles on the pad three frames apart: the second hit comes mid-squash.
    Projectile& a = Fire({0, 0.25f, -1.5f}, Vectors::Forward);
    Projectile& b = Fire({0, 0.25f, -1.75f}, Vectors::Forward);
    Vec3 lowest = rest;
    bool bThrown = false;
    ASSERT_TRUE(Until([&] {
        if (!bThrown && Anim(b).GetBool("IsInAir")) {
            bThrown = true;
            // The first projectile must have been thrown already, or this would be the first
            // squash and prove nothing about a restart.
            EXPECT_TRUE(Anim(a).GetBool("IsInAir"));
            EXPECT_EQ(top.localScale(), rest) << "the second squash starts from the rest pose";
        }
        return bThrown;
    }));
    // The scale is sampled once a frame and the smallest value kept for each axis, so the true
    // bottom may fall between two samples; the 0.02 tolerance below leaves room for that.
    for (int i = 0; i < 20; ++i) {
        g.eng.Frames(1);
        lowest = glm::min(lowest, top.localScale());
    }
    EXPECT_NEAR(lowest.x, 0.92f, 0.02f);
    EXPECT_NEAR(lowest.y, 0.92f, 0.02f) << "down to 0.92 in every axis, not 0.92 of the rest scale";
    EXPECT_EQ(top.localScale(), rest) << "and back to the rest scale";
}

TEST_F(TrackPieceTest, ObstaclesKillWithSoundAndEffectAndTheBaseKillsSilently) {
    struct Case {
        const char* file;
        const char* child;  // the part that kills; empty for the root
        bool dieSound;
    };
    const Case cases[] = {{"templates/MovingObstacle.json", "Block", true},
                          {"templates/RevolvingCutter.json", "Blade", true},
                          {"templates/DestructiveBase.json", "", false},
                          {"templates/SawWall.json", "Blade", false}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Object& piece = Place(c.file, {0, 0, z += 20});
        // An empty name, whose first character is the terminating zero, selects the piece itself.
        Object& part = c.child[0] != 0 ? *piece.FindChild(c.child) : piece;
        g.eng.Frames(1);
        // Read after the frame has run and just before the shot, so that a part which has moved is
        // still hit where it stands now.
        Vec3 at = part.transform.position() - kOrigin;
        size_t from = g.events.size();
        Projectile& p = Fire(at + Vec3(0, 0, -0.1f), Vectors::Forward, 0);
        // A weak handle taken before the kill: the effect may be destroyed in the next frames, and
        // a plain pointer would then dangle.
        auto effect = p._destroyParitcle->Weak<ParticleSystem>();
        g.eng.Frames(2);
        auto kills = g.Events("kill", from);
        ASSERT_EQ(kills.size(), 1u);
        EXPECT_EQ(kills[0]["die_sound"], c.dieSound);
        EXPECT_EQ(g.Count("sound", from), c.dieSound ? 1u : 0u);
        // The destroy effect, detached, outlives the projectile only after a loud kill.
        ParticleSystem* fx = effect.Get();
        // The null test comes first, so an effect that is already gone counts as not playing.
        EXPECT_EQ(fx != nullptr && fx->isPlaying(), c.dieSound);
    }
}

TEST_F(TrackPieceTest, AutomatedPathLinesLieOnTheGroundUnderThePartsTheyDescribe) {
    struct Case {
        const char* file;
        const char* part;  // the moving part, a unit cube scaled on its object
    };
    const Case cases[] = {{"templates/MovingObstacle.json", "Block"}, {"templates/RevolvingCutter.json", "Blade"}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Away from the world's origin and turned, so that a line kept in the wrong space shows.
        Object& piece = Place(c.file, {3, 0, z += 20}, {0, 35, 0});
        Transform& part = piece.FindChild(c.part)->transform;
        std::vector<LineRenderer*> lines;
        piece.FindChild("PathLine")->GetComponentsInChildren(lines);
        ASSERT_EQ(lines.size(), 2u);
        std::vector<Vec3> points;
        for (LineRenderer* l : lines)
            for (int i = 0; i < l->positionCount(); ++i) points.push_back(l->WorldPosition(i));
        // Every point is covered by the part at some moment of its motion (a full round of both).
        std::vector<bool> covered(points.size(), false);
        // The ground is the piece's own base, or the bottom of the part where that is lower.
        float ground = piece.transform.position().y;
        for (int frame = 0; frame < 330; ++frame) {
            g.eng.Frames(1);
            Vec3 scale = part.lossyScale();
            // The part is a cube about its centre, so its bottom is half its height below its
            // position. The minimum over all frames keeps the lowest place it reaches.
            ground = std::min(ground, part.position().y - scale.y * 0.5f);
            for (size_t i = 0; i < points.size(); ++i) {
                Vec3 local = part.InverseTransformPoint(points[i]);
                // How far the point lies beyond the part's edge, in world units and negative
                // inside. At a scale of 3, a local X of 0.52 is (0.52 - 0.5) * 3 = 0.06 outside,
                // just over the slack. Y is left out because the lines lie beneath the part.
                float outX = (std::abs(local.x) - 0.5f) * scale.x, outZ = (std::abs(local.z) - 0.5f) * scale.z;
                if (outX < 0.05f && outZ < 0.05f) covered[i] = true;
            }
        }
        for (size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            EXPECT_TRUE(covered[i]) << "at (" << points[i].x << ", " << points[i].z << "): under no position of the part";
            // Accepts heights from 0.01 below the ground to 0.05 above it.
            EXPECT_NEAR(points[i].y, ground + 0.02f, 0.03f) << "not on the ground the part stands on";
            // Stops at the first bad point to keep the output short. HasFailure covers the whole
            // test, so after a failure in the first case the second one checks a single point.
            if (HasFailure()) break;
        }
    }
}

TEST_F(TrackPieceTest, AMultiplierGateIsDrawnAsWideAndHighAsItsTrigger) {
    const Vec3 sizes[] = {{1.2f, 1.6f, 0.6f}, {2.4f, 1.6f, 0.6f}, {6, 1.2f, 0.6f}};
    float z = 0;
    for (Vec3 size : sizes) {
        SCOPED_TRACE("trigger " + std::to_string(size.x) + " x " + std::to_string(size.y));
        Object& gate = PlaceWith("templates/MultiplierGate.json", {0, 0, z += 10}, {{"BoxCollider.size", {size.x, size.y, size.z}}});
        g.eng.Frames(1);
        auto* trigger = gate.GetComponent<BoxCollider>();
        Vec3 middle = gate.transform.TransformPoint(trigger->center());
        // The edges follow from the size alone because the gate is placed without a turn: a width
        // of 2.4 reaches 1.2 to each side of the middle.
        float left = middle.x - size.x / 2, right = middle.x + size.x / 2;
        float bottom = middle.y - size.y / 2, top = middle.y + size.y / 2;
        auto [panelLo, panelHi] = WorldBox(*gate.GetComponent<MeshRenderer>());
        EXPECT_NEAR(panelLo.x, left, 0.06f) << "the panel fills the opening";
        EXPECT_NEAR(panelHi.x, right, 0.06f);
        EXPECT_NEAR(panelLo.y, bottom, 0.06f);
        EXPECT_NEAR(panelHi.y, top, 0.06f);
        auto [leftLo, leftHi] = WorldBox(*gate.FindChild("LeftPost")->GetComponent<MeshRenderer>());
        auto [rightLo, rightHi] = WorldBox(*gate.FindChild("RightPost")->GetComponent<MeshRenderer>());
        // The inner faces are compared, the left post's high X and the right post's low X, so the
        // posts stand outside the opening and do not narrow it.
        EXPECT_NEAR(leftHi.x, left, 0.06f) << "the posts stand at the trigger's edges";
        EXPECT_NEAR(rightLo.x, right, 0.06f);
        EXPECT_NEAR(leftHi.y, top, 0.06f) << "as high as the trigger";
        auto [barLo, barHi] = WorldBox(*gate.FindChild("TopBar")->GetComponent<MeshRenderer>());
        EXPECT_LT(barLo.x, leftLo.x + 0.01f) << "the bar spans both posts";
        EXPECT_GT(barHi.x, rightHi.x - 0.01f);
        EXPECT_NEAR(barLo.y, top, 0.06f) << "on top of them";
        EXPECT_GT(gate.FindChild("Label")->transform.position().y, barHi.y) << "the label above the bar";
    }
}

TEST_F(TrackPieceTest, ASawWallIsDrawnAsWideAsItKillsAndStripedAcross) {
    float z = 0;
    for (float width : {1.4f, 3.0f, 6.0f}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Object& wall = PlaceWith("templates/SawWall.json", {0, 0, z += 10}, {{"BoxCollider.size", {width, 1.2f, 1.0f}}});
        g.eng.Frames(1);
        auto* trigger = wall.GetComponent<BoxCollider>();
        Vec3 middle = wall.transform.TransformPoint(trigger->center());
        Object& blade = *wall.FindChild("Blade");
        auto [lo, hi] = WorldBox(*blade.GetComponent<MeshRenderer>());
        EXPECT_NEAR(lo.x, middle.x - width / 2, 0.01f) << "the block spans the trigger";
        EXPECT_NEAR(hi.x, middle.x + width / 2, 0.01f);
        // Half of the 1.2 height given to the trigger above.
        EXPECT_NEAR(lo.y, middle.y - 0.6f, 0.01f);
        EXPECT_NEAR(hi.y, middle.y + 0.6f, 0.01f);
        std::vector<float> stripes;
        for (Transform* child : blade.transform.children()) {
            auto [slo, shi] = WorldBox(*child->gameObject().GetComponent<MeshRenderer>());
            EXPECT_GT(slo.x, lo.x) << "a stripe inside the block's width";
            EXPECT_LT(shi.x, hi.x);
            EXPECT_GT(shi.y, hi.y) << "showing on its top";
            stripes.push_back((slo.x + shi.x) / 2);
        }
        // Must end the test when there are no stripes, since front() and back() below need at
        // least one.
        ASSERT_GE(stripes.size(), 1u);
        // Sorted from left to right, so the order of the blade's children does not matter.
        std::sort(stripes.begin(), stripes.end());
        float first = stripes.front() - lo.x, last = hi.x - stripes.back();
        EXPECT_NEAR(first, last, 0.01f) << "centred on the wall";
        // The spacing is twice the edge gap, so each stripe sits in the middle of an equal share
        // of the width. Four stripes on a width of 6 would stand 0.75 from the edges and 1.5
        // apart; with a single stripe this loop has nothing to compare.
        for (size_t i = 1; i < stripes.size(); ++i) EXPECT_NEAR(stripes[i] - stripes[i - 1], 2 * first, 0.01f) << "evenly";
        // Twice the edge gap is one stripe's share of the width, so a wall 6 wide needs at least
        // four stripes (6 / 1.6 = 3.75).
        EXPECT_LE(2 * first, 1.6f) << "close enough to read as stripes";
    }
}

TEST_F(TrackPieceTest, TheDraggableAndTargetTemplatesBuild) {
    for (const char* file : {"templates/Rotator.json", "templates/EndTower.json", "templates/EndBoss.json", "templates/EndGun.json"}) {
        SCOPED_TRACE(file);
        // Nothing is checked on the result: the test is that loading and building the template
        // does not throw.
        Place(file, {0, 0, 10});
    }
    Object& slider = Place("templates/LineSlider.json", {0, 0, 20});
    g.eng.Frames(2);
    EXPECT_NE(slider.FindChild("Piece")->FindChild("Arrow"), nullptr) << "the slider's arrow rides on its piece";
}

TEST_F(TrackPieceTest, TheShippedSliderAndRotatorAnswerDragsOnTheTrack) {
    // On the level's track, in the game camera's view.
    auto screen = [&](Vec3 world) { return Vec2(GameManager::MainCamera->WorldToScreenPoint(world)); };
    // Instantiated directly instead of through Place, so the piece stands at the level's own
    // coordinates, where the game camera looks, and not at kOrigin.
    Object& slider = g.eng->resources().LoadTemplate("templates/LineSlider.json")->Instantiate(g.eng.scene(), {0, 0, 5}, Quat(1, 0, 0, 0));
    Transform& piece = slider.FindChild("Piece")->transform;
    Vec3 start = slider.FindChild("StartPoint")->transform.position(), end = slider.FindChild("EndPoint")->transform.position();
    g.eng.Frames(1);
    g.input.Press(screen(piece.position() + Vec3(0, 0.5f, 0)));
    g.eng.Frames(1);
    // Far beyond the end point, so the exact match below shows that the piece stops at its limit.
    // The frame after each input step lets the game read it before the next one.
    g.input.MoveTo(screen(piece.position() + Vec3(10, 0.5f, 0)));
    g.eng.Frames(1);
    EXPECT_EQ(piece.position(), end);
    g.input.MoveTo(screen(piece.position() + Vec3(-30, 0.5f, 0)));
    g.eng.Frames(1);
    EXPECT_EQ(piece.position(), start);
    g.input.Release();
    g.eng.Frames(1);
    // Counted after the release has been played too, so a shot on either the press or the release
    // would show.
    EXPECT_EQ(g.Count("shot"), 0u) << "a press on a piece never fires";

    Object& rotator = g.eng->resources().LoadTemplate("templates/Rotator.json")->Instantiate(g.eng.scene(), {0, 0, 9}, Quat(1, 0, 0, 0));
    g.eng.Frames(1);
    Vec3 pivot = rotator.transform.position();
    g.input.Press(screen(pivot + Vec3(0.5f, 0, 0)));  // on the hub; points on the ground plane, which the rotator reads
    g.eng.Frames(1);
    // The pointer goes from +X to +Z of the pivot at the same distance, which makes the quarter
    // turn.
    g.input.MoveTo(screen(pivot + Vec3(0, 0, 0.5f)));  // a quarter turn about the pivot
    g.eng.Frames(2);
    g.input.Release();
    g.eng.Frames(1);
    // The forward axis starts along Z and must end along X. The absolute value accepts either
    // direction of turn, and 0.002 allows about 3.6 degrees of error.
    EXPECT_NEAR(std::abs(glm::dot(rotator.transform.forward(), Vectors::Right)), 1.0f, 0.002f) << "turned by 90 degrees";
}

TEST(TrackShowcase, TheShowcaseLevelPlaysThroughPipeAndRampOverTheGapToAWin) {
    test::ContentEdits edits = test::SetField("scenes/Game.json", "LevelManager", "_isManualLvlNo", true);
    // The earlier edits are passed in and come back with the new one added; leaving out the last
    // argument would lose them.
    edits = test::SetField("scenes/Game.json", "LevelManager", "_lvlNo", 90, edits);
    // The gate sits beyond the pipe and the gap: a stack one stronger than the gun's shots falls only
    // to a stream that got there.
    const int shots = test::ShippedShots();
    edits = test::SetField("templates/EndStack.json", "EndStack", "_initialHealth", shots + 1, edits);
    test::GameSession g(edits);
    EXPECT_EQ(g.PlayRunHolding(), "victory");
    auto arrivals = g.Events("arrival");
    ASSERT_FALSE(arrivals.empty());
    // The count is a running total, so a last value above the shots fired means that projectiles
    // were multiplied on the way.
    EXPECT_GT(arrivals.back()["count"].get<int>(), shots);
    // Arrivals end in kills as well, so the kills are told apart by their sound: pipe walls and
    // cutters kill with the die sound.
    for (auto& kill : g.Events("kill")) EXPECT_EQ(kill["die_sound"], false) << "no pipe wall or cutter killed anything";
}

// Physics in a real world: entries and contacts, queries, ignores, and the rules that keep fast small
// bodies from slipping through pieces. Each test runs twice: with its balls stepped by Bullet, and with
// them on the swarm's path (a layer that ignores itself, rotation frozen), which must behave the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Logs "receiver<-other" for every entry and contact it receives.
class EventLog : public Component {
public:
    // Shared by all loggers, so entries from different objects land in one list in the order they
    // are told. Push writes nothing while this is null.
    static inline std::vector<std::string>* sink = nullptr;
    // Static like the sink, so it outlives a test: the fixture's constructor empties it, or a test
    // would read contacts of the one before.
    static inline std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { Push("trigger", other); }
    // The collider in a Collision is the other party, not the receiver, which is why it can be
    // logged like a trigger's argument. The whole record is kept as well, for tests that look at
    // contact normals.
    void OnCollisionEnter(const Collision& c) override {
        Push("collision", *c.collider);
        collisions.push_back(c);
    }
    // A ball entering a gate gives "trigger:Gate<-Ball" on the gate and "trigger:Ball<-Gate" on
    // the ball. Tests match these strings exactly, so a change of format must be made in the
    // expectations too.
    void Push(const char* kind, Collider& other) {
        if (sink) sink->push_back(std::string(kind) + ":" + gameObject().name() + "<-" + other.gameObject().name());
    }
};

// Disables the collider of whatever enters it: a kill volume.
class DisableOnEnter : public Component {
public:
    // Runs while events are still being handed out, so entries queued behind this one meet a
    // collider that has just been switched off.
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

// The scene texts further down write this layer as a literal 8, so the two must change together.
constexpr int kSwarmLayer = 8;

// The parameter picks the path: false leaves the balls to Bullet, true puts them on the swarm's
// path.
struct PhysicsTest : ::testing::TestWithParam<bool> {
    test::TestEngine eng;
    std::vector<std::string> events;
    PhysicsTest() {
        EventLog::sink = &events;
        EventLog::collisions.clear();
        // Half of what the swarm's path asks for, the layer that ignores itself. The other half,
        // frozen rotation, comes from keep().
        if (swarm()) eng->physics().SetLayerCollision(kSwarmLayer, kSwarmLayer, false);
    }
    bool swarm() const { return GetParam(); }
    // The frozen rotation a ball keeps on the swarm's path whatever else a test freezes.
    std::uint32_t keep() const { return swarm() ? FreezeRotation : ConstraintsNone; }
    // This body runs before the members are destroyed, and events goes before eng, being declared
    // after it. Without the reset, the sink would point at a dead vector while the engine is torn
    // down.
    ~PhysicsTest() override { EventLog::sink = nullptr; }

    // A piece without a Rigidbody. The size is the full extent: one unit deep at z = 3 reaches
    // from 2.5 to 3.5. Creation order matters to callers, because entries of one step are told in
    // that order.
    Object& Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger, int layer = 0) {
        Object& o = eng.scene().CreateObject(name);
        o.SetLayer(layer);
        o.transform.SetPosition(pos);
        auto* c = o.AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        o.AddComponent<EventLog>();
        return o;
    }
    // A projectile-sized ball flying along +Z without gravity.
    Object& Ball(const std::string& name, Vec3 pos, Vec3 velocity, bool continuous = false) {
        // The radius is 0.2, so a ball touches a face when its centre is 0.2 away from it. Gravity
        // is off here, and tests that want a fall switch it on again.
        Object& o = eng.scene().CreateObject(name);
        if (swarm()) o.SetLayer(kSwarmLayer);
        o.transform.SetPosition(pos);
        auto* s = o.AddComponent<SphereCollider>();
        s->SetRadius(0.2f);
        auto* rb = o.AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetConstraints(keep());
        if (continuous) rb->SetCollisionDetection(CollisionDetection::Continuous);
        rb->SetVelocity(velocity);
        o.AddComponent<EventLog>();
        // Guards the parameter itself: if a ball fell off the swarm's path, the Swarm run would
        // quietly test Bullet a second time.
        EXPECT_EQ(eng->physics().OnSwarmPath(*rb), swarm()) << name;
        return o;
    }
    // Compares whole strings, so a misspelt name counts 0 and would satisfy an expectation of no
    // event.
    long Count(const std::string& e) const { return std::count(events.begin(), events.end(), e); }
};

}  // namespace

// The content rule (docs/physics.md): triggers at least 0.5 deep along the travel, solid walls at least
// 0.1 thick with continuous collision on projectiles. Twice the fastest flight is 12 units/s.
TEST_P(PhysicsTest, FastBallsNeverSlipThroughTheThinnestPiecesTheRuleAllows) {
    const float speed = 12.0f;
    for (float start : {-3.0f, -3.07f, -3.13f, -3.19f}) {  // several phases of the crossing against the step
        SCOPED_TRACE(start);
        // Each start reuses the same names, so old objects and old log lines must both go or the
        // counts would add up across rounds.
        eng.scene().Clear();
        events.clear();
        // The gate spans z -0.25 to 0.25. With its radius the ball overlaps it for 0.9 units of
        // travel, which at 12 units/s lasts 0.075 s.
        Box("Gate", {0, 0, 0}, {2, 2, 0.5f}, true);
        Ball("Ball", {0, 0, start}, {0, 0, speed});
        eng.Frames(40);
        EXPECT_EQ(Count("trigger:Gate<-Ball"), 1);
        EXPECT_EQ(Count("trigger:Ball<-Gate"), 1);

        eng.scene().Clear();
        events.clear();
        // Much thinner than the gate: the overlap is 0.5 units of travel, about 0.042 s, and the
        // ball must also be stopped in it. That is why this ball asks for continuous collision.
        Box("Wall", {0, 0, 0}, {2, 2, 0.1f}, false);
        Object& ball = Ball("Ball", {0, 0, start}, {0, 0, speed}, true);
        eng.Frames(40);
        EXPECT_EQ(Count("collision:Wall<-Ball"), 1);
        EXPECT_LT(ball.transform.position().z, 0.0f) << "the ball stays on its side of the wall";
    }
}

TEST_P(PhysicsTest, ATweenDrivenMoveIsSweptAcrossTriggersAndGravityDoesNotBuildUp) {
    // Only 0.05 deep, from 2.975 to 3.025, so a check of the move's two ends, 0 and 6, would find
    // nothing.
    Box("Thin", {0, 0, 3}, {2, 2, 0.05f}, true);
    Object& ball = Ball("Ball", {0, 0, 0}, {0, 0, 0});
    ball.GetComponent<Rigidbody>()->SetUseGravity(true);
    eng.Frames(1);
    // A long frame's worth of a fast path: 6 units in one move, far past the thin trigger.
    ball.transform.MovePosition({0, 0, 6});
    // One single frame of the longest length, so the whole move has to be swept within it.
    eng->Frame(Time::kMaximumDeltaTime);
    EXPECT_EQ(Count("trigger:Thin<-Ball"), 1);
    // Gravity is on all the while. If it gathered speed behind the driven moves, the height or the
    // velocity checked below would show it.
    for (int i = 0; i < 30; ++i) {
        ball.transform.MovePosition({0, 0, 6 + 0.1f * static_cast<float>(i)});
        eng.Frames(1);
    }
    EXPECT_FLOAT_EQ(ball.transform.position().y, 0.0f);
    EXPECT_EQ(ball.GetComponent<Rigidbody>()->velocity(), Vec3(0));
    // A plain write is a teleport: nothing on the way is entered.
    Box("Other", {0, 0, 20}, {2, 2, 0.05f}, true);
    // The ball jumps from about z = 8.9 to 30, right over the trigger at 20, which a swept move
    // would have entered.
    ball.transform.SetPosition({0, 0, 30});
    eng.Frames(1);
    EXPECT_EQ(Count("trigger:Other<-Ball"), 0);
}

TEST_P(PhysicsTest, AnEntryIsReportedOncePerEntryAndLeavingAndComingBackIsANewOne) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Object& ball = Ball("Ball", {0, 0, -5}, {0, 0, 0});
    // A zone reaching from -1 to 1 and a ball at -5: the log must be empty first, so that the
    // count of 1 below belongs to the jump inside.
    eng.Frames(2);
    EXPECT_TRUE(events.empty());
    ball.transform.SetPosition({0, 0, 0});
    eng.Frames(10);
    EXPECT_EQ(Count("trigger:Zone<-Ball"), 1) << "staying inside is not a new entry";
    ball.transform.SetLocalScale(Vec3(1.5f));  // the ball's shape is rebuilt: Bullet starts a new contact
    eng.Frames(3);
    EXPECT_EQ(Count("trigger:Zone<-Ball"), 1) << "a rebuilt collider inside is not a new entry";
    ball.GetComponent<SphereCollider>()->SetRadius(0.3f);  // rebuilt from its own change
    eng.Frames(3);
    EXPECT_EQ(Count("trigger:Zone<-Ball"), 1) << "nor after a new radius";
    ball.transform.SetPosition({0, 0, 5});
    // The world has to step with the ball outside, so that the return to 0.5 counts as a second
    // entry.
    eng.Frames(3);
    ball.transform.SetPosition({0, 0, 0.5f});
    eng.Frames(3);
    EXPECT_EQ(Count("trigger:Zone<-Ball"), 2);
}

TEST_P(PhysicsTest, ManyEntriesInOneStepComeInCreationOrderAndOnlyOnce) {
    Box("Zone", {0, 0, 0}, {20, 2, 2}, true);
    std::vector<Object*> balls;
    // The balls stand 0.45 apart and are 0.4 wide, so they do not touch each other, which would
    // add collision lines in the Bullet run. They run from x = 9 down to -8.55, so an order sorted
    // by rising x would differ from creation order.
    for (int i = 0; i < 40; ++i) balls.push_back(&Ball(std::to_string(i), {9.0f - 0.45f * static_cast<float>(i), 0, -5}, {0, 0, 0}));
    eng.Frames(1);
    // All jump from z = -5 to 0 between two frames, which puts the 40 entries into one step.
    for (Object* b : balls) b->transform.SetPosition(b->transform.position() + Vec3(0, 0, 5));
    eng.Frames(5);
    std::vector<std::string> expected;
    auto entry = [](const std::string& receiver, const std::string& other) {
        std::string e = "trigger:";
        e += receiver;
        e += "<-";
        e += other;
        return e;
    };
    // The zone was made first, so its side of each pair comes before the ball's, giving 80 lines
    // in all.
    for (int i = 0; i < 40; ++i) {
        expected.push_back(entry("Zone", balls[static_cast<size_t>(i)]->name()));
        expected.push_back(entry(balls[static_cast<size_t>(i)]->name(), "Zone"));
    }
    // Comparing the full list catches a wrong order, a repeat and a stray event at once.
    EXPECT_EQ(events, expected);
}

// Spheres on boxes use their own contact test; it must hold a ball up whichever was made first.
TEST_P(PhysicsTest, ABallRestsOnABoxFloorWhicheverWasMadeFirst) {
    for (bool floorFirst : {true, false}) {
        // A new engine for each order, so nothing from the first round takes part in the second.
        // The fixture set up only its own engine, hence the layer rule is repeated for this one.
        test::TestEngine fresh;
        if (swarm()) fresh->physics().SetLayerCollision(kSwarmLayer, kSwarmLayer, false);
        // Half a unit down and one unit thick, so the top lies at y = 0 and a ball of radius 0.25
        // comes to rest with its centre at 0.25.
        auto floor = [&] {
            Object& f = fresh.scene().CreateObject("Floor");
            f.transform.SetPosition({0, -0.5f, 0});
            f.AddComponent<BoxCollider>()->SetSize({10, 1, 10});
        };
        if (floorFirst) floor();
        Object& ball = fresh.scene().CreateObject("Ball");
        if (swarm()) ball.SetLayer(kSwarmLayer);
        ball.transform.SetPosition({0, 1, 0});
        ball.AddComponent<SphereCollider>()->SetRadius(0.25f);
        ball.AddComponent<Rigidbody>()->SetConstraints(keep());
        if (!floorFirst) floor();
        fresh.Frames(100);
        EXPECT_NEAR(ball.transform.position().y, 0.25f, 0.02f) << (floorFirst ? "floor first" : "ball first");
    }
}

TEST_P(PhysicsTest, AnIgnoredPairGetsNoEventWhileOtherPairsDo) {
    Object& a = Box("A", {0, 0, 2}, {2, 2, 1}, true);
    Box("B", {0, 0, 4}, {2, 2, 1}, true);
    Object& ball = Ball("Ball", {0, 0, 0}, {0, 0, 5});
    // Set before the first frame, so the pair is already ignored when the ball reaches the
    // trigger.
    Physics::IgnoreCollision(*a.GetComponent<Collider>(), *ball.GetComponent<Collider>());
    eng.Frames(80);
    // Both triggers lie on the same flight, so the entry into B shows that the ball did pass A and
    // was still able to enter things.
    EXPECT_EQ(Count("trigger:A<-Ball"), 0);
    EXPECT_EQ(Count("trigger:B<-Ball"), 1);

    // Solid: the ignored wall lets the ball through, with no contact.
    Object& wall = Box("Wall", {0, 0, 8}, {2, 2, 0.5f}, false);
    Physics::IgnoreCollision(*wall.GetComponent<Collider>(), *ball.GetComponent<Collider>());
    eng.Frames(60);
    EXPECT_EQ(Count("collision:Wall<-Ball"), 0);
    // The wall ends at z = 8.25, so a centre past 9 is clear of it on the far side.
    EXPECT_GT(ball.transform.position().z, 9.0f);
}

// More ignored colliders than a body's own ignore lists first hold (the collider's, the swarm body's):
// each must hold as the lists grow, and the world's set answers for the rest.
TEST_P(PhysicsTest, ABallIgnoringManyCollidersMeetsOnlyTheOthers) {
    Object& ball = Ball("Ball", {0, 0, 0}, {0, 0, 5});
    std::vector<Collider*> ignored;
    for (int i = 0; i < 4; ++i) {
        Object& gate = Box("Gate" + std::to_string(i), {0, 0, 2.0f + static_cast<float>(i)}, {2, 2, 0.5f}, true);
        ignored.push_back(gate.GetComponent<Collider>());
        // Ignored one by one, so the lists grow with earlier entries already in them, and those
        // must survive the growth.
        Physics::IgnoreCollision(*ignored.back(), *ball.GetComponent<Collider>());
    }
    // The fifth ignored collider is solid. Forgetting it would stop the ball, while forgetting a
    // gate would only log an entry.
    Object& wall = Box("Wall", {0, 0, 6}, {2, 2, 0.5f}, false);
    ignored.push_back(wall.GetComponent<Collider>());
    Physics::IgnoreCollision(*ignored.back(), *ball.GetComponent<Collider>());
    // Not ignored and last on the way: its entry proves that the zeros above are not due to a ball
    // that gets no events at all.
    Box("Met", {0, 0, 8}, {2, 2, 0.5f}, true);
    eng.Frames(120);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Count("trigger:Gate" + std::to_string(i) + "<-Ball"), 0) << i;
    EXPECT_EQ(Count("collision:Wall<-Ball"), 0);
    EXPECT_EQ(Count("trigger:Met<-Ball"), 1);
    EXPECT_GT(ball.transform.position().z, 9.0f) << "through the ignored wall";
    for (Collider* c : ignored) EXPECT_TRUE(eng->physics().IsIgnoring(*c, *ball.GetComponent<Collider>()));
}

TEST_P(PhysicsTest, EventsOfADisabledColliderQueuedInTheSameStepAreDropped) {
    // Two triggers the ball enters in the same step; the first (created first) switches the ball's collider off.
    Object& kill = Box("Kill", {0, 0, 0}, {2, 2, 2}, true);
    // Box has already given Kill its logger, so Kill's own entry is still recorded although this
    // handler switches the ball off.
    kill.AddComponent<DisableOnEnter>();
    Box("Later", {0, 0, 0.5f}, {2, 2, 2}, true);
    Object& ball = Ball("Ball", {0, 0, -5}, {0, 0, 0});
    eng.Frames(1);
    // Kill covers z -1 to 1 and Later -0.5 to 1.5, so a jump to 0.2 lands inside both at once.
    ball.transform.SetPosition({0, 0, 0.2f});
    eng.Frames(3);
    EXPECT_EQ(Count("trigger:Kill<-Ball"), 1);
    EXPECT_EQ(Count("trigger:Later<-Ball"), 0);
    EXPECT_EQ(Count("trigger:Ball<-Kill"), 0) << "the ball's own side of the event is dropped too";
}

TEST_P(PhysicsTest, RaycastFindsTheNearestHitOnTheMaskAndSkipsMaskedOutLayers) {
    // The boxes are one unit deep, so their near faces lie half a unit before their centres:
    // Hidden at 0.5, Near at 2.5, Mid at 5.5, Far at 8.5.
    Box("Near", {0, 0, 3}, {2, 2, 1}, true, 9);
    Box("Mid", {0, 0, 6}, {2, 2, 1}, false, 0);
    Box("Far", {0, 0, 9}, {2, 2, 1}, false, 0);
    Box("Hidden", {0, 0, 1}, {2, 2, 1}, false, Layers::kIgnoreRaycast);
    eng.Frames(1);
    struct Case {
        std::uint32_t mask;
        float length;
        QueryTriggers triggers;
        const char* want;  // null for no hit
        float distance;
    };
    // Each row removes the nearer boxes by one means: the default mask leaves out Hidden, the
    // layer 0 bit also drops Near on layer 9, and ignoring triggers drops Near as well. A length
    // of 5 ends before Mid's face at 5.5, and an empty mask meets nothing.
    const Case cases[] = {
        {Layers::kDefaultRaycast, PhysicsWorld::kUnlimited, QueryTriggers::Collide, "Near", 2.5f},
        {Layers::kAll, PhysicsWorld::kUnlimited, QueryTriggers::Collide, "Hidden", 0.5f},
        {Layers::Bit(0), PhysicsWorld::kUnlimited, QueryTriggers::Collide, "Mid", 5.5f},
        {Layers::kDefaultRaycast, PhysicsWorld::kUnlimited, QueryTriggers::Ignore, "Mid", 5.5f},
        {Layers::Bit(0), 5.0f, QueryTriggers::Collide, nullptr, 0},
        {0, PhysicsWorld::kUnlimited, QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, c.length, c.mask, c.triggers);
        SCOPED_TRACE(c.want ? c.want : "none");
        ASSERT_EQ(got, c.want != nullptr);
        // A miss gives no object, distance or normal to compare.
        if (!got) continue;
        EXPECT_EQ(hit.gameObject->name(), c.want);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The normal of the face that was hit points back against the ray, which travels along +Z.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    }
}

// Shadows land on the level: a moving body on the way is passed through, a kinematic piece is not.
TEST_P(PhysicsTest, LevelRaysPassThroughMovingBodiesAndStopAtPiecesAndFloors) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    // A trigger above the ball and the floor, first on the ray's way. Both kinds of cast below
    // must look past it.
    Box("Zone", {0, 3, 0}, {2, 1, 2}, true);
    Object& ball = Ball("Ball", {0, 1, 0}, {0, 0, 0});
    eng.Frames(1);
    const Ray down{{0, 5, 0}, {0, -1, 0}};
    RaycastHit hit;
    ASSERT_TRUE(eng->physics().Raycast(down, 20, Layers::kDefaultRaycast, hit, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject, &ball);
    ASSERT_TRUE(eng->physics().RaycastLevel(down, 20, Layers::kDefaultRaycast, hit));
    // The floor's top is at y = 0 and the ray starts at 5, so the distance of 5 shows that the
    // ball at y = 1 did not shorten it.
    EXPECT_EQ(hit.gameObject->name(), "Floor");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    // The same ball now counts as a piece of the level, so the level ray stops at it.
    ball.GetComponent<Rigidbody>()->SetIsKinematic(true);
    eng.Frames(1);
    ASSERT_TRUE(eng->physics().RaycastLevel(down, 20, Layers::kDefaultRaycast, hit));
    EXPECT_EQ(hit.gameObject, &ball);
}

TEST_P(PhysicsTest, AKillInOneStepLeavesTheContactsOfTheOtherNewPairsWhole) {
    // In one step a ball enters a kill volume (told first: created first) and another starts touching a
    // wall. Taking the first ball out releases its contact data, which must not cost the wall pair its own.
    Object& kill = Box("Kill", {0, 0, 0}, {2, 2, 2}, true);
    kill.AddComponent<DisableOnEnter>();
    Object& doomed = Ball("Doomed", {0, 0, -5}, {0, 0, 0});
    Object& ball = Ball("Ball", {10, 0, -5}, {0, 0, 0});
    Box("Wall", {10, 0, 0}, {2, 2, 2}, false);
    // A zone the doomed ball is in all along: more contact data that goes with the kill.
    Box("Zone", {0, 0, -3}, {4, 4, 8}, true);
    // Lets the doomed ball's entry into Zone happen first, so that contact is already an old one
    // when the kill comes.
    eng.Frames(2);
    doomed.transform.SetPosition({0, 0, 0.2f});
    // The wall's face is at z = -1 and the ball's front at -1.19 + 0.2 = -0.99, a touch only 0.01
    // deep.
    ball.transform.SetPosition({10, 0, -1.19f});
    // Exactly one frame, so the kill and the new wall contact fall together, which is the case
    // under test.
    eng.Frames(1);
    ASSERT_EQ(Count("trigger:Kill<-Doomed"), 1);
    ASSERT_EQ(Count("collision:Ball<-Wall"), 1);
    ASSERT_EQ(Count("collision:Wall<-Ball"), 1);
    // The contacts are read from the kept records. An empty list here would mean that the kill
    // took the wall pair's data with it.
    for (const Collision& c : EventLog::collisions) {
        ASSERT_FALSE(c.contacts.empty()) << "from " << c.collider->gameObject().name();
        // The ball is on the wall's -Z side. When the other collider is the wall, the receiver is
        // the ball and the normal points to -Z; the wall's own record has the opposite sign.
        float wantZ = c.collider->gameObject().name() == "Wall" ? -1.0f : 1.0f;
        EXPECT_NEAR(c.contacts[0].normal.z, wantZ, 1e-3f);
    }
}

TEST_P(PhysicsTest, ContactsPointFromTheOtherColliderTowardsTheReceiver) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    Object& ball = Ball("Ball", {0, 1, 0}, {0, 0, 0});
    ball.GetComponent<Rigidbody>()->SetUseGravity(true);
    eng.Frames(60);
    ASSERT_EQ(Count("collision:Ball<-Floor"), 1);
    ASSERT_EQ(Count("collision:Floor<-Ball"), 1);
    for (const Collision& c : EventLog::collisions) {
        ASSERT_FALSE(c.contacts.empty());
        // Other is the floor: the receiver is the ball above it, so the normal points up. In the
        // floor's record the same contact points down.
        float wantY = c.collider->gameObject().name() == "Floor" ? 1.0f : -1.0f;
        EXPECT_NEAR(c.contacts[0].normal.y, wantY, 1e-3f);
    }
    EXPECT_NEAR(ball.transform.position().y, 0.2f, 0.02f) << "resting on the floor";
}

TEST_P(PhysicsTest, ConstraintsAreReplacedAsAWholeAndInactiveObjectsLeaveTheWorld) {
    Object& ball = Ball("Ball", {0, 5, 0}, {1, 0, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetUseGravity(true);
    // Both pushes are blocked: X against the velocity of 1, Y against gravity.
    rb->SetConstraints(FreezePositionX | FreezePositionY | keep());
    eng.Frames(30);
    EXPECT_FLOAT_EQ(ball.transform.position().x, 0.0f);
    EXPECT_FLOAT_EQ(ball.transform.position().y, 5.0f);
    // The new value replaces the old one, so leaving out the X flag frees it. keep() has to be
    // passed again, or the swarm's ball would lose its frozen rotation.
    rb->SetConstraints(FreezePositionY | keep());  // X is free again
    rb->SetVelocity({1, 0, 0});
    eng.Frames(30);
    EXPECT_GT(ball.transform.position().x, 0.4f);
    EXPECT_FLOAT_EQ(ball.transform.position().y, 5.0f);

    Object& zone = Box("Zone", {0, 0, 20}, {2, 2, 2}, true);
    zone.SetActive(false);
    size_t before = eng->physics().colliderCount();
    // Y is still frozen, so gravity cannot pull the ball out of the zone during the frames that
    // follow.
    ball.transform.SetPosition({0, 0, 20});
    rb->SetVelocity({0, 0, 0});
    eng.Frames(3);
    EXPECT_EQ(Count("trigger:Zone<-Ball"), 0);
    zone.SetActive(true);
    // Checked with no frame in between: the collider joins the world at the call, while its entry
    // is told by the frames after it.
    EXPECT_EQ(eng->physics().colliderCount(), before + 1);
    eng.Frames(2);
    EXPECT_EQ(Count("trigger:Zone<-Ball"), 1) << "switching on inside a body is an entry";
}

TEST_P(PhysicsTest, LayerMatrixComesFromTheScenesDataAndKeepsProjectilesApart) {
    // Two balls of radius 0.5 with centres 0.5 apart overlap deeply. Gravity is zero, so any
    // movement could come only from a push between them.
    eng.content().Write("scenes/Physics.json", R"({
      "name": "Physics",
      "objects": [
        { "name": "Settings", "components": [ { "type": "PhysicsSettings", "gravity": [0, 0, 0],
                                                "ignoreLayerCollisions": [[8, 8]] } ] },
        { "name": "P1", "layer": 8, "position": [0, 0, 0],
          "components": [ { "type": "SphereCollider", "radius": 0.5 }, { "type": "Rigidbody", "constraints": ["FreezeRotation"] } ] },
        { "name": "P2", "layer": 8, "position": [0, 0, 0.5],
          "components": [ { "type": "SphereCollider", "radius": 0.5 }, { "type": "Rigidbody" } ] }
      ] })");
    eng->LoadScene("scenes/Physics.json");
    // In the Bullet run the fixture has not set this rule, so there it can come only from the
    // scene's data.
    EXPECT_FALSE(eng->physics().GetLayerCollision(8, 8));
    EXPECT_TRUE(eng->physics().GetLayerCollision(8, 0));
    eng.Frames(10);
    Object* p2 = eng.scene().FindRoot("P2");
    ASSERT_NE(p2, nullptr);
    EXPECT_FLOAT_EQ(p2->transform.position().z, 0.5f) << "overlapping projectiles do not push each other";
    EXPECT_EQ(p2->GetComponent<Rigidbody>()->velocity(), Vec3(0));
    EXPECT_EQ(eng.scene().FindRoot("P1")->GetComponent<Rigidbody>()->constraints(), FreezeRotation);

    eng.content().Write("scenes/Bad.json", R"({ "name": "Bad", "objects": [
        { "name": "S", "components": [ { "type": "PhysicsSettings", "ignoreLayerCollisions": [[8, 40]] } ] } ] })");
    // Caught by hand, because the message matters too: it must name the file, the object and the
    // field, so that an author can find the bad entry.
    try {
        eng->LoadScene("scenes/Bad.json");
        FAIL() << "a layer outside 0..31 must not load";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/Bad.json: S: PhysicsSettings.ignoreLayerCollisions"), std::string::npos) << e.what();
    }
}

TEST_P(PhysicsTest, MeshCollidersFromDataFilesCollideAsTriangleMeshesOrConvexHulls) {
    // A square floor of two triangles, and a tetrahedron-shaped trigger hull above it.
    eng.content().Write("meshes/Floor.json", R"({ "type": "Mesh",
        "vertices": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]], "triangles": [0, 2, 1, 0, 3, 2] })");
    // Four points and no triangles suffice, since the scene marks this collider as convex and the
    // hull is built from the points.
    eng.content().Write("meshes/Spike.json", R"({ "type": "Mesh",
        "vertices": [[-1, 0, -1], [1, 0, -1], [0, 0, 1], [0, 2, 0]], "triangles": [] })");
    // The ball's JSON differs between the runs just as keep() does in code: layer and frozen
    // rotation for the swarm, neither for Bullet.
    std::string ballJson = swarm() ? R"("layer": 8, "components": [ { "type": "SphereCollider", "radius": 0.2 },
                                      { "type": "Rigidbody", "constraints": ["FreezeRotation"] } ])"
                               : R"("components": [ { "type": "SphereCollider", "radius": 0.2 }, { "type": "Rigidbody" } ])";
    eng.content().Write("scenes/Mesh.json", R"({ "name": "Mesh", "objects": [
        { "name": "Settings", "components": [ { "type": "PhysicsSettings", "ignoreLayerCollisions": [[8, 8]] } ] },
        { "name": "Floor", "components": [ { "type": "MeshCollider", "mesh": "meshes/Floor.json" } ] },
        { "name": "Spike", "position": [0, 2, 0],
          "components": [ { "type": "MeshCollider", "mesh": "meshes/Spike.json", "convex": true, "isTrigger": true } ] },
        { "name": "Ball", "position": [0, 6, 0], )" + ballJson + " } ] }");
    eng->LoadScene("scenes/Mesh.json");
    Object* ball = eng.scene().FindRoot("Ball");
    EXPECT_EQ(eng->physics().OnSwarmPath(*ball->GetComponent<Rigidbody>()), swarm());
    // The scene's objects carry no loggers, so one is added here, and only the ball's side of each
    // event can be counted.
    ball->AddComponent<EventLog>();
    eng.Frames(150);
    // The spike stands at y = 2 and its tip reaches 4, straight below the ball at 6, so the fall
    // passes through the trigger before it ends on the floor.
    EXPECT_EQ(Count("trigger:Ball<-Spike"), 1);
    EXPECT_EQ(Count("collision:Ball<-Floor"), 1);
    EXPECT_NEAR(ball->transform.position().y, 0.2f, 0.03f) << "resting on the triangle mesh";

    // With a single vertex, index 0 is valid and 1 is the first one outside, which is the number
    // the message must give.
    eng.content().Write("meshes/Bad.json", R"({ "type": "Mesh", "vertices": [[0, 0, 0]], "triangles": [0, 1, 2] })");
    try {
        eng->resources().Load("meshes/Bad.json");
        FAIL() << "a triangle index past the vertices must not load";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("meshes/Bad.json: Mesh: triangle index 1 is outside the 1 vertices"),
                  std::string::npos) << e.what();
    }
}

// Every TEST_P above runs once for each value, and the name function makes a failure say which
// path it was on.
INSTANTIATE_TEST_SUITE_P(Paths, PhysicsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Swarm" : "Bullet"; });

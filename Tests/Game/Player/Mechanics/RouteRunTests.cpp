// The route circuit and its progress tracker in the real player loop: sampling a closed route of waypoints, straight
// and curved, and a target led ahead of a tracked object, continuously or waypoint by waypoint.
#include <string>
#include <vector>

#include "Game/EffectScripts/RouteScripts.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/ParticleScriptFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

class RouteRunTest : public MechanicsPlayerTest {
protected:
    // A circuit through the points, made inactive so that its waypoints are in place when it wakes.
    Ref<Game::RouteCircuit> MakeCircuit(const std::vector<Vector3>& at, bool curved) {
        Ref<GameObject> holder = Make("Route");
        holder->SetActive(false);
        Ref<Game::RouteCircuit> circuit = holder->AddComponent<Game::RouteCircuit>();
        circuit->curvedRoute = curved;
        auto waypoints = Managed::System::Array<Ref<Transform>>::New(int32_t(at.size()));
        for (size_t i = 0; i < at.size(); ++i) {
            Ref<GameObject> w = Make(("Waypoint" + std::to_string(i)).c_str(), at[i].x, at[i].y);
            w->get_transform()->set_position(at[i]);
            (*waypoints)[int32_t(i)] = w->get_transform();
        }
        circuit->waypointList->items = waypoints;
        holder->SetActive(true);
        return circuit;
    }
    Ref<Game::RouteCircuit> Triangle(bool curved) {
        return MakeCircuit({{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}}, curved);
    }
    Ref<Game::RouteProgressTracker> MakeTracker(Ref<Game::RouteCircuit> circuit, Vector3 at, int32_t mode) {
        Ref<GameObject> object = Make("Tracked");
        object->get_transform()->set_position(at);
        Ref<Game::RouteProgressTracker> tracker = object->AddComponent<Game::RouteProgressTracker>();
        tracker->circuit = circuit;
        tracker->progressMode = mode;
        return tracker;
    }
};

TEST_F(RouteRunTest, RoutesWrapAnyDistanceOntoTheClosedLoop) {
    struct Case {
        bool curved;
        float distance;
        Vector3 expected;
    };
    // The 3-4-5 triangle is 12 long; its closing side runs from (3, 4) back to the start.
    const Case cases[] = {
        {false, 0.0f, {0.0f, 0.0f, 0.0f}},   {false, 1.5f, {1.5f, 0.0f, 0.0f}},  {false, 5.0f, {3.0f, 2.0f, 0.0f}},
        {false, 11.0f, {0.6f, 0.8f, 0.0f}},  {false, -1.0f, {0.6f, 0.8f, 0.0f}}, {false, 12.0f, {0.0f, 0.0f, 0.0f}},
        {false, 25.5f, {1.5f, 0.0f, 0.0f}},  {true, 3.0f, {3.0f, 0.0f, 0.0f}},   {true, 7.0f, {3.0f, 4.0f, 0.0f}},
        {true, 12.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (bool curved : {false, true}) {
        Ref<Game::RouteCircuit> circuit = Triangle(curved);
        EXPECT_EQ(circuit->pointCount, 3);
        EXPECT_FLOAT_EQ((*circuit->distances)[3], 12.0f);
        EXPECT_EQ((*circuit->points)[3], (Vector3{0.0f, 0.0f, 0.0f})) << "the last cached point repeats the first";
        for (const Case& c : cases) {
            if (c.curved != curved) continue;
            ExpectNear(circuit->RoutePositionAt(c.distance), c.expected, 1e-5f,
                       (curved ? "curved at " : "straight at ") + std::to_string(c.distance));
        }
        EXPECT_FLOAT_EQ(circuit->get_Length(), 12.0f) << "the first query takes the cached length";
        ExpectNear(circuit->RoutePositionAt(-1.0f), circuit->RoutePositionAt(11.0f), 1e-5f, "-1 is 11");
        ExpectNear(circuit->RoutePositionAt(12.0f), circuit->RoutePositionAt(0.0f), 1e-5f, "12 is 0");
    }
    // The curve leaves the straight line between two waypoints; its direction is a unit vector along the route.
    Ref<Game::RouteCircuit> curved = Triangle(true);
    EXPECT_GT(std::abs(curved->RoutePositionAt(1.5f).y), 0.01f);
    const Game::RouteSample s = Triangle(false)->SampleRoute(1.0f);
    ExpectNear(s.direction, Vector3{1.0f, 0.0f, 0.0f}, 1e-5f, "straight direction");
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(RouteRunTest, ASingleWaypointCachesNothing) {
    Ref<Game::RouteCircuit> circuit = MakeCircuit({{1.0f, 2.0f, 0.0f}}, true);
    EXPECT_EQ(circuit->pointCount, 1);
    EXPECT_FALSE(circuit->points);
    EXPECT_FALSE(circuit->distances);
}

// A tracked object standing still far from the origin: its first update measures no speed, so the target sits at
// exactly the lead distance; progress moves only while the object is past the progress point, by half the gap.
TEST_F(RouteRunTest, ContinuousTrackingLeadsTheTargetAndFollowsTheObject) {
    Ref<Game::RouteCircuit> circuit = Triangle(false);
    Ref<Game::RouteProgressTracker> still = MakeTracker(circuit, {-40.0f, -30.0f, 0.0f}, 0);
    Frame();
    ASSERT_TRUE(still->target);
    EXPECT_EQ(still->target->get_gameObject()->get_name()->ToUtf8().rfind("Tracked", 0), 0u);
    EXPECT_FLOAT_EQ(still->speed, 0.0f) << "no leap on the first frame";
    ExpectNear(still->target->get_position(), Vector3{3.0f, 2.0f, 0.0f}, 1e-5f, "target 5 ahead");
    // Heading 10 ahead is on the closing side, looking from (3, 4) toward the start.
    ExpectNear(still->target->get_forward(), Vector3{-0.6f, -0.8f, 0.0f}, 1e-5f, "heading");
    EXPECT_FLOAT_EQ(still->progressDistance, 0.0f) << "the object is before the progress point";

    Ref<Game::RouteProgressTracker> past = MakeTracker(circuit, {2.0f, 0.0f, 0.0f}, 0);
    const float expected[] = {1.0f, 1.5f, 1.75f};
    for (float e : expected) {
        Frame();
        EXPECT_FLOAT_EQ(past->progressDistance, e);
    }
    // Moving 0.5 a frame, the smoothed speed grows toward 30 by the frame's share.
    past->get_transform()->set_position(Vector3{2.5f, 0.0f, 0.0f});
    Frame();
    EXPECT_NEAR(past->speed, 30.0f / 60.0f, 1e-4f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(RouteRunTest, WaypointTrackingStepsOnWithinReachAndWraps) {
    Ref<Game::RouteCircuit> circuit = MakeCircuit({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f}}, false);
    Ref<Game::RouteProgressTracker> tracker = MakeTracker(circuit, {20.0f, 20.0f, 0.0f}, 1);
    struct Step {
        Vector3 object;
        int32_t index;
    };
    // Out of reach the target stays; within 4 units of it the next waypoint becomes the target.
    const Step steps[] = {{{20.0f, 20.0f, 0.0f}, 0}, {{0.0f, 3.9f, 0.0f}, 1}, {{0.0f, 3.9f, 0.0f}, 1},
                          {{10.0f, 3.0f, 0.0f}, 2},  {{10.0f, 7.0f, 0.0f}, 0}};
    for (const Step& s : steps) {
        tracker->get_transform()->set_position(s.object);
        Frame();
        EXPECT_EQ(tracker->progressIndex, s.index);
        ExpectNear(tracker->target->get_position(), (*circuit->get_Waypoints())[s.index]->get_position(), 1e-5f,
                   "target on its waypoint");
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace

/*
 * Turns a loop of waypoints into a table of positions and running distances, then answers queries
 * by wrapping the asked distance onto the loop, finding the table segment that holds it and
 * interpolating inside that segment. The circuit fills the table in Awake and again on gizmo
 * draws, and the table must exist before anything is sampled. In each update the tracker places
 * its target, either at a point sampled ahead of its progress or on the current waypoint, then
 * moves the progress on if the object has passed it.
 */
#include "Game/EffectScripts/RouteScripts.h"

#include <cmath>

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

namespace Game {

using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Gizmos;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::System::Array;

namespace {
// Appended to the tracker's name for the target it makes when the scene gives none.
constexpr const char* kCreatedTargetSuffix = " Target";
// Also colours the tracker's line along the target's forward axis, so a change here shows in both
// gizmos.
constexpr Color kSelectedRouteColour{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr Color kRouteColour{1.0f, 1.0f, 0.0f, 0.5f};

// Uniform Catmull-Rom curve from b (t = 0) to c (t = 1); a and d only bend it. At t = 0.5 the
// weights are -1/16, 9/16, 9/16 and -1/16, so the evenly spaced values 0, 10, 20, 30 give 15.
Vector3 CatmullRom(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 + (3.0f * b - a - 3.0f * c + d) * t3);
}
}  // namespace

void RouteWaypointList::ctor() {
    // An empty array rather than none, because the circuit reads the waypoint count without a null
    // test.
    items = Array<Ref<Transform>>::New(0);
    Object::ctor();
}

void RouteCircuit::ctor() {
    waypointList = zorbel::New<RouteWaypointList>();
    curvedRoute = true;
    gizmoLineCount = 100.0f;
    MonoBehaviour::ctor();
}

Ref<Array<Ref<Transform>>> RouteCircuit::get_Waypoints() { return waypointList->items; }

void RouteCircuit::Awake() {
    // With fewer than two waypoints the tables stay unbuilt here, and RoutePositionAt depends on
    // them.
    if (get_Waypoints()->Length() > 1) RebuildRouteCache();
    pointCount = get_Waypoints()->Length();
}

// Needs at least one waypoint, as indices are taken modulo n. A square of side 10 gives the
// distances 0, 10, 20, 30, 40 and repeats the first corner as points[4], so the closing side is a
// segment like the others. The length field is not refreshed here; DrawRouteGizmos assigns it
// after its rebuild.
void RouteCircuit::RebuildRouteCache() {
    Ref<Array<Ref<Transform>>> waypoints = get_Waypoints();
    const int32_t n = waypoints->Length();
    points = Array<Vector3>::New(n + 1);
    distances = Array<float>::New(n + 1);
    float accumulated = 0.0f;
    for (int32_t i = 0; i <= n; ++i) {
        Ref<Transform> a = (*waypoints)[i % n];
        Ref<Transform> b = (*waypoints)[(i + 1) % n];
        if (!a || !b) continue;
        const Vector3 pa = a->get_position();
        const Vector3 pb = b->get_position();
        (*points)[i] = pa;
        (*distances)[i] = accumulated;
        accumulated += (pa - pb).get_length();
    }
}

RouteSample RouteCircuit::SampleRoute(float distance) {
    RouteSample sample{};
    sample.position = RoutePositionAt(distance);
    // The direction is the unit chord to a point 0.1 further on, an approximation of the tangent.
    // This second call also overwrites the index and interpolation fields, which then describe the
    // further point.
    sample.direction = (RoutePositionAt(distance + 0.1f) - sample.position).get_normalized();
    return sample;
}

Vector3 RouteCircuit::RoutePositionAt(float distance) {
    const int32_t last = distances->Length() - 1;
    // Zero means not measured yet: the total is read from the table once and kept, so setting the
    // length to 0 makes the next call read it again.
    if (length == 0.0f) length = (*distances)[last];
    // On a length of 40, a distance of 45 becomes 45 - 40 = 5 and -5 becomes -5 + 40 = 35, since
    // floor rounds towards minus infinity. The clamp catches rounding that would land just outside
    // the route.
    float d = Mathf::Clamp(distance - std::floor(distance / length) * length, 0.0f, length);
    // Stops at the first entry not below d, which ends the segment. With distances 0, 10, 20, 30,
    // 40, d = 5 stops at 1 and d = 35 at 4.
    int32_t point = 0;
    while (point < last && (*distances)[point] < d) ++point;
    const int32_t count = pointCount;
    p1 = (point - 1 + count) % count;
    // Left unwrapped for the distance lookup: at d = 35 the segment ends at distances[4] = 40,
    // giving (35 - 30) / (40 - 30) = 0.5. Wrapped to index 0 it would read 0 instead of 40.
    p2 = point;
    const float from = (*distances)[p1];
    const float to = (*distances)[p2];
    // For d = 0 the search stops at 0 and p1 wraps to 3, so (0 - 30) / (0 - 30) = 1 lands exactly
    // on waypoint 0. Two waypoints on one spot would divide by zero, hence the equality test.
    interpolation = from == to ? 0.0f : Mathf::Clamp01((d - from) / (to - from));
    if (curvedRoute) {
        p0 = (point - 2 + count) % count;
        p3 = (point + 1) % count;
        // The distances have been read, so p2 can now wrap like its neighbours; the curve then
        // runs through the first waypoint as it does through the rest.
        p2 = point % count;
        P0 = (*points)[p0];
        P1 = (*points)[p1];
        P2 = (*points)[p2];
        P3 = (*points)[p3];
        return CatmullRom(P0, P1, P2, P3, interpolation);
    }
    // On the closing segment p2 equals the waypoint count and reads the repeated first point.
    return Vector3::Lerp((*points)[p1], (*points)[p2], interpolation);
}

void RouteCircuit::DrawRouteGizmos(bool selected) {
    waypointList->circuit = this;
    Ref<Array<Ref<Transform>>> waypoints = get_Waypoints();
    const int32_t n = waypoints->Length();
    // Rebuilt on every draw, so waypoints that were moved show at once; the length has to follow,
    // because RoutePositionAt keeps any non-zero value.
    if (n > 1) {
        pointCount = n;
        RebuildRouteCache();
        length = (*distances)[distances->Length() - 1];
    }
    Gizmos::set_color(selected ? kSelectedRouteColour : kRouteColour);
    if (n == 0) return;
    const Vector3 first = (*waypoints)[0]->get_position();
    if (curvedRoute) {
        if (n < 2) return;
        Vector3 from = first;
        // Each line ends one unit ahead of d, while d steps by a share of the route: 40 / 100 =
        // 0.4 for a length of 40. The line after the loop closes the figure.
        for (float d = 0.0f; d < length; d += length / gizmoLineCount) {
            const Vector3 to = RoutePositionAt(d + 1.0f);
            Gizmos::DrawLine(from, to);
            from = to;
        }
        Gizmos::DrawLine(from, first);
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        Gizmos::DrawLine((*waypoints)[i]->get_position(), (*waypoints)[(i + 1) % n]->get_position());
}

void RouteProgressTracker::ctor() {
    // Both leads grow with speed. At speed 20 the target sits 5 + 0.1 * 20 = 7 ahead of the
    // progress, and its heading is sampled 10 + 0.2 * 20 = 14 ahead.
    targetLeadDistance = 5.0f;
    targetLeadPerSpeed = 0.1f;
    headingLeadDistance = 10.0f;
    headingLeadPerSpeed = 0.2f;
    waypointReachDistance = 4.0f;
    MonoBehaviour::ctor();
}

void RouteProgressTracker::Start() {
    // The target must exist before Reset, which writes to it in waypoint mode.
    if (!target) {
        Ref<Managed::OrvanEngine::GameObject> made = zorbel::New<Managed::OrvanEngine::GameObject>(
            Managed::System::String::Concat(get_name(), Lit(kCreatedTargetSuffix)));
        target = made->get_transform();
    }
    Reset();
}

void RouteProgressTracker::Reset() {
    progressDistance = 0.0f;
    progressIndex = 0;
    // Measured from here, so the first update's speed is the object's own motion, not its distance from the origin.
    lastPosition = get_transform()->get_position();
    // Continuous mode needs no placing here, as Update sets the target from the route.
    if (progressMode == WaypointMode) {
        Ref<Array<Ref<Transform>>> waypoints = circuit->get_Waypoints();
        target->set_position((*waypoints)[0]->get_position());
        target->set_rotation((*waypoints)[progressIndex]->get_rotation());
    }
}

void RouteProgressTracker::Update() {
    const Vector3 own = get_transform()->get_position();
    if (progressMode == ContinuousMode) {
        const float dt = Time::get_deltaTime();
        // Smooths the measured speed by a fraction dt: at dt = 0.02, a speed of 10 and a measured
        // 20 give 10.2. A frame with no elapsed time is skipped, since it would divide by zero.
        if (dt > 0.0f) speed = Mathf::Lerp(speed, (lastPosition - own).get_length() / dt, dt);
        targetSample = circuit->SampleRoute(progressDistance + targetLeadDistance + targetLeadPerSpeed * speed);
        target->set_position(targetSample.position);
        headingSample = circuit->SampleRoute(progressDistance + headingLeadDistance + headingLeadPerSpeed * speed);
        target->set_rotation(Quaternion::LookRotation(headingSample.direction));
        progressSample = circuit->SampleRoute(progressDistance);
        const Vector3 delta = progressSample.position - own;
        // A negative dot product means the progress point lies behind the object along the route.
        // With the point at 10 and the object at 14 on a straight stretch, progress grows by half
        // the gap, 2. It never moves back here, so an object that reverses does not pull its
        // target back.
        if (Vector3::Dot(delta, progressSample.direction) < 0.0f) progressDistance += delta.get_length() * 0.5f;
    } else {
        Ref<Array<Ref<Transform>>> waypoints = circuit->get_Waypoints();
        // The target stays on its waypoint until the object is closer than the reach distance,
        // then goes to the next; the modulo returns it to the first after the last.
        if ((target->get_position() - own).get_length() < waypointReachDistance)
            progressIndex = (progressIndex + 1) % waypoints->Length();
        target->set_position((*waypoints)[progressIndex]->get_position());
        target->set_rotation((*waypoints)[progressIndex]->get_rotation());
        // Here the progress does not choose the target; it feeds the progress sample and the gizmo
        // sphere. It catches up by the whole gap, not half as in continuous mode.
        progressSample = circuit->SampleRoute(progressDistance);
        const Vector3 delta = progressSample.position - own;
        if (Vector3::Dot(delta, progressSample.direction) < 0.0f) progressDistance += delta.get_length();
    }
    lastPosition = own;
}

void RouteProgressTracker::OnDrawGizmos() {
    // Outside play mode Start has not run, so a target it would create does not exist yet.
    if (!Managed::OrvanEngine::Application::get_isPlaying()) return;
    const Vector3 own = get_transform()->get_position();
    Gizmos::set_color(Color{0.0f, 1.0f, 0.0f, 1.0f});
    Gizmos::DrawLine(own, target->get_position());
    Gizmos::DrawWireSphere(circuit->RoutePositionAt(progressDistance), 1.0f);
    Gizmos::set_color(kSelectedRouteColour);
    Gizmos::DrawLine(target->get_position(), target->get_position() + target->get_forward());
}

ZORBEL_STRUCT_BEGIN(RouteSample, "", "RouteSample", GameImage)
    ZORBEL_FIELD(position, zorbel::kPublic)
    ZORBEL_FIELD(direction, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RouteWaypointList, "", "RouteWaypointList", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    // The name is passed separately because .ctor, the .NET metadata name for a constructor, is
    // not a valid C++ identifier.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(circuit, zorbel::kPublic)
    ZORBEL_FIELD(items, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RouteCircuit, "", "RouteCircuit", GameImage)
    ZORBEL_FIELD(waypointList, zorbel::kPublic)
    ZORBEL_FIELD(curvedRoute, zorbel::kPublic)
    ZORBEL_FIELD(pointCount, zorbel::kPrivate)
    ZORBEL_FIELD(points, zorbel::kPrivate)
    ZORBEL_FIELD(distances, zorbel::kPrivate)
    ZORBEL_FIELD(gizmoLineCount, zorbel::kPublic)
    ZORBEL_FIELD(length, zorbel::kPrivate)
    ZORBEL_FIELD(p0, zorbel::kPrivate)
    ZORBEL_FIELD(p1, zorbel::kPrivate)
    ZORBEL_FIELD(p2, zorbel::kPrivate)
    ZORBEL_FIELD(p3, zorbel::kPrivate)
    ZORBEL_FIELD(interpolation, zorbel::kPrivate)
    ZORBEL_FIELD(P0, zorbel::kPrivate)
    ZORBEL_FIELD(P1, zorbel::kPrivate)
    ZORBEL_FIELD(P2, zorbel::kPrivate)
    ZORBEL_FIELD(P3, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(RebuildRouteCache, zorbel::kPublic)
    ZORBEL_METHOD(SampleRoute, zorbel::kPublic)
    ZORBEL_METHOD(RoutePositionAt, zorbel::kPublic)
    ZORBEL_METHOD(get_Waypoints, zorbel::kPublic)
    ZORBEL_METHOD(get_Length, zorbel::kPublic)
    ZORBEL_METHOD(set_Length, zorbel::kPublic)
    ZORBEL_METHOD(OnDrawGizmos, zorbel::kPrivate)
    ZORBEL_METHOD(OnDrawGizmosSelected, zorbel::kPrivate)
    ZORBEL_METHOD(DrawRouteGizmos, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RouteProgressTracker, "", "RouteProgressTracker", GameImage)
    ZORBEL_FIELD(circuit, zorbel::kPublic)
    ZORBEL_FIELD(targetLeadDistance, zorbel::kPublic)
    ZORBEL_FIELD(targetLeadPerSpeed, zorbel::kPublic)
    ZORBEL_FIELD(headingLeadDistance, zorbel::kPublic)
    ZORBEL_FIELD(headingLeadPerSpeed, zorbel::kPublic)
    ZORBEL_FIELD(progressMode, zorbel::kPublic)
    ZORBEL_FIELD(waypointReachDistance, zorbel::kPublic)
    ZORBEL_FIELD(targetSample, zorbel::kPrivate)
    ZORBEL_FIELD(headingSample, zorbel::kPrivate)
    ZORBEL_FIELD(progressSample, zorbel::kPrivate)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(progressDistance, zorbel::kPrivate)
    ZORBEL_FIELD(progressIndex, zorbel::kPrivate)
    ZORBEL_FIELD(lastPosition, zorbel::kPrivate)
    ZORBEL_FIELD(speed, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Reset, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnDrawGizmos, zorbel::kPrivate)
    ZORBEL_METHOD(get_TargetSample, zorbel::kPublic)
    ZORBEL_METHOD(set_TargetSample, zorbel::kPublic)
    ZORBEL_METHOD(get_HeadingSample, zorbel::kPublic)
    ZORBEL_METHOD(set_HeadingSample, zorbel::kPublic)
    ZORBEL_METHOD(get_ProgressSample, zorbel::kPublic)
    ZORBEL_METHOD(set_ProgressSample, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterRouteScripts(zorbel::ImageBuilder& b) {
    b.Add<RouteSample>();
    b.Add<RouteWaypointList>();
    b.Add<RouteCircuit>();
    b.Add<RouteProgressTracker>();
}

}  // namespace Game

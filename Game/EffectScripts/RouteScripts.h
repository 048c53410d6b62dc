// A closed route through waypoints that can be sampled at any distance along it (straight or curved), and a tracker
// that moves a target ahead of its object along such a route for a follower to chase.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using zorbel::Ref;

struct RouteSample {
    ZORBEL_STRUCT(RouteSample)
    Managed::OrvanEngine::Vector3 position;
    Managed::OrvanEngine::Vector3 direction;
};

class RouteCircuit;

class RouteWaypointList final : public Managed::System::Object {
    ZORBEL_CLASS(RouteWaypointList, Managed::System::Object)
    Ref<RouteCircuit> circuit;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Transform>>> items;

    void ctor();
};

class RouteCircuit final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RouteCircuit, Managed::OrvanEngine::MonoBehaviour)
    Ref<RouteWaypointList> waypointList;
    bool curvedRoute;
    int32_t pointCount;
    Ref<Managed::System::Array<Managed::OrvanEngine::Vector3>> points;
    Ref<Managed::System::Array<float>> distances;
    float gizmoLineCount;
    float length;
    int32_t p0;
    int32_t p1;
    int32_t p2;
    int32_t p3;
    float interpolation;
    Managed::OrvanEngine::Vector3 P0;
    Managed::OrvanEngine::Vector3 P1;
    Managed::OrvanEngine::Vector3 P2;
    Managed::OrvanEngine::Vector3 P3;

    void ctor();
    void Awake();
    // Cumulative distances from the first waypoint, closing back to it: the last entry is the route's length.
    void RebuildRouteCache();
    RouteSample SampleRoute(float distance);
    // Any distance, negative or beyond the length, wraps onto the closed route.
    Managed::OrvanEngine::Vector3 RoutePositionAt(float distance);
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Transform>>> get_Waypoints();
    float get_Length() { return length; }
    void set_Length(float value) { length = value; }
    void OnDrawGizmos() { DrawRouteGizmos(false); }
    void OnDrawGizmosSelected() { DrawRouteGizmos(true); }
    void DrawRouteGizmos(bool selected);
};

class RouteProgressTracker final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RouteProgressTracker, Managed::OrvanEngine::MonoBehaviour)
    Ref<RouteCircuit> circuit;
    float targetLeadDistance;
    float targetLeadPerSpeed;
    float headingLeadDistance;
    float headingLeadPerSpeed;
    int32_t progressMode;
    float waypointReachDistance;
    RouteSample targetSample;
    RouteSample headingSample;
    RouteSample progressSample;
    Ref<Managed::OrvanEngine::Transform> target;
    float progressDistance;
    int32_t progressIndex;
    Managed::OrvanEngine::Vector3 lastPosition;
    float speed;

    static constexpr int32_t ContinuousMode = 0;
    static constexpr int32_t WaypointMode = 1;

    void ctor();
    void Start();
    void Reset();
    void Update();
    void OnDrawGizmos();
    RouteSample get_TargetSample() { return targetSample; }
    void set_TargetSample(RouteSample value) { targetSample = value; }
    RouteSample get_HeadingSample() { return headingSample; }
    void set_HeadingSample(RouteSample value) { headingSample = value; }
    RouteSample get_ProgressSample() { return progressSample; }
    void set_ProgressSample(RouteSample value) { progressSample = value; }
};

void RegisterRouteScripts(zorbel::ImageBuilder& b);

}  // namespace Game

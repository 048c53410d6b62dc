#pragma once
// Culling groups: scripts learn, per bounding sphere, whether one camera sees it and in which
// distance band it lies, and are told when either changes. Every live group is in the engine-wide
// list; each camera's culling tests the spheres of all groups in jobs, waits, and then sends the
// changes of the groups whose target is that camera to their managed objects. Main thread only,
// except the sphere jobs, which write only the state bytes of their own pieces.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Simd/float4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

struct CullingParameters;

struct BoundingSphere
{
    Vector3f center;
    float radius;
};
static_assert(sizeof(BoundingSphere) == 16, "spheres are read straight from the managed array");

// State byte: bit 7 visible, bits 0-6 the distance band.
inline constexpr uint8_t kCullingGroupVisible = 0x80;
inline constexpr uint8_t kCullingGroupBandMask = 0x7F;

// One change as the managed side reads it; the last two bytes are not written.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t unused[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "events travel as packed 8-byte records");

struct CullingGroup
{
    CullingGroup();

    GCHandleRecord managedHandle;
    int32_t listIndex = -1;
    int32_t targetCameraID = 0;
    // The spheres (the managed array's elements, kept alive by secondHandle) and how many there are.
    const BoundingSphere* spheres = nullptr;
    size_t sphereCapacity = 0;
    int32_t sphereCount = 0;
    dynamic_array<uint8_t> states;
    dynamic_array<uint8_t> previousStates;
    Vector3f referencePoint = Vector3f(0, 0, 0);
    // A Transform's instance ID; its world position is the reference point when it resolves.
    int32_t referenceTransform = 0;
    // Squared band distances, each in four lanes; the size is the band count.
    dynamic_array<float4> bandThresholds;
    bool keepVisibleBeyondLastBand = true;
    GCHandleRecord secondHandle;
};

// The spheres the jobs and events may touch: sphereCount clamped to the spheres and the state arrays.
int32_t GetCullingGroupCullCount(const CullingGroup& group);

// What the scripting layer offers: the managed "CullingGroup.SendEvents" with the group's managed
// object and the events (called also with none). Null while scripts do not run.
struct CullingGroupServices
{
    void (*sendEvents)(ScriptingObjectPtr group, const CullingGroupEvent* events, int32_t count) = nullptr;
};
CullingGroupServices& GetCullingGroupServices();

// The engine-wide list, made at start-up and destroyed at shutdown (null outside that time).
dynamic_array<CullingGroup*>* GetCullingGroupList();

// A new group (label Culling), registered.
CullingGroup* CreateCullingGroup();
// Add: appends unless registered; remove: the last group takes the freed slot. Nothing when already so.
void RegisterCullingGroup(CullingGroup& group, bool add);
// Unregisters, releases both handles and frees the arrays; the record itself is freed by
// FreeCullingGroup, which waits until events being sent have all been sent.
void DestroyCullingGroup(CullingGroup& group);
void FreeCullingGroup(CullingGroup* group);
// The spheres of a managed array of `capacity` elements, with states reset for them.
void SetCullingGroupSpheres(CullingGroup& group, const BoundingSphere* spheres, size_t capacity);
void SetCullingGroupSphereCount(CullingGroup& group, int32_t count);
// Band distances (not squared); the thresholds are their squares.
void SetCullingGroupBandDistances(CullingGroup& group, const float* distances, int32_t count);
Vector3f GetCullingGroupReferencePoint(const CullingGroup& group);

// One job's share: pieces [firstPiece, firstPiece + pieceCount).
struct CullingGroupJobEntry
{
    int32_t firstPiece;
    int32_t pieceCount;
};
struct CullingGroupPiece
{
    int32_t firstSphere;
    int32_t sphereCount;
};
// How the spheres of the listed groups split over jobs: at least 256 per job and at most 16 jobs
// (fewer workers, fewer jobs); the share per job is the sum over the job count in single precision,
// rounded up. Pieces never cross a job; a group may span jobs and a job may hold several groups.
struct CullingGroupJobPlan
{
    dynamic_array<CullingGroupPiece> pieces{kMemTempJobAlloc};
    dynamic_array<int32_t> pieceGroups{kMemTempJobAlloc};
    dynamic_array<CullingGroupJobEntry> jobs{kMemTempJobAlloc};
};
void PlanCullingGroupJobs(const CullingGroup* const* groups, int32_t groupCount, int32_t workerCount, CullingGroupJobPlan& plan);

// Schedules the sphere jobs for the camera after the dependency; false (nothing scheduled) without
// groups or spheres. workerCount -1 asks the job queue.
bool ScheduleCullingGroupJobs(JobGroupHandle& handle, const CullingParameters& parameters, int32_t cameraID, bool occlusionCulling,
    JobGroupHandle dependency, int32_t workerCount = -1);
// The changes since the last report of the group's target camera: the visible-only pass takes the
// changes into a visible state, the other the rest.
void SendCullingGroupEvents(CullingGroup& group, bool visibleOnly);
// The camera's culling step: culls all groups, waits, then sends the events of the groups that
// target the camera, from a snapshot (a handler may dispose any group).
void CullingGroupsCullAndSendEvents(const CullingParameters& parameters, int32_t cameraID, bool occlusionCulling, JobGroupHandle dependency,
    int32_t workerCount = -1);

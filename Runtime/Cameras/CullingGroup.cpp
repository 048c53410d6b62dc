/*
 * Tracks sets of bounding spheres for cameras, computing a visibility bit and a distance band for
 * each sphere and reporting the changes to a handler. CullingGroupsCullAndSendEvents drives it: it
 * schedules jobs over the registered groups, waits for them, then compares states with
 * previousStates and sends the differences. The jobs write straight into each group's states
 * array, so that array must not be resized until they finish. A group is taken down by
 * DestroyCullingGroup and then FreeCullingGroup, which delays the deletion while events are being
 * sent.
 */
#include "Runtime/Cameras/CullingGroup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Geometry/CullingPlaneBlocks.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int32_t kMinimumSpheresPerJob = 256;
// The modes are bits that combine: 0 computes neither, 3 computes bands and then visibility.
constexpr uint32_t kModeVisibility = 1;
constexpr uint32_t kModeBands = 2;

struct CullingGroupRegistry
{
    // Each listed group stores its slot here in listIndex, and -1 marks a group that is not
    // listed.
    dynamic_array<CullingGroup*> groups{kMemDynamicArray};
    // Events are being sent; groups destroyed meanwhile wait here to be freed.
    int32_t dispatchDepth = 0;
    dynamic_array<CullingGroup*> freeAfterDispatch{kMemDynamicArray};
};

CullingGroupRegistry* s_CullingGroups = nullptr;
CullingGroupServices s_CullingGroupServices;

void CreateRegistry(void*)
{
    s_CullingGroups = ORVAN_NEW(CullingGroupRegistry, kMemCulling);
}

void DestroyRegistry(void*)
{
    if (s_CullingGroups == nullptr)
        return;
    // Groups parked by FreeCullingGroup are reachable only through this array, so they are deleted
    // before the registry goes.
    for (CullingGroup* group : s_CullingGroups->freeAfterDispatch)
        ORVAN_DELETE(group, kMemCulling);
    ORVAN_DELETE(s_CullingGroups, kMemCulling);
    s_CullingGroups = nullptr;
}

RuntimeInitRegistration s_RegistryInit(&CreateRegistry, &DestroyRegistry, kRuntimeInitOrderDefault);

// What a job needs from one group, copied at scheduling time. The pointers are borrowed from the
// group, so its arrays must outlive the jobs.
struct GroupWork
{
    const BoundingSphere* spheres;
    int32_t firstPiece;
    int32_t pieceCount;
    Vector3f referencePoint;
    const float4* bandThresholds;
    int32_t bandCount;
    uint32_t mode;
    bool cullBeyondLastBand;
    uint8_t* states;
};

struct CullingGroupJobData
{
    // Rounds up to whole blocks of four planes: 10 planes give 13 / 4 = 3 blocks.
    PlaneBlock planes[(kMaxCullingPlanes + 3) / 4];
    int32_t roundedPlaneCount = 0;
    dynamic_array<GroupWork> work{kMemTempJobAlloc};
    CullingGroupJobPlan plan;
};

void CullVisibility(const GroupWork& w, const CullingGroupJobData& data, int32_t first, int32_t count)
{
    for (int32_t i = first; i < first + count; ++i)
    {
        const BoundingSphere& sphere = w.spheres[i];
        const float4 packed(sphere.center.x, sphere.center.y, sphere.center.z, sphere.radius);
        const bool visible = IntersectSpherePlaneBlocks(packed, data.planes, data.roundedPlaneCount);
        // A visible sphere gains the bit and keeps its band; a hidden one keeps only the band
        // bits.
        w.states[i] = visible ? uint8_t(w.states[i] | kCullingGroupVisible) : uint8_t(w.states[i] & kCullingGroupBandMask);
    }
}

void CullBands(const GroupWork& w, int32_t first, int32_t count)
{
    for (int32_t i = first; i < first + count; ++i)
    {
        const BoundingSphere& sphere = w.spheres[i];
        const Vector3f d = sphere.center - w.referencePoint;
        // Squared centre distance less squared radius, compared with squared thresholds so that no
        // root is needed. A centre 10 away with radius 6 gives 100 - 36 = 64; against distances 5
        // and 9, stored as 25 and 81, it passes one threshold and lands in band 1.
        const float v = d.x * d.x + d.y * d.y + d.z * d.z - sphere.radius * sphere.radius;
        int32_t band = 0;
        for (int32_t t = 0; t < w.bandCount; ++t)
            band += v > w.bandThresholds[t].x ? 1 : 0;
        // Replaces the whole state, visible bit included, which is why visibility has to be
        // computed after the bands. The clamp keeps a high band from spilling into the visible
        // bit.
        w.states[i] = uint8_t(std::min(band, int32_t(kCullingGroupBandMask)));
    }
}

// Runs on several workers at once without locks. That works because the pieces of a plan never
// overlap, so each state byte is written by one job only.
void CullingGroupJob(void* userData, uint32_t jobIndex)
{
    const CullingGroupJobData& data = *static_cast<const CullingGroupJobData*>(userData);
    const CullingGroupJobEntry& entry = data.plan.jobs[jobIndex];
    for (int32_t p = entry.firstPiece; p < entry.firstPiece + entry.pieceCount; ++p)
    {
        const CullingGroupPiece& piece = data.plan.pieces[size_t(p)];
        const GroupWork& w = data.work[size_t(data.plan.pieceGroups[size_t(p)])];
        const int32_t first = piece.firstSphere, count = piece.sphereCount;
        switch (w.mode)
        {
            // A group with no bands that belongs to another camera only loses its visible bit.
            case 0:
                for (int32_t i = first; i < first + count; ++i)
                    w.states[i] = uint8_t(w.states[i] & kCullingGroupBandMask);
                break;
            case kModeVisibility:
                CullVisibility(w, data, first, count);
                break;
            case kModeBands:
                CullBands(w, first, count);
                break;
            default:
                CullBands(w, first, count);
                CullVisibility(w, data, first, count);
                break;
        }
        // Band numbers run from 0 to bandCount, and the last one means past every threshold. With
        // two distances, a sphere in band 2 keeps that band but loses its visible bit.
        if (w.cullBeyondLastBand)
            for (int32_t i = first; i < first + count; ++i)
                if ((w.states[i] & kCullingGroupBandMask) >= w.bandCount)
                    w.states[i] = uint8_t(w.states[i] & kCullingGroupBandMask);
    }
}

void CullingGroupJobCleanup(void* userData)
{
    CullingGroupJobData* data = static_cast<CullingGroupJobData*>(userData);
    ORVAN_DELETE(data, kMemTempJobAlloc);
}

bool IsDispatching()
{
    return s_CullingGroups != nullptr && s_CullingGroups->dispatchDepth > 0;
}
}

CullingGroup::CullingGroup()
    : states(kMemCulling)
    , previousStates(kMemCulling)
    , bandThresholds(kMemCulling)
{
}

// The number of spheres that can be processed without leaving any of the arrays. A sphereCount of
// 100 over a capacity of 64 gives 64, and a null sphere array gives 0, so the jobs never read
// through it.
int32_t GetCullingGroupCullCount(const CullingGroup& group)
{
    if (group.spheres == nullptr || group.sphereCount <= 0)
        return 0;
    const size_t limit = std::min({group.sphereCapacity, group.states.size(), group.previousStates.size()});
    return int32_t(std::min(size_t(group.sphereCount), limit));
}

CullingGroupServices& GetCullingGroupServices()
{
    return s_CullingGroupServices;
}

dynamic_array<CullingGroup*>* GetCullingGroupList()
{
    return s_CullingGroups != nullptr ? &s_CullingGroups->groups : nullptr;
}

CullingGroup* CreateCullingGroup()
{
    CullingGroup* group = ORVAN_NEW(CullingGroup, kMemCulling);
    if (group != nullptr)
        RegisterCullingGroup(*group, true);
    return group;
}

void RegisterCullingGroup(CullingGroup& group, bool add)
{
    dynamic_array<CullingGroup*>* list = GetCullingGroupList();
    // Without a registry the call does nothing, and a group being added keeps listIndex at -1.
    if (list == nullptr)
        return;
    if (add)
    {
        // Adding twice is ignored; a second entry would let two pieces cover the same states.
        if (group.listIndex >= 0)
            return;
        group.listIndex = int32_t(list->size());
        list->push_back(&group);
        return;
    }
    if (group.listIndex < 0 || size_t(group.listIndex) >= list->size())
        return;
    // Removal moves the last group into the freed slot, so it takes constant time but changes the
    // order: removing A from [A, B, C] leaves [C, B]. listIndex is reset to -1 last because the
    // group may itself be the last entry, and the line before would otherwise restore its slot.
    CullingGroup* last = list->back();
    (*list)[size_t(group.listIndex)] = last;
    last->listIndex = group.listIndex;
    list->pop_back();
    group.listIndex = -1;
}

// Releases what the group holds but not the record itself, which FreeCullingGroup deletes. The
// sphere array is only forgotten, since the group does not own it.
void DestroyCullingGroup(CullingGroup& group)
{
    RegisterCullingGroup(group, false);
    ReleaseGCHandle(group.secondHandle);
    ReleaseGCHandle(group.managedHandle);
    group.spheres = nullptr;
    group.sphereCapacity = 0;
    group.sphereCount = 0;
    group.bandThresholds.clear_dealloc();
    group.previousStates.clear_dealloc();
    group.states.clear_dealloc();
}

// Does not take the group off the list, so DestroyCullingGroup has to come first or the registry
// would keep a pointer to a deleted record.
void FreeCullingGroup(CullingGroup* group)
{
    if (group == nullptr)
        return;
    // A handler that disposes a group while events are sent: the dispatch still holds the record.
    if (IsDispatching())
    {
        s_CullingGroups->freeAfterDispatch.push_back(group);
        return;
    }
    ORVAN_DELETE(group, kMemCulling);
}

// The array is borrowed and must stay valid while the group uses it. A null array or zero capacity
// leaves the group empty.
void SetCullingGroupSpheres(CullingGroup& group, const BoundingSphere* spheres, size_t capacity)
{
    group.spheres = capacity > 0 ? spheres : nullptr;
    group.sphereCapacity = group.spheres != nullptr ? capacity : 0;
    // Clearing before the resize drops old entries, so results for the previous array do not carry
    // over to the new spheres.
    group.states.clear();
    group.previousStates.clear();
    group.states.resize_initialized(group.sphereCapacity);
    group.previousStates.resize_initialized(group.sphereCapacity);
    // Starts with the full capacity in use, so a smaller count must be set after this call and not
    // before it.
    group.sphereCount = int32_t(std::min(group.sphereCapacity, size_t(INT32_MAX)));
}

void SetCullingGroupSphereCount(CullingGroup& group, int32_t count)
{
    group.sphereCount = std::max(count, 0);
}

void SetCullingGroupBandDistances(CullingGroup& group, const float* distances, int32_t count)
{
    group.bandThresholds.clear();
    // Stores squares to match the measure in CullBands. A null array leaves no thresholds, and the
    // group then gets visibility only.
    for (int32_t i = 0; i < count && distances != nullptr; ++i)
        group.bandThresholds.push_back(float4(distances[i] * distances[i]));
}

// Follows the transform while it can be found and falls back to the fixed point when no transform
// is set or it no longer resolves.
Vector3f GetCullingGroupReferencePoint(const CullingGroup& group)
{
    Transform* transform = group.referenceTransform != 0 ? dynamic_object_cast<Transform>(InstanceIdToObject(group.referenceTransform)) : nullptr;
    return transform != nullptr ? transform->GetPosition() : group.referencePoint;
}

// Splits all spheres evenly over the jobs, cutting through groups where needed. With groups of 300
// and 500 spheres and two jobs, perJob is 400: the first job takes 300 of group 0 and 100 of group
// 1, the second the other 400 of group 1.
void PlanCullingGroupJobs(const CullingGroup* const* groups, int32_t groupCount, int32_t workerCount, CullingGroupJobPlan& plan)
{
    plan.pieces.clear();
    plan.pieceGroups.clear();
    plan.jobs.clear();
    int64_t total = 0;
    for (int32_t g = 0; g < groupCount; ++g)
        total += GetCullingGroupCullCount(*groups[g]);
    if (total == 0)
        return;
    // A negative workerCount leaves the number of workers to the scheduler's own overload. The
    // lower bound of 1 keeps the division below valid.
    const int32_t jobCount = std::max(
        workerCount >= 0 ? ComputeBatchJobCount(total, kMinimumSpheresPerJob, workerCount) : ComputeBatchJobCount(total, kMinimumSpheresPerJob), 1);
    const int32_t perJob = int32_t(std::ceil(float(total) / float(jobCount)));
    plan.jobs.push_back(CullingGroupJobEntry{0, 0});
    int32_t inJob = 0;
    for (int32_t g = 0; g < groupCount; ++g)
    {
        const int32_t count = GetCullingGroupCullCount(*groups[g]);
        for (int32_t first = 0; first < count;)
        {
            // A new job opens only when another sphere is waiting, so the plan never ends with an
            // empty job. Its firstPiece is the index of the piece about to be added.
            if (inJob == perJob)
            {
                plan.jobs.push_back(CullingGroupJobEntry{int32_t(plan.pieces.size()), 0});
                inJob = 0;
            }
            const int32_t take = std::min(count - first, perJob - inJob);
            plan.pieces.push_back(CullingGroupPiece{first, take});
            plan.pieceGroups.push_back(g);
            ++plan.jobs.back().pieceCount;
            inJob += take;
            first += take;
        }
    }
}

// Returns false without touching handle when there is nothing to cull, so the caller must sync
// only on true.
bool ScheduleCullingGroupJobs(JobGroupHandle& handle, const CullingParameters& parameters, int32_t cameraID, bool occlusionCulling,
    JobGroupHandle dependency, int32_t workerCount)
{
    // No occlusion module in this build: visibility always comes from the planes.
    (void)occlusionCulling;
    dynamic_array<CullingGroup*>* list = GetCullingGroupList();
    if (list == nullptr || list->empty())
        return false;
    CullingGroupJobData* data = ORVAN_NEW(CullingGroupJobData, kMemTempJobAlloc);
    if (data == nullptr)
        return false;
    data->roundedPlaneCount = BuildPlaneBlocks(parameters.cullingPlanes, std::min(parameters.cullingPlaneCount, kMaxCullingPlanes), data->planes);
    data->work.reserve(list->size());
    // Fills work in list order, because the plan's pieceGroups hold positions in that same list
    // and index work with them.
    for (CullingGroup* group : *list)
    {
        GroupWork w{};
        w.spheres = group->spheres;
        w.states = group->states.data();
        const int32_t bandCount = int32_t(group->bandThresholds.size());
        w.mode = bandCount != 0 ? (kModeVisibility | kModeBands) : kModeVisibility;
        // Visibility belongs to the group's own camera. For any other camera only the bands are
        // computed, if the group has them.
        if (group->targetCameraID != cameraID)
            w.mode &= kModeBands;
        if ((w.mode & kModeBands) != 0)
        {
            // Resolved here so that the jobs read a plain position and need no object lookup.
            w.referencePoint = GetCullingGroupReferencePoint(*group);
            w.bandCount = bandCount;
            w.bandThresholds = group->bandThresholds.data();
            w.cullBeyondLastBand = !group->keepVisibleBeyondLastBand;
        }
        data->work.push_back(w);
    }
    PlanCullingGroupJobs(list->data(), int32_t(list->size()), workerCount, data->plan);
    if (data->plan.pieces.empty())
    {
        ORVAN_DELETE(data, kMemTempJobAlloc);
        return false;
    }
    for (size_t g = 0; g < data->work.size(); ++g)
        data->work[g].firstPiece = data->work[g].pieceCount = 0;
    for (size_t p = 0; p < data->plan.pieces.size(); ++p)
    {
        GroupWork& w = data->work[size_t(data->plan.pieceGroups[p])];
        if (w.pieceCount == 0)
            w.firstPiece = int32_t(p);
        ++w.pieceCount;
    }
    // From here the cleanup callback owns data; before this point each early exit has to delete
    // it.
    ScheduleJobForEachDepends(handle, &CullingGroupJob, data, int32_t(data->plan.jobs.size()), dependency, &CullingGroupJobCleanup);
    return true;
}

void SendCullingGroupEvents(CullingGroup& group, bool visibleOnly)
{
    const int32_t count = GetCullingGroupCullCount(group);
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    events.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t current = group.states[size_t(i)];
        const uint8_t previous = group.previousStates[size_t(i)];
        // A change skipped by the visibleOnly pass leaves previousStates as it was, so the
        // following full pass still finds it.
        if (current == previous || (visibleOnly && (current & kCullingGroupVisible) == 0))
            continue;
        CullingGroupEvent event{};
        event.index = i;
        event.previousState = previous;
        event.currentState = current;
        events.push_back(event);
        // Recorded before the handler runs, so an event sent in the first pass is not sent again
        // in the second.
        group.previousStates[size_t(i)] = current;
    }
    // Called even when nothing changed, with a count of 0. The events are a local copy, so the
    // handler may dispose the group meanwhile.
    if (s_CullingGroupServices.sendEvents != nullptr)
        s_CullingGroupServices.sendEvents(GetGCHandleRecordTarget(group.managedHandle), events.data(), int32_t(events.size()));
}

void CullingGroupsCullAndSendEvents(const CullingParameters& parameters, int32_t cameraID, bool occlusionCulling, JobGroupHandle dependency,
    int32_t workerCount)
{
    if (s_CullingGroups == nullptr)
        return;
    JobGroupHandle jobs;
    // The jobs must finish before the states are compared below.
    if (ScheduleCullingGroupJobs(jobs, parameters, cameraID, occlusionCulling, dependency, workerCount))
        SyncJobGroup(jobs);
    // A handler may dispose groups (they leave the list and are freed after the dispatch) or make
    // new ones (not in this snapshot).
    dynamic_array<CullingGroup*> targets(kMemTempAlloc);
    for (CullingGroup* group : s_CullingGroups->groups)
        if (group->targetCameraID == cameraID)
            targets.push_back(group);
    // Raised before any handler runs, so the pointers in targets stay valid even if a group is
    // freed during the loop.
    ++s_CullingGroups->dispatchDepth;
    for (CullingGroup* group : targets)
    {
        // Changes to spheres now visible go out first, the remaining ones second. listIndex is
        // tested before each pass because a handler may have destroyed the group in between.
        if (group->listIndex >= 0)
            SendCullingGroupEvents(*group, true);
        if (group->listIndex >= 0)
            SendCullingGroupEvents(*group, false);
    }
    // A handler may start another dispatch, so only the outermost one deletes the parked groups;
    // an inner one would free records the outer loop still visits.
    if (--s_CullingGroups->dispatchDepth == 0)
    {
        for (CullingGroup* group : s_CullingGroups->freeAfterDispatch)
            ORVAN_DELETE(group, kMemCulling);
        s_CullingGroups->freeAfterDispatch.clear();
    }
}

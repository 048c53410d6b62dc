/*
 * Schedules and runs the refreshes of realtime reflection probes. RequestUpdate splits a
 * time-sliced refresh into render and convolve requests on a queue, while an unsliced one goes to
 * the immediate list as a single request. Update makes the requests of the every-frame probes,
 * rebuilds the probe data and then processes the immediate list and one queued request. A probe's
 * state keeps its render target pair across the steps of a refresh; Finish ends the refresh and
 * gives the pair back. Requests hold plain probe pointers, so ForgetProbe must run before a probe
 * goes away.
 */
#include "Runtime/Cameras/RealtimeProbeRefresh.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int32_t kRefreshOnAwake = 0;
constexpr int32_t kRefreshEveryFrame = 1;
// The two slicing modes tested by RequestUpdate; another value renders all six faces in one queued
// request.
constexpr int32_t kIndividualFaces = 1;
constexpr int32_t kNoTimeSlicing = 2;
constexpr uint32_t kProbeCameraHideFlags = 61;
constexpr int32_t kReflectionCameraType = 16;
}

int32_t RealtimeProbeRefresher::RequestUpdate(ReflectionProbe& probe, int32_t timeSlicingMode, int32_t targetTexture, bool force)
{
    // The steps below still run; the scheduling then ignores the probe.
    if (!m_Steps.IsEnabled(probe))
        WarningStringObject("Attempting to update a disabled Reflection Probe. Action will be ignored.", probe.GetInstanceID());
    ProbeState& state = State(probe);
    // A refresh still under way is not queued again; the caller gets the ID of the running one.
    // Force passes over this check.
    if (state.pending && !force)
        return state.renderID;
    state.pending = false;
    // A refresh in flight drops its pair: given back to the cache rather than left in use for good.
    GiveBackPair(state);
    state.targetTexture = targetTexture;
    probe.m_TargetTexture = targetTexture;
    probe.m_DataDirty = true;
    if (timeSlicingMode == kNoTimeSlicing)
        ScheduleRefresh(kRefreshAllAtOnce, probe, kAllCubeFaces);
    else
    {
        if (timeSlicingMode == kIndividualFaces)
            for (int32_t face = 0; face < 6; ++face)
                ScheduleRefresh(kRefreshRenderFaces, probe, 1 << face);
        else
            ScheduleRefresh(kRefreshRenderFaces, probe, kAllCubeFaces);
        ScheduleRefresh(kRefreshConvolveFirstLevel, probe, kAllCubeFaces);
        ScheduleRefresh(kRefreshConvolveRestAndFinish, probe, kAllCubeFaces);
        state.pending = true;
    }
    state.renderID = m_Steps.GetFrameCount();
    return state.renderID;
}

void RealtimeProbeRefresher::ScheduleRefresh(int32_t kind, ReflectionProbe& probe, int32_t faceMask)
{
    if (!m_Steps.IsEnabled(probe))
        return;
    // The flag is down while ProcessRefreshes runs, so a request made from inside a probe's own
    // rendering ends here with a warning instead of changing the lists being worked through.
    if (!m_CanSchedule)
    {
        WarningStringObject(
            FormatString("Reflection Probe '%s' cannot schedule a refresh at this point. Recursive rendering has been detected.", probe.GetName()).c_str(),
            probe.GetInstanceID());
        return;
    }
    const ReflectionProbeRefreshRequest request{&probe, faceMask, kind};
    if (kind != kRefreshAllAtOnce)
    {
        m_Queue.push_back(request);
        return;
    }
    // One all-at-once request per probe is enough, as it covers the whole refresh; a second is
    // dropped while the first still waits.
    for (const ReflectionProbeRefreshRequest& queued : m_Immediate)
        if (queued.probe == &probe && queued.kind == kRefreshAllAtOnce)
            return;
    State(probe).pending = true;
    m_Immediate.push_back(request);
}

bool RealtimeProbeRefresher::Update(const dynamic_array<ReflectionProbe*>& enabledProbes)
{
    // Requests may change the list; the probes of this frame are those enabled when it began.
    dynamic_array<ReflectionProbe*> probes(kMemTempAlloc);
    probes.assign(enabledProbes.begin(), enabledProbes.end());
    for (ReflectionProbe* probe : probes)
        if (probe->m_RefreshMode == kRefreshEveryFrame && probe->m_Mode == ReflectionProbe::kModeRealtime)
            RequestUpdate(*probe, probe->m_TimeSlicingMode, 0, false);
    m_Steps.RebuildProbeData();
    return ProcessRefreshes();
}

bool RealtimeProbeRefresher::ProcessRefreshes()
{
    const int32_t quality = m_Steps.RealtimeProbesEnabled() ? 1 : 0;
    if (m_CachedQuality != quality)
        m_CachedQuality = quality;
    // Returns before touching either list, so requests made while realtime probes are off wait
    // until they are on again.
    if (quality == 0)
        return false;
    m_CanSchedule = false;
    bool finished = false;
    // On-awake probes wait for realtime GI; every other immediate request runs now.
    dynamic_array<ReflectionProbeRefreshRequest> waiting(kMemRenderer);
    dynamic_array<ReflectionProbeRefreshRequest> immediate(kMemTempAlloc);
    // The loop reads a copy while the member list is emptied; requests that must wait are put back
    // afterwards in their old order.
    immediate.assign(m_Immediate.begin(), m_Immediate.end());
    m_Immediate.clear();
    for (const ReflectionProbeRefreshRequest& request : immediate)
    {
        if (request.probe->m_RefreshMode == kRefreshOnAwake && !m_Steps.GIDataReady())
        {
            waiting.push_back(request);
            continue;
        }
        // Run stands on the left so that it is called even when an earlier request already set
        // finished; the other way round, the short circuit would skip the work.
        finished = Run(request) || finished;
    }
    m_Immediate.assign(waiting.begin(), waiting.end());
    // Exactly one queued request a frame.
    if (!m_Queue.empty())
    {
        // Copied rather than referenced, because the pop destroys the front element before Run
        // uses it.
        const ReflectionProbeRefreshRequest request = m_Queue.front();
        m_Queue.pop_front();
        finished = Run(request) || finished;
    }
    m_CanSchedule = true;
    return finished;
}

bool RealtimeProbeRefresher::Run(const ReflectionProbeRefreshRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    switch (request.kind)
    {
        case kRefreshRenderFaces:
            m_Steps.RenderFaces(probe, request.faceMask);
            return false;
        case kRefreshConvolveFirstLevel:
            m_Steps.Convolve(probe, 1, 1);
            return false;
        case kRefreshConvolveRestAndFinish:
            // Picks up at level 2, after the level 1 done by the step before, so the two convolve
            // steps must run in this order.
            m_Steps.Convolve(probe, 2, -1);
            Finish(probe);
            return true;
        default:
            // A bounce count of 0 does nothing.
            for (int32_t bounce = 0; bounce < m_Steps.GetReflectionBounces(); ++bounce)
            {
                // A bounce is a complete refresh that ends in Finish, so the texture is already
                // marked valid when the next bounce renders its faces.
                m_Steps.RenderFaces(probe, kAllCubeFaces);
                m_Steps.Convolve(probe, 1, 1);
                m_Steps.Convolve(probe, 2, -1);
                Finish(probe);
            }
            return false;
    }
}

void RealtimeProbeRefresher::Finish(ReflectionProbe& probe)
{
    m_Steps.Finish(probe);
    ProbeState& state = State(probe);
    probe.m_RealtimeTextureValid = true;
    // Lets the next unforced request through.
    state.pending = false;
    state.lastUpdateFrame = m_Steps.GetFrameCount();
    probe.m_DataDirty = false;
    // Done last, after the closing step has run: with the pair gone, a call to GetRenderTargets
    // would acquire another.
    GiveBackPair(state);
}

void RealtimeProbeRefresher::GiveBackPair(ProbeState& state)
{
    m_Targets.Release(state.pair);
    state.pair = nullptr;
}

ReflectionProbeRenderTargets* RealtimeProbeRefresher::GetRenderTargets(ReflectionProbe& probe, const Hash128& key,
    const std::function<void(int32_t& renderTarget, int32_t& convolutionTarget)>& make)
{
    ProbeState& state = State(probe);
    // The key and the make function matter only when the probe holds no pair. Later calls return
    // the held pair even for a different key, so the steps of a sliced refresh share their targets
    // across frames.
    if (state.pair == nullptr)
        state.pair = m_Targets.Acquire(key, make);
    return state.pair;
}

// Removes the probe from both request lists and gives its pair back before erasing the state;
// erasing first would lose the only pointer to the pair and leave it in use.
void RealtimeProbeRefresher::ForgetProbe(ReflectionProbe& probe)
{
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&probe](const ReflectionProbeRefreshRequest& r) { return r.probe == &probe; }),
        m_Queue.end());
    dynamic_array<ReflectionProbeRefreshRequest> kept(kMemRenderer);
    for (const ReflectionProbeRefreshRequest& request : m_Immediate)
        if (request.probe != &probe)
            kept.push_back(request);
    m_Immediate.assign(kept.begin(), kept.end());
    const auto found = m_States.find(&probe);
    if (found != m_States.end())
        GiveBackPair(found->second);
    m_States.erase(&probe);
}

bool RealtimeProbeRefresher::IsPending(const ReflectionProbe& probe) const
{
    // Uses find, so asking about an unknown probe adds no state for it.
    const auto found = m_States.find(&probe);
    return found != m_States.end() && found->second.pending;
}

int32_t RealtimeProbeRefresher::GetLastUpdateFrame(const ReflectionProbe& probe) const
{
    const auto found = m_States.find(&probe);
    return found != m_States.end() ? found->second.lastUpdateFrame : -1;
}

Camera* RealtimeProbeRefresher::GetProbeCamera()
{
    // The camera is remembered by instance ID, so one that has been destroyed is no longer found
    // and a new one is made.
    if (Camera* camera = dynamic_object_cast<Camera>(FindLiveObject(m_ProbeCamera)))
        return camera;
    // The transform places the camera at each probe.
    GameObject* holder = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kProbeCameraHideFlags, "Transform", "Camera", nullptr);
    Camera* camera = holder != nullptr ? holder->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    m_ProbeCamera = camera->GetInstanceID();
    camera->SetEnabled(false);
    camera->SetCameraType(kReflectionCameraType);
    return camera;
}

#pragma once
// How refreshes of realtime reflection probes are requested and spread over frames: requests of four
// kinds (render faces, convolve the first mip level, convolve the rest and finish, or all at once per
// bounce), an immediate list and a time-sliced queue of which one request runs per frame, and the
// per-frame update that re-requests every-frame probes. The steps themselves (the cube capture, the
// convolution, the copy into the probe's texture) and the engine state they need come through
// RealtimeProbeRefreshSteps. Main thread only.
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "Runtime/Cameras/ReflectionProbeTargets.h"
#include "Runtime/Core/DynamicArray.h"

class Camera;
class ReflectionProbe;

enum ReflectionProbeRefreshKind : int32_t
{
    kRefreshRenderFaces = 0,
    kRefreshConvolveFirstLevel = 1,
    kRefreshConvolveRestAndFinish = 2,
    kRefreshAllAtOnce = 3,
};

inline constexpr int32_t kAllCubeFaces = 63;

struct ReflectionProbeRefreshRequest
{
    ReflectionProbe* probe;
    int32_t faceMask;
    int32_t kind;
};

class RealtimeProbeRefreshSteps
{
public:
    virtual ~RealtimeProbeRefreshSteps() = default;
    // Implementations override every member; the base gives the answers of no renderer: nothing enabled, nothing drawn.
    // In the registry's enabled list.
    virtual bool IsEnabled(const ReflectionProbe& /*probe*/) const { return false; }
    virtual int32_t GetFrameCount() const { return 0; }
    // The current quality level's realtime-reflection-probes switch.
    virtual bool RealtimeProbesEnabled() const { return false; }
    virtual int32_t GetReflectionBounces() const { return 0; }
    // Realtime GI reports its data ready (no GI manager counts as ready).
    virtual bool GIDataReady() const { return false; }
    virtual void RenderFaces(ReflectionProbe& /*probe*/, int32_t /*faceMask*/) {}
    // lastLevel -1: through the last level.
    virtual void Convolve(ReflectionProbe& /*probe*/, int32_t /*firstLevel*/, int32_t /*lastLevel*/) {}
    // Copies the result into the probe's target or own texture and rewrites its data record.
    virtual void Finish(ReflectionProbe& /*probe*/) {}
    virtual void RebuildProbeData() {}
};

class RealtimeProbeRefresher
{
public:
    explicit RealtimeProbeRefresher(RealtimeProbeRefreshSteps& steps) : m_Steps(steps) {}

    // Returns the probe's render ID (the frame count of its latest accepted request).
    int32_t RequestUpdate(ReflectionProbe& probe, int32_t timeSlicingMode, int32_t targetTexture, bool force);
    void ScheduleRefresh(int32_t kind, ReflectionProbe& probe, int32_t faceMask);
    // The per-frame entry: every enabled every-frame realtime probe is requested again, the data is
    // rebuilt and the refreshes run. True when a probe finished this frame.
    bool Update(const dynamic_array<ReflectionProbe*>& enabledProbes);
    bool ProcessRefreshes();
    // A disabled probe's requests go away and its pair is given back.
    void ForgetProbe(ReflectionProbe& probe);
    // The probe's render-target pair for this refresh, taken from the cache on first use.
    ReflectionProbeRenderTargets* GetRenderTargets(ReflectionProbe& probe, const Hash128& key,
        const std::function<void(int32_t& renderTarget, int32_t& convolutionTarget)>& make);
    ReflectionProbeTargetCache& GetTargetCache() { return m_Targets; }
    // The hidden "Reflection Probes Camera" (hide flags 61, disabled, camera type 16) that renders the
    // faces; made again when the last one is gone.
    Camera* GetProbeCamera();

    bool IsPending(const ReflectionProbe& probe) const;
    int32_t GetLastUpdateFrame(const ReflectionProbe& probe) const;
    size_t GetQueuedCount() const { return m_Queue.size(); }
    size_t GetImmediateCount() const { return m_Immediate.size(); }

private:
    struct ProbeState
    {
        bool pending = false;
        int32_t renderID = 0;
        int32_t lastUpdateFrame = -1;
        int32_t targetTexture = 0;
        ReflectionProbeRenderTargets* pair = nullptr;
    };
    void GiveBackPair(ProbeState& state);
    ProbeState& State(const ReflectionProbe& probe) { return m_States[&probe]; }
    // True when the request was of the finishing kind.
    bool Run(const ReflectionProbeRefreshRequest& request);
    void Finish(ReflectionProbe& probe);

    RealtimeProbeRefreshSteps& m_Steps;
    dynamic_array<ReflectionProbeRefreshRequest> m_Immediate{kMemRenderer};
    std::deque<ReflectionProbeRefreshRequest> m_Queue;
    std::unordered_map<const ReflectionProbe*, ProbeState> m_States;
    ReflectionProbeTargetCache m_Targets;
    int32_t m_ProbeCamera = 0;
    bool m_CanSchedule = true;
    int32_t m_CachedQuality = -1;
};

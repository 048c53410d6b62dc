/*
 * Tests candidate probes against the camera's planes in jobs and turns the hits into records.
 * ScheduleReflectionProbeCulling splits the candidates into blocks, CullProbeRange writes each
 * block's hits into that block's own part of visibleOut, and CombineProbeRanges closes the gaps,
 * stores the count and frees the job data. GatherVisibleReflectionProbes reads that list, so it
 * must run after the scheduled group is synced.
 */
#include "Runtime/Cameras/ReflectionProbeCulling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Cameras/CullingCore.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// The planes are copied in, but boxes, records, candidates and outputs are only pointed to and
// must outlive the jobs.
struct ProbeCullingJob
{
    Plane planes[kMaxCullingPlanes];
    int32_t planeCount = 0;
    ReflectionProbeData probes;
    const int64_t* candidates = nullptr;
    BlockRange ranges[kMaxBatchJobCount];
    int64_t visibleCounts[kMaxBatchJobCount] = {};
    int32_t jobCount = 0;
    int64_t* visibleOut = nullptr;
    int64_t* visibleCount = nullptr;
};

// A null mutex turns this into a no-op. Copying is deleted because a copy would unlock the same
// mutex twice.
class OptionalLock
{
public:
    explicit OptionalLock(Mutex* mutex) : m_Mutex(mutex)
    {
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
    }
    ~OptionalLock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Mutex* m_Mutex;
};

Vector3f Column(const Matrix4x4f& m, int c) { return Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c)); }

// The culling plane in the probe's frame, centred on the probe's position.
Plane PlaneInProbeFrame(const Plane& plane, const Matrix4x4f& probeToWorld)
{
    const Vector3f n = plane.normal;
    // Dotting with the columns applies the transposed 3x3 part, scale included, hence the
    // renormalising below. The signed distance at the probe's position is kept up to that scale:
    // normal (1,0,0), distance 5, position (10,0,0) and a rotated normal of (0,0,1) give 5 + 10 -
    // 0 = 15, as before.
    const Vector3f rotated(Dot(n, Column(probeToWorld, 0)), Dot(n, Column(probeToWorld, 1)), Dot(n, Column(probeToWorld, 2)));
    const float length = std::sqrt(Dot(rotated, rotated));
    // The negated comparison also catches a NaN length; the world plane is then used as it is.
    if (!(length > 0.0f))
        return plane;
    const float k = 1.0f / length;
    const Vector3f position = probeToWorld.GetPosition();
    return Plane(rotated * k, k * (plane.distance + Dot(position, n) - Dot(position, rotated)));
}

void CullProbeRange(void* userData, uint32_t index)
{
    ProbeCullingJob& job = *static_cast<ProbeCullingJob*>(userData);
    const BlockRange& range = job.ranges[index];
    Plane local[kMaxCullingPlanes];
    int64_t written = 0;
    OptionalLock lock(job.probes.lock);
    for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const int64_t probe = job.candidates[i];
        if (probe < 0 || probe >= job.probes.count)
            continue;
        const Matrix4x4f& matrix = job.probes.records[probe].probeToWorld;
        for (int32_t p = 0; p < job.planeCount; ++p)
            local[p] = PlaneInProbeFrame(job.planes[p], matrix);
        // Offsetting by the block's start keeps parallel jobs out of each other's slots.
        if (IntersectAABBPlanes(job.probes.worldBoxes[probe], local, job.planeCount))
            job.visibleOut[range.startIndex + written++] = probe;
    }
    job.visibleCounts[index] = written;
}

void CombineProbeRanges(void* userData)
{
    ProbeCullingJob* job = static_cast<ProbeCullingJob*>(userData);
    int64_t total = 0;
    for (int32_t k = 0; k < job->jobCount; ++k)
    {
        // With blocks at 0 and 16 holding 3 and 5 hits, the second moves from 16 to 3 and the
        // total becomes 8. The target lies before the source, so the forward copy holds even if
        // they overlap.
        const int64_t start = job->ranges[k].startIndex;
        if (start != total)
            std::copy(job->visibleOut + start, job->visibleOut + start + job->visibleCounts[k], job->visibleOut + total);
        total += job->visibleCounts[k];
    }
    *job->visibleCount = total;
    ORVAN_DELETE(job, kMemTempJobAlloc);
}
}

void ScheduleReflectionProbeCulling(JobGroupHandle& out, JobGroupHandle dependency, const SceneCullingParameters& parameters,
    const ReflectionProbeData& probes, const int64_t* candidates, int64_t candidateCount, int64_t* visibleOut, int64_t* visibleCount)
{
    // Neither out nor *visibleCount is written on this exit, so the caller sets the count
    // beforehand.
    if (candidateCount <= 0 || candidates == nullptr || visibleOut == nullptr || visibleCount == nullptr)
        return;
    ProbeCullingJob* job = ORVAN_NEW(ProbeCullingJob, kMemTempJobAlloc);
    const CullingParameters& camera = parameters.cullingParameters;
    job->planeCount = std::clamp(camera.cullingPlaneCount, 0, kMaxCullingPlanes);
    std::copy(camera.cullingPlanes, camera.cullingPlanes + job->planeCount, job->planes);
    job->probes = probes;
    job->candidates = candidates;
    job->visibleOut = visibleOut;
    job->visibleCount = visibleCount;
    job->jobCount = SplitIntoBlockRanges(job->ranges, candidateCount, kReflectionProbesPerCullingJob);
    // Without a split, one job takes all candidates.
    if (job->jobCount == 0)
    {
        job->ranges[0] = BlockRange{0, candidateCount, 1};
        job->jobCount = 1;
    }
    ScheduleJobForEachDepends(out, &CullProbeRange, job, job->jobCount, dependency, &CombineProbeRanges);
}

void GatherVisibleReflectionProbes(dynamic_array<VisibleReflectionProbe>& out, const ReflectionProbeData& probes, const int64_t* candidates,
    int64_t candidateCount, const int64_t* visible, int64_t visibleCount)
{
    OptionalLock lock(probes.lock);
    out.reserve(out.size() + size_t(std::max<int64_t>(candidateCount, 0)));
    // Flags by probe index spare a search of the visible list for each candidate.
    std::vector<bool> isVisible(size_t(std::max<int64_t>(probes.count, 0)), false);
    for (int64_t i = 0; i < visibleCount; ++i)
        if (visible[i] >= 0 && visible[i] < probes.count)
            isVisible[size_t(visible[i])] = true;
    for (int64_t i = 0; i < candidateCount; ++i)
    {
        const int64_t probe = candidates[i];
        // Skipped indices leave fewer records than candidates; out is appended to, not cleared.
        if (probe < 0 || probe >= probes.count)
            continue;
        VisibleReflectionProbe record;
        record.record = probes.records[probe];
        record.worldBox = probes.worldBoxes[probe];
        record.index = probe;
        record.visible = isVisible[size_t(probe)];
        out.push_back(record);
    }
}

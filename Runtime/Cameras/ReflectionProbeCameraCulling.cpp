/*
 * Copies the registry's probe bounds and records into a camera's cull results, picks the probes
 * whose scene the camera can see, and schedules two chained jobs: one culls the candidates, the
 * next gathers the visible ones. The jobs work on the copies in CullResults rather than on the
 * registry, so the registry lock is held only while copying. The results object must stay alive,
 * and its probe arrays unchanged, until the gather job has finished.
 */
#include "Runtime/Cameras/ReflectionProbeCameraCulling.h"

#include <algorithm>
#include <mutex>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Cameras/SceneCullingMask.h"
#include "Runtime/Jobs/JobScheduling.h"

namespace
{
// Card probes do not count here, so a dirty card alone triggers no rebuild.
bool AnyProbeChanged(const ReflectionProbeRegistry& registry)
{
    for (const ReflectionProbe* probe : registry.GetEnabledProbes())
        if (probe->m_Type != ReflectionProbe::kTypeCard && probe->m_DataDirty)
            return true;
    return false;
}

// The view only points into the arrays of the results, so resizing them would leave it dangling.
ReflectionProbeData CameraProbeData(const CullResults& results)
{
    ReflectionProbeData data;
    data.worldBoxes = results.reflectionProbeBoxes.data();
    data.records = results.reflectionProbeRecords.data();
    data.count = int64_t(results.reflectionProbeRecords.size());
    return data;
}

// Runs after the culling job, because the visible count and the visible list it reads are that
// job's output.
void GatherCameraReflectionProbes(void* userData)
{
    CullResults& results = *static_cast<CullResults*>(userData);
    GatherVisibleReflectionProbes(results.visibleReflectionProbes, CameraProbeData(results), results.reflectionProbeCandidates.data(),
        int64_t(results.reflectionProbeCandidates.size()), results.reflectionProbeVisible.data(), results.reflectionProbeVisibleCount);
}
}

void CullCameraReflectionProbes(CullResults& results)
{
    ReflectionProbeRegistry* registry = GetReflectionProbeRegistry();
    if (registry == nullptr)
        return;
    if (AnyProbeChanged(*registry))
        registry->RebuildReflectionProbeData();

    // Emptied before the early exits below, so a camera without candidates does not keep the
    // probes of an earlier cull.
    results.reflectionProbeBoxes.clear();
    results.reflectionProbeRecords.clear();
    results.reflectionProbeCandidates.clear();
    results.visibleReflectionProbes.clear();
    results.reflectionProbeVisibleCount = 0;
    const uint64_t cameraSceneMask = results.sceneCullingParameters.cullingParameters.sceneMask;
    {
        std::lock_guard<std::mutex> lock(registry->GetMutex());
        const dynamic_array<AABB>& bounds = registry->GetProbeBounds();
        const dynamic_array<ReflectionProbeEntry>& entries = registry->GetProbeData();
        // The smaller size keeps the shared index i valid in both arrays.
        const size_t count = std::min(bounds.size(), entries.size());
        results.reflectionProbeBoxes.assign(bounds.begin(), bounds.begin() + count);
        // A size that differs after the assignment means the copy did not succeed, and the camera
        // then goes without probes.
        if (results.reflectionProbeBoxes.size() != count || !results.reflectionProbeRecords.resize_initialized(count))
            return;
        for (size_t i = 0; i < count; ++i)
        {
            ReflectionProbeRecord& record = results.reflectionProbeRecords[i];
            record.probeToWorld = entries[i].transform;
            record.sceneCullingMask = SceneCullingMaskOfScene(entries[i].sceneHandle);
            // Clamped before narrowing, so 40000 becomes 32767 instead of wrapping to -25536.
            record.importance = int16_t(std::clamp<int32_t>(entries[i].importance, INT16_MIN, INT16_MAX));
            // One shared bit is enough: scene mask 0b0110 passes camera mask 0b0100 but not
            // 0b0001. Candidates are indices into the copied boxes and records, which keep the
            // entries of rejected probes too.
            if ((record.sceneCullingMask & cameraSceneMask) != 0)
                results.reflectionProbeCandidates.push_back(int64_t(i));
        }
    }
    if (results.reflectionProbeCandidates.empty())
        return;
    // Sized for the case that every candidate is visible, and before scheduling, since the job is
    // handed the raw pointer.
    if (!results.reflectionProbeVisible.resize_initialized(results.reflectionProbeCandidates.size()))
        return;
    ScheduleReflectionProbeCulling(results.reflectionProbeCullingJob, JobGroupHandle(), results.sceneCullingParameters, CameraProbeData(results),
        results.reflectionProbeCandidates.data(), int64_t(results.reflectionProbeCandidates.size()), results.reflectionProbeVisible.data(),
        &results.reflectionProbeVisibleCount);
    ScheduleJobDepends(results.reflectionProbeGatherJob, &GatherCameraReflectionProbes, &results, results.reflectionProbeCullingJob);
}

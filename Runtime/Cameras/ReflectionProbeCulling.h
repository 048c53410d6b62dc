#pragma once
// Which of a camera's candidate reflection probes it sees: the probe boxes are tested against the
// camera's culling planes, brought into each probe's frame, in parallel jobs that each hold the
// probe data's lock; a gathering step then lists every candidate with its visible flag.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class Mutex;
struct SceneCullingParameters;

// The part of a probe's record the culling copies.
struct ReflectionProbeRecord
{
    Matrix4x4f probeToWorld;
    uint64_t sceneCullingMask = uint64_t(1) << 63;
    int16_t importance = 1;
};

// The probe registry's data; every read holds the lock.
struct ReflectionProbeData
{
    const AABB* worldBoxes = nullptr;
    const ReflectionProbeRecord* records = nullptr;
    int64_t count = 0;
    Mutex* lock = nullptr;
};

struct VisibleReflectionProbe
{
    ReflectionProbeRecord record;
    AABB worldBox;
    int64_t index = -1;
    bool visible = false;
};

constexpr int64_t kReflectionProbesPerCullingJob = 16;

// Nothing for no candidates. The candidate and output arrays stay alive until out is synced; the
// output has room for every candidate.
void ScheduleReflectionProbeCulling(JobGroupHandle& out, JobGroupHandle dependency, const SceneCullingParameters& parameters,
    const ReflectionProbeData& probes, const int64_t* candidates, int64_t candidateCount, int64_t* visibleOut, int64_t* visibleCount);
// One record per candidate, in candidate order, visible when its index is in the visible list.
void GatherVisibleReflectionProbes(dynamic_array<VisibleReflectionProbe>& out, const ReflectionProbeData& probes, const int64_t* candidates,
    int64_t candidateCount, const int64_t* visible, int64_t visibleCount);

#pragma once
// The two records an update manager is configured with: the properties it is constructed from
// (copied; it takes the thread group) and the worker properties the engine sends while it runs.
#include <cstddef>
#include <cstdint>

namespace Enlighten
{
class IThreadGroup;

struct UpdateManagerWorkerProperties
{
    // Updates the update thread may have pending at once; IsUpdateQueueFull compares with it.
    int32_t maxPendingUpdates = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    float settingsFactor = 1.0f;
    float inputThreshold = 0.0625f;
    float outputWeight = 1.0f;
    float outputBias = 0.0f;
    uint8_t flags = 60;
};

// The engine fills it field by field at the offsets below.
struct UpdateManagerProperties
{
    void* m_GpuTextureAllocator = nullptr;
    int32_t m_IrradianceOutputFormat = 6;
    int32_t m_CubemapOutputFormat = 0;
    int32_t m_OutputFormatByteOrder = 1;
    int32_t m_SolveType = 0;
    int32_t m_ReservedA = 4;
    int32_t m_ReservedB = 0;
    void* m_StatsProfile = nullptr;
    IThreadGroup* m_ThreadGroup = nullptr;
    void* m_Limiter = nullptr;
    void* m_ThreadCreationCommand = nullptr;
    uint64_t m_WorkerThreadAffinity = ~uint64_t(0);
    int32_t m_InputLightingPrecisionHint = 0;
    bool m_UseEntireProbeSetSolver = false;
    bool m_UseProbeSetLod = false;
};
static_assert(sizeof(UpdateManagerProperties) == 80);
static_assert(offsetof(UpdateManagerProperties, m_IrradianceOutputFormat) == 8);
static_assert(offsetof(UpdateManagerProperties, m_SolveType) == 20);
static_assert(offsetof(UpdateManagerProperties, m_ThreadGroup) == 40);
static_assert(offsetof(UpdateManagerProperties, m_WorkerThreadAffinity) == 64);
static_assert(offsetof(UpdateManagerProperties, m_InputLightingPrecisionHint) == 72);
static_assert(offsetof(UpdateManagerProperties, m_UseProbeSetLod) == 77);
}

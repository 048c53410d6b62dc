#pragma once
// The kit's systems, their solution spaces and its probe sets. A system is made from its input
// workspace, gets a solution space whose output textures tell it where its texels go, and is
// solved on the worker threads into a private buffer; only the commit, on the thread that calls
// RunUpdate, writes engine memory. Probe sets likewise write their output only there.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Kits/GIKit/GeoGuid.h"
#include "Kits/GIKit/KitBlocks.h"
#include "Kits/GIKit/KitGpuTexture.h"
#include "Kits/GIKit/KitLights.h"
#include "Kits/GIKit/KitMaterials.h"
#include "Kits/GIKit/KitRadiosity.h"

namespace Enlighten
{
// The irradiance output codes of a solution space.
constexpr int32_t kIrradianceOutputRGB9e5 = 5;
constexpr int32_t kIrradianceOutputRGBM = 6;
constexpr int kSolutionSpaceOutputs = 3;
// The multiplier an RGBM texel's fourth byte scales: value = rgb × m × range.
constexpr float kRGBMRange = 5.0f;

uint32_t EncodeRGB9e5(float r, float g, float b);
// Bytes r, g, b, m in memory order.
uint32_t EncodeRGBM(float r, float g, float b);

class BaseSystem;

class SystemSolutionSpace
{
public:
    SystemSolutionSpace(const RadSystemCore& core, IGpuTexture* const* outputs, int32_t irradianceOutput);
    ~SystemSolutionSpace();
    SystemSolutionSpace(const SystemSolutionSpace&) = delete;
    SystemSolutionSpace& operator=(const SystemSolutionSpace&) = delete;
    // False when the memory was refused or the core's cluster data is malformed.
    bool IsAllocated() const { return m_Result != nullptr; }

    bool HasNewOutput() const;
    // Copies the solved texels into each output texture's pixels with its row pitch, on the caller.
    void FinishOutput();
    // True once a solve produced output (index 0 irradiance, 1 directionality).
    bool IsOutputValid(int index) const;

    // The clusters the texels take their irradiance from (none: the whole output is one cluster).
    const ClusterRadiosity& GetRadiosity() const { return m_Radiosity; }
    // The solver's side: each texel takes its cluster's irradiance (3 floats per cluster; one
    // cluster when the core has none) times the output scale, encoded into the private buffer.
    void WriteTexels(const float* clusterIrradiance, float outputScale);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    IGpuTexture* GetOutput(int index) const { return index >= 0 && index < kSolutionSpaceOutputs ? m_Outputs[index] : nullptr; }

private:
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_IrradianceOutput;
    IGpuTexture* m_Outputs[kSolutionSpaceOutputs] = {};
    ClusterRadiosity m_Radiosity;
    mutable std::mutex m_Mutex;
    uint32_t* m_Result = nullptr;
    bool m_NewOutput = false;
    bool m_Solved = false;
};

class BaseSystem
{
public:
    BaseSystem(const InputWorkspace& inputWorkspace, const VisibilityData* visibility);
    BaseSystem(const BaseSystem&) = delete;
    BaseSystem& operator=(const BaseSystem&) = delete;

    // Destroys the system (and any solution space it still holds) and returns its memory.
    void Release();
    // Called for every system at the start of each RunUpdate on the calling thread: the output
    // solved since the last call goes to the output textures. True when the output is valid.
    virtual bool CommitOutput();

    const Geo::GeoGuid& GetGuid() const { return m_Guid; }
    void SetForcedUpdateCount(int32_t count) { m_ForcedUpdates.store(count); }
    int32_t GetForcedUpdateCount() const { return m_ForcedUpdates.load(); }
    void SetSolutionSpace(SystemSolutionSpace* space);
    // The system's first solution space, or null.
    SystemSolutionSpace* GetSolutionSpace() const { return m_SolutionSpace; }
    // Releases the solution space when it is the system's.
    void ReleaseSolutionSpace(SystemSolutionSpace* space);
    // The solver state the convergence test reads; null without a solution space.
    const void* GetSolverBuffer() const { return m_SolutionSpace; }
    // An update ran since the last input change or forced update.
    bool IsConverged() const { return m_Converged.load(); }

    // Update-thread side of a solve, in two phases. Input lighting: each cluster's direct light
    // (the lights, and the environment's mean radiance times its sky visibility) and its albedo
    // and emission; also the light leaving it after one reflection, which probes gather.
    void MarkInputsChanged() { m_Converged.store(false); }
    bool NeedsSolve() const { return !m_Converged.load() || m_ForcedUpdates.load() > 0; }
    void LightInputs(const float* environment, const InputLight* lights, size_t lightCount, float bounceScale);
    // The bounces and the texels.
    void Solve(float bounceScale, float outputScale);
    // Light leaving each cluster of the solution space after the last input lighting (3 floats a
    // cluster); read by probe solves in the phase after it.
    const std::vector<float>& GetLeavingLight() const { return m_Leaving; }
    const std::vector<InputCluster>& GetInputClusters() const { return m_Clusters; }

    // Set by the albedo set-parameter command from the copies it took when issued; the data then
    // points at the system's own copies of the buffers. Read after FlushCommands.
    void SetAlbedoData(const SystemAlbedoData& data, const AlbedoBuffer& albedo, const std::vector<float>& albedoClusters,
                       const EmissiveBuffer& emissive, const std::vector<float>& emissiveClusters);
    const SystemAlbedoData& GetAlbedoData() const { return m_Albedo; }

protected:
    virtual ~BaseSystem();

private:
    Geo::GeoGuid m_Guid;
    const VisibilityData* m_Visibility;
    std::atomic<int32_t> m_ForcedUpdates{0};
    std::atomic<bool> m_Converged{false};
    SystemSolutionSpace* m_SolutionSpace = nullptr;
    SystemAlbedoData m_Albedo;
    AlbedoBuffer m_AlbedoCopy;
    EmissiveBuffer m_EmissiveCopy;
    std::vector<float> m_AlbedoClusters;
    std::vector<float> m_EmissiveClusters;
    std::vector<InputCluster> m_Clusters;
    // Solver state, 3 floats a cluster, touched by one task at a time.
    std::vector<float> m_Direct;
    std::vector<float> m_SurfaceAlbedo;
    std::vector<float> m_SurfaceEmission;
    std::vector<float> m_Leaving;
    std::vector<float> m_Incident;
    std::vector<float> m_Scratch;
};

class BaseProbeSet
{
public:
    // The output is count probes of 27 floats (nine coefficients for each colour channel).
    BaseProbeSet(const RadProbeSetCore& core, const void* positions, float* output, size_t outputBytes);
    void Release();
    // False when the core's form factors are malformed.
    bool IsValid() const { return m_Valid; }
    // The systems the form factors gather from, in stored order.
    const std::vector<Geo::GeoGuid>& GetSourceSystems() const { return m_Radiosity.systems; }

    const Geo::GeoGuid& GetGuid() const { return m_Guid; }
    int32_t GetUpdateCounter() const { return m_UpdateCounter.load(); }
    uint32_t GetProbeCount() const { return m_ProbeCount; }
    void SetForcedUpdateCount(int32_t count) { m_ForcedUpdates.store(count); }
    void MarkInputsChanged() { m_Converged.store(false); }
    bool NeedsSolve() const { return !m_Converged.load() || m_ForcedUpdates.load() > 0; }
    // Update-thread side: the L0 term of each probe, the environment's mean radiance times its sky
    // visibility plus the light leaving the clusters it sees (sources: the systems in the order
    // GetSourceSystems gives, null for one not in the kit). Without form factors every probe sees
    // the whole sky.
    void Solve(const float* environment, const BaseSystem* const* sources);
    // Main thread, inside RunUpdate: writes a new solve into the engine's output and counts it.
    void CommitOutput();

private:
    ~BaseProbeSet() = default;

    Geo::GeoGuid m_Guid;
    uint32_t m_ProbeCount;
    float* m_Output;
    ProbeRadiosity m_Radiosity;
    bool m_Valid = true;
    std::mutex m_Mutex;
    // Three floats a probe.
    std::vector<float> m_Solved;
    bool m_NewOutput = false;
    std::atomic<int32_t> m_ForcedUpdates{0};
    std::atomic<bool> m_Converged{false};
    std::atomic<int32_t> m_UpdateCounter{0};
};
}

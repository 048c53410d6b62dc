#pragma once
// The kit's systems, their solution spaces and its probe sets. A system is made from its input
// workspace, gets a solution space whose output textures tell it where its texels go, and is
// solved on the worker threads into a private buffer; only the commit, on the thread that calls
// RunUpdate, writes engine memory. Probe sets likewise write their output only there.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Kits/GIKit/GeoGuid.h"
#include "Kits/GIKit/KitBlocks.h"
#include "Kits/GIKit/KitGpuTexture.h"
#include "Kits/GIKit/KitMaterials.h"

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
    bool IsAllocated() const { return m_Result != nullptr; }

    bool HasNewOutput() const;
    // Copies the solved texels into each output texture's pixels with its row pitch, on the caller.
    void FinishOutput();
    // True once a solve produced output (index 0 irradiance, 1 directionality).
    bool IsOutputValid(int index) const;

    // The solver's side: fills the private buffer with one linear radiance.
    void Solve(float r, float g, float b);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    IGpuTexture* GetOutput(int index) const { return index >= 0 && index < kSolutionSpaceOutputs ? m_Outputs[index] : nullptr; }

private:
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_IrradianceOutput;
    IGpuTexture* m_Outputs[kSolutionSpaceOutputs] = {};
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

    // Update-thread side of a solve.
    void MarkInputsChanged() { m_Converged.store(false); }
    bool NeedsSolve() const { return !m_Converged.load() || m_ForcedUpdates.load() > 0; }
    void Solve(float r, float g, float b);

    // Set by the albedo set-parameter command from the copies it took when issued; the data then
    // points at the system's own copies of the buffers. Read after FlushCommands.
    void SetAlbedoData(const SystemAlbedoData& data, const AlbedoBuffer& albedo, const EmissiveBuffer& emissive)
    {
        m_AlbedoCopy = albedo;
        m_EmissiveCopy = emissive;
        m_Albedo = data;
        m_Albedo.albedo = data.albedo != nullptr ? &m_AlbedoCopy : nullptr;
        m_Albedo.emissive = data.emissive != nullptr ? &m_EmissiveCopy : nullptr;
    }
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
};

class BaseProbeSet
{
public:
    // The output is count probes of 27 floats (nine coefficients for each colour channel).
    BaseProbeSet(const RadProbeSetCore& core, const void* positions, float* output, size_t outputBytes);
    void Release();

    const Geo::GeoGuid& GetGuid() const { return m_Guid; }
    int32_t GetUpdateCounter() const { return m_UpdateCounter.load(); }
    uint32_t GetProbeCount() const { return m_ProbeCount; }
    void SetForcedUpdateCount(int32_t count) { m_ForcedUpdates.store(count); }
    void MarkInputsChanged() { m_Converged.store(false); }
    bool NeedsSolve() const { return !m_Converged.load() || m_ForcedUpdates.load() > 0; }
    // Update-thread side: the L0 term of each probe.
    void Solve(float r, float g, float b);
    // Main thread, inside RunUpdate: writes a new solve into the engine's output and counts it.
    void CommitOutput();

private:
    ~BaseProbeSet() = default;

    Geo::GeoGuid m_Guid;
    uint32_t m_ProbeCount;
    float* m_Output;
    std::mutex m_Mutex;
    float m_Solved[3] = {0.0f, 0.0f, 0.0f};
    bool m_NewOutput = false;
    std::atomic<int32_t> m_ForcedUpdates{0};
    std::atomic<bool> m_Converged{false};
    std::atomic<int32_t> m_UpdateCounter{0};
};
}

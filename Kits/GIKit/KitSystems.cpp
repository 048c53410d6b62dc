#include "Kits/GIKit/KitSystems.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/GIKit/GeoMemory.h"

namespace Enlighten
{
namespace
{
constexpr const char* kResultDescription = "SolutionSpace texels";
constexpr int kCoefficientsPerProbe = 27;
}

uint32_t EncodeRGB9e5(float r, float g, float b)
{
    constexpr int kMantissaBits = 9;
    constexpr int kBias = 15;
    constexpr int kMaxExponent = 31;
    constexpr float kMaxValue = float((1 << kMantissaBits) - 1) / float(1 << kMantissaBits) * float(1u << (kMaxExponent - kBias));
    auto clampChannel = [&](float v) { return std::isnan(v) || v < 0.0f ? 0.0f : std::min(v, kMaxValue); };
    r = clampChannel(r);
    g = clampChannel(g);
    b = clampChannel(b);
    const float largest = std::max(r, std::max(g, b));
    int exponent = largest > 0.0f ? std::max(-kBias - 1, int(std::floor(std::log2(largest)))) + 1 + kBias : 0;
    float scale = std::ldexp(1.0f, exponent - kBias - kMantissaBits);
    if (int(std::floor(largest / scale + 0.5f)) == (1 << kMantissaBits))
    {
        ++exponent;
        scale *= 2.0f;
    }
    auto mantissa = [&](float v) { return uint32_t(std::floor(v / scale + 0.5f)) & 0x1FFu; };
    return mantissa(r) | (mantissa(g) << 9) | (mantissa(b) << 18) | (uint32_t(exponent) << 27);
}

uint32_t EncodeRGBM(float r, float g, float b)
{
    auto clampChannel = [](float v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; };
    r = clampChannel(r);
    g = clampChannel(g);
    b = clampChannel(b);
    const float largest = std::min(std::max(r, std::max(g, b)) / kRGBMRange, 1.0f);
    const uint32_t m = uint32_t(std::ceil(largest * 255.0f));
    if (m == 0)
        return 0;
    const float multiplier = float(m) / 255.0f * kRGBMRange;
    auto channel = [&](float v) { return uint32_t(std::min(255.0f, std::floor(v / multiplier * 255.0f + 0.5f))); };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (m << 24);
}

SystemSolutionSpace::SystemSolutionSpace(const RadSystemCore& core, IGpuTexture* const* outputs, int32_t irradianceOutput)
    : m_Width(core.outputWidth), m_Height(core.outputHeight), m_IrradianceOutput(irradianceOutput)
{
    for (int i = 0; i < kSolutionSpaceOutputs; ++i)
        m_Outputs[i] = outputs != nullptr ? outputs[i] : nullptr;
    if (m_Width <= 0 || m_Height <= 0 || int64_t(m_Width) * m_Height > (int64_t(1) << 26))
        return;
    const size_t bytes = size_t(m_Width) * size_t(m_Height) * 4u * 2u;
    m_Result = static_cast<uint32_t*>(Geo::GeoAlloc(bytes, 16, kResultDescription));
    if (m_Result != nullptr)
        std::memset(m_Result, 0, bytes);
}

SystemSolutionSpace::~SystemSolutionSpace()
{
    Geo::GeoFree(m_Result, kResultDescription);
}

bool SystemSolutionSpace::HasNewOutput() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_NewOutput;
}

void SystemSolutionSpace::FinishOutput()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Result == nullptr)
        return;
    const size_t texels = size_t(m_Width) * size_t(m_Height);
    for (int output = 0; output < 2; ++output)
    {
        IGpuTextureUpdater* updater = m_Outputs[output] != nullptr ? m_Outputs[output]->GetUpdater() : nullptr;
        uint8_t* pixels = updater != nullptr ? static_cast<uint8_t*>(updater->GetPixelData(0)) : nullptr;
        if (pixels == nullptr)
            continue;
        const uint32_t* source = m_Result + size_t(output) * texels;
        updater->BeginCommit();
        for (int32_t y = 0; y < m_Height; ++y)
            std::memcpy(pixels + int64_t(y) * updater->GetRowPitch(), source + size_t(y) * size_t(m_Width), size_t(m_Width) * 4u);
        updater->EndCommit();
    }
    m_NewOutput = false;
}

bool SystemSolutionSpace::IsOutputValid(int index) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Solved && index >= 0 && index < 2 && m_Outputs[index] != nullptr;
}

void SystemSolutionSpace::Solve(float r, float g, float b)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Result == nullptr)
        return;
    const size_t texels = size_t(m_Width) * size_t(m_Height);
    const uint32_t irradiance = m_IrradianceOutput == kIrradianceOutputRGB9e5 ? EncodeRGB9e5(r, g, b) : EncodeRGBM(r, g, b);
    // Directionality without a direction: the neutral value.
    const uint32_t neutral = 0x7F7F7F7Fu;
    std::fill(m_Result, m_Result + texels, irradiance);
    std::fill(m_Result + texels, m_Result + 2 * texels, neutral);
    m_NewOutput = true;
    m_Solved = true;
}

BaseSystem::BaseSystem(const InputWorkspace& inputWorkspace, const VisibilityData* visibility)
    : m_Guid(inputWorkspace.guid), m_Visibility(visibility)
{
}

BaseSystem::~BaseSystem()
{
    if (m_SolutionSpace != nullptr)
    {
        m_SolutionSpace->~SystemSolutionSpace();
        Geo::GeoFree(m_SolutionSpace, "SystemSolutionSpace");
    }
}

void BaseSystem::Release()
{
    this->~BaseSystem();
    Geo::GeoFree(this, "System");
}

bool BaseSystem::CommitOutput()
{
    if (m_SolutionSpace == nullptr || !m_SolutionSpace->HasNewOutput())
        return false;
    m_SolutionSpace->FinishOutput();
    return m_SolutionSpace->IsOutputValid(1);
}

void BaseSystem::SetSolutionSpace(SystemSolutionSpace* space)
{
    m_SolutionSpace = space;
    m_Converged.store(false);
}

void BaseSystem::ReleaseSolutionSpace(SystemSolutionSpace* space)
{
    if (space == nullptr || space != m_SolutionSpace)
        return;
    m_SolutionSpace->~SystemSolutionSpace();
    Geo::GeoFree(m_SolutionSpace, "SystemSolutionSpace");
    m_SolutionSpace = nullptr;
}

void BaseSystem::Solve(float r, float g, float b)
{
    if (m_SolutionSpace != nullptr)
        m_SolutionSpace->Solve(r, g, b);
    m_Converged.store(true);
    if (m_ForcedUpdates.load() > 0)
        m_ForcedUpdates.fetch_sub(1);
}

BaseProbeSet::BaseProbeSet(const RadProbeSetCore& core, const void*, float* output, size_t)
    : m_Guid(core.guid), m_ProbeCount(core.probeCount), m_Output(output)
{
}

void BaseProbeSet::Release()
{
    this->~BaseProbeSet();
    Geo::GeoFree(this, "ProbeSet");
}

void BaseProbeSet::Solve(float r, float g, float b)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Solved[0] = r;
        m_Solved[1] = g;
        m_Solved[2] = b;
        m_NewOutput = true;
    }
    m_Converged.store(true);
    if (m_ForcedUpdates.load() > 0)
        m_ForcedUpdates.fetch_sub(1);
}

void BaseProbeSet::CommitOutput()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_NewOutput || m_Output == nullptr)
        return;
    for (uint32_t probe = 0; probe < m_ProbeCount; ++probe)
    {
        float* record = m_Output + size_t(probe) * kCoefficientsPerProbe;
        std::fill(record, record + kCoefficientsPerProbe, 0.0f);
        for (int channel = 0; channel < 3; ++channel)
            record[channel * 9] = m_Solved[channel];
    }
    m_NewOutput = false;
    m_UpdateCounter.fetch_add(1);
}
}

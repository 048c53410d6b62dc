/*
 * Solves lighting per cluster and turns it into texels and probe coefficients. LightInputs works
 * out the light reaching each cluster and leaving it after one reflection; Solve then runs the
 * bounces and has WriteTexels encode them into a private buffer, while probe solves gather the
 * leaving light of that first stage. CommitOutput later copies finished results into engine
 * memory. A mutex and a new-output flag in each solution space and probe set join the two sides,
 * so a commit without a fresh solve writes nothing.
 */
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

// Packs three 9-bit mantissas and one 5-bit exponent picked by the largest channel. For 1.0 the
// exponent is 16 and the scale 1/256, so its mantissa is 256, and 0.25 beside it gets 64.
uint32_t EncodeRGB9e5(float r, float g, float b)
{
    constexpr int kMantissaBits = 9;
    constexpr int kBias = 15;
    constexpr int kMaxExponent = 31;
    constexpr float kMaxValue = float((1 << kMantissaBits) - 1) / float(1 << kMantissaBits) * float(1u << (kMaxExponent - kBias));
    // NaN needs its own test because std::min would hand it back. The upper clamp is 511/512 ×
    // 65536 = 65408, the largest value that fits at exponent 31, so infinity ends there too.
    auto clampChannel = [&](float v) { return std::isnan(v) || v < 0.0f ? 0.0f : std::min(v, kMaxValue); };
    r = clampChannel(r);
    g = clampChannel(g);
    b = clampChannel(b);
    const float largest = std::max(r, std::max(g, b));
    int exponent = largest > 0.0f ? std::max(-kBias - 1, int(std::floor(std::log2(largest)))) + 1 + kBias : 0;
    float scale = std::ldexp(1.0f, exponent - kBias - kMantissaBits);
    // Rounding can carry the largest channel to 512, which needs a tenth bit. With 0.9999 the
    // exponent starts at 15 and 0.9999 × 512 rounds to 512; moving to 16 makes the mantissa 256,
    // where the mask below would otherwise leave 0.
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
    // Rounding up keeps the multiplier from falling below the largest in-range channel. For (2.5,
    // 1.25, 0) m is ceil(127.5) = 128, the multiplier about 2.51 and the bytes 254, 127 and 0.
    // Channels above the range saturate at 255 one by one.
    const uint32_t m = uint32_t(std::ceil(largest * 255.0f));
    // Black would make the multiplier zero and the channel divisions 0/0.
    if (m == 0)
        return 0;
    const float multiplier = float(m) / 255.0f * kRGBMRange;
    auto channel = [&](float v) { return uint32_t(std::min(255.0f, std::floor(v / multiplier * 255.0f + 0.5f))); };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (m << 24);
}

SystemSolutionSpace::SystemSolutionSpace(const RadSystemCore& core, IGpuTexture* const* outputs, int32_t irradianceOutput)
    : m_Width(core.outputWidth), m_Height(core.outputHeight), m_IrradianceOutput(irradianceOutput)
{
    // A non-null array has to hold three pointers, as all are read; single entries may be null.
    // The textures stay the caller's.
    for (int i = 0; i < kSolutionSpaceOutputs; ++i)
        m_Outputs[i] = outputs != nullptr ? outputs[i] : nullptr;
    // Each early exit leaves m_Result null, which IsAllocated reports as failure. The product is
    // taken in 64 bits because two large 32-bit sides could overflow before the limit is tested.
    if (m_Width <= 0 || m_Height <= 0 || int64_t(m_Width) * m_Height > (int64_t(1) << 26) || !ParseClusterRadiosity(core, m_Radiosity))
        return;
    // Two planes of 32-bit texels lie back to back, irradiance first. A 4 by 2 output takes 64
    // bytes, with the second plane starting at word 8.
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
        // An output lacking a texture, updater or pixels is skipped while the other is still
        // copied. The flag is cleared either way, so a skipped output gets nothing until a later
        // solve.
        IGpuTextureUpdater* updater = m_Outputs[output] != nullptr ? m_Outputs[output]->GetUpdater() : nullptr;
        uint8_t* pixels = updater != nullptr ? static_cast<uint8_t*>(updater->GetPixelData(0)) : nullptr;
        if (pixels == nullptr)
            continue;
        const uint32_t* source = m_Result + size_t(output) * texels;
        updater->BeginCommit();
        // The private buffer is packed but the texture may pad its rows: three texels are 12 bytes
        // here, while a pitch of 16 puts the next row 16 bytes on.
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

void SystemSolutionSpace::WriteTexels(const float* clusterIrradiance, float outputScale)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Result == nullptr)
        return;
    const size_t texels = size_t(m_Width) * size_t(m_Height);
    const uint32_t clusters = std::max(m_Radiosity.clusterCount, 1u);
    auto encode = [&](uint32_t cluster) {
        const float* e = clusterIrradiance + size_t(cluster) * 3u;
        const float r = e[0] * outputScale;
        const float g = e[1] * outputScale;
        const float b = e[2] * outputScale;
        return m_IrradianceOutput == kIrradianceOutputRGB9e5 ? EncodeRGB9e5(r, g, b) : EncodeRGBM(r, g, b);
    };
    if (m_Radiosity.clusterCount == 0)
        std::fill(m_Result, m_Result + texels, encode(0));
    else
    {
        // Encoding once per cluster and looking the word up per texel saves work when many texels
        // share a cluster. A negative index marks a texel without a cluster, which becomes 0.
        std::vector<uint32_t> encoded(clusters);
        for (uint32_t c = 0; c < clusters; ++c)
            encoded[c] = encode(c);
        for (size_t i = 0; i < texels; ++i)
        {
            const int32_t cluster = m_Radiosity.texelClusters[i];
            m_Result[i] = cluster >= 0 ? encoded[size_t(cluster)] : 0u;
        }
    }
    // Directionality without a direction: the neutral value.
    const uint32_t neutral = 0x7F7F7F7Fu;
    std::fill(m_Result + texels, m_Result + 2 * texels, neutral);
    m_NewOutput = true;
    m_Solved = true;
}

BaseSystem::BaseSystem(const InputWorkspace& inputWorkspace, const VisibilityData* visibility)
    : m_Guid(inputWorkspace.guid), m_Visibility(visibility)
{
    // A malformed cluster section leaves the system without geometry: no light reaches it directly.
    ParseInputClusters(inputWorkspace, m_Clusters);
}

// The copied structs still carry the sender's cluster pointers, so both are pointed at the member
// vectors and their counts taken from the vector sizes; a sender without cluster data ends with a
// count of zero. Convergence is left alone: new colours count from the next solve that falls due.
void BaseSystem::SetAlbedoData(const SystemAlbedoData& data, const AlbedoBuffer& albedo, const std::vector<float>& albedoClusters,
                               const EmissiveBuffer& emissive, const std::vector<float>& emissiveClusters)
{
    m_AlbedoCopy = albedo;
    m_EmissiveCopy = emissive;
    m_AlbedoClusters = albedoClusters;
    m_EmissiveClusters = emissiveClusters;
    m_AlbedoCopy.clusterCount = uint32_t(m_AlbedoClusters.size() / kClusterColourFloats);
    m_AlbedoCopy.clusters = m_AlbedoClusters.data();
    m_EmissiveCopy.clusterCount = uint32_t(m_EmissiveClusters.size() / kClusterColourFloats);
    m_EmissiveCopy.clusters = m_EmissiveClusters.data();
    m_Albedo = data;
    // This has to follow the whole-struct copy, which would bring the sender's pointers back. Null
    // stays null and tells LightInputs that the buffer was not sent.
    m_Albedo.albedo = data.albedo != nullptr ? &m_AlbedoCopy : nullptr;
    m_Albedo.emissive = data.emissive != nullptr ? &m_EmissiveCopy : nullptr;
}

BaseSystem::~BaseSystem()
{
    if (m_SolutionSpace != nullptr)
    {
        // The space was placed in a GeoAlloc block, so destroying it and freeing the block are
        // separate steps.
        m_SolutionSpace->~SystemSolutionSpace();
        Geo::GeoFree(m_SolutionSpace, "SystemSolutionSpace");
    }
}

// The virtual destructor tears down derived systems too. The object must sit in a GeoAlloc block
// and must not be touched after this call.
void BaseSystem::Release()
{
    this->~BaseSystem();
    Geo::GeoFree(this, "System");
}

bool BaseSystem::CommitOutput()
{
    // False can also mean that nothing was solved since the last commit, even though the textures
    // still hold valid output.
    if (m_SolutionSpace == nullptr || !m_SolutionSpace->HasNewOutput())
        return false;
    m_SolutionSpace->FinishOutput();
    return m_SolutionSpace->IsOutputValid(1);
}

// The system now owns the space and destroys it in the end, but a space held before is not freed
// here. Clearing the flag makes the next update fill the new one.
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

// First phase of a solve. One index c names the same cluster in the radiosity data, the stored
// clusters and the sent buffers; whichever of the last two is too short for c falls back to the
// next source or to zero.
void BaseSystem::LightInputs(const float* environment, const InputLight* lights, size_t lightCount, float bounceScale)
{
    if (m_SolutionSpace == nullptr)
        return;
    const ClusterRadiosity& radiosity = m_SolutionSpace->GetRadiosity();
    // Without clusters the output counts as a single one that sees the whole sky, so the arrays
    // hold at least three floats.
    const size_t count = std::max<size_t>(radiosity.clusterCount, 1);
    for (std::vector<float>* values : {&m_Direct, &m_SurfaceAlbedo, &m_SurfaceEmission, &m_Leaving, &m_Incident, &m_Scratch})
        values->assign(count * 3, 0.0f);
    const bool albedoSent = m_Albedo.albedo != nullptr;
    const bool emissionSent = m_Albedo.emissive != nullptr;
    for (size_t c = 0; c < count; ++c)
    {
        const float sky = radiosity.clusterCount != 0 ? radiosity.skyVisibility[c] : 1.0f;
        const InputCluster* stored = c < m_Clusters.size() ? &m_Clusters[c] : nullptr;
        const float* sentAlbedo = albedoSent && c < m_AlbedoCopy.clusterCount ? m_AlbedoCopy.clusters + c * kClusterColourFloats : nullptr;
        const float* sentEmission = emissionSent && c < m_EmissiveCopy.clusterCount ? m_EmissiveCopy.clusters + c * kClusterColourFloats : nullptr;
        // The engine's buffers speak for the clusters its renderers drew; the others keep their data's surface.
        const bool covered = sentAlbedo != nullptr && sentAlbedo[3] > 0.0f;
        for (size_t k = 0; k < 3; ++k)
        {
            m_Direct[c * 3 + k] = environment[k] * sky;
            m_SurfaceAlbedo[c * 3 + k] = covered ? sentAlbedo[k] : stored != nullptr ? stored->albedo[k] : 0.0f;
            // A dynamic colour overrides the emission of all clusters, covered or not.
            if (emissionSent && m_EmissiveCopy.dynamicColour)
                m_SurfaceEmission[c * 3 + k] = m_EmissiveCopy.colour[k];
            else
                m_SurfaceEmission[c * 3 + k] = covered && sentEmission != nullptr ? sentEmission[k] : stored != nullptr ? stored->emission[k] : 0.0f;
        }
    }
    if (radiosity.clusterCount != 0)
        AddDirectLight(m_Clusters.data(), std::min(count, m_Clusters.size()), lights, lightCount, m_Direct.data());
    // With emission 0.1, albedo 0.5, direct light 2 and bounce scale 1, 1.1 leaves the cluster.
    // Solve does not write this array, so probe solves can read it while systems are solving.
    for (size_t i = 0; i < count * 3; ++i)
        m_Leaving[i] = m_SurfaceEmission[i] + bounceScale * m_SurfaceAlbedo[i] * m_Direct[i];
}

void BaseSystem::Solve(float bounceScale, float outputScale)
{
    // An empty m_Direct means LightInputs has not yet run with a solution space, so there is
    // nothing to solve from.
    if (m_SolutionSpace != nullptr && !m_Direct.empty())
    {
        const ClusterRadiosity& radiosity = m_SolutionSpace->GetRadiosity();
        if (radiosity.clusterCount == 0)
            m_Incident = m_Direct;
        else
            SolveClusterBounces(radiosity, m_Direct.data(), m_SurfaceAlbedo.data(), m_SurfaceEmission.data(), bounceScale, kSolverBounces,
                                m_Incident.data(), m_Scratch.data());
        m_SolutionSpace->WriteTexels(m_Incident.data(), outputScale);
    }
    // Set even when nothing was solved, so a system without a space is not retried each update. A
    // forced count of 3 keeps NeedsSolve true for three solves despite this flag.
    m_Converged.store(true);
    if (m_ForcedUpdates.load() > 0)
        m_ForcedUpdates.fetch_sub(1);
}

BaseProbeSet::BaseProbeSet(const RadProbeSetCore& core, const void*, float* output, size_t)
    : m_Guid(core.guid), m_ProbeCount(core.probeCount), m_Output(output)
{
    m_Valid = ParseProbeRadiosity(core, m_Radiosity);
}

void BaseProbeSet::Release()
{
    this->~BaseProbeSet();
    Geo::GeoFree(this, "ProbeSet");
}

void BaseProbeSet::Solve(const float* environment, const BaseSystem* const* sources)
{
    std::vector<float> solved(size_t(m_ProbeCount) * 3u, 0.0f);
    const bool gathers = !m_Radiosity.firstFactor.empty();
    for (uint32_t probe = 0; probe < m_ProbeCount; ++probe)
    {
        float* out = &solved[size_t(probe) * 3u];
        const float sky = gathers ? m_Radiosity.skyVisibility[probe] : 1.0f;
        for (int k = 0; k < 3; ++k)
            out[k] = environment[k] * sky;
        if (!gathers)
            continue;
        // firstFactor holds running offsets, one more than there are probes: with {0, 2, 5}, probe
        // 1 owns factors 2, 3 and 4.
        for (uint32_t f = m_Radiosity.firstFactor[probe]; f < m_Radiosity.firstFactor[probe + 1]; ++f)
        {
            const ProbeFormFactor& ff = m_Radiosity.factors[f];
            const BaseSystem* source = sources != nullptr ? sources[ff.system] : nullptr;
            // A null source or a cluster beyond its leaving light adds nothing. Cluster 4 reads
            // floats 12 to 14, so it needs a size of at least 15.
            if (source == nullptr || size_t(ff.cluster) * 3u + 2u >= source->GetLeavingLight().size())
                continue;
            const float* leaving = source->GetLeavingLight().data() + size_t(ff.cluster) * 3u;
            for (int k = 0; k < 3; ++k)
                out[k] += ff.factor * leaving[k];
        }
    }
    {
        // The gathering above uses a local vector, so the lock covers just the hand-over to
        // CommitOutput.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Solved = std::move(solved);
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
        // The other 24 coefficients are zeroed; the solved values land at floats 0, 9 and 18 of
        // the record.
        std::fill(record, record + kCoefficientsPerProbe, 0.0f);
        for (int channel = 0; channel < 3; ++channel)
            record[channel * 9] = m_Solved[size_t(probe) * 3u + size_t(channel)];
    }
    m_NewOutput = false;
    m_UpdateCounter.fetch_add(1);
}
}

/*
 * Turns stored sections into cluster, texel and probe data, writes the same layouts back, and
 * computes the light reaching each cluster. The parsers walk a section with SectionCursor, which
 * checks sizes before copying, and then check the indices the solver will follow. The Write
 * functions mirror the parsers field for field, so a change of layout has to be made on both
 * sides. For lighting, AddDirectLight adds to an array the caller has prepared, and
 * SolveClusterBounces takes such direct light and gathers the bounces over the parsed form
 * factors.
 */
#include "Kits/GIKit/KitRadiosity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
// Reads little-endian values from a section; any read past the end fails the whole parse.
class SectionCursor
{
public:
    // A null section counts as empty, whatever length it states.
    explicit SectionCursor(const BlockSection& section) : m_Data(static_cast<const uint8_t*>(section.data)), m_Size(section.data != nullptr ? section.length : 0) {}
    bool Empty() const { return m_Size == 0; }
    // Cannot wrap: each read checks the space before moving the offset, so m_Offset never passes
    // m_Size.
    size_t Left() const { return m_Size - m_Offset; }
    bool AtEnd() const { return m_Offset == m_Size; }
    template<typename T>
    bool Read(T& value)
    {
        if (Left() < sizeof(T))
            return false;
        // Copying works at any alignment. The bytes are taken as they stand, so the host has to be
        // little-endian like the format.
        std::memcpy(&value, m_Data + m_Offset, sizeof(T));
        m_Offset += sizeof(T);
        return true;
    }
    // A count of elements of the given size that must still fit in the section.
    bool ReadCount(uint32_t& count, size_t elementBytes) { return Read(count) && uint64_t(count) * elementBytes <= Left(); }
    template<typename T>
    bool ReadArray(std::vector<T>& values, size_t count)
    {
        // The product is taken in 64 bits so that it cannot wrap where size_t is 32 bits. Checking
        // before the resize keeps a corrupt count from causing a huge allocation.
        if (uint64_t(count) * sizeof(T) > Left())
            return false;
        values.resize(count);
        // With no elements either pointer may be null, which memcpy does not allow even for zero
        // bytes.
        if (count != 0)
            std::memcpy(values.data(), m_Data + m_Offset, count * sizeof(T));
        m_Offset += count * sizeof(T);
        return true;
    }

private:
    // Borrowed from the block, which must outlive the cursor.
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// These structs are copied to and from sections as raw bytes, so they must match the stored layout
// without padding: 12 floats make 48 bytes.
static_assert(sizeof(InputCluster) == 48 && sizeof(FormFactor) == 8 && sizeof(ProbeFormFactor) == 12);

// Offsets from per-entry counts; false when a count runs past the factors the section holds.
bool BuildOffsets(const std::vector<uint32_t>& counts, size_t factorBytes, size_t bytesLeft, std::vector<uint32_t>& first)
{
    // Running sums with one extra entry, so that entry i owns the range from first[i] up to
    // first[i + 1]: counts 2, 0, 3 give 0, 2, 2, 5.
    first.assign(counts.size() + 1, 0);
    uint64_t total = 0;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        total += counts[i];
        // Checked at each step, before the total is narrowed to 32 bits. A factorBytes of 0 turns
        // the check off, for counts that were already checked while reading.
        if (total * factorBytes > bytesLeft)
            return false;
        first[i + 1] = uint32_t(total);
    }
    return true;
}

bool ClustersInRange(const std::vector<int32_t>& texelClusters, uint32_t clusterCount)
{
    // Compared in 64 bits, as a count above the int32 range would turn negative if narrowed. -1 is
    // allowed and means no cluster.
    return std::all_of(texelClusters.begin(), texelClusters.end(), [&](int32_t c) { return c >= -1 && c < int64_t(clusterCount); });
}

void Append(ByteBuffer& out, const void* data, size_t bytes)
{
    AppendBytes(out, data, bytes);
}
}

bool ParseInputClusters(const InputWorkspace& workspace, std::vector<InputCluster>& clusters)
{
    clusters.clear();
    SectionCursor cursor(workspace.sections[0]);
    if (cursor.Empty())
        return true;
    uint32_t count = 0;
    if (!cursor.ReadCount(count, sizeof(InputCluster)))
        return false;
    // Bytes left over after the last cluster make the section malformed too.
    return cursor.ReadArray(clusters, count) && cursor.AtEnd();
}

bool ParseClusterRadiosity(const RadSystemCore& core, ClusterRadiosity& radiosity)
{
    radiosity = ClusterRadiosity();
    SectionCursor cursor(core.sections[0]);
    uint32_t count = 0;
    if (cursor.Empty() || !cursor.Read(count) || count == 0)
        return cursor.Empty() || count == 0;
    uint32_t texels = 0;
    std::vector<uint32_t> counts;
    // The reads follow the stored order and stop at the first failure. The factor counts come
    // before the factors, so BuildOffsets can compare their total with the bytes left, and its
    // last entry then says how many factors to read.
    if (!cursor.Read(texels) || uint64_t(texels) != uint64_t(core.outputWidth) * uint64_t(core.outputHeight) ||
        !cursor.ReadArray(radiosity.texelClusters, texels) || !ClustersInRange(radiosity.texelClusters, count) ||
        !cursor.ReadArray(radiosity.skyVisibility, count) || !cursor.ReadArray(counts, count) ||
        !BuildOffsets(counts, sizeof(FormFactor), cursor.Left(), radiosity.firstFactor) ||
        !cursor.ReadArray(radiosity.factors, radiosity.firstFactor.back()) || !cursor.AtEnd())
    {
        radiosity = ClusterRadiosity();
        return false;
    }
    // SolveClusterBounces indexes its arrays by source without a check, so a source outside the
    // clusters must be refused here.
    if (!std::all_of(radiosity.factors.begin(), radiosity.factors.end(), [&](const FormFactor& f) { return f.source < count; }))
    {
        radiosity = ClusterRadiosity();
        return false;
    }
    radiosity.clusterCount = count;
    return true;
}

bool ParseTexelClusters(const ClusterAlbedoWorkspaceMaterialData& materialData, std::vector<int32_t>& texelClusters)
{
    texelClusters.clear();
    SectionCursor cursor(materialData.sections[0]);
    if (cursor.Empty())
        return true;
    // This section stores no count; its length gives it, so 40 bytes are 10 texels.
    if (cursor.Left() % sizeof(int32_t) != 0 || !cursor.ReadArray(texelClusters, cursor.Left() / sizeof(int32_t)) ||
        !ClustersInRange(texelClusters, materialData.clusterCount))
    {
        texelClusters.clear();
        return false;
    }
    return true;
}

bool ParseProbeRadiosity(const RadProbeSetCore& core, ProbeRadiosity& radiosity)
{
    radiosity = ProbeRadiosity();
    SectionCursor cursor(core.sections[0]);
    uint32_t systems = 0;
    // Zero systems end the parse only when nothing follows. With more data the probes are still
    // read, and each may have sky visibility but no factors.
    if (cursor.Empty() || !cursor.Read(systems) || (systems == 0 && cursor.AtEnd()))
        return cursor.Empty() || (systems == 0 && cursor.AtEnd());
    bool ok = uint64_t(systems) * sizeof(Geo::GeoGuid) <= cursor.Left() && cursor.ReadArray(radiosity.systems, systems);
    std::vector<uint32_t> counts(core.probeCount);
    radiosity.skyVisibility.resize(core.probeCount);
    std::vector<ProbeFormFactor> factors;
    for (uint32_t probe = 0; ok && probe < core.probeCount; ++probe)
    {
        std::vector<ProbeFormFactor> own;
        ok = cursor.Read(radiosity.skyVisibility[probe]) && cursor.ReadCount(counts[probe], sizeof(ProbeFormFactor)) &&
             cursor.ReadArray(own, counts[probe]);
        // In the section each probe's factors sit behind its own visibility and count. They are
        // joined into one list here, which the offsets in firstFactor index.
        factors.insert(factors.end(), own.begin(), own.end());
    }
    // ReadCount has already held each count against the section, so BuildOffsets gets 0 bytes per
    // factor and only sums.
    ok = ok && cursor.AtEnd() && BuildOffsets(counts, 0, 0, radiosity.firstFactor) &&
         std::all_of(factors.begin(), factors.end(), [&](const ProbeFormFactor& f) { return f.system < systems; });
    if (!ok)
    {
        radiosity = ProbeRadiosity();
        return false;
    }
    radiosity.factors = std::move(factors);
    return true;
}

ByteBuffer WriteInputClusters(const std::vector<InputCluster>& clusters)
{
    ByteBuffer out;
    AppendU32(out, uint32_t(clusters.size()));
    Append(out, clusters.data(), clusters.size() * sizeof(InputCluster));
    return out;
}

ByteBuffer WriteClusterRadiosity(const ClusterRadiosity& radiosity)
{
    ByteBuffer out;
    AppendU32(out, radiosity.clusterCount);
    AppendU32(out, uint32_t(radiosity.texelClusters.size()));
    Append(out, radiosity.texelClusters.data(), radiosity.texelClusters.size() * sizeof(int32_t));
    Append(out, radiosity.skyVisibility.data(), radiosity.skyVisibility.size() * sizeof(float));
    // Turns offsets back into counts: 0, 2, 2, 5 are written as 2, 0, 3. firstFactor must
    // therefore have clusterCount + 1 entries whenever there are clusters.
    for (uint32_t c = 0; c < radiosity.clusterCount; ++c)
        AppendU32(out, radiosity.firstFactor[c + 1] - radiosity.firstFactor[c]);
    Append(out, radiosity.factors.data(), radiosity.factors.size() * sizeof(FormFactor));
    return out;
}

ByteBuffer WriteTexelClusters(const std::vector<int32_t>& texelClusters)
{
    ByteBuffer out;
    Append(out, texelClusters.data(), texelClusters.size() * sizeof(int32_t));
    return out;
}

ByteBuffer WriteProbeRadiosity(const ProbeRadiosity& radiosity)
{
    ByteBuffer out;
    AppendU32(out, uint32_t(radiosity.systems.size()));
    Append(out, radiosity.systems.data(), radiosity.systems.size() * sizeof(Geo::GeoGuid));
    // The number of probes is not written. ParseProbeRadiosity takes it from the core's
    // probeCount, so the two must agree.
    for (size_t probe = 0; probe < radiosity.skyVisibility.size(); ++probe)
    {
        Append(out, &radiosity.skyVisibility[probe], sizeof(float));
        const uint32_t first = radiosity.firstFactor[probe];
        const uint32_t count = radiosity.firstFactor[probe + 1] - first;
        AppendU32(out, count);
        Append(out, radiosity.factors.data() + first, count * sizeof(ProbeFormFactor));
    }
    return out;
}

float SampleFalloff(const float* table, float t)
{
    // Written as a negated comparison so that a NaN distance gives 0 as well.
    if (table == nullptr || !(t < 1.0f))
        return 0.0f;
    t = std::max(t, 0.0f);
    // The distance samples fall from 1 to 0 along the table; interpolate between the two around t.
    for (int i = kLightFalloffTableSize - 1; i > 0; --i)
    {
        const float near = kLightFalloffDistances[i];
        const float far = kLightFalloffDistances[i - 1];
        // Walking from the near end, the first far sample at or beyond t closes the interval. For
        // t = 0.3 that is i = 7, between 0.2857 and 0.3273: w is about 0.343, and the default
        // table gives about 0.136.
        if (t <= far)
        {
            const float span = far - near;
            // The weight is 0 when two samples share a distance, as the first two entries do, to
            // avoid dividing by zero.
            const float w = span > 0.0f ? (t - near) / span : 0.0f;
            return table[i] + (table[i - 1] - table[i]) * w;
        }
    }
    return table[0];
}

void AddDirectLight(const InputCluster* clusters, size_t clusterCount, const InputLight* lights, size_t lightCount, float* incident)
{
    for (size_t c = 0; c < clusterCount; ++c)
    {
        const InputCluster& cluster = clusters[c];
        for (size_t l = 0; l < lightCount; ++l)
        {
            const InputLight& light = lights[l];
            float amount = 0.0f;
            if (light.kind == kDirectionalLight)
            {
                // The direction points the way the light travels, so a surface facing the light
                // has a negative dot product. Both vectors need unit length for this to be a
                // cosine.
                amount = -(cluster.normal[0] * light.direction[0] + cluster.normal[1] * light.direction[1] + cluster.normal[2] * light.direction[2]);
            }
            else
            {
                const float d[3] = {light.position[0] - cluster.position[0], light.position[1] - cluster.position[1], light.position[2] - cluster.position[2]};
                const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // At distance 0 there is no direction to divide out, and without a positive range
                // there is no normalised distance.
                if (distance <= 0.0f || !(light.range > 0.0f))
                    continue;
                // The cosine between the normal and the direction to the light; d is not
                // normalised, hence the division.
                amount = (cluster.normal[0] * d[0] + cluster.normal[1] * d[1] + cluster.normal[2] * d[2]) / distance;
                amount *= SampleFalloff(light.falloffTable != nullptr ? light.falloffTable : kDefaultLightFalloffTable, distance / light.range);
                if (light.kind == kSpotlight && amount > 0.0f)
                {
                    // Full inside the inner cone, nothing outside the outer one, linear between.
                    const float along = -(d[0] * light.direction[0] + d[1] * light.direction[1] + d[2] * light.direction[2]) / distance;
                    // Rounding can push the cosine slightly past 1, where acos would return NaN.
                    const float angle = std::acos(std::clamp(along, -1.0f, 1.0f));
                    // Both angles are full cone angles in radians, so half of each is compared.
                    // With a spotAngle of 1.0 and a coneAngle of 0.6, an angle of 0.4 lies midway
                    // between 0.3 and 0.5 and gets half the light.
                    const float outer = light.spotAngle * 0.5f;
                    const float inner = std::min(light.coneAngle * 0.5f, outer);
                    amount *= angle <= inner ? 1.0f : outer > inner ? std::clamp((outer - angle) / (outer - inner), 0.0f, 1.0f) : 0.0f;
                }
            }
            // Drops surfaces facing away, which would otherwise subtract light.
            if (amount <= 0.0f)
                continue;
            for (int k = 0; k < 3; ++k)
                incident[c * 3 + size_t(k)] += light.color[k] * amount;
        }
    }
}

void SolveClusterBounces(const ClusterRadiosity& radiosity, const float* direct, const float* albedo, const float* emission, float bounceScale,
                         int bounces, float* incident, float* scratch)
{
    const uint32_t count = radiosity.clusterCount;
    float* leaving = scratch;
    // The first gather sees only emitted light. Reflected light joins from the second pass on.
    std::memcpy(leaving, emission, size_t(count) * 3u * sizeof(float));
    for (int pass = 0; pass <= bounces; ++pass)
    {
        for (uint32_t c = 0; c < count; ++c)
        {
            // Each pass starts again from the direct light, so passes do not pile up in incident.
            // For the same reason incident must not share memory with direct.
            float sum[3] = {direct[c * 3], direct[c * 3 + 1], direct[c * 3 + 2]};
            for (uint32_t f = radiosity.firstFactor[c]; f < radiosity.firstFactor[c + 1]; ++f)
            {
                const FormFactor& ff = radiosity.factors[f];
                const float* source = leaving + size_t(ff.source) * 3u;
                sum[0] += ff.factor * source[0];
                sum[1] += ff.factor * source[1];
                sum[2] += ff.factor * source[2];
            }
            std::memcpy(incident + size_t(c) * 3u, sum, sizeof(sum));
        }
        // Leaves after the last gather, so 3 bounces mean 4 gathers and 3 updates of leaving.
        if (pass == bounces)
            break;
        // Updated only once every cluster has gathered, so the result does not depend on cluster
        // order. Take two clusters with direct light 1, albedo 0.5, no emission, a scale of 1 and
        // a factor of 0.2 to each other: incident goes 1, 1.1, 1.11.
        for (size_t i = 0; i < size_t(count) * 3u; ++i)
            leaving[i] = emission[i] + bounceScale * albedo[i] * incident[i];
    }
}
}

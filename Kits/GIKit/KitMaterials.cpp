/*
 * Sizes, constructs and fills the blocks that carry a system's albedo and emission. A caller gets
 * a size from a Calc function, allocates, and hands the block to the matching Create function;
 * nothing here allocates or frees that block. The two texture fills share MeanOfTexels and differ
 * in how a texel is decoded and which texels count towards a cluster. Emission has a second path:
 * the material calls store one colour in the workspace, and the next emissive fill copies it into
 * the buffer.
 */
#include "Kits/GIKit/KitMaterials.h"

#include <cstring>
#include <new>
#include <vector>

#include "Kits/GIKit/KitRadiosity.h"

namespace Enlighten
{
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    // The size does not grow with the clusters, as the workspace keeps their count and no array.
    return materialData != nullptr ? sizeof(DynamicMaterialWorkspace) : 0;
}

namespace
{
uint32_t ClusterCountOf(const InputWorkspace& inputWorkspace)
{
    // The whole section is parsed to get the count. A malformed one counts as 0 clusters, so its
    // buffer has a header and a mean but no cluster values.
    std::vector<InputCluster> clusters;
    return ParseInputClusters(inputWorkspace, clusters) ? uint32_t(clusters.size()) : 0;
}

template<typename Buffer>
size_t BufferBytes(const InputWorkspace* inputWorkspace)
{
    // Header plus 16 bytes per cluster: 10 clusters add 160 bytes. PlaceBuffer counts the clusters
    // again, so the input workspace must not change between the two calls, or its clear could run
    // past the block.
    return inputWorkspace != nullptr ? sizeof(Buffer) + size_t(ClusterCountOf(*inputWorkspace)) * kClusterColourFloats * sizeof(float) : 0;
}

template<typename Buffer>
Buffer* PlaceBuffer(const InputWorkspace* inputWorkspace, void* block)
{
    if (inputWorkspace == nullptr || block == nullptr)
        return nullptr;
    // Placement new takes no memory of its own, so the block must be aligned for Buffer and
    // outlive it. Only the GUID is given; the other fields take their defaults, such as a white
    // mean for albedo and a black one for emission.
    Buffer* buffer = new (block) Buffer{inputWorkspace->guid};
    buffer->clusterCount = ClusterCountOf(*inputWorkspace);
    buffer->clusters = reinterpret_cast<float*>(static_cast<uint8_t*>(block) + sizeof(Buffer));
    // This also zeroes the fourth float, the texel count, so each cluster reads as uncovered until
    // a fill.
    std::memset(buffer->clusters, 0, size_t(buffer->clusterCount) * kClusterColourFloats * sizeof(float));
    return buffer;
}
}

size_t CalcAlbedoBufferSize(const InputWorkspace* inputWorkspace)
{
    return BufferBytes<AlbedoBuffer>(inputWorkspace);
}

size_t CalcEmissiveBufferSize(const InputWorkspace* inputWorkspace)
{
    return BufferBytes<EmissiveBuffer>(inputWorkspace);
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* block)
{
    if (materialData == nullptr || block == nullptr)
        return nullptr;
    return new (block) DynamicMaterialWorkspace{materialData->clusterCount};
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* block)
{
    return PlaceBuffer<AlbedoBuffer>(inputWorkspace, block);
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* block)
{
    return PlaceBuffer<EmissiveBuffer>(inputWorkspace, block);
}

namespace
{
bool UsableTexture(const TextureParams& texture, int32_t texelBytes)
{
    // Rows may be padded, so rowBytes can exceed what the texels need: 100 texels of 4 bytes need
    // at least 400. Requiring positive sizes also keeps MeanOfTexels from dividing by zero.
    return texture.pixels != nullptr && texture.width > 0 && texture.height > 0 && texture.rowBytes >= texture.width * texelBytes;
}

float HalfToFloat(uint16_t h);

// The mean colour of the texture's texels, each read by the decoder into three floats, and per
// cluster the mean of its texels when the material data maps this texture's size; counted are the
// texels covers() says something was drawn into.
template<typename Buffer, typename Decode, typename Covers>
void MeanOfTexels(const TextureParams& texture, int32_t texelBytes, const ClusterAlbedoWorkspaceMaterialData& materialData, Buffer& buffer,
                  Decode decode, Covers covers)
{
    std::vector<int32_t> texelClusters;
    // The map is used only when it matches the texture texel for texel. Otherwise the overall mean
    // is still made, but every cluster ends with zero colour and a zero count.
    const bool mapped = ParseTexelClusters(materialData, texelClusters) && !texelClusters.empty() &&
                        texelClusters.size() == size_t(texture.width) * size_t(texture.height);
    std::vector<double> clusterSums(size_t(buffer.clusterCount) * kClusterColourFloats, 0.0);
    double sum[3] = {};
    for (int32_t y = 0; y < texture.height; ++y)
    {
        const uint8_t* row = static_cast<const uint8_t*>(texture.pixels) + size_t(y) * size_t(texture.rowBytes);
        for (int32_t x = 0; x < texture.width; ++x)
        {
            const uint8_t* texel = row + size_t(x) * size_t(texelBytes);
            const int32_t cluster = mapped ? texelClusters[size_t(y) * size_t(texture.width) + size_t(x)] : -1;
            // Null leaves the texel out of the cluster sums alone, because it has no cluster in
            // this buffer or is not covered. The overall sum below takes it either way.
            double* clusterSum = cluster >= 0 && uint32_t(cluster) < buffer.clusterCount && covers(texel) ? &clusterSums[size_t(cluster) * kClusterColourFloats] : nullptr;
            for (int c = 0; c < 3; ++c)
            {
                const double value = decode(texel, c);
                sum[c] += value;
                if (clusterSum != nullptr)
                    clusterSum[c] += value;
            }
            if (clusterSum != nullptr)
                clusterSum[3] += 1.0;
        }
    }
    const double texels = double(texture.width) * double(texture.height);
    for (int c = 0; c < 3; ++c)
        buffer.mean[c] = float(sum[c] / texels);
    for (uint32_t cluster = 0; cluster < buffer.clusterCount; ++cluster)
    {
        const double* clusterSum = &clusterSums[size_t(cluster) * kClusterColourFloats];
        float* out = buffer.clusters + size_t(cluster) * kClusterColourFloats;
        // Two counted texels with red 0.2 and 0.6 give red 0.4 and a count of 2. A cluster without
        // counted texels gets zeros instead of 0/0.
        for (int c = 0; c < 3; ++c)
            out[c] = clusterSum[3] > 0.0 ? float(clusterSum[c] / clusterSum[3]) : 0.0f;
        out[3] = float(clusterSum[3]);
    }
}

// Moves the exponent bias from 15 to 127, hence the 112, and widens the mantissa from 10 to 23
// bits, hence the shift by 13. 0x3C00 has exponent 15, which becomes 127 and gives 1.0. Exponent
// 31 stays infinity or NaN.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1Fu;
    const uint32_t mantissa = h & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // A subnormal half has no implicit leading one and counts in steps of 2^-24, so 0x0001
            // gives 2^-24. Going through float arithmetic normalises it; the sign is added
            // afterwards.
            float value = float(mantissa) / 1024.0f / 16384.0f;
            std::memcpy(&bits, &value, 4);
            bits |= sign;
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}
}

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const TextureParams& texture, int32_t, AlbedoBuffer* buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr || !UsableTexture(texture, 4))
        return false;
    // The meta pass clears to transparent: alpha says which texels a renderer drew.
    MeanOfTexels(
        texture, 4, *materialData, *buffer, [](const uint8_t* texel, int c) { return texel[c] / 255.0; }, [](const uint8_t* texel) { return texel[3] != 0; });
    ++buffer->fills;
    return true;
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureParams& texture, int32_t, EmissiveBuffer* buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr || !UsableTexture(texture, 8))
        return false;
    // A texel is four 2-byte halves, so channel c starts at byte 2c. Unlike albedo, every mapped
    // texel counts, whatever its alpha.
    MeanOfTexels(texture, 8, *materialData, *buffer, [](const uint8_t* texel, int c) {
        uint16_t half;
        std::memcpy(&half, texel + size_t(c) * 2, 2);
        return double(HalfToFloat(half));
    }, [](const uint8_t*) { return true; });
    // The material colour is copied, not referenced, so a colour set after this call waits for the
    // next fill. The mean and cluster values above still come from the texels.
    buffer->dynamicColour = workspace->dynamicEmission;
    std::memcpy(buffer->colour, workspace->emissionColour, sizeof(buffer->colour));
    ++buffer->fills;
    return true;
}

bool UpdateAlbedoBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, AlbedoBuffer* buffer)
{
    return workspace != nullptr && materialData != nullptr && buffer != nullptr;
}

bool UpdateEmissiveBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, EmissiveBuffer* buffer)
{
    return workspace != nullptr && materialData != nullptr && buffer != nullptr;
}

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    // The material calls below only require this block to be there; they neither read nor write
    // it.
    return materialData != nullptr ? 64 : 0;
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, uint64_t,
                                         const Geo::GeoGuid&, const Geo::GeoGuid&, void* lookupWorkspace)
{
    if (workspace == nullptr || materialData == nullptr || lookupWorkspace == nullptr)
        return false;
    // The flag holds for the whole workspace, whichever instance or material was named. Until a
    // colour is set, an emissive fill passes on the initial zeros.
    workspace->dynamicEmission = true;
    return true;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, uint64_t,
                               const Geo::GeoGuid&, const Geo::GeoGuid&, const float* linearColour, void* lookupWorkspace)
{
    // Refused until InitialiseMaterialEmissiveAsDynamic has run on this workspace.
    if (workspace == nullptr || materialData == nullptr || lookupWorkspace == nullptr || linearColour == nullptr || !workspace->dynamicEmission)
        return false;
    // Reads four floats from the caller. A later call overwrites the colour, even when it names
    // another instance.
    std::memcpy(workspace->emissionColour, linearColour, sizeof(workspace->emissionColour));
    return true;
}
}

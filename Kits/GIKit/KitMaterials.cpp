#include "Kits/GIKit/KitMaterials.h"

#include <cstring>
#include <new>

namespace Enlighten
{
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    return materialData != nullptr ? sizeof(DynamicMaterialWorkspace) : 0;
}

size_t CalcAlbedoBufferSize(const InputWorkspace* inputWorkspace)
{
    return inputWorkspace != nullptr ? sizeof(AlbedoBuffer) : 0;
}

size_t CalcEmissiveBufferSize(const InputWorkspace* inputWorkspace)
{
    return inputWorkspace != nullptr ? sizeof(EmissiveBuffer) : 0;
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* block)
{
    if (materialData == nullptr || block == nullptr)
        return nullptr;
    return new (block) DynamicMaterialWorkspace{materialData->clusterCount};
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* block)
{
    if (inputWorkspace == nullptr || block == nullptr)
        return nullptr;
    return new (block) AlbedoBuffer{inputWorkspace->guid};
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* block)
{
    if (inputWorkspace == nullptr || block == nullptr)
        return nullptr;
    return new (block) EmissiveBuffer{inputWorkspace->guid};
}

namespace
{
bool UsableTexture(const TextureParams& texture, int32_t texelBytes)
{
    return texture.pixels != nullptr && texture.width > 0 && texture.height > 0 && texture.rowBytes >= texture.width * texelBytes;
}

float HalfToFloat(uint16_t h);

// The mean colour of the texture's texels, each read by the decoder into three floats.
template<typename Decode>
void MeanOfTexels(const TextureParams& texture, int32_t texelBytes, float* mean, Decode decode)
{
    double sum[3] = {};
    for (int32_t y = 0; y < texture.height; ++y)
    {
        const uint8_t* row = static_cast<const uint8_t*>(texture.pixels) + size_t(y) * size_t(texture.rowBytes);
        for (int32_t x = 0; x < texture.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += decode(row + size_t(x) * size_t(texelBytes), c);
    }
    const double texels = double(texture.width) * double(texture.height);
    for (int c = 0; c < 3; ++c)
        mean[c] = float(sum[c] / texels);
}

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
    MeanOfTexels(texture, 4, buffer->mean, [](const uint8_t* texel, int c) { return texel[c] / 255.0; });
    ++buffer->fills;
    return true;
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureParams& texture, int32_t, EmissiveBuffer* buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr || !UsableTexture(texture, 8))
        return false;
    MeanOfTexels(texture, 8, buffer->mean, [](const uint8_t* texel, int c) {
        uint16_t half;
        std::memcpy(&half, texel + size_t(c) * 2, 2);
        return double(HalfToFloat(half));
    });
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
    return materialData != nullptr ? 64 : 0;
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, uint64_t,
                                         const Geo::GeoGuid&, const Geo::GeoGuid&, void* lookupWorkspace)
{
    if (workspace == nullptr || materialData == nullptr || lookupWorkspace == nullptr)
        return false;
    workspace->dynamicEmission = true;
    return true;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, uint64_t,
                               const Geo::GeoGuid&, const Geo::GeoGuid&, const float* linearColour, void* lookupWorkspace)
{
    if (workspace == nullptr || materialData == nullptr || lookupWorkspace == nullptr || linearColour == nullptr || !workspace->dynamicEmission)
        return false;
    std::memcpy(workspace->emissionColour, linearColour, sizeof(workspace->emissionColour));
    return true;
}
}

#pragma once
// The per-system objects the engine builds from loaded blocks to feed albedo and emission: the
// dynamic material workspace and the albedo and emissive buffers. Each is constructed in a block
// the caller allocates with the size the matching Calc function reports.
#include <cstddef>
#include <cstdint>

#include "Kits/GIKit/KitBlocks.h"

namespace Enlighten
{
struct DynamicMaterialWorkspace
{
    uint32_t clusterCount;
    // The dynamic emission colour of the last instance set, applied when the emissive buffer is
    // next initialised.
    bool dynamicEmission = false;
    float emissionColour[4] = {};
};

// Each buffer keeps the mean of the texels it was last filled from (linear RGB) and, per cluster
// of the system's input workspace, the mean of the texels the material data maps to that cluster:
// four floats, rgb and the texel count. Albedo counts only texels a renderer drew (alpha above 0):
// a cluster no renderer covers keeps the stored albedo and emission of its data.
// The cluster values follow the header in the caller's block.
constexpr size_t kClusterColourFloats = 4;

struct AlbedoBuffer
{
    Geo::GeoGuid system;
    float mean[3] = {1.0f, 1.0f, 1.0f};
    uint32_t fills = 0;
    uint32_t clusterCount = 0;
    float* clusters = nullptr;
};

struct EmissiveBuffer
{
    Geo::GeoGuid system;
    float mean[3] = {0.0f, 0.0f, 0.0f};
    uint32_t fills = 0;
    // A colour set for a material instance replaces what the texels say, on every cluster.
    bool dynamicColour = false;
    float colour[4] = {};
    uint32_t clusterCount = 0;
    float* clusters = nullptr;
};

// A texel image the buffers are filled from: 8-bit RGBA for albedo, four half floats for emission.
struct TextureParams
{
    const void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
};

// What the albedo set-parameter command gives a system.
struct SystemAlbedoData
{
    const void* reserved0 = nullptr;
    const void* reserved1 = nullptr;
    const AlbedoBuffer* albedo = nullptr;
    const EmissiveBuffer* emissive = nullptr;
    const void* reserved2 = nullptr;
    bool valid = false;
};

// 0 for null input.
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
size_t CalcAlbedoBufferSize(const InputWorkspace* inputWorkspace);
size_t CalcEmissiveBufferSize(const InputWorkspace* inputWorkspace);

// Null for null input or block.
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* block);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* block);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* block);

// False for missing arguments or a texture smaller than its row bytes say.
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const TextureParams& texture, int32_t flags, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureParams& texture, int32_t flags, EmissiveBuffer* buffer);
bool UpdateAlbedoBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, AlbedoBuffer* buffer);
bool UpdateEmissiveBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, EmissiveBuffer* buffer);
// The lookup workspace the per-instance material calls need.
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
// The instance's emission becomes a colour of its own (the GUIDs select the material and its
// sub-part; all ones: any). The colour reaches the emissive buffer at its next initialisation.
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         uint64_t instanceHash, const Geo::GeoGuid& materialGuid, const Geo::GeoGuid& partGuid, void* lookupWorkspace);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, uint64_t instanceHash,
                               const Geo::GeoGuid& materialGuid, const Geo::GeoGuid& partGuid, const float* linearColour, void* lookupWorkspace);
}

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
};

struct AlbedoBuffer
{
    Geo::GeoGuid system;
};

struct EmissiveBuffer
{
    Geo::GeoGuid system;
};

// 0 for null input.
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
size_t CalcAlbedoBufferSize(const InputWorkspace* inputWorkspace);
size_t CalcEmissiveBufferSize(const InputWorkspace* inputWorkspace);

// Null for null input or block.
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* block);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* block);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* block);
}

#include "Kits/GIKit/KitMaterials.h"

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
}

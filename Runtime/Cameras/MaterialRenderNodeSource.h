#pragma once
// The materials module as render nodes see it: materials by instance ID, their snapshots with a
// reference added, and the missing-material placeholder for empty slots.
#include "Runtime/Cameras/RenderNodeMaterials.h"

class MaterialRenderNodeSource final : public RenderNodeMaterialSource
{
public:
    bool DescribeMaterial(const SharedMaterialData* data, RenderNodeMaterialInfo& info) const override;
    SharedMaterialData* AcquireMaterial(int32_t materialID, int32_t& customRenderQueue) override;
    SharedMaterialData* AcquireMaterialThreaded(int32_t materialID, int32_t& customRenderQueue, bool& missing) override;
    SharedMaterialData* AcquireFallbackMaterial() override;
    bool IsMaterialReady(int32_t materialID) const override;
    void ReleaseMaterial(SharedMaterialData* data) override;
};

// Puts the one process-wide source in place, or takes it out when it is the one there.
void InstallMaterialRenderNodeSource();
void RemoveMaterialRenderNodeSource();

#pragma once
// Stands in for the materials module: materials by instance ID with a custom render queue and a
// "built and current" switch, a fallback material, and reference counts per record. Installs
// itself while it lives.
#include <cstdint>
#include <map>

#include "Runtime/Cameras/RenderNodeMaterials.h"

class FakeRenderNodeMaterials final : public RenderNodeMaterialSource
{
public:
    struct Record
    {
        int32_t customRenderQueue = -1;
        bool current = true;
        int references = 0;
        // What the render paths read.
        const Object* shader = nullptr;
        uint32_t sortIndex = 0;
        bool instancing = false;
        int32_t shaderRenderQueue = 2000;
    };

    FakeRenderNodeMaterials();
    ~FakeRenderNodeMaterials() override;

    SharedMaterialData* AcquireMaterial(int32_t materialID, int32_t& customRenderQueue) override;
    SharedMaterialData* AcquireMaterialThreaded(int32_t materialID, int32_t& customRenderQueue, bool& missing) override;
    SharedMaterialData* AcquireFallbackMaterial() override;
    bool IsMaterialReady(int32_t materialID) const override;
    void ReleaseMaterial(SharedMaterialData* data) override;
    bool DescribeMaterial(const SharedMaterialData* data, RenderNodeMaterialInfo& info) const override;

    // The record a node entry points at.
    static const Record* RecordOf(const SharedMaterialData* data) { return reinterpret_cast<const Record*>(data); }
    int TotalReferences() const;

    std::map<int32_t, Record> materials;
    Record fallback;
    int rebuilds = 0;
};

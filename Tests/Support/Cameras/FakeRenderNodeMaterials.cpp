/*
 * Hands out pointers to its own records under the opaque SharedMaterialData type and counts how
 * often each is held. Acquiring adds a reference and releasing takes one away, so TotalReferences
 * lets a test see whether the two balance. The plain acquire brings a stale record up to date
 * first, while the threaded one leaves it stale and returns null. The pointers rely on std::map
 * keeping its records in place when others are inserted.
 */
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"

namespace
{
SharedMaterialData* AsShared(FakeRenderNodeMaterials::Record& record)
{
    ++record.references;
    return reinterpret_cast<SharedMaterialData*>(&record);
}
}

FakeRenderNodeMaterials::FakeRenderNodeMaterials()
{
    SetRenderNodeMaterialSource(this);
}

FakeRenderNodeMaterials::~FakeRenderNodeMaterials()
{
    SetRenderNodeMaterialSource(nullptr);
}

SharedMaterialData* FakeRenderNodeMaterials::AcquireMaterial(int32_t materialID, int32_t& customRenderQueue)
{
    auto it = materials.find(materialID);
    if (it == materials.end())
        return nullptr;
    // A stale record costs one rebuild and is current afterwards, so a second acquire leaves the
    // counter alone.
    if (!it->second.current)
    {
        ++rebuilds;
        it->second.current = true;
    }
    customRenderQueue = it->second.customRenderQueue;
    return AsShared(it->second);
}

SharedMaterialData* FakeRenderNodeMaterials::AcquireMaterialThreaded(int32_t materialID, int32_t& customRenderQueue, bool& missing)
{
    auto it = materials.find(materialID);
    missing = it == materials.end();
    if (missing)
        return nullptr;
    customRenderQueue = it->second.customRenderQueue;
    // Null with missing false means the material exists but is stale; customRenderQueue has been
    // written even then.
    return it->second.current ? AsShared(it->second) : nullptr;
}

SharedMaterialData* FakeRenderNodeMaterials::AcquireFallbackMaterial()
{
    return AsShared(fallback);
}

bool FakeRenderNodeMaterials::IsMaterialReady(int32_t materialID) const
{
    auto it = materials.find(materialID);
    return it != materials.end() && it->second.current;
}

void FakeRenderNodeMaterials::ReleaseMaterial(SharedMaterialData* data)
{
    // The cast undoes the one in AsShared, so data must be a pointer that an acquire returned.
    --reinterpret_cast<Record*>(data)->references;
}

int FakeRenderNodeMaterials::TotalReferences() const
{
    int total = fallback.references;
    for (const auto& entry : materials)
        total += entry.second.references;
    return total;
}

bool FakeRenderNodeMaterials::DescribeMaterial(const SharedMaterialData* data, RenderNodeMaterialInfo& info) const
{
    if (data == nullptr)
        return false;
    const Record* record = RecordOf(data);
    info.shader = record->shader;
    info.sortIndex = record->sortIndex;
    info.instancing = record->instancing;
    info.shaderRenderQueue = record->shaderRenderQueue;
    return true;
}

// A renderer's private material copies.
#include <algorithm>

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"

Material* Renderer::GetInstantiatedMaterial(int32_t index, bool allowInEditMode)
{
    if (index < 0)
        return nullptr;
    Material* source = nullptr;
    if (index < GetMaterialCount())
    {
        const int32_t id = GetMaterialID(index);
        source = id != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(id)) : nullptr;
    }
    // The material module answers the same material when it already is this renderer's copy, and
    // copies the default material for an empty slot.
    Material* copy = InstantiateMaterialForRenderer(source, this, allowInEditMode);
    if (copy == nullptr)
        return nullptr;
    SetMaterialCount(std::max(GetMaterialCount(), index + 1));
    SetMaterialID(copy->GetInstanceID(), index);
    return copy;
}

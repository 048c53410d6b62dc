// The sorting layer of a renderer through the tag manager's sorting layers.
#include "Runtime/Cameras/Renderer.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/TagManager.h"

namespace
{
constexpr const char* kInvalidSortingLayerMessage =
    "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).";
}

// Takes the layer's unique ID but stores the layer's value, narrowed to 16 bits; GetSortingLayerID
// maps it back. A rejected ID leaves both layer and sorting key unchanged.
void Renderer::SetSortingLayerID(int32_t uniqueID)
{
    const TagManager* tags = GetTagManager();
    if (tags == nullptr || !tags->IsValidSortingLayerID(static_cast<uint32_t>(uniqueID)))
    {
        ErrorStringObject(kInvalidSortingLayerMessage, GetInstanceID());
        return;
    }
    m_SortingLayer = static_cast<int16_t>(tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(uniqueID)));
    // The key is refreshed after the member is stored, as SetSortingOrder does too.
    UpdateSortingKey();
}

int32_t Renderer::GetSortingLayerID() const
{
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromValue(m_SortingLayer)) : 0;
}

void Renderer::SetSortingLayerName(const char* name)
{
    const TagManager* tags = GetTagManager();
    // Without a tag manager the 0 passed on is not applied: SetSortingLayerID needs the manager as
    // well and reports the error.
    SetSortingLayerID(tags != nullptr ? static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromName(name)) : 0);
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortingKey();
}

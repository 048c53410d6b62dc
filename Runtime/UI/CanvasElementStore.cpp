/*
 * Ties renderer handles to a canvas's elements: Attach appends one entry to each array, and Clear
 * undoes the links that still point here before it empties both.
 */
#include "Runtime/UI/CanvasElementStore.h"

namespace UI
{
void CanvasRenderElement::ReleaseMeshData()
{
    if (meshData != nullptr)
        meshData->Release();
    meshData = nullptr;
}

void CanvasElementStore::Attach(CanvasElementHandle& handle)
{
    handle.owner = this;
    // Sizes before the appends, so they index the new entries. Nested-canvas slots have no handle,
    // so the two can differ.
    handle.elementIndex = static_cast<int32_t>(elements.size());
    handle.handleIndex = static_cast<int32_t>(handles.size());
    elements.push_back(CanvasRenderElement());
    handles.push_back(&handle);
}

void CanvasElementStore::Clear(bool freeMemory)
{
    for (CanvasElementHandle* handle : handles)
        if (handle != nullptr && handle->owner == this)
            handle->Detach();
    for (CanvasRenderElement& element : elements)
        element.ReleaseMeshData();
    if (freeMemory)
    {
        handles.clear_dealloc();
        elements.clear_dealloc();
    }
    else
    {
        handles.clear();
        elements.clear();
    }
    vertexCount = 0;
    indexCount = 0;
    flags = 0;
}
}

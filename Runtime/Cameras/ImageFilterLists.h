#pragma once
// A camera's image effects: the script components whose "OnRenderImage" the camera runs over its image, in
// two lists (after the opaque objects, and at the end of the camera), each kept in the order the effects run.
// Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class Behaviour;
class RenderTexture;

enum ImageFilterKind : int32_t
{
    kImageFilterOpaque = 0,
    kImageFilterDefault = 1,
    kImageFilterAfterScale = 2,
};

// Runs the component's effect from source into destination (null: the back buffer).
using ImageFilterCallback = void (*)(Behaviour& component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Behaviour* component = nullptr;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    int32_t kind = kImageFilterDefault;
    // The component's position among its game object's components when it was added (-1 when not found).
    int32_t order = -1;
    // The component by instance ID: a chain reaches it only while it is alive and enabled.
    int32_t componentID = 0;
};

struct ImageFilterLists
{
    // 0: kind 0, run after the opaque objects; 1: the others, run at the end of the camera.
    dynamic_array<ImageFilter> lists[2] = {dynamic_array<ImageFilter>(kMemRenderer), dynamic_array<ImageFilter>(kMemRenderer)};
};

// Replaces any entry of the same component and callback, then inserts by kind and component order.
void AddImageFilter(ImageFilterLists& lists, const ImageFilter& filter);
// Removes every entry of the same component and callback; the others keep their order.
void RemoveImageFilter(ImageFilterLists& lists, const ImageFilter& filter);
bool HasImageFilters(const ImageFilterLists& lists);

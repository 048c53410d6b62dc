// Surface helpers shared by every device: clones that share storage, and depth-format choice.
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ScalableSurfaceRegistry.h"

// Makes a second record for the same storage under another texture id. Returns null when there is
// no source or no record could be allocated.
RenderSurfaceBase* GfxDevice::CloneRenderSurface(TextureID texture, const RenderSurfaceBase* source)
{
    if (source == nullptr)
        return nullptr;
    const bool color = source->colorSurface != 0;
    RenderSurfaceBase* clone = AllocateSurfaceRecord(color);
    if (clone == nullptr)
        return nullptr;
    // The copy brings the source's id along, so the new id must be written after it and before the
    // aliasing and registration.
    std::memcpy(static_cast<void*>(clone), source, QuerySurfaceRecordSize(color));
    clone->textureID = texture;
    AliasSurfaceStorage(clone, source->textureID);
    if (IsScalableSurface(*clone))
        RegisterScalableSurface(clone);
    return clone;
}

// Tries the row's formats in order and returns the first that can be rendered to; a class outside
// the table gives 0.
GraphicsFormat GfxDevice::ChooseDepthFormat(int depthClass)
{
    static const int kCandidates[][3] = {{0, 0, 0}, {90, 92, 94}, {92, 94, 94}, {20, 25, 30}, {35, 40, 45}};
    if (depthClass < 0 || depthClass >= static_cast<int>(sizeof(kCandidates) / sizeof(kCandidates[0])))
        return static_cast<GraphicsFormat>(0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (int candidate : kCandidates[depthClass])
    {
        if (IsGraphicsFormatUsageSupported(caps, static_cast<GraphicsFormat>(candidate), kUsageRender))
            return static_cast<GraphicsFormat>(candidate);
    }
    // With no supported candidate the last one is returned anyway: class 2 tries 92, then 94, and
    // ends with 94.
    return static_cast<GraphicsFormat>(kCandidates[depthClass][2]);
}

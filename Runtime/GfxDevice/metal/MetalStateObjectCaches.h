#pragma once
// The four render-state caches of the Metal device.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/StateObjectCache.h"

struct MetalStateObjectCaches
{
    StateObjectCache<GfxBlendState, DeviceBlendState> blend;
    StateObjectCache<GfxDepthState, DeviceDepthState> depth;
    StateObjectCache<GfxStencilState, DeviceStencilState> stencil;
    StateObjectCache<GfxRasterState, DeviceRasterState> raster;
};

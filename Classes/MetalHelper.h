#pragma once
// The Metal objects of one screen's surface record: the layer set up for the screen, three
// placeholder textures of the displayable size that stand in for the drawable until the engine
// first needs it, an optional target and multisampled texture, depth and stencil textures, and
// the engine surfaces that wrap them; and the per-frame start, present and end steps.
#include <cstdint>
#include <memory>

#include "Classes/DisplaySurface.h"

namespace host::metal
{
struct HeapDescriptorClass;
}

// Multisampling is always allowed on Metal once graphics start.
void MetalInitRendering();
bool MetalMultisampleAllowed();

// The colour format the layer and every colour texture of the surface use.
uint32_t MetalSurfaceColorFormat(const OrvanDisplaySurfaceMTL* surface);

void MetalCreateSystemBuffers(OrvanDisplaySurfaceMTL* surface);
void MetalDestroySystemBuffers(OrvanDisplaySurfaceMTL* surface);
void MetalCreateTargetBuffers(OrvanDisplaySurfaceMTL* surface);
void MetalDestroyTargetBuffers(OrvanDisplaySurfaceMTL* surface);
void MetalCreateDepthBuffer(OrvanDisplaySurfaceMTL* surface);
void MetalDestroyDepthBuffer(OrvanDisplaySurfaceMTL* surface);
void MetalCreateEngineSurfaces(OrvanDisplaySurfaceMTL* surface);
void MetalDestroyEngineSurfaces(OrvanDisplaySurfaceMTL* surface);

void MetalBeginFrame(OrvanDisplaySurfaceMTL* surface);
// The displayable texture of this frame, acquiring the drawable the first time; null when the
// layer has no drawable to give.
std::shared_ptr<host::metal::Texture> MetalAcquireDrawable(OrvanDisplaySurfaceMTL* surface);
void MetalPreparePresent(OrvanDisplaySurfaceMTL* surface);
void MetalPresentSurface(OrvanDisplaySurfaceMTL* surface);
void MetalQueueDrawablePresent(OrvanDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(OrvanDisplaySurfaceMTL* surface);

// Gives the heap-descriptor class the two setters older systems lack, as methods that do nothing.
void MetalPatchHeapDescriptor(host::metal::HeapDescriptorClass* heapDescriptorClass);

// The engine's current Metal command buffer; null between frames or without a Metal back end.
std::shared_ptr<host::metal::CommandBuffer> OrvanCurrentMTLCommandBuffer();

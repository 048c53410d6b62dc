#pragma once
// The final blit: a texture drawn into a target texture with a full-target quad, optionally
// keeping the source's aspect (the rest of the target cleared to opaque black). The platform
// layer shows an off-screen image on the drawable with it. Its Metal program is the device's own,
// compiled at the first preparation.
#include <cstdint>
#include <memory>

#include "Host/Metal/RenderPipeline.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace host::metal
{
class Buffer;
class Texture;
}
class GfxDeviceMetal;

// One per user (the display, texture copies), kept for the process's life.
struct FinalBlitState
{
    std::shared_ptr<host::metal::Function> vertexFunction;
    std::shared_ptr<host::metal::Function> fragmentFunction;
    std::shared_ptr<host::metal::Buffer> vertexBuffer;
    std::shared_ptr<host::metal::Buffer> indexBuffer;
    std::shared_ptr<host::metal::RenderPipelineState> pipeline;
    host::metal::VertexDescriptor vertexDescriptor;
    std::shared_ptr<host::metal::Texture> target;
};

// The rectangle a source of sw x sh takes in a target of tw x th: all of it, or with keepAspect
// the largest centred one of the source's aspect (empty at the origin for an empty source).
RectInt FinalBlitRect(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight, bool keepAspect);

// Makes the program, buffers and, when the target's pixel format changed, the pipeline; whether
// the vertex function exists.
bool PrepareFinalBlit(FinalBlitState& state, GfxDeviceMetal& device, const std::shared_ptr<host::metal::Texture>& target);
// Draws level 0 of slice 0 of a 2D source into the prepared target in a pass of its own.
void FinalBlit(FinalBlitState& state, GfxDeviceMetal& device, const std::shared_ptr<host::metal::Texture>& source, uint32_t sourceSlice,
               uint32_t sourceLevel, bool keepAspect);
// The id's resolve texture when it has one, else its texture.
void FinalBlitTextureID(FinalBlitState& state, GfxDeviceMetal& device, TextureID id, bool keepAspect);

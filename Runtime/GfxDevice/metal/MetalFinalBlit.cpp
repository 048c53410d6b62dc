/*
 * Draws one texture over another with a four-corner quad and a small program compiled from the
 * source below. Preparation must come first: it makes the program and buffers once, makes a
 * pipeline for the target's pixel format and remembers the target in the state. The blit then
 * draws into that remembered target in a render pass of its own, ending whatever pass the device
 * had open. Without a source or a prepared target it does nothing.
 */
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"

#include "Host/Metal/Buffer.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
// The quad in clip space with its texture coordinates: (x, y, u, v) per corner.
constexpr float kBlitVertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
// Two triangles over the four corners, sharing the diagonal from corner 0 to corner 2.
constexpr uint16_t kBlitIndices[6] = {0, 1, 2, 2, 3, 0};

constexpr const char* kBlitSource =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct BlitVertex { float4 data [[attribute(0)]]; };\n"
    "struct BlitOutput { float4 position [[position]]; float2 uv; };\n"
    "vertex BlitOutput vprog(BlitVertex in [[stage_in]])\n"
    "{\n"
    "    BlitOutput out;\n"
    "    out.position = float4(in.data.xy, 0.0, 1.0);\n"
    "    out.uv = in.data.zw;\n"
    "    return out;\n"
    "}\n"
    "fragment half4 fshader(BlitOutput in [[stage_in]], texture2d<half> source [[texture(0)]])\n"
    "{\n"
    "    constexpr sampler linearClamp(filter::linear, address::clamp_to_edge);\n"
    "    return source.sample(linearClamp, in.uv);\n"
    "}\n";
}

RectInt FinalBlitRect(int32_t sw, int32_t sh, int32_t tw, int32_t th, bool keepAspect)
{
    if (!keepAspect)
        return RectInt{0, 0, tw, th};
    if (sw <= 0 || sh <= 0)
        return RectInt{0, 0, 0, 0};
    // The products are taken in 64 bits because two large sizes multiplied can overflow 32.
    int64_t width = tw;
    int64_t height = th;
    // Cross-multiplying compares the aspects without division. A 500x1000 source in a 1000x1000
    // target is the narrower one: the width becomes 500 and x 250. A 1920x1080 source there keeps
    // the full width, its height becomes 1080 * 1000 / 1920 = 562 and y is (1000 - 562) / 2 = 219.
    if (int64_t{sw} * th < int64_t{sh} * tw)
        width = int64_t{sw} * th / sh;
    else
        height = int64_t{sh} * tw / sw;
    return RectInt{static_cast<int32_t>((tw - width) / 2), static_cast<int32_t>((th - height) / 2), static_cast<int32_t>(width),
                   static_cast<int32_t>(height)};
}

bool PrepareFinalBlit(FinalBlitState& state, GfxDeviceMetal& device, const std::shared_ptr<host::metal::Texture>& target)
{
    host::metal::Device& host = *device.GetNativeDevice();
    // The vertex function doubles as the "already made" mark. When compiling fails it stays null,
    // so the next call tries again.
    if (state.vertexFunction == nullptr)
    {
        if (std::shared_ptr<host::metal::Library> library = CompileMetalLibrary(host, kBlitSource, kMetalIdentityRemapKey))
        {
            state.vertexFunction = GetMetalFunctionByName(host, *library, "vprog");
            state.fragmentFunction = GetMetalFunctionByName(host, *library, "fshader");
        }
        state.vertexBuffer = host.NewBuffer(sizeof(kBlitVertices), 0, kBlitVertices);
        state.indexBuffer = host.NewBuffer(sizeof(kBlitIndices), 0, kBlitIndices);
        state.vertexDescriptor.attributes[0] = {host::metal::MakeVertexFormat(host::metal::kVertexComponentFloat, 4), 0, 0};
        // The stride of 16 bytes is one corner: four floats of 4 bytes.
        state.vertexDescriptor.layouts[0] = {16, host::metal::kVertexStepFunctionPerVertex, 1};
    }
    // A call without a target just gets the program and buffers ready ahead of time; the pipeline
    // has to wait for a pixel format.
    if (target == nullptr)
        return state.vertexFunction != nullptr;
    // Of the pipeline's inputs only the pixel format varies, so a new target of the same format,
    // such as the next frame's drawable, keeps the pipeline and only replaces the texture.
    if (state.target != nullptr && state.target->Format() == target->Format())
    {
        state.target = target;
        return state.vertexFunction != nullptr;
    }
    host::metal::RenderPipelineDescriptor descriptor;
    descriptor.sampleCount = 1;
    descriptor.colorAttachments[0].pixelFormat = target->Format();
    descriptor.vertexFunction = state.vertexFunction;
    descriptor.fragmentFunction = state.fragmentFunction;
    descriptor.vertexDescriptor = state.vertexDescriptor;
    descriptor.label = "Final Blit";
    host::metal::CompileError error;
    state.pipeline = host.NewRenderPipelineState(descriptor, &error);
    if (error.reported)
        printf_console("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(), error.localizedFailureReason.c_str());
    state.target = target;
    return state.vertexFunction != nullptr;
}

void FinalBlit(FinalBlitState& state, GfxDeviceMetal& device, const std::shared_ptr<host::metal::Texture>& source, uint32_t sourceSlice,
               uint32_t sourceLevel, bool keepAspect)
{
    if (source == nullptr || state.target == nullptr)
        return;
    std::shared_ptr<host::metal::Texture> drawn = source;
    // The program reads a plain 2D texture, so another slice, level or texture type is first
    // wrapped in a one-level, one-slice 2D view.
    if (sourceSlice != 0 || sourceLevel != 0 || source->Descriptor().textureType != host::metal::kTextureType2D)
    {
        if (!GetGraphicsCaps().metal.hasTextureViews)
        {
            printf_console("Metal: device doesn't support creating texture view with specific slice and level, skipping blit\n");
            return;
        }
        drawn = device.GetNativeDevice()->NewTextureView(source, source->Format(), host::metal::kTextureType2D, sourceLevel, 1, sourceSlice, 1);
        if (drawn == nullptr)
            return;
    }
    // A Metal command buffer can have only one encoder open at a time, so the current pass must
    // end before this one begins.
    device.EndRenderEncoder();
    const int32_t tw = static_cast<int32_t>(state.target->Width());
    const int32_t th = static_cast<int32_t>(state.target->Height());
    const RectInt rect = FinalBlitRect(static_cast<int32_t>(drawn->Width()), static_cast<int32_t>(drawn->Height()), tw, th, keepAspect);
    // The size alone decides: a rectangle as large as the target also starts at its origin. Every
    // pixel is then overwritten and the old contents needn't be loaded or cleared; otherwise the
    // clear paints the bars black.
    const bool covers = rect.width == tw && rect.height == th;
    host::metal::RenderPassDescriptor pass;
    host::metal::ColorAttachment& color = pass.colorAttachments[0];
    color.texture = state.target;
    color.loadAction = covers ? host::metal::kLoadActionDontCare : host::metal::kLoadActionClear;
    color.clearColor = {0, 0, 0, 1};
    color.storeAction = host::metal::kStoreActionStore;
    host::metal::CommandEncoder* encoder = device.BeginRenderEncoder(pass);
    if (encoder == nullptr)
        return;
    device.InvalidateState();
    // A new encoder's viewport is the whole target, so it is set only for a smaller rectangle. The
    // quad fills clip space, and the viewport alone places it.
    if (!covers)
        encoder->SetViewport({double(rect.x), double(rect.y), double(rect.width), double(rect.height), 0.0, 1.0});
    // Without a pipeline the pass still runs, so a target that isn't covered is at least cleared.
    if (state.pipeline != nullptr)
    {
        encoder->SetRenderPipelineState(state.pipeline);
        encoder->SetCullMode(host::metal::kCullModeNone);
        device.SetBuffer(1, 0, state.vertexBuffer, 0, true);
        encoder->SetTextures(host::metal::kBindingStageFragment, &drawn, 0, 1);
        encoder->DrawIndexedPrimitives(host::metal::kPrimitiveTypeTriangle, 6, host::metal::kIndexTypeUInt16, state.indexBuffer, 0, 1);
    }
    device.EndRenderEncoder();
}

void FinalBlitTextureID(FinalBlitState& state, GfxDeviceMetal& device, TextureID id, bool keepAspect)
{
    const TextureEntryMetal* entry = TexturesMetal::FindEntry(id);
    if (entry == nullptr)
        return;
    // A multisampled texture can't be read through the program's texture2d, while its resolve
    // texture can.
    FinalBlit(state, device, entry->resolveTexture != nullptr ? entry->resolveTexture : entry->texture, 0, 0, keepAspect);
}

#pragma once
// Render-target bindings and render-pass descriptions, as the engine hands them to a device.
#include <cstdint>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"

constexpr int kMaxInputAttachments = 8;

enum RenderTargetSetupFlags : uint32_t
{
    kRenderTargetFlagRenderPass = 0x20,
    kRenderTargetFlagSubpassDepth = 0x40,
};

// What SetRenderTargets binds.
struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = -1;
    int32_t depthSlice = 0;
    uint32_t flags = 0;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};
static_assert(sizeof(RenderTargetSetup) == 112);

struct RenderPassSubPass
{
    dynamic_array<int32_t> inputs;
    dynamic_array<int32_t> colors;
    uint8_t depthFlag = 0;
};

// Target selection packs the depth slice (bits 0-19), mip level (20-27) and cube face (28-31),
// each a signed field.
inline int32_t PackTargetSelection(int32_t depthSlice, int32_t mipLevel, int32_t cubeFace)
{
    return static_cast<int32_t>((static_cast<uint32_t>(depthSlice) & 0xFFFFFu) | ((static_cast<uint32_t>(mipLevel) & 0xFFu) << 20)
        | ((static_cast<uint32_t>(cubeFace) & 0xFu) << 28));
}
inline int32_t TargetSelectionDepthSlice(int32_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed) << 12) >> 12; }
inline int32_t TargetSelectionMipLevel(int32_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed) << 4) >> 24; }
inline int32_t TargetSelectionCubeFace(int32_t packed) { return packed >> 28; }

struct RenderPassAttachment
{
    RenderSurfaceBase* surface = nullptr;
    int32_t loadAction = kLoadActionLoad;
    int32_t storeAction = kStoreActionStore;
    // Colour clear value; for depth, [0] is the depth and [1] holds the stencil bits.
    union
    {
        float color[4];
        struct
        {
            float depth;
            uint32_t stencil;
        } depthStencil;
    } clearValue = {{0.0f, 0.0f, 0.0f, 0.0f}};
    int32_t targetSelection = PackTargetSelection(0, 0, -1);
};

struct RenderPassSetup
{
    std::vector<RenderPassSubPass> subPasses;
    dynamic_array<RenderPassAttachment> attachments;
    int32_t depthAttachment = -1;
};

// Load and store actions a subpass binds its attachments with.
struct SubPassActions
{
    dynamic_array<int32_t> colorLoad;
    dynamic_array<int32_t> colorStore;
    int32_t depthLoad = kLoadActionLoad;
    int32_t depthStore = kStoreActionStore;
};

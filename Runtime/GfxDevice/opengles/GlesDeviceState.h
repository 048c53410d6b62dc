#pragma once
// The GLES device's cached render state. One per device; the current one is reachable
// process-wide so the GL wrappers can mark what their binds disturb.
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesConstantBufferList.h"

class GlesApi;

struct GlesTextureUnitRecord
{
    uint32_t texture = 0;
    uint32_t samplerKey = 0;
    uint32_t target = 0;
};

// "Not known": the next bind on a unit is issued whatever it binds.
constexpr uint32_t kGlesUnknownTexture = ~0u;

struct GlesDeviceState
{
    static constexpr int kTextureUnitCount = 64;
    static constexpr int kSamplerObjectCount = 512;
    static constexpr int kRandomWriteSlotCount = 8;
    static constexpr int kBarrierKindCount = 13;

    GlesApi* api = nullptr;
    // Built-in uniforms must be re-sent before the next draw.
    bool builtinsDirty = false;
    GlesConstantBufferList constantBuffers;
    GlesTextureUnitRecord textureUnits[kTextureUnitCount];
    uint32_t unitsInUse = 0;
    uint32_t activeUnit = 0;
    uint32_t samplerObjects[kSamplerObjectCount] = {};
    const void* currentProgram = nullptr;
    const void* currentProgramParameters = nullptr;

    const DeviceDepthState* depthState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    const DeviceBlendState* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    // Every state object ever made; they live as long as the device.
    std::vector<std::unique_ptr<DeviceDepthState>> depthStates;
    std::vector<std::unique_ptr<DeviceStencilState>> stencilStates;
    std::vector<std::unique_ptr<DeviceBlendState>> blendStates;
    std::vector<std::unique_ptr<DeviceRasterState>> rasterStates;
    const DeviceDepthState* noDepthState = nullptr;
    const DeviceBlendState* noColorWriteBlendState = nullptr;

    int32_t viewport[4] = {};
    int32_t scissor[4] = {};
    int32_t stencilReference = -1;
    bool mirrored = false;
    bool scissorEnabled = false;
    int32_t highestRandomWriteIndex = -1;
    uint32_t randomWriteTextures[kRandomWriteSlotCount] = {};
    uint32_t randomWriteBuffers[kRandomWriteSlotCount] = {};
    uint64_t barrierStamps[kBarrierKindCount] = {};
    uint64_t barrierCounter = 1;
    uint32_t pendingBarriers = 0;
    uint32_t relevantBarriers = 0;
};

// The device state of the current GLES device; null when there is none.
extern GlesDeviceState* g_DeviceStateGLES;

#pragma once
// The GLES device's cached render state. One per device; the current one is reachable
// process-wide so the GL wrappers can mark what their binds disturb.
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesConstantBufferList.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

class GlesApi;
class GlslGpuProgramGLES;
class ProgramParameterSet;
struct BuiltinMatrixSlot;
struct RenderSurfaceBase;

struct GlesTextureUnitRecord
{
    uint32_t texture = 0;
    uint32_t samplerKey = 0;
    uint32_t target = 0;
};

// Program slots of a shader set: 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain (0 unused).
// A GLSL program holds every stage and sits in the fragment slot.
constexpr int kShaderSetSlotCount = 6;
constexpr int kShaderSetFragmentSlot = 2;

// State objects keep their GL form, translated once when they are made.
struct GlesDepthStateRecord : DeviceDepthState
{
    uint16_t glFunction = 0;
};

struct GlesStencilStateRecord : DeviceStencilState
{
    GlesTranslatedStencilState gl;
};

struct GlesBlendStateRecord : DeviceBlendState
{
    GlesTranslatedBlendState gl;
    // Separate blending, or any target that is not plain source-one, destination-zero addition.
    bool blendingEnabled = false;
};

struct GlesRasterStateRecord : DeviceRasterState
{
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
    GlslGpuProgramGLES* currentProgram = nullptr;
    const ProgramParameterSet* currentProgramParameters = nullptr;
    // The six built-in matrices the current program reads (null where it does not).
    const BuiltinMatrixSlot* builtins[6] = {};

    const DeviceDepthState* depthState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    const DeviceBlendState* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    // The raster state as last asked for, before global bias and forced culling were applied.
    const DeviceRasterState* requestedRasterState = nullptr;
    // Every state object ever made; they live as long as the device.
    std::vector<std::unique_ptr<GlesDepthStateRecord>> depthStates;
    std::vector<std::unique_ptr<GlesStencilStateRecord>> stencilStates;
    std::vector<std::unique_ptr<GlesBlendStateRecord>> blendStates;
    std::vector<std::unique_ptr<GlesRasterStateRecord>> rasterStates;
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
    // Colour targets whose mipmaps are made when rendering to them ends.
    std::vector<RenderSurfaceBase*> pendingMipGeneration;
};

// The device state of the current GLES device; null when there is none.
extern GlesDeviceState* g_DeviceStateGLES;

#pragma once
// A pass of a subshader: its fixed-function render state, whose values are numbers or references
// to shader properties, the programs of its stages, its tags and its light mode. Render states
// are resolved into device state objects once per distinct set of property values and then picked
// by a 32-bit key.
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassProgramState.h"
#include "Runtime/Shaders/ShaderTags.h"

class GfxDevice;
class ShaderPropertySheet;

// A render-state value: fixed when name is -1, otherwise the named property supplies it.
struct ShaderFloatValue
{
    float value = 0.0f;
    FastPropertyName name;

    bool IsFixed() const { return name.index == -1; }
};

struct StencilOpsValues
{
    ShaderFloatValue comparison{8.0f, {}};
    ShaderFloatValue pass;
    ShaderFloatValue fail;
    ShaderFloatValue depthFail;

    // Compare always and keep everything, all fixed: the block says nothing.
    bool IsEmpty() const;
};

struct RenderTargetBlendValues
{
    ShaderFloatValue srcBlend;
    ShaderFloatValue destBlend;
    ShaderFloatValue srcBlendAlpha;
    ShaderFloatValue destBlendAlpha;
    ShaderFloatValue blendOp;
    ShaderFloatValue blendOpAlpha;
    ShaderFloatValue colorMask;
};

struct RenderStateCacheEntry
{
    int32_t key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

enum StencilFaces
{
    kStencilBothFaces = 0,
    kStencilFrontFaces = 1,
    kStencilBackFaces = 2,
};

class PassState : public PassProgramState
{
public:
    // Blending and masks, depth, raster and stencil values as the build step stores them.
    RenderTargetBlendValues blend[kMaxSupportedRenderTargets];
    ShaderFloatValue alphaToMask;
    bool separateBlend = false;
    ShaderFloatValue depthWrite;
    ShaderFloatValue depthTest;
    ShaderFloatValue culling;
    ShaderFloatValue depthBias;
    ShaderFloatValue slopeDepthBias;
    ShaderFloatValue depthClip{1.0f, {}};
    ShaderFloatValue stencilReadMask{255.0f, {}};
    ShaderFloatValue stencilWriteMask{255.0f, {}};
    StencilOpsValues stencil[3];
    ShaderFloatValue stencilRef;
    int32_t lightMode = 0;
    int32_t gpuProgramID = -1;

    // False for an unsupported program or blending the device cannot do (judged on entry 0).
    bool CheckBlendSupport() const;
    // Turns the values into device states, made in the order blend, depth, raster, stencil.
    void ResolveRenderState(GfxDevice& device, const ShaderPropertySheet* material, const ShaderPropertySheet* context,
        RenderStateCacheEntry& out) const;
    // True when it added an entry for the key.
    bool FindOrAddRenderState(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* context);
    // The entry of the key, else entry 0; null before any entry exists.
    const RenderStateCacheEntry* FindRenderState(int32_t key) const;
    const dynamic_array<RenderStateCacheEntry>& GetRenderStates() const { return m_RenderStates; }

    // Lists the non-built-in properties the state values name (each once), notes whether the
    // defaults declare them all, and adds the new ones to the shader's list.
    void CollectStatePropertyNames(const ShaderPropertySheet* defaults, dynamic_array<int32_t>& shaderNames);
    const dynamic_array<int32_t>& GetStatePropertyNames() const { return m_StatePropertyNames; }
    bool RefersToUndeclaredProperty() const { return m_RefersToUndeclaredProperty; }

    // The resolved stencil reference, truncated.
    int32_t ResolveStencilRef(const ShaderPropertySheet* material, const ShaderPropertySheet* context) const;

private:
    dynamic_array<RenderStateCacheEntry> m_RenderStates{kMemDynamicArray};
    dynamic_array<int32_t> m_StatePropertyNames{kMemDynamicArray};
    bool m_RefersToUndeclaredProperty = false;
};

enum PassKind : int32_t
{
    kPassKindNormal = 0,
    kPassKindUnsupported = 1,
    kPassKindGrab = 2,
};

enum PassOptions : uint32_t
{
    kPassOptionSoftVegetation = 1,
    kPassOptionOnlyDirectional = 2,
};

// Light-mode indices with a meaning of their own.
constexpr int32_t kLightModeAlways = 0;
constexpr int32_t kLightModeNeverExecuted = 13;

class alignas(64) Pass
{
public:
    using TagMap = std::map<ShaderTagID, ShaderTagID>;

    explicit Pass(int32_t kind);
    ~Pass() = default;
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the pass with its programs.
    void Release();
    int32_t GetReferenceCount() const { return m_References.load(std::memory_order_relaxed); }

    // The light mode from the "LIGHTMODE" tag and the options from "REQUIREOPTIONS" and "PASSFLAGS".
    void ComputeLightModeAndOptions();
    // Prints why a pass cannot draw on this device.
    bool IsSupported(const char* shaderName) const;

    PassState state;
    core::string name;
    int32_t kind;
    uint32_t options = 0;
    TagMap tags;
    // -1: "_GrabTexture".
    FastPropertyName grabTextureName;
    // Names the programs and the stencil reference use; the sub-programs keep a pointer to it.
    std::vector<int32_t> usedPropertyNames;
    bool hasInstancingVariant = false;
    bool hasProceduralInstancingVariant = false;

private:
    std::atomic<int32_t> m_References{1};
};

Pass* NewPass(int32_t kind);

// The 32-bit key of the values the listed properties have: 0 for an empty list.
int32_t ComputeRenderStateKey(const dynamic_array<int32_t>& names, const ShaderPropertySheet* material, const ShaderPropertySheet* context);

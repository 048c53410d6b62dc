// Render-state values of a pass resolved into device state objects, the per-key cache of them,
// the key itself, and the list of properties the values name.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <xxhash.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Keys can be compared only when they were hashed with the same seed, so a new value here changes
// the key of every non-empty name list.
constexpr uint32_t kRenderStateKeySeed = 0x8f37154b;
// Up to this many names the key's values stay on the stack (under 2,000 bytes).
constexpr size_t kStackKeyNames = 499;

// A fixed value never consults the sheets. For a named one the result of the lookup is
// dereferenced untested, so FindFloatProperty has to supply a readable float.
float ResolveValue(const ShaderFloatValue& v, const ShaderPropertySheet* material, const ShaderPropertySheet* context)
{
    if (v.IsFixed())
        return v.value;
    return *static_cast<const float*>(FindFloatProperty(material, context, v.name).value);
}

// Truncates toward zero; values outside int32 (and NaN) saturate instead of being undefined.
int32_t TruncateToInt(float value)
{
    // NaN compares false with everything, so without this test it would pass both range checks and
    // reach the cast.
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2147483648 as a float, the first value too large for int32. The next
    // float below it, 2147483520, still casts exactly.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Truncation comes before the clamp: with a range of 0 to 10, 2.9 gives 2, -0.5 gives 0 and 12
// gives 10. Bounds must lie within 0 to 255 for the cast to keep the value.
uint8_t ClampedByte(float value, int low, int high)
{
    return static_cast<uint8_t>(std::clamp(TruncateToInt(value), low, high));
}

// Binds one pair of sheets so that every value of a state is read from the same source. The
// pointers are borrowed for the duration of the resolve.
struct Resolver
{
    const ShaderPropertySheet* material;
    const ShaderPropertySheet* context;

    float operator()(const ShaderFloatValue& v) const { return ResolveValue(v, material, context); }
};

// An empty block leaves the outputs as they were and returns false, which the caller takes as no
// reason to enable the stencil test.
bool ResolveStencilFace(const StencilOpsValues& block, const Resolver& resolve, uint8_t& comparison, uint8_t& pass, uint8_t& fail, uint8_t& depthFail)
{
    if (block.IsEmpty())
        return false;
    comparison = ClampedByte(resolve(block.comparison), 0, 8);
    pass = ClampedByte(resolve(block.pass), 0, 7);
    fail = ClampedByte(resolve(block.fail), 0, 7);
    depthFail = ClampedByte(resolve(block.depthFail), 0, 7);
    return true;
}

// The flag is only ever raised here, so the caller clears it before the first value. With null
// defaults, any named property that is not built in counts as undeclared.
void AddStateName(const ShaderFloatValue& v, const ShaderPropertySheet* defaults, dynamic_array<int32_t>& names, bool& undeclared)
{
    if (v.IsFixed() || v.name.IsBuiltin())
        return;
    if (std::find(names.begin(), names.end(), v.name.index) == names.end())
        names.push_back(v.name.index);
    if (defaults == nullptr || !defaults->HasProperty(v.name))
        undeclared = true;
}
}

void PassState::ResolveRenderState(GfxDevice& device, const ShaderPropertySheet* material, const ShaderPropertySheet* context,
    RenderStateCacheEntry& out) const
{
    const Resolver resolve{material, context};

    GfxBlendState blendState;
    blendState.separateMRTBlend = separateBlend ? 1 : 0;
    // Without separate blending only target 0 is filled and the others keep their initial
    // contents. CheckBlendSupport and CollectStatePropertyNames walk the same range.
    const int usedTargets = separateBlend ? kMaxSupportedRenderTargets : 1;
    for (int i = 0; i < usedTargets; ++i)
    {
        const RenderTargetBlendValues& values = blend[i];
        GfxRenderTargetBlend& target = blendState.renderTarget[i];
        target.srcBlend = ClampedByte(resolve(values.srcBlend), 0, 10);
        target.dstBlend = ClampedByte(resolve(values.destBlend), 0, 10);
        target.srcBlendAlpha = ClampedByte(resolve(values.srcBlendAlpha), 0, 10);
        target.dstBlendAlpha = ClampedByte(resolve(values.destBlendAlpha), 0, 10);
        target.blendOp = ClampedByte(resolve(values.blendOp), 0, 35);
        target.blendOpAlpha = ClampedByte(resolve(values.blendOpAlpha), 0, 35);
        target.writeMask = ClampedByte(resolve(values.colorMask), 0, 15);
    }
    // Any non-zero value switches this on, so 0.5 counts as on, where ClampedByte would have
    // truncated it to 0.
    blendState.alphaToMask = resolve(alphaToMask) != 0.0f ? 1 : 0;

    GfxDepthState depthState;
    depthState.depthWrite = resolve(depthWrite) != 0.0f ? 1 : 0;
    depthState.depthFunc = ClampedByte(resolve(depthTest), 0, 8);

    GfxRasterState rasterState;
    rasterState.cullMode = ClampedByte(resolve(culling), 0, 2);
    // The constant bias loses its fraction, so -1.7 becomes -1, while the slope-scaled bias below
    // stays a float.
    rasterState.depthBias = TruncateToInt(resolve(depthBias));
    rasterState.slopeScaledDepthBias = resolve(slopeDepthBias);
    rasterState.depthClip = ClampedByte(resolve(depthClip), 0, 1);

    GfxStencilState stencilState;
    // Masks keep their low 8 bits: 300 becomes 44.
    stencilState.readMask = static_cast<uint8_t>(static_cast<uint32_t>(TruncateToInt(resolve(stencilReadMask))) & 0xFFu);
    // The step through uint32_t gives negative values defined low bits: -1 becomes 255.
    stencilState.writeMask = static_cast<uint8_t>(static_cast<uint32_t>(TruncateToInt(resolve(stencilWriteMask))) & 0xFFu);
    const StencilOpsValues* front = &stencil[kStencilFrontFaces];
    const StencilOpsValues* back = &stencil[kStencilBackFaces];
    if (!stencil[kStencilBothFaces].IsEmpty())
    {
        // The both-faces block serves the faces the cull mode keeps drawing.
        front = rasterState.cullMode == 1 ? &stencil[kStencilFrontFaces] : &stencil[kStencilBothFaces];
        // Needs the cull mode resolved above. With mode 1 the front faces use their own block and
        // the back faces the shared one; mode 2 is the reverse; with mode 0 the shared block
        // replaces both.
        back = rasterState.cullMode == 2 ? &stencil[kStencilBackFaces] : &stencil[kStencilBothFaces];
    }
    // One non-empty face is enough to enable the stencil test; the other face then keeps its
    // initial values.
    if (ResolveStencilFace(*front, resolve, stencilState.stencilFuncFront, stencilState.stencilPassOpFront, stencilState.stencilFailOpFront,
            stencilState.stencilZFailOpFront))
        stencilState.stencilEnable = 1;
    if (ResolveStencilFace(*back, resolve, stencilState.stencilFuncBack, stencilState.stencilPassOpBack, stencilState.stencilFailOpBack,
            stencilState.stencilZFailOpBack))
        stencilState.stencilEnable = 1;

    out.blend = device.MakeBlendStateObject(blendState);
    out.depth = device.MakeDepthStateObject(depthState);
    out.raster = device.MakeRasterStateObject(rasterState);
    out.stencil = device.MakeStencilStateObject(stencilState);
}

// Only the key is compared, so an existing entry is never resolved again, whatever the sheets now
// hold. The first entry added becomes entry 0, which FindRenderState falls back to and
// CheckBlendSupport judges.
bool PassState::FindOrAddRenderState(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* context)
{
    for (const RenderStateCacheEntry& entry : m_RenderStates)
    {
        if (entry.key == key)
            return false;
    }
    // States are device objects: without a device there is nothing to cache yet.
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return false;
    RenderStateCacheEntry entry;
    ResolveRenderState(*device, material, context, entry);
    entry.key = key;
    // Growing the array can move its entries, so a pointer from FindRenderState should not be held
    // across an add.
    m_RenderStates.push_back(entry);
    return true;
}

const RenderStateCacheEntry* PassState::FindRenderState(int32_t key) const
{
    for (const RenderStateCacheEntry& entry : m_RenderStates)
    {
        if (entry.key == key)
            return &entry;
    }
    return m_RenderStates.empty() ? nullptr : &m_RenderStates[0];
}

// The reference is not part of a cached entry, and its property is not collected for the key, so
// it is resolved apart from the cached states.
int32_t PassState::ResolveStencilRef(const ShaderPropertySheet* material, const ShaderPropertySheet* context) const
{
    return TruncateToInt(ResolveValue(stencilRef, material, context));
}

// The pass's own list and flag are rebuilt on each call, while the shader's list only grows.
void PassState::CollectStatePropertyNames(const ShaderPropertySheet* defaults, dynamic_array<int32_t>& shaderNames)
{
    m_StatePropertyNames.clear();
    m_RefersToUndeclaredProperty = false;
    auto add = [&](const ShaderFloatValue& v) { AddStateName(v, defaults, m_StatePropertyNames, m_RefersToUndeclaredProperty); };
    // Each value ResolveRenderState reads must be added here too. A property left out would not
    // affect the key, and materials differing only in it would share one state.
    const int usedTargets = separateBlend ? kMaxSupportedRenderTargets : 1;
    for (int i = 0; i < usedTargets; ++i)
    {
        const RenderTargetBlendValues& values = blend[i];
        add(values.srcBlend);
        add(values.destBlend);
        add(values.srcBlendAlpha);
        add(values.destBlendAlpha);
        add(values.colorMask);
        add(values.blendOp);
        add(values.blendOpAlpha);
    }
    add(alphaToMask);
    add(depthWrite);
    add(depthTest);
    add(culling);
    add(depthBias);
    add(slopeDepthBias);
    add(depthClip);
    add(stencilReadMask);
    add(stencilWriteMask);
    for (const StencilOpsValues& block : stencil)
    {
        add(block.comparison);
        add(block.pass);
        add(block.fail);
        add(block.depthFail);
    }
    // New names go at the end in order of first use. That order matters because
    // ComputeRenderStateKey hashes values by position.
    for (int32_t name : m_StatePropertyNames)
    {
        if (std::find(shaderNames.begin(), shaderNames.end(), name) == shaderNames.end())
            shaderNames.push_back(name);
    }
}

// Hashes the raw bits of the values, not the names, so keys are comparable only for the same list
// in the same order. 0.0 and -0.0 give different keys although they compare equal.
int32_t ComputeRenderStateKey(const dynamic_array<int32_t>& names, const ShaderPropertySheet* material, const ShaderPropertySheet* context)
{
    if (names.empty())
        return 0;
    uint32_t onStack[kStackKeyNames];
    // Lives outside the branch because bits may point into it until the hash is done.
    dynamic_array<uint32_t> onHeap(kMemTempAlloc);
    uint32_t* bits = onStack;
    if (names.size() > kStackKeyNames)
    {
        onHeap.resize_uninitialized(names.size());
        bits = onHeap.data();
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        const PropertyValueRef found = FindFloatProperty(material, context, FastPropertyName{names[i]});
        std::memcpy(&bits[i], found.value, sizeof(uint32_t));
    }
    // The length is in bytes: three names hash 12 bytes. The cast keeps all 32 bits, so a key can
    // be negative.
    return static_cast<int32_t>(XXH32(bits, names.size() * sizeof(uint32_t), kRenderStateKeySeed));
}

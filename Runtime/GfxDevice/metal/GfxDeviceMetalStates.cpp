// Fixed-function state on Metal: depth and stencil go into depth-stencil states, culling, winding,
// depth bias, clipping and fill mode are encoder commands sent before a draw when they changed.
// The device uses reversed depth, so comparisons are mirrored and the bias negated.
#include <cstring>

#include "Host/Metal/DepthStencilState.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Encoders.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

// The tables are indexed by the engine's function value and differ only in direction: reversed
// swaps less with greater and less-equal with greater-equal, while equal, not-equal, always and
// never stay as they are. Value 2, for example, gives less from the plain table and greater from
// the reversed one.
host::metal::CompareFunction MetalCompareFunction(uint8_t function, bool reversed)
{
    using namespace host::metal;
    static constexpr host::metal::CompareFunction kPlain[kFuncCount] = {
        kCompareFunctionAlways,  kCompareFunctionNever,    kCompareFunctionLess,         kCompareFunctionEqual,  kCompareFunctionLessEqual,
        kCompareFunctionGreater, kCompareFunctionNotEqual, kCompareFunctionGreaterEqual, kCompareFunctionAlways,
    };
    static constexpr host::metal::CompareFunction kReversed[kFuncCount] = {
        kCompareFunctionAlways, kCompareFunctionNever,    kCompareFunctionGreater,   kCompareFunctionEqual,  kCompareFunctionGreaterEqual,
        kCompareFunctionLess,   kCompareFunctionNotEqual, kCompareFunctionLessEqual, kCompareFunctionAlways,
    };
    // An out-of-range value would read past the tables, so it passes every test instead.
    if (function >= kFuncCount)
        return kCompareFunctionAlways;
    return reversed ? kReversed[function] : kPlain[function];
}

namespace
{
// The cast relies on the engine numbering its operations as Metal does, up to decrement-wrap. A
// larger value becomes keep, which leaves the stencil contents alone.
host::metal::StencilOperation MetalStencilOperation(uint8_t operation)
{
    return operation <= host::metal::kStencilOperationDecrementWrap ? static_cast<host::metal::StencilOperation>(operation)
                                                                     : host::metal::kStencilOperationKeep;
}

std::optional<host::metal::StencilDescriptor> StencilFace(const GfxStencilState& s, uint8_t compare, uint8_t pass, uint8_t fail,
                                                          uint8_t depthFail)
{
    // A disabled face stays unset in the descriptor instead of getting an always-passing test with
    // operations of its own.
    if (compare == kFuncDisabled)
        return std::nullopt;
    host::metal::StencilDescriptor face;
    // Only depth is reversed on this device; stencil values are not, so the comparison comes from
    // the plain table.
    face.stencilCompareFunction = MetalCompareFunction(compare, false);
    face.stencilFailureOperation = MetalStencilOperation(fail);
    face.depthFailureOperation = MetalStencilOperation(depthFail);
    face.depthStencilPassOperation = MetalStencilOperation(pass);
    face.readMask = s.readMask;
    face.writeMask = s.writeMask;
    return face;
}
}

// Runs when the cache in ApplyRasterAndDepthStencil has no state for the key. The result is a
// plain pointer, kept alive by the shared one stored in m_DepthStencilStates.
host::metal::DepthStencilState* GfxDeviceMetal::CreateDepthStencilState(const MetalDepthStencilKey& key)
{
    host::metal::DepthStencilDescriptor descriptor;
    if (key.stencil != nullptr && key.hasStencil != 0)
    {
        const GfxStencilState& s = key.stencil->sourceState;
        descriptor.frontFaceStencil = StencilFace(s, s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront);
        descriptor.backFaceStencil = StencilFace(s, s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack);
    }
    // A key without a depth state takes the defaults of GfxDepthState, so the lines below need no
    // null check.
    const GfxDepthState depth = key.depth != nullptr ? key.depth->sourceState : GfxDepthState{};
    descriptor.depthCompareFunction = MetalCompareFunction(depth.depthFunc, true);
    // Without a depth attachment in the pass, writes are off whatever the depth state asks for.
    descriptor.depthWriteEnabled = key.hasDepth != 0 && depth.depthWrite != 0;
    // Swapped only after both faces are filled in, so an unset face changes sides as well.
    if (key.swapStencilFaces != 0 && GetGraphicsCaps().metal.swapsStencilFacesWithWinding)
        std::swap(descriptor.frontFaceStencil, descriptor.backFaceStencil);
    descriptor.label = "DepthState";
    std::shared_ptr<host::metal::DepthStencilState> state = m_Device->NewDepthStencilState(descriptor);
    if (state == nullptr)
        return nullptr;
    // This shared reference has to exist before the plain pointer leaves: the caller uses
    // shared_from_this on it, which needs a living owner.
    m_DepthStencilStates.push_back(state);
    return state.get();
}

void GfxDeviceMetal::ApplyRasterAndDepthStencil()
{
    host::metal::CommandEncoder* encoder = m_State.renderEncoder.get();
    // Returning before the dirty flags are cleared keeps the changes pending until there is an
    // encoder to receive them.
    if (encoder == nullptr)
        return;
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        MetalDepthStencilKey key;
        // Clears the padding along with the fields, so that keys built from the same values do not
        // differ in leftover stack bytes.
        std::memset(static_cast<void*>(&key), 0, sizeof(key));
        key.depth = m_State.depthState;
        key.stencil = m_State.stencilState;
        // The flip belongs to the key because it can exchange the stencil faces: one pair of depth
        // and stencil states may need two Metal objects.
        key.swapStencilFaces = IsProjectionFlipped() ? 1 : 0;
        key.hasDepth = m_State.passHasDepth ? 1 : 0;
        key.hasStencil = m_State.passHasStencil ? 1 : 0;
        host::metal::DepthStencilState* state =
            m_DepthStencilCache.Get(key, [this](const MetalDepthStencilKey& k) { return CreateDepthStencilState(k); });
        if (state != nullptr && m_State.passHasDepth)
            encoder->SetDepthStencilState(state->shared_from_this());
        // A negative reference is raised to 0 before the cast; -1 would otherwise arrive as
        // 4294967295.
        encoder->SetStencilReferenceValue(static_cast<uint32_t>(std::max(m_State.stencilRef, 0)));
    }
    // With no raster state set the flag stays up, and the commands go out once there is one.
    if (m_RasterDirty && m_State.rasterState != nullptr)
    {
        m_RasterDirty = false;
        const GfxRasterState& raster = m_State.rasterState->sourceState;
        const int32_t cull = GetForcedCullMode() != kCullUnknown ? GetForcedCullMode() : raster.cullMode;
        encoder->SetCullMode(cull == 1 ? host::metal::kCullModeFront : cull == 2 ? host::metal::kCullModeBack : host::metal::kCullModeNone);
        // Each of the three conditions turns the winding round, so two of them cancel out. Flipped
        // and mirrored without inverted culling gives (true != true) != false, which is false:
        // clockwise.
        const bool counterClockwise = (IsProjectionFlipped() != m_Mirrored) != IsInvertCulling();
        encoder->SetFrontFacingWinding(counterClockwise ? host::metal::kWindingCounterClockwise : host::metal::kWindingClockwise);
        // Subtracted from +0 so that no bias is sent as 0, not -0.
        encoder->SetDepthBias(0.0f - (static_cast<float>(raster.depthBias) + m_GlobalDepthBias),
                              0.0f - (raster.slopeScaledDepthBias + m_GlobalSlopeDepthBias), 0.0f);
        encoder->SetDepthClipMode(raster.depthClip != 0 ? host::metal::kDepthClipModeClip : host::metal::kDepthClipModeClamp);
        encoder->SetTriangleFillMode(m_Wireframe ? host::metal::kTriangleFillModeLines : host::metal::kTriangleFillModeFill);
    }
}

// The offset reaches the encoder only as part of the raster commands, where it is added to the
// state's own bias. Without the dirty flag the next draw would keep the old sum.
void GfxDeviceMetal::SetDepthBiasOffset(float bias, float slopeBias)
{
    GfxThreadableDevice::SetDepthBiasOffset(bias, slopeBias);
    m_StateChanged = true;
    m_RasterDirty = true;
}

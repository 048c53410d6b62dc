// Saving and restoring a device's shared state, and the small shared-state helpers.
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStateRecord.h"

// Copies the shared state into a record without changing the device. ApplySharedState is its
// mirror: a field added to the record must be handled in both, or it is lost when state moves
// between devices.
void GfxDevice::CaptureSharedState(GfxDeviceStateRecord& out)
{
    out.builtinChanged = m_BuiltinParams.changed;
    std::copy(std::begin(m_BuiltinParams.vectors), std::end(m_BuiltinParams.vectors), out.builtinVectors);
    std::copy(std::begin(m_BuiltinParams.matrices), std::end(m_BuiltinParams.matrices), out.builtinMatrices);
    // The byte count comes from the destination, so the record's array must keep the same layout
    // as the device's.
    std::memcpy(out.builtinTexEnvs, m_BuiltinParams.texEnvs, sizeof(out.builtinTexEnvs));
    out.worldMatrix = m_WorldMatrix;
    out.projectionAsSet = m_ProjectionAsSet;
    out.worldViewMatrix = m_WorldViewMatrix;
    out.worldViewStale = m_WorldViewStale;
    out.insideFrame = m_InsideFrame;
    std::copy(std::begin(m_RenderTargetValues), std::end(m_RenderTargetValues), out.renderTargetValues);
    out.singlePassStereoMode = m_SinglePassStereoMode;
    out.stereoActiveEye = m_StereoActiveEye;
    out.flipProjection = m_FlipProjection;
    out.invertCulling = m_InvertCulling;
    out.forcedCullMode = m_ForcedCullMode;
    out.globalDepthBias = m_GlobalDepthBias;
    out.globalSlopeDepthBias = m_GlobalSlopeDepthBias;
    std::memcpy(out.backendBytes, m_BackendBytes, sizeof(out.backendBytes));
    out.stateChanged = m_StateChanged;
}

// Overwrites the shared state with the record, including the changed flags, so pending changes
// noted by the source device are still pending here.
void GfxDevice::ApplySharedState(const GfxDeviceStateRecord& state)
{
    m_BuiltinParams.changed = state.builtinChanged;
    std::copy(std::begin(state.builtinVectors), std::end(state.builtinVectors), m_BuiltinParams.vectors);
    std::copy(std::begin(state.builtinMatrices), std::end(state.builtinMatrices), m_BuiltinParams.matrices);
    std::memcpy(m_BuiltinParams.texEnvs, state.builtinTexEnvs, sizeof(m_BuiltinParams.texEnvs));
    m_WorldMatrix = state.worldMatrix;
    m_ProjectionAsSet = state.projectionAsSet;
    m_WorldViewMatrix = state.worldViewMatrix;
    m_WorldViewStale = state.worldViewStale;
    m_InsideFrame = state.insideFrame;
    std::copy(std::begin(state.renderTargetValues), std::end(state.renderTargetValues), m_RenderTargetValues);
    m_SinglePassStereoMode = state.singlePassStereoMode;
    m_StereoActiveEye = state.stereoActiveEye;
    m_FlipProjection = state.flipProjection;
    m_InvertCulling = state.invertCulling;
    m_ForcedCullMode = state.forcedCullMode;
    m_GlobalDepthBias = state.globalDepthBias;
    m_GlobalSlopeDepthBias = state.globalSlopeDepthBias;
    std::memcpy(m_BackendBytes, state.backendBytes, sizeof(m_BackendBytes));
    m_StateChanged = state.stateChanged;
}

// Goes through a temporary record, so the two devices share no storage afterwards.
void GfxDevice::TakeStateFrom(GfxDevice& other)
{
    GfxDeviceStateRecord record;
    other.CaptureSharedState(record);
    ApplySharedState(record);
}

bool GfxDevice::IsStereoEyeSelected(int eye, uint32_t eyeMask, bool swap) const
{
    // Only mode 1 filters by eye; in other modes the mask is ignored and each eye counts as
    // selected.
    if (m_SinglePassStereoMode != 1)
        return true;
    uint32_t bit = eye == 0 ? 1u : 2u;
    // Eye 0 has bit 1 and the other eye bit 2; XOR with 3 exchanges them. Eye 0 with swap tests
    // bit 2, so a mask of 2 selects it.
    if (swap)
        bit ^= 3u;
    return (eyeMask & bit) != 0;
}

// Mirrors a rectangle vertically within the surface, for back buffers and surfaces flagged
// top-down. For others, or a null surface, it stays as it is.
void GfxDevice::FlipRectForSurface(const RenderSurfaceBase* surface, RectInt& rect) const
{
    if (surface == nullptr)
        return;
    if (!surface->backBuffer && (surface->flags & kSurfaceCreateTopDown) == 0)
        return;
    // With surface height 100, y 10 and height 20, the edges become 90 and 70, giving y 70 and
    // height 20.
    const int32_t below = static_cast<int32_t>(surface->height) - rect.y;
    const int32_t above = below - rect.height;
    // Taking the smaller edge also handles a negative height, and the clamp cuts off what falls
    // below 0: y 90 and height 20 give edges 10 and -10, so y 0 and height 10.
    const int32_t y = std::max(0, std::min(above, below));
    rect.height = std::max(0, std::max(above, below) - y);
    rect.y = y;
}

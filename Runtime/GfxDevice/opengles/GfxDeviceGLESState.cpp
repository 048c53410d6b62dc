// The GLES device's state objects: made once per distinct description with their GL form, and
// applied as differences from the current record, which always matches what GL holds.
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesFramebufferManager.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

namespace
{
// Descriptions are interned into records, so equal states share one pointer and the Apply methods
// can detect a repeat by comparing pointers. Each Apply method takes a requested record; those for
// blend, raster and depth may swap it for one that fits the bound targets or the device-wide
// overrides. They then store it in m_State as current, and blend, raster and depth send GL just
// the groups of values that differ from the previous record, with few exceptions. Any GL call that
// changes these values without updating m_State breaks that comparison.
template<typename Record, typename Description, typename Fill>
Record* Intern(std::vector<std::unique_ptr<Record>>& records, const Description& description, Fill fill)
{
    // The search is linear, so the cost of a lookup grows with the number of distinct
    // descriptions.
    for (const std::unique_ptr<Record>& record : records)
    {
        if (GfxStateEqual(record->sourceState, description))
            return record.get();
    }
    auto made = std::make_unique<Record>();
    // The description is stored before fill runs, because the fill functions translate from
    // sourceState.
    made->sourceState = description;
    fill(*made);
    // The vector holds owning pointers, so a record keeps its address when the vector grows and
    // the raw pointers handed out stay valid.
    records.push_back(std::move(made));
    return records.back().get();
}

// The back buffer is drawn to although the device owns no storage for it.
bool CanBeDrawnTo(const RenderSurfaceBase* surface)
{
    return HasGpuStorage(surface) || (surface != nullptr && surface->backBuffer != 0);
}

// Turns one bit of a write mask into a GL boolean. The callers pass bits 8, 4, 2 and 1 in
// glColorMask's order of red, green, blue and alpha, so a mask of 9 writes red and alpha.
GLboolean MaskBit(uint8_t mask, uint8_t bit) { return (mask & bit) != 0 ? GL_TRUE : GL_FALSE; }

const GlesBlendStateRecord* AsRecord(const DeviceBlendState* state) { return static_cast<const GlesBlendStateRecord*>(state); }
}

DeviceBlendState* GfxDeviceGLES::MakeBlendStateObject(const GfxBlendState& state)
{
    return Intern(m_State.blendStates, state, [](GlesBlendStateRecord& record) {
        record.gl = TranslateBlendState(record.sourceState);
        // One times source plus zero times destination is the source unchanged, so if all targets
        // blend like that, blending can stay off.
        bool plain = true;
        for (const GlesTranslatedBlendState::Target& target : record.gl.targets)
        {
            plain = plain && target.srcColor == GL_ONE && target.dstColor == GL_ZERO && target.srcAlpha == GL_ONE && target.dstAlpha == GL_ZERO
                && target.colorEquation == GL_FUNC_ADD && target.alphaEquation == GL_FUNC_ADD;
        }
        // Separate per-target blending counts as enabled even when plain, which leads
        // ApplyBlendState into its per-target loop, where the indexed masks are set.
        record.blendingEnabled = record.sourceState.separateMRTBlend != 0 || !plain;
    });
}

DeviceDepthState* GfxDeviceGLES::MakeDepthStateObject(const GfxDepthState& state)
{
    // Sixteen bits are enough for GL's comparison enums, which run from 0x0200 to 0x0207.
    return Intern(m_State.depthStates, state,
        [](GlesDepthStateRecord& record) { record.glFunction = static_cast<uint16_t>(TranslateCompareFunction(record.sourceState.depthFunc)); });
}

DeviceStencilState* GfxDeviceGLES::MakeStencilStateObject(const GfxStencilState& state)
{
    return Intern(m_State.stencilStates, state, [](GlesStencilStateRecord& record) { record.gl = TranslateStencilState(record.sourceState); });
}

DeviceRasterState* GfxDeviceGLES::MakeRasterStateObject(const GfxRasterState& state)
{
    // Nothing is translated ahead of time; ApplyRasterState reads the description directly.
    return Intern(m_State.rasterStates, state, [](GlesRasterStateRecord&) {});
}

// Sends the equation for one draw buffer when indexed, or for all of them otherwise. An equation
// whose kind the capabilities do not list is not sent.
void GfxDeviceGLES::ApplyBlendEquation(int target, bool indexed, const GlesTranslatedBlendState::Target& blend)
{
    const GraphicsCaps& caps = m_Api.Caps();
    const bool minMax = (blend.kind & 1) != 0;
    const bool advanced = (blend.kind & 2) != 0;
    if ((minMax && !caps.hasBlendMinMax) || (advanced && !caps.hasBlendAdvanced))
        return;
    const GLuint index = static_cast<GLuint>(target);
    // Advanced equations cover colour and alpha together, and GL does not accept them through the
    // separate-equation calls.
    if (advanced)
    {
        if (indexed && m_Api.glBlendEquationi != nullptr)
            m_Api.glBlendEquationi(index, blend.colorEquation);
        else if (!indexed && m_Api.glBlendEquation != nullptr)
            m_Api.glBlendEquation(blend.colorEquation);
        return;
    }
    if (indexed && m_Api.glBlendEquationSeparatei != nullptr)
        m_Api.glBlendEquationSeparatei(index, blend.colorEquation, blend.alphaEquation);
    else if (!indexed && m_Api.glBlendEquationSeparate != nullptr)
        m_Api.glBlendEquationSeparate(blend.colorEquation, blend.alphaEquation);
}

// The record finally applied depends on the first colour target as well as on the request, so the
// same state can lead to different GL values after a change of targets. Null leaves everything as
// it is.
void GfxDeviceGLES::ApplyBlendState(const DeviceBlendState* state)
{
    if (state == nullptr)
        return;
    const RenderTargetSetup& active = GetFramebufferManager().GetActiveSet();
    if (!CanBeDrawnTo(active.color[0]))
    {
        // With no first colour target to draw to, a copy with all write masks cleared takes over.
        // It is interned too, so asking again finds the same record and the repeat check below
        // still works.
        GfxBlendState silent = state->sourceState;
        for (GfxRenderTargetBlend& target : silent.renderTarget)
            target.writeMask = 0;
        state = MakeBlendStateObject(silent);
    }
    else if (state->sourceState.renderTarget[0].writeMask == 0)
        state = m_State.noColorWriteBlendState;
    // Compared after the substitutions, because m_State.blendState holds the record that was
    // applied and not the one requested.
    if (state == m_State.blendState)
        return;
    const GlesBlendStateRecord* previous = AsRecord(m_State.blendState);
    const GlesBlendStateRecord& next = *AsRecord(state);
    m_State.blendState = state;
    // A set without colour targets still counts as one, so index 0 is handled.
    const int targets = std::clamp(active.colorCount, 1, static_cast<int>(kMaxSupportedRenderTargets));

    const bool separate = next.sourceState.separateMRTBlend != 0;
    // The indexed calls set one draw buffer and the plain ones set all, so switching between the
    // two makes the old per-target values useless for comparison. Without a previous record this
    // is true as well, which keeps maskChanged from reading through null.
    const bool separateChanged = previous == nullptr || (previous->sourceState.separateMRTBlend != 0) != separate;
    auto maskChanged = [&](int i) {
        return separateChanged || previous->sourceState.renderTarget[i].writeMask != next.sourceState.renderTarget[i].writeMask;
    };
    auto colorMask = [&](int i) {
        const uint8_t mask = next.sourceState.renderTarget[i].writeMask;
        if (separate && m_Api.glColorMaski != nullptr)
            m_Api.glColorMaski(static_cast<GLuint>(i), MaskBit(mask, 8), MaskBit(mask, 4), MaskBit(mask, 2), MaskBit(mask, 1));
        else if (!separate && m_Api.glColorMask != nullptr)
            m_Api.glColorMask(MaskBit(mask, 8), MaskBit(mask, 4), MaskBit(mask, 2), MaskBit(mask, 1));
    };

    if (next.blendingEnabled)
    {
        const bool wasBlending = previous != nullptr && previous->blendingEnabled;
        // Factors and equations are not sent while blending is off, so GL may hold older values
        // than the previous record lists. Turning blending on therefore sends them all.
        const bool refresh = !wasBlending || separateChanged;
        if (!wasBlending)
            m_Api.Enable(kGlesCapBlend);
        // Without separate blending, target 0 speaks for all draw buffers.
        for (int i = 0; i < (separate ? targets : 1); ++i)
        {
            const GlesTranslatedBlendState::Target& to = next.gl.targets[i];
            // Null when there is no previous record; refresh is then true, and the comparisons
            // below stop before they read it.
            const GlesTranslatedBlendState::Target* from = previous != nullptr ? &previous->gl.targets[i] : nullptr;
            if (maskChanged(i))
                colorMask(i);
            if (refresh || from->srcColor != to.srcColor || from->dstColor != to.dstColor || from->srcAlpha != to.srcAlpha || from->dstAlpha != to.dstAlpha)
            {
                if (separate && m_Api.glBlendFuncSeparatei != nullptr)
                    m_Api.glBlendFuncSeparatei(static_cast<GLuint>(i), to.srcColor, to.dstColor, to.srcAlpha, to.dstAlpha);
                else if (!separate && m_Api.glBlendFuncSeparate != nullptr)
                    m_Api.glBlendFuncSeparate(to.srcColor, to.dstColor, to.srcAlpha, to.dstAlpha);
            }
            if (refresh || from->colorEquation != to.colorEquation || from->alphaEquation != to.alphaEquation)
                ApplyBlendEquation(i, separate, to);
        }
    }
    else
    {
        if (previous == nullptr || previous->blendingEnabled)
            m_Api.Disable(kGlesCapBlend);
        // The write mask works even with blending off. A separate state never gets here, so the
        // mask of target 0 covers all draw buffers.
        if (maskChanged(0))
        {
            const uint8_t mask = next.sourceState.renderTarget[0].writeMask;
            if (m_Api.glColorMask != nullptr)
                m_Api.glColorMask(MaskBit(mask, 8), MaskBit(mask, 4), MaskBit(mask, 2), MaskBit(mask, 1));
        }
    }
    // Sent for each newly applied record, without comparing it to the previous one.
    if (next.sourceState.alphaToMask != 0)
        m_Api.Enable(kGlesCapSampleAlphaToCoverage);
    else
        m_Api.Disable(kGlesCapSampleAlphaToCoverage);
}

// Null means to apply the last requested state again, which picks up a changed override;
// OverrideCullMode relies on this.
void GfxDeviceGLES::ApplyRasterState(const DeviceRasterState* state)
{
    if (state == nullptr)
        state = m_State.requestedRasterState;
    if (state == nullptr)
        return;
    // The request is kept before bias and cull overrides are added. Applying it again starts from
    // the plain state, so the global bias is not added twice.
    m_State.requestedRasterState = state;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        GfxRasterState biased = state->sourceState;
        // The sum is made in float and then cut to an integer: a global bias of 1.5 and a state
        // bias of 2 give 3.
        biased.depthBias = static_cast<int32_t>(m_GlobalDepthBias + static_cast<float>(biased.depthBias));
        biased.slopeScaledDepthBias += m_GlobalSlopeDepthBias;
        state = MakeRasterStateObject(biased);
    }
    // kCullUnknown means that no cull mode is forced. This starts from the biased state, so both
    // overrides can hold together.
    if (m_ForcedCullMode != kCullUnknown && state->sourceState.cullMode != m_ForcedCullMode)
    {
        GfxRasterState forced = state->sourceState;
        forced.cullMode = m_ForcedCullMode;
        state = MakeRasterStateObject(forced);
    }
    const DeviceRasterState* previous = m_State.rasterState;
    if (state == previous)
        return;
    m_State.rasterState = state;
    const GfxRasterState& next = state->sourceState;
    if (previous == nullptr || previous->sourceState.cullMode != next.cullMode)
        m_Api.SetCullMode(static_cast<uint32_t>(next.cullMode));
    // Clipping and clamping are opposites: depth clamp is on exactly when the state asks for no
    // depth clip.
    if (m_Api.Caps().gles.hasDepthClamp && (previous == nullptr || previous->sourceState.depthClip != next.depthClip))
    {
        if (next.depthClip != 0)
            m_Api.Disable(kGlesCapDepthClamp);
        else
            m_Api.Enable(kGlesCapDepthClamp);
    }
    if (previous == nullptr || previous->sourceState.depthBias != next.depthBias ||
        previous->sourceState.slopeScaledDepthBias != next.slopeScaledDepthBias)
    {
        // GL takes the slope factor first and the constant units second. Both go in one call, so a
        // change to either sends both.
        if (m_Api.glPolygonOffset != nullptr)
            m_Api.glPolygonOffset(next.slopeScaledDepthBias, static_cast<float>(next.depthBias));
        if (next.depthBias != 0 || next.slopeScaledDepthBias != 0.0f)
            m_Api.Enable(kGlesCapPolygonOffsetFill);
        else
            m_Api.Disable(kGlesCapPolygonOffsetFill);
    }
}

void GfxDeviceGLES::ApplyDepthState(const DeviceDepthState* state)
{
    if (state == nullptr)
        return;
    // Without depth storage nothing may be tested or written.
    if (!CanBeDrawnTo(GetFramebufferManager().GetActiveSet().depth))
        state = m_State.noDepthState;
    // The substituted record is what gets compared and stored, so once a depth target is bound
    // again, the next call with the real state differs and is sent.
    if (state == m_State.depthState)
        return;
    const auto* previous = static_cast<const GlesDepthStateRecord*>(m_State.depthState);
    const auto& next = *static_cast<const GlesDepthStateRecord*>(state);
    m_State.depthState = state;
    if ((previous == nullptr || previous->glFunction != next.glFunction) && m_Api.glDepthFunc != nullptr)
        m_Api.glDepthFunc(next.glFunction);
    if ((previous == nullptr || previous->sourceState.depthWrite != next.sourceState.depthWrite) && m_Api.glDepthMask != nullptr)
        m_Api.glDepthMask(next.sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

// The reference value is not part of the interned description, so a repeat needs both the record
// and the reference to match.
void GfxDeviceGLES::ApplyStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == nullptr || (state == m_State.stencilState && stencilRef == m_State.stencilReference))
        return;
    m_State.stencilState = state;
    m_State.stencilReference = stencilRef;
    m_Api.ApplyStencilState(&static_cast<const GlesStencilStateRecord*>(state)->gl, static_cast<uint32_t>(stencilRef));
}

// Two flips cancel out: with neither or both of inversion and mirroring set, the front face is
// clockwise, and with just one of them it is counter-clockwise.
void GfxDeviceGLES::ApplyFrontFace()
{
    if (m_Api.glFrontFace != nullptr)
        m_Api.glFrontFace(m_InvertCulling == m_State.mirrored ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetInvertCulling(bool invert)
{
    if (invert == m_InvertCulling)
        return;
    m_InvertCulling = invert;
    m_StateChanged = true;
    ApplyFrontFace();
}

// Mirroring is kept apart from the inversion flag, so either can change without losing the other.
void GfxDeviceGLES::SetMirroredTransform(bool mirrored)
{
    if (mirrored == m_State.mirrored)
        return;
    m_State.mirrored = mirrored;
    ApplyFrontFace();
}

// Applies the last requested raster state again at once, so the new mode does not wait for the
// next state change. Passing kCullUnknown brings back the state's own mode.
void GfxDeviceGLES::OverrideCullMode(int cullMode)
{
    if (cullMode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = cullMode;
    m_StateChanged = true;
    ApplyRasterState(nullptr);
}

// This device never switches sRGB writes or wireframe drawing, and keeps the projection as given.
void GfxDeviceGLES::EnableSRGBOutput(bool) {}
bool GfxDeviceGLES::IsSRGBOutputEnabled() { return false; }
void GfxDeviceGLES::EnableWireframe(bool) {}
bool GfxDeviceGLES::IsWireframeEnabled() { return false; }
void GfxDeviceGLES::SetFlipProjectionY(bool) {}

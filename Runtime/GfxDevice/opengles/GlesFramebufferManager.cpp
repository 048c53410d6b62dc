/*
 * Maps sets of render surfaces to cached GL framebuffers and decides when the driver binds,
 * clears, invalidates or resolves them. A request from SetRenderTargets finds or builds its
 * framebuffer at once, but the bind usually waits for ApplyPending, so that a Clear arriving in
 * between can replace the loading of old contents. Until then two sets are in play: m_ActiveSet
 * with m_LoadActions is what was asked for, m_BoundSet with m_StoreActions is what GL is drawing
 * to. The cache is keyed by surface object IDs, so framebuffers using a surface have to leave it
 * when that surface goes, through FlushDeferred or SurfaceDestroyed.
 */
#include "Runtime/GfxDevice/opengles/GlesFramebufferManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The cast is unchecked: surfaces reaching this manager have to be RenderSurfaceGLES objects. Null
// stays null, which callers rely on when they test the result.
const RenderSurfaceGLES* AsGles(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceGLES*>(surface);
}

bool IsStencilFormat(uint32_t graphicsFormat)
{
    return graphicsFormat == kFormatD24_UNorm_S8_UInt || graphicsFormat == kFormatD32_SFloat_S8_UInt
        || graphicsFormat == kFormatS8_UInt;
}

// A range test, so it depends on the depth format constants lying next to each other between these
// two ends.
bool IsDepthFormat(uint32_t graphicsFormat)
{
    return graphicsFormat >= kFormatD16_UNorm && graphicsFormat <= kFormatD32_SFloat_S8_UInt;
}

// Whether a depth surface counts as having a stencil part; the display's always does.
bool DepthHasStencil(const RenderSurfaceBase* depth)
{
    // A separate stencil renderbuffer counts even when the depth format itself has no stencil
    // bits.
    return depth != nullptr && (depth->backBuffer != 0 || AsGles(depth)->stencilRenderbuffer != 0
        || IsStencilFormat(AsGles(depth)->graphicsFormat));
}

// Without a blend state all channels count as writable, which is also GL's initial mask. Render
// target 0 speaks for all targets, because glColorMask sets one mask for all draw buffers.
uint8_t ColorWriteOf(const GlesDeviceState& state)
{
    return state.blendState != nullptr ? state.blendState->sourceState.renderTarget[0].writeMask : uint8_t(kColorWriteAll);
}

uint8_t StencilWriteOf(const GlesDeviceState& state)
{
    return state.stencilState != nullptr ? state.stencilState->sourceState.writeMask : uint8_t(255);
}

// Takes its size from the first colour surface, or from depth when there is no colour, and gives
// an empty rectangle when the set has neither.
RectInt FullRect(const RenderTargetSetup& setup)
{
    const RenderSurfaceBase* first = setup.colorCount > 0 && setup.color[0] != nullptr ? setup.color[0] : setup.depth;
    if (first == nullptr)
        return {};
    return {0, 0, first->width, first->height};
}
}

// Reduces a setup to the values that tell one framebuffer from another. Load and store actions and
// flags are left out, so setups differing in nothing else share a framebuffer.
GlesAttachmentSet GlesAttachmentSet::FromSetup(const RenderTargetSetup& setup)
{
    GlesAttachmentSet key;
    const int count = std::clamp(setup.colorCount, 0, kMaxSupportedRenderTargets);
    key.colorCount = static_cast<uint32_t>(count);
    // A lone colour surface without storage leaves a depth-only framebuffer.
    if (count == 1 && !HasGpuStorage(setup.color[0]))
        key.colorCount = 0;
    // A null entry still uses up its index: with colours A, null, B the names of B go to slot 2
    // and colorCount stays 3, matching the attachment points used later.
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        if (const RenderSurfaceGLES* color = AsGles(setup.color[i]))
        {
            key.colorTextures[i] = color->textureID;
            key.colorRenderbuffers[i] = color->renderbuffer;
        }
    }
    // A depth surface without storage is keyed like no depth at all, so nothing gets attached for
    // it.
    if (HasGpuStorage(setup.depth))
    {
        const RenderSurfaceGLES* depth = AsGles(setup.depth);
        key.hasDepth = 1;
        key.depthTexture = depth->textureID;
        key.depthRenderbuffer = depth->renderbuffer;
        key.stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    key.mipLevel = static_cast<uint32_t>(setup.mipLevel);
    key.depthSlice = setup.depthSlice;
    key.cubeFace = setup.cubeFace;
    return key;
}

// Gives the cache its order. The counts are compared first, so from there on both keys have the
// same number of used slots, and slots past colorCount are ignored. A field added to the key has
// to be compared here as well, or two different sets would find the same framebuffer.
bool GlesAttachmentSet::operator<(const GlesAttachmentSet& other) const
{
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    for (uint32_t i = 0; i < colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        if (colorTextures[i] != other.colorTextures[i])
            return colorTextures[i] < other.colorTextures[i];
        if (colorRenderbuffers[i] != other.colorRenderbuffers[i])
            return colorRenderbuffers[i] < other.colorRenderbuffers[i];
    }
    if (hasDepth != other.hasDepth)
        return hasDepth < other.hasDepth;
    // hasDepth is equal on both sides by now, so the names are compared when both keys have depth
    // and skipped when neither has.
    if (hasDepth != 0)
    {
        const auto mine = std::tie(depthRenderbuffer, depthTexture, stencilRenderbuffer);
        const auto theirs = std::tie(other.depthRenderbuffer, other.depthTexture, other.stencilRenderbuffer);
        if (mine != theirs)
            return mine < theirs;
    }
    if (mipLevel != other.mipLevel)
        return mipLevel < other.mipLevel;
    if (depthSlice != other.depthSlice)
        return depthSlice < other.depthSlice;
    return cubeFace < other.cubeFace;
}

GlesFramebufferManager::GlesFramebufferManager(GlesApi& api, GlesDeviceState& deviceState, GfxDeviceStats& stats)
    : m_Api(api)
    , m_DeviceState(deviceState)
    , m_Stats(stats)
{
    m_BackBufferColor.colorSurface = 1;
    m_BackBufferColor.backBuffer = 1;
    m_BackBufferColor.flags = kSurfaceNoGpuStorage;
    m_BackBufferDepth.backBuffer = 1;
    m_BackBufferDepth.flags = kSurfaceNoGpuStorage;
    // Framebuffer 0 is the one the window system supplies. It is paired with the context current
    // at this moment because framebuffer names are not shared between contexts.
    m_BackBufferFramebuffer = {0, api.GetCurrentContext()};
    BuildBackBufferSet();
    // Both sets start on the back buffer, so a Clear or Invalidate issued before the first
    // SetRenderTargets has surfaces to look at.
    m_ActiveSet = m_BackBufferSet;
    m_ActiveKey = GlesAttachmentSet::FromSetup(m_ActiveSet);
    m_BoundSet = m_BackBufferSet;
}

GlesFramebufferManager::~GlesFramebufferManager() = default;

// Works on whichever framebuffer is bound at the time, so callers bind theirs first. Passing 0
// empties the attachment point even if a texture was attached there, which is how SurfaceDestroyed
// detaches.
void GlesFramebufferManager::AttachRenderbuffer(uint32_t attachment, uint32_t renderbuffer) const
{
    if (m_Api.glFramebufferRenderbuffer != nullptr)
        m_Api.glFramebufferRenderbuffer(m_Api.Caps().gles.framebufferTarget, attachment, GL_RENDERBUFFER, renderbuffer);
}

// Returns false when the surface has no usable GL texture, telling the caller to attach its
// renderbuffer instead. True means that a texture was found and an attachment path chosen, not
// that GL accepted the result. The framebuffer must already be bound.
bool GlesFramebufferManager::AttachTexture(uint32_t attachment, const RenderSurfaceBase* surface, const RenderTargetSetup& setup) const
{
    const RenderSurfaceGLES* gles = AsGles(surface);
    if (surface->textureID == 0 || gles->graphicsFormat == 0)
        return false;
    // An ID past the map posts the resource-ID error and falls back to the renderbuffer.
    const GlesTextureRecord* record = FindGlesTextureRecord(surface->textureID);
    if (record == nullptr || record->name == 0)
        return false;

    const GraphicsCaps& caps = m_Api.Caps();
    const GLenum target = caps.gles.framebufferTarget;
    GLint level = setup.mipLevel;
    if (level != 0 && !caps.gles.hasRenderToMipLevels)
    {
        WarningString("Warning: Rendering to mipmap levels other than zero is not supported on this device");
        level = 0;
    }
    // Keeps the level inside the texture: level 7 with a mipCount of 5 becomes 4. The max covers a
    // mipCount of 0, where the subtraction would give -1.
    if (level >= static_cast<GLint>(record->mipCount))
        level = std::max(static_cast<GLint>(record->mipCount) - 1, 0);

    // A depthSlice of -1 asks for all layers in one attachment. That needs glFramebufferTexture;
    // without it the cases below fall back to a single face or layer.
    const bool layered = setup.depthSlice == -1 && m_Api.glFramebufferTexture != nullptr;
    switch (surface->dim)
    {
        // The face constants follow each other from positive X, so cubeFace 3 selects negative Y.
        // The clamp keeps the sum within the six valid targets.
        case kTexDimCUBE:
            if (layered)
                m_Api.glFramebufferTexture(target, attachment, record->name, level);
            else if (m_Api.glFramebufferTexture2D != nullptr)
                m_Api.glFramebufferTexture2D(target, attachment,
                    GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(setup.cubeFace, 0, 5)), record->name, level);
            break;
        case kTexDim2DArray:
            // Multiview needs the whole array, the surface flag, the capability and the entry
            // point together. If one is missing, the array is handled below like any other layered
            // texture.
            if (setup.depthSlice == -1 && (surface->flags & kSurfaceMultiview) != 0 && caps.gles.hasMultiview && m_Api.glFramebufferTextureMultiviewOVR != nullptr)
            {
                // Every layer is one view; a depth-stencil texture takes both points at once.
                const GLenum point = attachment == GL_STENCIL_ATTACHMENT ? static_cast<GLenum>(GL_DEPTH_STENCIL_ATTACHMENT) : attachment;
                const GLsizei views = std::max<GLsizei>(static_cast<GLsizei>(surface->depth), 1);
                if (surface->samples > 1 && caps.hasMultisampleMultiview && m_Api.glFramebufferTextureMultisampleMultiviewOVR != nullptr)
                    m_Api.glFramebufferTextureMultisampleMultiviewOVR(GL_DRAW_FRAMEBUFFER, point, record->name, level, surface->samples, 0, views);
                else
                    m_Api.glFramebufferTextureMultiviewOVR(GL_DRAW_FRAMEBUFFER, point, record->name, level, 0, views);
                break;
            }
            [[fallthrough]];
        case kTexDim3D:
        case kTexDimCubeArray:
            // When glFramebufferTexture is missing, a depthSlice of -1 reaches the second call and
            // is raised to layer 0.
            if (layered)
                m_Api.glFramebufferTexture(target, attachment, record->name, level);
            else if (m_Api.glFramebufferTextureLayer != nullptr)
                m_Api.glFramebufferTextureLayer(target, attachment, record->name, level, std::max(setup.depthSlice, 0));
            break;
        default:
            // Here the driver keeps the samples itself and resolves them into the single-sampled
            // texture. ResolveBound returns early on the same capability, since nothing is left
            // for it to do.
            if ((surface->flags & kSurfaceBoundMultisampled) == 0 && surface->samples > 1 && caps.hasMultisampleAutoResolve
                && m_Api.glFramebufferTexture2DMultisample != nullptr)
                m_Api.glFramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, record->name, level, surface->samples);
            else if (m_Api.glFramebufferTexture2D != nullptr)
            {
                // A texture with multisampled storage of its own can be attached only through the
                // multisample target.
                const GLenum textureTarget = (surface->flags & kSurfaceBoundMultisampled) != 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
                m_Api.glFramebufferTexture2D(target, attachment, textureTarget, record->name, level);
            }
            break;
    }
    return true;
}

GlesContextObject GlesFramebufferManager::GetOrCreateFramebuffer(const RenderTargetSetup& setup)
{
    return GetOrCreateFramebuffer(setup, GlesAttachmentSet::FromSetup(setup));
}

// The key has to come from FromSetup on this same setup, because surfaces are read from the setup
// while the counts and colour renderbuffers are read from the key. A hit makes no GL calls; a miss
// builds the framebuffer and leaves the earlier binding in place.
GlesContextObject GlesFramebufferManager::GetOrCreateFramebuffer(const RenderTargetSetup& setup, const GlesAttachmentSet& key)
{
    if (auto found = m_Framebuffers.find(key); found != m_Framebuffers.end())
        return found->second;

    const GlesContextObject framebuffer = m_Api.GenFramebuffer();
    // Building needs the new framebuffer bound, but SetRenderTargets calls this while the outgoing
    // one is still in use, so the binding is saved here and put back at the end.
    const GlesContextObject previous = m_Api.GetFramebufferBinding(0);
    m_Api.BindFramebuffer(0, framebuffer.name, framebuffer.context);

    // A surface whose texture ID names a GL texture is attached as that texture, any other as its
    // renderbuffer (a name of 0 detaches).
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        if (HasGpuStorage(setup.color[i]) && !AttachTexture(GL_COLOR_ATTACHMENT0 + i, setup.color[i], setup))
            AttachRenderbuffer(GL_COLOR_ATTACHMENT0 + i, key.colorRenderbuffers[i]);
    }
    if (key.hasDepth != 0)
    {
        const RenderSurfaceGLES* depth = AsGles(setup.depth);
        if (AttachTexture(GL_DEPTH_ATTACHMENT, depth, setup))
        {
            // Stencil has three outcomes for a depth texture: detached when the format has none or
            // the device flag is set, a separate renderbuffer when the surface owns one, or the
            // same texture attached a second time.
            if (!IsStencilFormat(depth->graphicsFormat) || m_Api.Caps().gles.adrenoES2DepthCubemapBug)
                AttachRenderbuffer(GL_STENCIL_ATTACHMENT, 0);
            else if (depth->stencilRenderbuffer != 0)
                AttachRenderbuffer(GL_STENCIL_ATTACHMENT, depth->stencilRenderbuffer);
            else
                AttachTexture(GL_STENCIL_ATTACHMENT, depth, setup);
        }
        else
        {
            AttachRenderbuffer(GL_DEPTH_ATTACHMENT, depth->renderbuffer);
            uint32_t stencil = depth->stencilRenderbuffer;
            // A packed format keeps both parts in one renderbuffer. Renderbuffer 7 in D24S8
            // without a separate stencil goes to both points, while a D16 one leaves stencil at 0,
            // which detaches it.
            if (stencil == 0 && IsStencilFormat(depth->graphicsFormat))
                stencil = depth->renderbuffer;
            AttachRenderbuffer(GL_STENCIL_ATTACHMENT, stencil);
        }
    }

    const GraphicsCapsGLES& gles = m_Api.Caps().gles;
    // The draw buffer list is stored in the framebuffer object, so setting it once at creation is
    // enough and Bind need not repeat it.
    if (m_Api.glDrawBuffers != nullptr)
    {
        if (key.colorCount == 0 && gles.depthOnlyDrawBufferNone)
        {
            const GLenum none = GL_NONE;
            m_Api.glDrawBuffers(1, &none);
        }
        else if (key.colorCount > 0 && gles.hasDrawBuffers)
        {
            GLenum buffers[kMaxSupportedRenderTargets];
            // Entry i may name attachment i or nothing, so holes are kept instead of closed up: A,
            // null, B gives attachment 0, GL_NONE, attachment 2.
            for (uint32_t i = 0; i < key.colorCount; ++i)
                buffers[i] = HasGpuStorage(setup.color[i]) ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
            m_Api.glDrawBuffers(static_cast<GLsizei>(key.colorCount), buffers);
        }
    }

    if (gles.hasDebugLabel)
        LabelLikeAttachments(framebuffer, setup, key);

    // The framebuffer enters the cache after all its attachments are set, so a later hit can
    // return it without further setup.
    m_Api.BindFramebuffer(0, previous.name, previous.context);
    m_Framebuffers.emplace(key, framebuffer);
    return framebuffer;
}

void GlesFramebufferManager::LabelLikeAttachments(GlesContextObject framebuffer, const RenderTargetSetup& setup, const GlesAttachmentSet& key) const
{
    // A framebuffer whose attachments all carry one label is easiest to find under that label.
    constexpr GLsizei kMaxLabel = 128;
    std::string shared;
    bool first = true;
    // Looks up the label on the object that was really attached: the texture when the ID names
    // one, otherwise the renderbuffer.
    auto visit = [&](const RenderSurfaceBase* surface) {
        const RenderSurfaceGLES* gles = AsGles(surface);
        const GlesTextureRecord* record = surface->textureID != 0 ? FindGlesTextureRecord(surface->textureID) : nullptr;
        char label[kMaxLabel + 1] = {};
        GLsizei length = 0;
        if (record != nullptr && record->name != 0)
            m_Api.GetObjectLabel(kGlesLabelTexture, record->name, kMaxLabel + 1, &length, label);
        else
            m_Api.GetObjectLabel(kGlesLabelRenderbuffer, gles->renderbuffer, kMaxLabel + 1, &length, label);
        // The clamp keeps the copied length inside the buffer whatever length was reported, and a
        // negative one becomes an empty text.
        const std::string text(label, static_cast<size_t>(std::clamp<GLsizei>(length, 0, kMaxLabel)));
        // The first surface sets the candidate, later ones can only confirm or clear it. Labels
        // "Shadow" and "Shadow" keep "Shadow"; "Shadow" and "Main" leave it empty, and no later
        // surface can fill it again.
        if (first)
            shared = text;
        else if (text != shared)
            shared.clear();
        first = false;
    };
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        if (HasGpuStorage(setup.color[i]))
            visit(setup.color[i]);
    }
    if (key.hasDepth != 0)
        visit(setup.depth);
    if (!first && !shared.empty())
        m_Api.SetObjectLabel(kGlesLabelFramebuffer, framebuffer.name, shared.c_str());
}

// Puts a framebuffer made elsewhere into the cache. An entry already under this key is
// overwritten, where GetOrCreateFramebuffer would have returned it.
void GlesFramebufferManager::RegisterFramebuffer(const RenderTargetSetup& setup, GlesContextObject framebuffer)
{
    m_Framebuffers[GlesAttachmentSet::FromSetup(setup)] = framebuffer;
}

// Starts from a fresh setup so that no slice, mip level or action from an earlier back buffer
// carries over.
void GlesFramebufferManager::BuildBackBufferSet()
{
    m_BackBufferSet = RenderTargetSetup();
    m_BackBufferSet.color[0] = &m_BackBufferColor;
    m_BackBufferSet.colorCount = 1;
    m_BackBufferSet.depth = m_HasBackBufferDepth ? &m_BackBufferDepth : nullptr;
}

// Null means different things for the two arguments: a null colour keeps the present copy, a null
// depth says the back buffer has none. The copy is bytewise over a full RenderSurfaceGLES, so the
// arguments must really be that type.
void GlesFramebufferManager::AdoptBackBufferCopies(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    // The copies keep their addresses: the device hands them out as its back-buffer surfaces.
    if (color != nullptr && color != &m_BackBufferColor)
        std::memcpy(static_cast<void*>(&m_BackBufferColor), color, sizeof(RenderSurfaceGLES));
    // Being handed the manager's own copy changes nothing, including m_HasBackBufferDepth, and
    // avoids a memcpy onto itself.
    if (depth != &m_BackBufferDepth)
    {
        m_HasBackBufferDepth = depth != nullptr;
        if (depth != nullptr)
            std::memcpy(static_cast<void*>(&m_BackBufferDepth), depth, sizeof(RenderSurfaceGLES));
    }
}

// For a back buffer whose framebuffer already exists. The surfaces are adopted and the set rebuilt
// first because the cache key is computed from them.
void GlesFramebufferManager::SetBackBufferFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, GlesContextObject framebuffer)
{
    AdoptBackBufferCopies(color, depth);
    BuildBackBufferSet();
    RegisterFramebuffer(m_BackBufferSet, framebuffer);
    m_BackBufferFramebuffer = framebuffer;
}

// For a back buffer made of ordinary surfaces: its framebuffer comes from the cache or is built on
// the spot.
void GlesFramebufferManager::SetBackBufferSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    AdoptBackBufferCopies(color, depth);
    BuildBackBufferSet();
    m_BackBufferFramebuffer = GetOrCreateFramebuffer(m_BackBufferSet);
}

// Keeps the stored surface copies and changes the framebuffer behind them. The returned pointers
// refer to members of this manager and stay valid for its lifetime; outDepth is null when there is
// no depth.
void GlesFramebufferManager::ResetBackBuffer(GlesContextObject framebuffer, RenderSurfaceBase*& outColor, RenderSurfaceBase*& outDepth)
{
    BuildBackBufferSet();
    RegisterFramebuffer(m_BackBufferSet, framebuffer);
    m_BackBufferFramebuffer = framebuffer;
    outColor = &m_BackBufferColor;
    outDepth = m_HasBackBufferDepth ? &m_BackBufferDepth : nullptr;
}

void GlesFramebufferManager::SetRenderTargets(const RenderTargetSetup& setup)
{
    const bool applyNow = (setup.flags & kRenderTargetApplyNow) != 0;
    const GlesAttachmentSet key = GlesAttachmentSet::FromSetup(setup);
    // Actions are not part of the key, so asking again for the active set keeps the actions
    // recorded earlier. kRenderTargetApplyNow gets past this test and forces the full path.
    if (m_ActiveSetValid && !applyNow && key == m_ActiveKey)
        return;
    ++m_Stats.renderTargetChanges;

    // What the outgoing framebuffer need not keep is invalidated before it is left.
    uint32_t dontStore = 0;
    // m_StoreActions still describes the bound set here. Bit i stands for colour i, so unwanted
    // colours 0 and 2 give a mask of 5; depth has the extra slot after the last colour.
    for (int i = 0; i < m_BoundSet.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        if (m_StoreActions[i] == kStoreActionDontCare)
            dontStore |= 1u << i;
    }
    const bool depthDontStore = m_StoreActions[kMaxSupportedRenderTargets] == kStoreActionDontCare;
    if (dontStore != 0 || depthDontStore)
        Invalidate(dontStore, depthDontStore);

    m_ActiveSet = setup;
    m_ActiveKey = key;
    m_Pending = true;
    m_ActiveSetValid = true;
    // A change of targets resets viewport and scissor to the full surface, so callers wanting a
    // smaller area have to set it after this call.
    m_RequestedViewport = FullRect(setup);
    m_RequestedScissor = m_RequestedViewport;
    m_ActiveFramebuffer = GetOrCreateFramebuffer(setup, key);
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_LoadActions[i] = setup.colorLoadAction[i];
    m_LoadActions[kMaxSupportedRenderTargets] = setup.depthLoadAction;

    if (applyNow)
        ApplyPending(false);
}

// Carries out the switch that SetRenderTargets recorded. Pass true only if a clear covering the
// whole target comes next, since the load actions are then skipped.
void GlesFramebufferManager::ApplyPending(bool fullClearFollows)
{
    if (!m_Pending)
        return;
    const int colorCount = std::clamp(m_ActiveSet.colorCount, 0, kMaxSupportedRenderTargets);
    uint32_t dontCare = 0;
    for (int i = 0; i < colorCount; ++i)
    {
        if (m_LoadActions[i] == kLoadActionDontCare)
            dontCare |= 1u << i;
    }
    const bool depthDontCare = m_LoadActions[kMaxSupportedRenderTargets] == kLoadActionDontCare;

    // The bind comes before the clear or invalidate below because both act on the bound
    // framebuffer.
    Bind(1);
    // Store actions change over together with the binding. Taken over earlier, they would have
    // been applied to the outgoing framebuffer.
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_StoreActions[i] = m_ActiveSet.colorStoreAction[i];
    m_StoreActions[kMaxSupportedRenderTargets] = m_ActiveSet.depthStoreAction;
    GenerateEndedMips(colorCount);

    if (!fullClearFollows)
    {
        // With two colours allColors is 3: a dontCare of 3 takes the clear, a dontCare of 1 just
        // invalidates colour 0. The colorCount test keeps a depth-only set, where both masks are
        // 0, out of the clear branch.
        const uint32_t allColors = colorCount > 0 ? (1u << colorCount) - 1u : 0u;
        if (colorCount > 0 && dontCare == allColors)
        {
            // Nothing to keep: one clear is cheaper than loading on a tiled GPU.
            uint32_t flags = kGlesClearColor;
            if (depthDontCare)
                flags |= kGlesClearDepth | kGlesClearStencil;
            // Has to be reset before the call, since Clear runs ApplyPending whenever a set is
            // pending and the two would call each other without end.
            m_Pending = false;
            Clear(flags, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        }
        else if (dontCare != 0 || depthDontCare)
        {
            Invalidate(dontCare, depthDontCare);
        }
    }
    m_Pending = false;
}

// Empties the whole list; a surface whose texture ID has no GL name is dropped without mipmaps.
void GlesFramebufferManager::GeneratePendingMips()
{
    for (const RenderSurfaceBase* surface : m_DeviceState.pendingMipGeneration)
    {
        if (const GlesTextureRecord* record = FindGlesTextureRecord(surface->textureID); record != nullptr && record->name != 0)
            m_Api.GenerateMipmaps(record->name, record->target);
    }
    m_DeviceState.pendingMipGeneration.clear();
}

// Order matters: the queue filled at the previous switch is worked off first, then the new targets
// are queued. The other way round, mipmaps would be built from targets not yet drawn.
void GlesFramebufferManager::GenerateEndedMips(int colorCount)
{
    // Rendering to the previous targets has ended: their mipmaps can be made now.
    GeneratePendingMips();
    constexpr uint32_t kAutoMips = kSurfaceCreateMipmap | kSurfaceAutoGenerateMips;
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceBase* color = m_ActiveSet.color[i];
        // Both flags must be set, hence the comparison with the full mask instead of a test for
        // nonzero.
        if (color != nullptr && (color->flags & kAutoMips) == kAutoMips)
            m_DeviceState.pendingMipGeneration.push_back(color);
    }
}

// 0 selects the back buffer, any other value the active set. The set is copied, so a later
// SetRenderTargets can change m_ActiveSet while m_BoundSet still tells what GL has bound.
void GlesFramebufferManager::Bind(int which)
{
    m_BoundSet = which == 0 ? m_BackBufferSet : m_ActiveSet;
    m_BoundFramebuffer = which == 0 ? m_BackBufferFramebuffer : m_ActiveFramebuffer;
    m_BoundSetCurrent = true;
    m_Api.BindFramebuffer(0, m_BoundFramebuffer.name, m_BoundFramebuffer.context);
    ApplyViewportAndScissor();
}

// Sends a rectangle only when it differs from the last one sent. The mirror is updated together
// with the GL call, so it must not be changed elsewhere except to force a resend, as ForgetState
// does.
void GlesFramebufferManager::ApplyViewportAndScissor()
{
    if (!(m_RequestedViewport == m_MirroredViewport) && m_Api.glViewport != nullptr)
    {
        m_Api.glViewport(m_RequestedViewport.x, m_RequestedViewport.y, m_RequestedViewport.width, m_RequestedViewport.height);
        m_MirroredViewport = m_RequestedViewport;
    }
    if (!(m_RequestedScissor == m_MirroredScissor) && m_Api.glScissor != nullptr)
    {
        m_Api.glScissor(m_RequestedScissor.x, m_RequestedScissor.y, m_RequestedScissor.width, m_RequestedScissor.height);
        m_MirroredScissor = m_RequestedScissor;
    }
}

// While a set is pending the rectangle is just stored, and Bind sends it along with the new
// framebuffer.
void GlesFramebufferManager::SetViewport(const RectInt& rect)
{
    m_RequestedViewport = rect;
    if (!m_Pending)
        ApplyViewportAndScissor();
}

void GlesFramebufferManager::SetScissor(const RectInt& rect)
{
    m_RequestedScissor = rect;
    if (!m_Pending)
        ApplyViewportAndScissor();
}

// Tells the driver that the contents of the bound framebuffer may be lost. m_BoundFramebuffer
// decides which names are used while GL acts on its own binding, so the two have to agree when
// this is called.
void GlesFramebufferManager::Invalidate(uint32_t colorMask, bool depth)
{
    if (!m_Api.Caps().gles.hasInvalidateFramebuffer || m_Api.glInvalidateFramebuffer == nullptr)
        return;
    const bool systemFramebuffer = m_BoundFramebuffer.name == 0;
    // Room for the worst case: all colour attachments plus depth and stencil.
    GLenum attachments[kMaxSupportedRenderTargets + 2];
    GLsizei count = 0;
    if (systemFramebuffer)
    {
        // The window system's framebuffer has a single colour buffer with its own enum, so any set
        // bit leads to the same one entry.
        if (colorMask != 0)
            attachments[count++] = GL_COLOR;
    }
    else
    {
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        {
            if ((colorMask >> i) & 1u)
                attachments[count++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        }
    }
    if (depth)
    {
        if (!systemFramebuffer)
        {
            attachments[count++] = GL_DEPTH_ATTACHMENT;
            attachments[count++] = GL_STENCIL_ATTACHMENT;
        }
        else if (m_HasBackBufferDepth && IsDepthFormat(m_BackBufferDepth.graphicsFormat))
        {
            attachments[count++] = GL_DEPTH;
            attachments[count++] = GL_STENCIL;
        }
    }
    if (count > 0)
        m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

// Clears the requested parts that the target really has. A pending set is applied first, and the
// write masks are opened for the clear and then returned to the current states.
void GlesFramebufferManager::Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    if (m_Pending)
    {
        const RenderSurfaceBase* color0 = m_ActiveSet.colorCount > 0 ? m_ActiveSet.color[0] : nullptr;
        const RenderSurfaceBase* activeDepth = HasGpuStorage(m_ActiveSet.depth) ? m_ActiveSet.depth : nullptr;
        // Collects the parts the target has, to see whether this clear replaces them all. For a
        // colour target with D24S8 depth, clearing colour and depth leaves stencil out, so the
        // load actions still run; adding stencil over the full viewport skips them.
        uint32_t everything = 0;
        if (HasGpuStorage(color0) || (color0 != nullptr && color0->backBuffer != 0))
            everything |= kGlesClearColor;
        if (activeDepth != nullptr)
            everything |= kGlesClearDepth;
        if (activeDepth != nullptr && DepthHasStencil(activeDepth))
            everything |= kGlesClearStencil;
        const RectInt full = FullRect(m_ActiveSet);
        const bool wholeTarget = m_RequestedViewport == full;
        ApplyPending(wholeTarget && (flags & everything) == everything);
    }

    // Read after ApplyPending on purpose, as that call has just made the active set the bound one.
    const RenderSurfaceBase* boundColor = m_BoundSet.colorCount > 0 ? m_BoundSet.color[0] : nullptr;
    const RenderSurfaceBase* boundDepth = m_BoundSet.depth;
    // The display's surfaces are storage the platform owns: they always clear.
    const bool colorStorage = HasGpuStorage(boundColor) || (boundColor != nullptr && boundColor->backBuffer != 0);
    const bool depthStorage = HasGpuStorage(boundDepth) || (boundDepth != nullptr && boundDepth->backBuffer != 0);

    GLbitfield mask = 0;
    if ((flags & kGlesClearColor) != 0 && colorStorage)
    {
        // glClear obeys the write masks, so a state that blocks some channels would otherwise
        // leave them uncleared.
        if (ColorWriteOf(m_DeviceState) != kColorWriteAll && m_Api.glColorMask != nullptr)
            m_Api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kGlesClearDepth) != 0 && depthStorage)
    {
        if (m_Api.glDepthMask != nullptr)
            m_Api.glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kGlesClearStencil) != 0 && depthStorage && DepthHasStencil(boundDepth))
    {
        if (StencilWriteOf(m_DeviceState) != 255 && m_Api.glStencilMask != nullptr)
            m_Api.glStencilMask(255);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // Masks are opened only together with a bit in mask, so leaving here needs nothing restored.
    if (mask == 0)
        return;
    m_Api.Clear(mask, color.GetPtr(), false, static_cast<int>(stencil), depth);

    // Back to the write masks of the current states.
    const uint8_t colorWrite = ColorWriteOf(m_DeviceState);
    if ((mask & GL_COLOR_BUFFER_BIT) != 0 && colorWrite != kColorWriteAll && m_Api.glColorMask != nullptr)
        m_Api.glColorMask((colorWrite & kColorWriteR) != 0, (colorWrite & kColorWriteG) != 0, (colorWrite & kColorWriteB) != 0, (colorWrite & kColorWriteA) != 0);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0 && m_Api.glDepthMask != nullptr)
    {
        // A missing depth state counts as depth writes off, whereas a missing blend or stencil
        // state counts as everything writable.
        const bool write = m_DeviceState.depthState != nullptr && m_DeviceState.depthState->sourceState.depthWrite != 0;
        if (!write)
            m_Api.glDepthMask(GL_FALSE);
    }
    const uint8_t stencilWrite = StencilWriteOf(m_DeviceState);
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0 && stencilWrite != 255 && m_Api.glStencilMask != nullptr)
        m_Api.glStencilMask(stencilWrite);
}

// Marks contents as not worth keeping without a GL call. The invalidate follows when
// SetRenderTargets or ResolveBound reads the store actions. While a set is pending they are left
// alone, as ApplyPending replaces them from the new set.
void GlesFramebufferManager::DiscardSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (!m_Pending)
    {
        for (int i = 0; i < m_BoundSet.colorCount && i < kMaxSupportedRenderTargets; ++i)
        {
            if (m_BoundSet.color[i] == surface)
                m_StoreActions[i] = kStoreActionDontCare;
        }
        if (m_BoundSet.depth == surface)
            m_StoreActions[kMaxSupportedRenderTargets] = kStoreActionDontCare;
    }
    surface->loadAction = kLoadActionDontCare;
}

void GlesFramebufferManager::BeginFrame()
{
    // Has to come first: SetRenderTargets fills m_LoadActions from the set and would overwrite the
    // values written below.
    SetRenderTargets(m_BackBufferSet);
    for (uint8_t& action : m_LoadActions)
        action = kLoadActionDontCare;
}

void GlesFramebufferManager::EndFrame()
{
    // Colour stays out of the mask because it is about to be shown; depth and stencil are not
    // needed after the frame. With another framebuffer bound, the call would hit that one instead.
    if (m_BoundFramebuffer == m_BackBufferFramebuffer)
        Invalidate(0, true);
}

// Drops assumptions about GL state after something else may have changed it. The active set
// becomes pending again so that it is rebound, with load actions that keep what was already drawn,
// and the emptied mirrors make the viewport and scissor go out again.
void GlesFramebufferManager::ForgetState()
{
    m_Pending = true;
    for (uint8_t& action : m_LoadActions)
        action = kLoadActionLoad;
    m_BoundFramebuffer = m_Api.GetFramebufferBinding(0);
    m_MirroredViewport = {};
    m_MirroredScissor = {};
}

// Two repairs: a stale binding is redone at once, to the back buffer if the active set is no
// longer valid; a good binding with an invalid active set just requests the back buffer, which is
// then bound on the usual path.
void GlesFramebufferManager::RestoreBinding()
{
    if (!m_BoundSetCurrent)
        Bind(m_ActiveSetValid ? 1 : 0);
    else if (!m_ActiveSetValid)
        SetRenderTargets(m_BackBufferSet);
}

// Collects IDs for one later pass over the cache. Texture IDs and renderbuffer names are separate
// number ranges, so equal values in the two lists mean different objects. Zero stands for no
// object and is skipped.
void GlesFramebufferManager::DeferSurfaceObjects(uint32_t textureID, uint32_t renderbuffer, uint32_t stencilRenderbuffer)
{
    if (textureID != 0)
        m_DeferredTextures.push_back(textureID);
    for (uint32_t name : {renderbuffer, stencilRenderbuffer})
    {
        if (name != 0)
            m_DeferredRenderbuffers.push_back(name);
    }
}

void GlesFramebufferManager::FlushDeferred()
{
    if (m_DeferredTextures.empty() && m_DeferredRenderbuffers.empty())
        return;
    for (auto entry = m_Framebuffers.begin(); entry != m_Framebuffers.end();)
    {
        const bool uses = UsesSurfaceObjects(entry->first, m_DeferredTextures, m_DeferredRenderbuffers);
        // The display framebuffer belongs to the platform, not to this cache.
        if (uses && !(entry->second == m_BackBufferFramebuffer))
        {
            GlesContextObject framebuffer = entry->second;
            m_Api.DeleteFramebuffer(framebuffer, m_BackBufferFramebuffer.name, m_BackBufferFramebuffer.context);
            // erase returns the next entry, so the loop must not advance again in this branch.
            entry = m_Framebuffers.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
}

// With the context gone its framebuffers are gone too, so only the records are dropped. Clearing
// m_BoundSetCurrent makes the next RestoreBinding bind again.
void GlesFramebufferManager::DeleteAllFramebuffers(bool contextAlive)
{
    if (contextAlive)
    {
        for (auto& [key, framebuffer] : m_Framebuffers)
        {
            if (framebuffer.name != 0 && !(framebuffer == m_BackBufferFramebuffer))
            {
                GlesContextObject doomed = framebuffer;
                m_Api.DeleteFramebuffer(doomed, 0, m_Api.GetCurrentContext());
            }
        }
    }
    m_Framebuffers.clear();
    m_BoundSetCurrent = false;
}

// Zero never matches, since an unused slot in the key also holds 0. The search ends at the first
// hit, as one shared object is enough to make the framebuffer unusable.
bool GlesFramebufferManager::UsesSurfaceObjects(const GlesAttachmentSet& key, const std::vector<uint32_t>& textures, const std::vector<uint32_t>& renderbuffers) const
{
    auto listed = [](const std::vector<uint32_t>& list, uint32_t name) {
        return name != 0 && std::find(list.begin(), list.end(), name) != list.end();
    };
    bool uses = key.hasDepth != 0
        && (listed(textures, key.depthTexture) || listed(renderbuffers, key.depthRenderbuffer) || listed(renderbuffers, key.stencilRenderbuffer));
    for (uint32_t i = 0; i < key.colorCount && !uses; ++i)
        uses = listed(textures, key.colorTextures[i]) || listed(renderbuffers, key.colorRenderbuffers[i]);
    return uses;
}

namespace
{
// Takes the surface out of a set; true when it was there.
bool RemoveSurface(RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    bool found = false;
    // Goes through the whole array, not just colorCount entries, and leaves a null hole so that
    // the other surfaces keep their attachment index.
    for (RenderSurfaceBase*& color : setup.color)
    {
        if (color == surface)
        {
            color = nullptr;
            found = true;
        }
    }
    if (setup.depth == surface)
    {
        setup.depth = nullptr;
        found = true;
    }
    return found;
}
}

// Makes no GL calls, since the surface's objects belong to another context. The sets drop their
// pointers now, and the cached framebuffers go at the next FlushDeferred.
void GlesFramebufferManager::ForgetSurfaceOfOtherContext(const RenderSurfaceBase* surface)
{
    if (RemoveSurface(m_ActiveSet, surface))
        m_ActiveSetValid = false;
    if (RemoveSurface(m_BoundSet, surface))
        m_BoundSetCurrent = false;
    const RenderSurfaceGLES* gles = AsGles(surface);
    DeferSurfaceObjects(surface->textureID, gles->renderbuffer, gles->stencilRenderbuffer);
}

void GlesFramebufferManager::SurfaceDestroyed(const RenderSurfaceBase* surface)
{
    // This framebuffer may still have a layer of the surface's texture attached. A name of ~0u
    // means there is none, the same test ResolveBound uses before creating it.
    if (m_LayerResolveFramebuffer.name != ~0u)
        m_Api.DeleteFramebuffer(m_LayerResolveFramebuffer, m_BackBufferFramebuffer.name, m_BackBufferFramebuffer.context);
    const RenderSurfaceGLES* gles = AsGles(surface);
    std::vector<uint32_t> textures;
    std::vector<uint32_t> renderbuffers;
    if (surface->textureID != 0)
        textures.push_back(surface->textureID);
    for (uint32_t name : {gles->renderbuffer, gles->stencilRenderbuffer})
    {
        if (name != 0)
            renderbuffers.push_back(name);
    }

    // The loop binds each framebuffer it takes apart, so the caller's binding is remembered, along
    // with whether it was among those deleted; binding a deleted name again would be wrong.
    const GlesContextObject previous = m_Api.GetFramebufferBinding(0);
    bool previousDeleted = false;
    for (auto entry = m_Framebuffers.begin(); entry != m_Framebuffers.end();)
    {
        if (!UsesSurfaceObjects(entry->first, textures, renderbuffers) || entry->second == m_BackBufferFramebuffer)
        {
            ++entry;
            continue;
        }
        // Detached first, so the driver drops its references to the surface's objects with it.
        GlesContextObject framebuffer = entry->second;
        m_Api.BindFramebuffer(0, framebuffer.name, framebuffer.context);
        for (uint32_t i = 0; i < entry->first.colorCount; ++i)
            AttachRenderbuffer(GL_COLOR_ATTACHMENT0 + i, 0);
        if (entry->first.hasDepth != 0)
        {
            AttachRenderbuffer(GL_DEPTH_ATTACHMENT, 0);
            AttachRenderbuffer(GL_STENCIL_ATTACHMENT, 0);
        }
        previousDeleted = previousDeleted || framebuffer == previous;
        m_Api.DeleteFramebuffer(framebuffer, m_BackBufferFramebuffer.name, m_BackBufferFramebuffer.context);
        entry = m_Framebuffers.erase(entry);
    }
    if (!previousDeleted)
        m_Api.BindFramebuffer(0, previous.name, previous.context);

    // Asked from the API instead of assumed, because the loop may have left a different
    // framebuffer bound.
    m_BoundFramebuffer = m_Api.GetFramebufferBinding(0);
    // The set keeps no pointer to the freed surface.
    const bool activeUsed = RemoveSurface(m_ActiveSet, surface);
    if (RemoveSurface(m_BoundSet, surface))
        m_BoundSetCurrent = false;
    if (activeUsed)
    {
        m_ActiveSetValid = false;
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    }
    // When the binding was stale too, this binds the back buffer but leaves m_ActiveSet unchanged,
    // which is why the validity test follows. If it already requested the back buffer, the set is
    // valid again and that test does nothing.
    RestoreBinding();
    // The active set must not keep pointing at the freed surface: the back buffer takes its place.
    if (!m_ActiveSetValid)
        SetRenderTargets(m_BackBufferSet);
}

// Copies one multisampled colour of the bound framebuffer into destination, then drops the colours
// that need not be stored. It has nothing to do without multisampling or when the driver resolves
// by itself.
void GlesFramebufferManager::ResolveBound(const RenderSurfaceBase* source, const RenderSurfaceBase* destination)
{
    const GraphicsCaps& caps = m_Api.Caps();
    if (!caps.hasMultisample || caps.hasMultisampleAutoResolve)
        return;
    // Only colour is resolved, so unwanted depth can go before the copy.
    if (m_StoreActions[kMaxSupportedRenderTargets] == kStoreActionDontCare)
        Invalidate(0, true);

    const int colorCount = std::clamp(m_BoundSet.colorCount, 0, kMaxSupportedRenderTargets);
    const RenderSurfaceGLES* wanted = AsGles(source);
    int readIndex = colorCount;
    for (int i = 0; i < colorCount; ++i)
    {
        const RenderSurfaceGLES* color = AsGles(m_BoundSet.color[i]);
        if (color == nullptr)
            continue;
        // Surfaces are matched by GL object, not by address, so a copy of the surface structure is
        // still found. The renderbuffer decides when the source has one, otherwise the texture ID.
        const bool same = wanted->renderbuffer != 0 ? color->renderbuffer == wanted->renderbuffer : color->textureID == wanted->textureID;
        if (same)
        {
            readIndex = i;
            break;
        }
    }
    RenderTargetSetup single;
    single.color[0] = const_cast<RenderSurfaceBase*>(destination);
    single.colorCount = 1;
    constexpr int kFirstColorReadBuffer = 3;
    constexpr int kColorMask = 0;
    if (caps.gles.level == kGlesLevelES2 && source->samples > 1)
    {
        // OpenGL ES 2.0 resolves the whole read framebuffer into the draw one.
        const GlesContextObject target = GetOrCreateFramebuffer(single);
        // Both bindings are saved because this resolve takes its source and target from the read
        // and draw framebuffers, not from arguments.
        const GlesContextObject draw = m_Api.GetFramebufferBinding(0);
        const GlesContextObject read = m_Api.GetFramebufferBinding(1);
        m_Api.BindFramebuffer(1, m_BoundFramebuffer.name, m_BoundFramebuffer.context);
        m_Api.BindFramebuffer(0, target.name, target.context);
        if (m_Api.glResolveMultisampleFramebufferAPPLE != nullptr)
            m_Api.glResolveMultisampleFramebufferAPPLE();
        m_Api.BindFramebuffer(0, draw.name, draw.context);
        m_Api.BindFramebuffer(1, read.name, read.context);
    }
    else if (destination->depth == 1)
    {
        const GlesContextObject target = GetOrCreateFramebuffer(single);
        // The read buffer number follows the colour index: a source found at colour 2 is read from
        // 3 + 2 = 5.
        m_Api.Resolve(m_BoundFramebuffer, kFirstColorReadBuffer + readIndex, target, destination->width, destination->height, kColorMask);
    }
    else if (destination->depth > 1)
    {
        // Layer by layer: the source's layer j is read through the resolve framebuffer.
        const GlesTextureRecord* layers = FindGlesTextureRecord(source->textureID);
        const GlesContextObject read = m_Api.GetFramebufferBinding(1);
        if (m_LayerResolveFramebuffer.name == ~0u)
            m_LayerResolveFramebuffer = m_Api.GenFramebuffer();
        for (int layer = 0; layer < destination->depth && layers != nullptr && m_Api.glFramebufferTextureLayer != nullptr; ++layer)
        {
            // Bound anew on each pass, since the lookup and the resolve run in between and the
            // layer must be attached to this framebuffer.
            m_Api.BindFramebuffer(1, m_LayerResolveFramebuffer.name, m_LayerResolveFramebuffer.context);
            m_Api.glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, layers->name, 0, layer);
            // The slice is part of the cache key, so each destination layer gets a framebuffer of
            // its own: three layers give three entries, reused at the next resolve.
            single.depthSlice = layer;
            const GlesContextObject target = GetOrCreateFramebuffer(single);
            m_Api.Resolve(m_LayerResolveFramebuffer, kFirstColorReadBuffer, target, destination->width, destination->height, kColorMask);
        }
        m_Api.BindFramebuffer(1, read.name, read.context);
    }

    // Comes after the copies because they read these colours; invalidated earlier, the resolve
    // could read undefined contents.
    uint32_t dontStore = 0;
    for (int i = 0; i < colorCount; ++i)
    {
        if (m_StoreActions[i] == kStoreActionDontCare)
            dontStore |= 1u << i;
    }
    if (dontStore != 0)
        Invalidate(dontStore, false);
}

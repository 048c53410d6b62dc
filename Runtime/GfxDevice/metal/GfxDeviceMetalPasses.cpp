// Render passes of the Metal device. Target changes only store the targets; the first draw or
// clear on them opens the pass, with the stored load actions (or the clear's), so consecutive
// target changes without drawing cost nothing on the GPU.
#include <algorithm>
#include <cstring>

#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Encoders.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDisplaySurface.h"

namespace
{
// Resolve request bit: draw this multisampled surface single-sampled.
constexpr uint32_t kSingleSampleRequest = 4;
constexpr uint32_t kSurfaceFlippedFlag = 0x8000;
constexpr uint32_t kSurfaceBindableMultisampledFlag = 0x4000;
constexpr uint32_t kSurfaceHasMipsFlag = 0x2;
constexpr uint32_t kSurfaceAutoMipsFlag = 0x80;
constexpr uint32_t kSurfaceDynamicallyScalableFlag = 0x100;

using SurfaceTextures = MetalSurfaceTextureRefs;

// A requested clear wins over the stored action. Without one, 1 still clears, 2 leaves the
// contents undefined, and 0 or an unknown value loads, so the pixels are kept.
host::metal::LoadAction MetalLoadAction(uint8_t engineLoad, bool clear)
{
    if (clear || engineLoad == 1)
        return host::metal::kLoadActionClear;
    return engineLoad == 2 ? host::metal::kLoadActionDontCare : host::metal::kLoadActionLoad;
}

uint32_t LevelFor(const host::metal::Texture& texture, int32_t mip)
{
    // A negative level becomes 0 and one past the chain becomes the last: with 5 levels, 9 gives
    // 4. The texture must have at least one level, or the upper bound would fall below the lower.
    return static_cast<uint32_t>(std::clamp<int32_t>(mip, 0, static_cast<int32_t>(texture.Descriptor().mipmapLevelCount) - 1));
}

// The first eleven pointer-sized words: surfaces, count and mip, face and slice.
bool SameTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    // Raw bytes are compared, so the field order of RenderTargetSetup matters. Moving a field
    // across this boundary changes what SetRenderTargets takes for a new target. Load and store
    // actions must stay outside it.
    return std::memcmp(&a, &b, 11 * sizeof(void*)) == 0;
}
}

// Turns the engine's store action into Metal's in two steps: first it is fitted to whether a
// resolve texture is attached, then to what the device can do. Example: 0 with a resolve texture
// becomes 2, which is store-and-resolve with advanced targets and a plain resolve without them.
host::metal::StoreAction MetalStoreActionFor(uint8_t storeAction, uint32_t resolveRequests, bool hasResolve, bool advancedTargets)
{
    uint8_t action = storeAction;
    // An attached resolve texture is always written: 0 (store) gains a resolve, and 3 (drop)
    // becomes resolve only. Without one, 1 and 2 fall back to a store, as Metal has nothing to
    // resolve into.
    if (hasResolve)
        action = action == 0 ? 2 : action == 3 ? 1 : action;
    else if (action == 1 || action == 2)
        action = 0;
    // Here the pass draws into the single-sampled texture itself, so its contents have to be
    // stored, even when the engine's action was 3.
    if ((resolveRequests & kSingleSampleRequest) != 0 && !advancedTargets)
        return host::metal::kStoreActionStore;
    if (action == 2)
        return advancedTargets ? host::metal::kStoreActionStoreAndMultisampleResolve : host::metal::kStoreActionMultisampleResolve;
    switch (action)
    {
    case 0: return host::metal::kStoreActionStore;
    case 1: return host::metal::kStoreActionMultisampleResolve;
    default: return host::metal::kStoreActionDontCare;
    }
}

// Gives empty references for a null or unregistered surface, so callers test main before use.
// Display surfaces are tried first and carry no resolve requests from the surface table.
MetalSurfaceTextureRefs MetalTexturesOfSurface(const MetalRenderSurfaces& surfaces, RenderSurfaceBase* surface)
{
    SurfaceTextures out;
    if (surface == nullptr)
        return out;
    if (MetalDisplaySurface* display = AsMetalDisplaySurface(surface))
    {
        out.main = display->texture;
        out.second = display->resolveTexture;
        return out;
    }
    if (const MetalSurfaceTextures* entry = surfaces.Find(surface))
    {
        out.main = entry->texture;
        // The second texture has two roles: colour code takes it as the resolve texture, depth
        // code as the stencil texture.
        out.second = entry->second;
        out.resolveRequests = entry->resolveRequests;
    }
    return out;
}

namespace
{
SurfaceTextures TexturesOf(const MetalRenderSurfaces& surfaces, RenderSurfaceBase* surface) { return MetalTexturesOfSurface(surfaces, surface); }
}

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Equal targets keep an open pass running; ending it here would cost a store and a load for
    // nothing.
    if (SameTargets(setup, m_State.targets))
    {
        // Load and store actions may change; they apply to the next pass.
        m_State.targets = setup;
        return;
    }
    ++m_Stats.renderTargetChanges;
    SwitchTargets(setup);
    SplitCommandBuffer();
}

// Closes the pass on the old targets, then stores the new ones and resets viewport, scissor and
// clear values to match. No encoder is opened here; that waits for EnsureRenderEncoder or
// ClearTargets.
void GfxDeviceMetal::SwitchTargets(const RenderTargetSetup& setup)
{
    // Without depth resolve or the advanced targets a surface's requests hold only while it is bound.
    if (GetGraphicsCaps().metal.cleansResolveRequestsOnTargetChange)
        m_Surfaces->ClearResolveRequests(m_State.targets, setup, false);
    // This must come before the new targets are stored: it builds mip chains for the old ones, and
    // it may put the back buffer into m_State.targets, which the next line overwrites.
    EndRenderPassAndRestore(false);
    m_State.targets = setup;
    RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0] : nullptr;
    const int32_t mip = std::max(setup.mipLevel, 0);
    // Size of the chosen mip level: a 1920x1080 surface at level 2 gives 480x270. Without a colour
    // surface the rectangle is empty.
    const RectInt whole = first != nullptr ? RectInt{0, 0, first->width >> mip, first->height >> mip} : RectInt{};
    m_State.viewport = m_State.scissor = whole;
    m_State.encoderViewport = m_State.encoderScissor = whole;
    std::fill(std::begin(m_ClearColors), std::end(m_ClearColors), ColorRGBAf{});
    // StartDepthAttachments turns depth over, so this 0 makes a clear by load action alone write
    // 1.0.
    m_ClearDepth = 0.0f;
    m_ClearStencil = 0;
}

void GfxDeviceMetal::EnsureRenderEncoder()
{
    // With no clear flags, the colour, depth and stencil passed here go unused; the stored load
    // actions and m_Clear values decide. The encoder can still be null afterwards if the pass
    // could not begin.
    if (!m_State.renderEncoder)
        StartRenderPass(0, ColorRGBAf{0, 0, 0, 0}, 1.0f, 0);
}

// Builds the pass descriptor from the stored targets and opens the encoder. It expects no open
// render encoder; the callers here test that first. Clear flags override the stored load actions
// for this one pass.
void GfxDeviceMetal::StartRenderPass(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    const GraphicsCapsMetal& caps = GetGraphicsCaps().metal;
    const RenderTargetSetup& targets = m_State.targets;
    host::metal::RenderPassDescriptor pass;
    bool hasResolve[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceBase* surface = targets.color[i];
        SurfaceTextures textures = TexturesOf(*m_Surfaces, surface);
        MetalDisplaySurface* display = AsMetalDisplaySurface(surface);
        if (display != nullptr && display->acquireDrawable != nullptr)
        {
            // The frame's drawable replaces the texture shown: the resolve texture of a multisampled
            // back buffer, else the one drawn into.
            if (std::shared_ptr<host::metal::Texture> drawable = display->RenderTexture())
            {
                if (textures.second)
                    textures.second = drawable;
                else
                    textures.main = drawable;
            }
        }
        // The slot stays empty but keeps its index, so later colour targets do not move down.
        if (!textures.main)
            continue;
        host::metal::ColorAttachment& attachment = pass.colorAttachments[i];
        attachment.texture = textures.main;
        // Only surfaces with two or more samples resolve, and not those flagged bindable
        // multisampled, whose samples stay in the main texture.
        if (surface->samples >= 2 && (surface->flags & kSurfaceBindableMultisampledFlag) == 0)
            attachment.resolveTexture = textures.second;
        if (attachment.resolveTexture && (textures.resolveRequests & kSingleSampleRequest) != 0 && !caps.hasAdvancedRenderTargets)
        {
            // Drawing goes straight into the single-sampled texture and the resolve is dropped.
            // MetalStoreActionFor sees the same request and stores the result.
            attachment.texture = attachment.resolveTexture;
            attachment.resolveTexture = nullptr;
        }
        (void)LevelFor(*attachment.texture, targets.mipLevel);
        // A clear call paints every colour target with the one colour. Otherwise each slot has its
        // own stored value, which matters only when its load action is a clear.
        const ColorRGBAf& clear = (clearFlags & kGfxClearColor) != 0 ? color : m_ClearColors[i];
        attachment.clearColor = {clear.r, clear.g, clear.b, clear.a};
        attachment.loadAction = MetalLoadAction(targets.colorLoadAction[i], (clearFlags & kGfxClearColor) != 0);
        hasResolve[i] = attachment.resolveTexture != nullptr;
        // An unknown action puts the choice off: Metal needs the real one before encoding ends.
        // Without deferred actions it has to be settled now.
        attachment.storeAction = caps.hasDeferredStoreActions
                                     ? host::metal::kStoreActionUnknown
                                     : MetalStoreActionFor(targets.colorStoreAction[i], textures.resolveRequests, hasResolve[i],
                                                           caps.hasAdvancedRenderTargets);
    }

    StartDepthAttachments(pass, clearFlags, depth, stencil);
    m_State.passHasDepth = pass.depthAttachment.texture != nullptr;
    m_State.passHasStencil = pass.stencilAttachment.texture != nullptr;

    EnsureCommandBuffer();
    // A Metal command buffer takes one open encoder at a time, so a running compute encoder must
    // end before the render encoder begins.
    EndComputeEncoder();
    if (BeginRenderEncoder(pass) == nullptr)
        return;
    std::copy(std::begin(hasResolve), std::end(hasResolve), std::begin(m_State.hasResolve));
    // A new Metal encoder inherits nothing from the one before it, so state thought to be set no
    // longer is, and viewport and scissor are sent again below.
    InvalidateState();
    // Needs the encoder just opened: the format lookup reads its attachments, which may be the
    // drawable or a single-sampled texture.
    m_State.formatSetIndex = GetRenderPassFormatSetIndex();
    ApplyViewport();
    ApplyScissor();
}

// Fills the depth and stencil attachments from the one bound depth surface. They share its load
// and store actions, and either is left empty when its texture is missing.
void GfxDeviceMetal::StartDepthAttachments(host::metal::RenderPassDescriptor& pass, uint32_t clearFlags, float depth, uint32_t stencil)
{
    const GraphicsCapsMetal& caps = GetGraphicsCaps().metal;
    const RenderTargetSetup& targets = m_State.targets;
    RenderSurfaceBase* surface = targets.depth;
    const MetalSurfaceTextures* own = surface != nullptr ? m_Surfaces->Find(surface) : nullptr;
    const bool multisampled = surface != nullptr && surface->samples >= 2;
    const bool singleSample = own != nullptr && (own->resolveRequests & kSingleSampleRequest) != 0 && !caps.hasAdvancedRenderTargets;
    // The single-sampled copies are made on first need. The entry is then looked up again so that
    // the code below sees them; a depthKind of 0 counts as 2.
    if (multisampled && singleSample && own->depthResolve == nullptr)
    {
        m_Surfaces->CreateSingleSampleDepthCopies(*surface, own->depthKind != 0 ? own->depthKind : 2);
        own = m_Surfaces->Find(surface);
    }
    const SurfaceTextures textures = TexturesOf(*m_Surfaces, surface);
    // Multisampled depth does not outlive the pass: with 4 samples, even store action 0 becomes
    // don't care, unless a depth resolve or a deferred action replaces it below.
    const bool dontCare = multisampled || targets.depthStoreAction == 3;
    const host::metal::StoreAction store = dontCare ? host::metal::kStoreActionDontCare : host::metal::kStoreActionStore;
    // A multisampled depth surface with single-sample textures and no request resolves into them.
    const bool resolves = own != nullptr && !singleSample && caps.hasDepthResolve && !caps.hasAdvancedRenderTargets;
    if (textures.main)
    {
        host::metal::DepthAttachment& attachment = pass.depthAttachment;
        attachment.texture = singleSample && own->depthResolve ? own->depthResolve : textures.main;
        // Depth is turned over for Metal: an engine clear of 1.0 writes 0.0, and 0.25 writes 0.75.
        attachment.clearDepth = 1.0 - static_cast<double>((clearFlags & kGfxClearDepth) != 0 ? depth : m_ClearDepth);
        attachment.loadAction = MetalLoadAction(targets.depthLoadAction, (clearFlags & kGfxClearDepth) != 0);
        attachment.storeAction = store;
        if (resolves && own->depthResolve)
        {
            attachment.storeAction = host::metal::kStoreActionMultisampleResolve;
            attachment.resolveTexture = own->depthResolve;
        }
        // Comes last, so it replaces the resolve action too. The resolve texture stays attached
        // for the action chosen later.
        if (caps.hasDeferredStoreActions)
            attachment.storeAction = host::metal::kStoreActionUnknown;
    }
    if (textures.second)
    {
        host::metal::StencilAttachment& attachment = pass.stencilAttachment;
        const bool single = singleSample && own->stencilResolve;
        attachment.texture = single ? own->stencilResolve : textures.second;
        attachment.clearStencil = (clearFlags & kGfxClearStencil) != 0 ? stencil : m_ClearStencil;
        // There is no stencil load action of its own: stencil follows depth's, while its clear
        // flag is separate, so a pass can clear stencil and load depth.
        attachment.loadAction = MetalLoadAction(targets.depthLoadAction, (clearFlags & kGfxClearStencil) != 0);
        if (single && caps.hasDepthResolve && !caps.hasAdvancedRenderTargets)
            attachment.loadAction = host::metal::kLoadActionClear;
        attachment.storeAction = caps.hasDeferredStoreActions ? host::metal::kStoreActionUnknown : store;
    }
}

// Stores resolve requests for a surface, which later passes read. A single-sample request is
// dropped while the surface is bound on devices without advanced targets; the other bits still go
// through.
void GfxDeviceMetal::SetResolveFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    if (surface == nullptr)
        return;
    const std::shared_ptr<host::metal::Texture> main = TexturesOf(*m_Surfaces, surface).main;
    if ((flags & kSingleSampleRequest) != 0 && !GetGraphicsCaps().metal.hasAdvancedRenderTargets && main)
    {
        // A surface bound now keeps drawing as it was set up: the pass may already be open on it.
        const RenderTargetSetup& targets = m_State.targets;
        // Textures are compared, not surface pointers, so another surface sharing the texture
        // counts as bound. An empty depth slot gives null and cannot match, since main is set.
        bool bound = TexturesOf(*m_Surfaces, targets.depth).main == main;
        for (int i = 0; i < targets.colorCount && i < kMaxSupportedRenderTargets && !bound; ++i)
            bound = TexturesOf(*m_Surfaces, targets.color[i]).main == main;
        if (bound)
            flags &= ~kSingleSampleRequest;
    }
    m_Surfaces->SetResolveRequests(*surface, flags);
}

// Describes the formats and sample count of the current targets and returns the index the format
// table gives that set. It works with or without an open pass; without one, the surfaces' main
// textures stand in.
uint16_t GfxDeviceMetal::GetRenderPassFormatSetIndex()
{
    const RenderTargetSetup& targets = m_State.targets;
    // Zeroed so that unused slots do not differ between otherwise equal sets.
    RenderPassFormatSet set{};
    const bool advanced = GetGraphicsCaps().metal.hasAdvancedRenderTargets;
    for (int i = 0; i < targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        // The attachment as the pass has it: the drawable or the single-sample texture when chosen.
        if (m_State.renderEncoder != nullptr)
            set.colorFormats[i] = static_cast<uint16_t>(m_State.renderEncoder->Pass().colorAttachments[i].texture
                                                            ? m_State.renderEncoder->Pass().colorAttachments[i].texture->Format()
                                                            : host::metal::kPixelFormatInvalid);
        else if (std::shared_ptr<host::metal::Texture> main = TexturesOf(*m_Surfaces, targets.color[i]).main)
            set.colorFormats[i] = static_cast<uint16_t>(main->Format());
    }
    set.colorCount = static_cast<uint8_t>(std::clamp(targets.colorCount, 0, kMaxSupportedRenderTargets));
    RenderSurfaceBase* first = targets.colorCount > 0 ? targets.color[0] : nullptr;
    // The first colour surface speaks for the whole pass. No surface or a count of 0 gives 1, and
    // so does a single-sample request without advanced targets, to match the texture drawn into.
    set.sampleCount = first != nullptr ? std::max<uint8_t>(first->samples, 1) : 1;
    if (first != nullptr && (TexturesOf(*m_Surfaces, first).resolveRequests & kSingleSampleRequest) != 0 && !advanced)
        set.sampleCount = 1;
    if (targets.depth != nullptr && targets.depth->colorSurface == 0)
    {
        const SurfaceTextures depth = TexturesOf(*m_Surfaces, targets.depth);
        set.depthFormat = depth.main ? static_cast<uint16_t>(depth.main->Format()) : 0;
        set.stencilFormat = depth.second ? static_cast<uint16_t>(depth.second->Format()) : 0;
    }
    return m_FormatSets.Intern(set);
}

// Ends the open pass, builds automatic mip chains for its colour targets and, unless keep is set,
// goes back to the back buffer. With no open pass nothing happens, not even the restore.
void GfxDeviceMetal::EndRenderPassAndRestore(bool keep)
{
    if (!m_State.renderEncoder)
        return;
    // The pass must be over first: mip levels are made from level 0, which holds the drawn pixels
    // only once they are stored.
    EndRenderEncoder();
    for (int i = 0; i < m_State.targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceBase* surface = m_State.targets.color[i];
        const std::shared_ptr<host::metal::Texture> main = TexturesOf(*m_Surfaces, surface).main;
        if (main && (surface->flags & kSurfaceHasMipsFlag) != 0 && (surface->flags & kSurfaceAutoMipsFlag) != 0)
            BuildMipChain(surface);
    }
    // Only slot 0 is replaced; a count of 1 hides what the other slots still hold. Load and store
    // actions are left alone.
    if (!keep && m_BackBufferColor != nullptr)
    {
        m_State.targets.color[0] = m_BackBufferColor;
        m_State.targets.depth = m_BackBufferDepth;
        m_State.targets.colorCount = 1;
        m_State.targets.mipLevel = 0;
    }
    RenderSurfaceBase* first = m_State.targets.colorCount > 0 ? m_State.targets.color[0] : nullptr;
    const int32_t mip = std::max(m_State.targets.mipLevel, 0);
    const RectInt whole = first != nullptr ? RectInt{0, 0, first->width >> mip, first->height >> mip} : RectInt{};
    m_State.viewport = m_State.scissor = m_State.encoderViewport = m_State.encoderScissor = whole;
}

// Back buffers and surfaces flagged as flipped have their origin at the top.
RectInt GfxDeviceMetal::ConvertForTarget(const RectInt& rect) const
{
    RenderSurfaceBase* first = m_State.targets.colorCount > 0 ? m_State.targets.color[0] : nullptr;
    if (first == nullptr || (first->backBuffer == 0 && (first->flags & kSurfaceFlippedFlag) == 0))
        return rect;
    const int32_t height = first->height >> std::max(m_State.targets.mipLevel, 0);
    // Turns the rectangle over within the target's height: with 1080 rows, y 100 and height 200
    // become y 780. Taking the minimum and maximum copes with negative heights, and the part above
    // row 0 is cut: y 1000, height 200 gives y 0, height 80.
    const int32_t a = height - rect.y - rect.height;
    const int32_t b = height - rect.y;
    const int32_t y = std::max(0, std::min(a, b));
    return RectInt{rect.x, y, rect.width, std::max(0, std::max(a, b) - y)};
}

void GfxDeviceMetal::SetViewportRect(const RectInt& rect)
{
    // Kept unconverted, so QueryViewportRect returns what the caller set. In stereo mode 1 the
    // encoder's viewport stays as it was.
    m_State.viewport = rect;
    if (GetSinglePassStereoMode() == 1)
        return;
    m_State.encoderViewport = ConvertForTarget(rect);
    ApplyViewport();
}

RectInt GfxDeviceMetal::QueryViewportRect() { return m_State.viewport; }

void GfxDeviceMetal::EnableScissorRect(const RectInt& rect)
{
    m_State.scissor = rect;
    // Must be set before ApplyScissor, which sends nothing while the test is off.
    m_State.scissorEnabled = true;
    m_State.encoderScissor = ConvertForTarget(rect);
    ApplyScissor();
}

void GfxDeviceMetal::DisableScissorTest()
{
    RenderSurfaceBase* first = m_State.targets.colorCount > 0 ? m_State.targets.color[0] : nullptr;
    m_State.encoderScissor = first != nullptr ? RectInt{0, 0, first->width, first->height} : RectInt{};
    // Metal has no switch for the scissor test, so turning it off means sending the full target.
    // The flag is raised just to get past ApplyScissor's early return. QueryScissorRect still
    // gives the last rectangle set.
    m_State.scissorEnabled = true;
    ApplyScissor();
    m_State.scissorEnabled = false;
}

bool GfxDeviceMetal::IsScissorTestOn() { return m_State.scissorEnabled; }
RectInt GfxDeviceMetal::QueryScissorRect() { return m_State.scissor; }

void GfxDeviceMetal::ApplyViewport()
{
    // Without a pass the rectangle just waits in m_State; StartRenderPass sends it when one opens.
    if (!m_State.renderEncoder)
        return;
    const RectInt& v = m_State.encoderViewport;
    m_State.renderEncoder->SetViewport({double(v.x), double(v.y), double(v.width), double(v.height), 0.0, 1.0});
}

void GfxDeviceMetal::ApplyScissor()
{
    if (!m_State.renderEncoder)
        return;
    RenderSurfaceBase* first = m_State.targets.colorCount > 0 ? m_State.targets.color[0] : nullptr;
    RectInt scissor = m_State.encoderScissor;
    const RectInt& v = m_State.encoderViewport;
    const auto less = [](const RectInt& a, const RectInt& b) {
        // Compares x first, then y, width and height; it is no containment test. Viewport
        // {0,0,960,540} sorts before scissor {0,0,1920,1080}, so on a dynamically scaled target it
        // takes its place.
        return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
    };
    if (GetGraphicsCaps().metal.hasDynamicResolution && first != nullptr && (first->flags & kSurfaceDynamicallyScalableFlag) != 0 &&
        less(v, scissor))
        scissor = v;
    // Nothing needs sending: a new Metal encoder starts with a scissor covering the whole
    // attachment.
    if (!m_State.scissorEnabled)
        return;
    // Metal refuses a scissor outside the target: clip it to the attachment.
    const int32_t width = first != nullptr ? first->width : scissor.x + scissor.width;
    const int32_t height = first != nullptr ? first->height : scissor.y + scissor.height;
    const int32_t x0 = std::clamp(scissor.x, 0, width), y0 = std::clamp(scissor.y, 0, height);
    // The far edges are clamped from x0 and y0 up, so sizes cannot go negative. On a 1920-wide
    // target, x -10 with width 100 gives 0 to 90, and x 2000 gives width 0.
    const int32_t x1 = std::clamp(scissor.x + scissor.width, x0, width), y1 = std::clamp(scissor.y + scissor.height, y0, height);
    m_State.renderEncoder->SetScissorRect({uint32_t(x0), uint32_t(y0), uint32_t(x1 - x0), uint32_t(y1 - y0)});
}

void GfxDeviceMetal::ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    if (!m_State.renderEncoder)
    {
        // With no pass open the clear becomes the load action of the pass it starts, which costs
        // no draw.
        StartRenderPass(clearFlags, color, depth, stencil);
        return;
    }
    // Inside an open pass a clear draws a quad with the built-in clear programs.
    ClearWithQuad(clearFlags, color);
}

void GfxDeviceMetal::DiscardSurfaceContents(RenderSurfaceBase** surfaceSlot)
{
    RenderSurfaceBase* surface = surfaceSlot != nullptr ? *surfaceSlot : nullptr;
    if (surface == nullptr)
        return;
    // Its next use need not load it, and the open pass need not store it.
    surface->loadAction = 2;
    if (!m_State.renderEncoder)
        return;
    const bool deferred = GetGraphicsCaps().metal.hasDeferredStoreActions;
    // No early exit, as the same surface may sit in more than one slot.
    for (int i = 0; i < m_State.targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (m_State.targets.color[i] == surface)
        {
            // With deferred actions this stored value is the only change made here. It lasts until
            // SetRenderTargets stores a new setup, even one with the same surfaces.
            m_State.targets.colorStoreAction[i] = 3;
            if (!deferred)
                m_State.renderEncoder->SetColorStoreAction(host::metal::kStoreActionDontCare, i);
        }
    if (m_State.targets.depth == surface)
    {
        m_State.targets.depthStoreAction = 3;
        if (!deferred)
        {
            m_State.renderEncoder->SetDepthStoreAction(host::metal::kStoreActionDontCare);
            m_State.renderEncoder->SetStencilStoreAction(host::metal::kStoreActionDontCare);
        }
    }
}

void GfxDeviceMetal::ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    const MetalSurfaceTextureRefs from = TexturesOf(*m_Surfaces, source);
    // A multisampled source is read from its resolve texture, since a blit copies samples as they
    // are and does not resolve them.
    const std::shared_ptr<host::metal::Texture> sourceTexture = from.second ? from.second : from.main;
    const std::shared_ptr<host::metal::Texture> into = TexturesOf(*m_Surfaces, destination).main;
    if (!sourceTexture || !into)
        return;
    for (int i = 0; i < m_State.targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (m_State.targets.color[i] == source)
            m_State.hasResolve[i] = true;
    // The source's pixels reach its texture only when the pass ends, and a blit encoder cannot
    // open beside a render encoder. The resolve marks above are set first so that they are in
    // place at that point.
    EndRenderEncoder();
    if (std::shared_ptr<host::metal::CommandEncoder> blit = GetBlitEncoder())
    {
        // Copies without scaling, from the origin of level 0: 1920x1080 into 1280x720 takes just
        // the 1280x720 corner.
        blit->CopyFromTexture(sourceTexture, 0, 0, 0, 0, 0, std::min(sourceTexture->Width(), into->Width()),
                              std::min(sourceTexture->Height(), into->Height()), 1, into, 0, 0, 0, 0, 0);
        blit->EndEncoding();
    }
}

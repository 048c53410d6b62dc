/*
 * Builds and tears down the GL objects behind a display surface and brings its finished frame to
 * the screen. Creation needs a fixed order: system buffers, target buffers, depth buffer, then the
 * engine surfaces that wrap them, since later steps read names and formats that earlier ones
 * stored in the surface record. Per frame, PreparePresentGLES resolves, captures, blits and
 * discards, and GlesPresentSurface then shows the result. A GL name of 0 in the record means the
 * object does not exist, and later steps choose their path by it. InitRenderingGLES sets the
 * shared capability flags, so it comes before creation.
 */
#include "Classes/GlesHelper.h"

#include "Classes/CVTextureCache.h"
#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurfaceServices.h"
#include "Classes/ShellGL.h"
#include "Classes/ShellRendering.h"
#include "Host/Foundation/Assertions.h"
#include "Host/OpenGLES/Context.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
// Target numbers for the bridge's framebuffer binding call; Invalidate takes the GL enums instead.
constexpr int kDrawFramebuffer = 0;
constexpr int kReadFramebuffer = 1;

// Set by InitRenderingGLES. While they are false, targets are single-sampled and the depth buffer
// has no stencil.
bool gDiscardSupported = false;
bool gMultisampleSupported = false;
bool gPackedDepthStencilSupported = false;

// Goes by the surface's own context, not the selected API; a surface without a context takes the
// ES 2 paths.
bool IsES3(const OrvanDisplaySurfaceGLES* surface)
{
    return surface->context && surface->context->Api() >= 3;
}

// The size the engine renders at, which may differ from the screen's, with the surface's sample
// count.
DisplaySurfaceDescription TargetDescription(const OrvanDisplaySurfaceGLES* surface)
{
    return {surface->targetWidth, surface->targetHeight, 1, surface->surfaceSampleCount, 1};
}

// The displayable buffer's size, with one sample because it receives an already resolved image.
DisplaySurfaceDescription SystemDescription(const OrvanDisplaySurfaceGLES* surface)
{
    return {surface->systemWidth, surface->systemHeight, 1, 1, 1};
}

// The name is cleared even when there was nothing to delete, so the destroy functions can run
// twice in a row and the create functions can call them first.
void DeleteFramebuffer(uint32_t& name)
{
    if (name != 0 && GetShellGL().DeleteFramebuffers)
        GetShellGL().DeleteFramebuffers(1, &name);
    name = 0;
}

void DeleteRenderbuffer(uint32_t& name)
{
    if (name != 0 && GetShellGL().DeleteRenderbuffers)
        GetShellGL().DeleteRenderbuffers(1, &name);
    name = 0;
}

// Answers 0, the record's mark for "none", when the GL entry point is not loaded.
uint32_t NewFramebuffer()
{
    GLuint name = 0;
    if (GetShellGL().GenFramebuffers)
        GetShellGL().GenFramebuffers(1, &name);
    return name;
}

uint32_t NewRenderbuffer()
{
    GLuint name = 0;
    if (GetShellGL().GenRenderbuffers)
        GetShellGL().GenRenderbuffers(1, &name);
    return name;
}

// Gives storage to whatever renderbuffer is bound to GL_RENDERBUFFER, so the caller binds its own
// first. ES 3 has the call in its core; ES 2 needs Apple's extension.
void StorageMultisample(const OrvanDisplaySurfaceGLES* surface, GLsizei samples, GLenum format)
{
    const ShellGL& gl = GetShellGL();
    const GLsizei width = static_cast<GLsizei>(surface->targetWidth);
    const GLsizei height = static_cast<GLsizei>(surface->targetHeight);
    if (IsES3(surface))
    {
        if (gl.RenderbufferStorageMultisample)
            gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    }
    else if (gl.RenderbufferStorageMultisampleAPPLE)
        gl.RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, samples, format, width, height);
}

// Invalidates the listed attachments of the framebuffer bound for reading (ES 2 targets the one
// framebuffer binding).
void Invalidate(const OrvanDisplaySurfaceGLES* surface, GLenum target, std::initializer_list<GLenum> attachments)
{
    const ShellGL& gl = GetShellGL();
    const GLsizei count = static_cast<GLsizei>(attachments.size());
    if (IsES3(surface))
    {
        if (gl.InvalidateFramebuffer)
            gl.InvalidateFramebuffer(target, count, attachments.begin());
    }
    else if (gDiscardSupported && gl.DiscardFramebufferEXT)
        gl.DiscardFramebufferEXT(GL_FRAMEBUFFER, count, attachments.begin());
}

// Both conditions count: 4 samples without driver support give single-sampled buffers, and so does
// 1 sample with it.
bool HasMultisample(const OrvanDisplaySurfaceGLES* surface)
{
    return gMultisampleSupported && surface->surfaceSampleCount > 1;
}

// Updates `slot` in place, or destroys it when the new configuration has no use for it.
void DropSurface(RenderSurfaceBase*& slot)
{
    if (slot)
        if (DisplaySurfaceServices* services = GetDisplaySurfaceServices())
            services->DestroyEngineSurface(slot);
    // Cleared so that the next GlesCreateEngineSurfaces passes null and gets a new record instead
    // of reusing a freed one.
    slot = nullptr;
}
}

// The old context is read before the switch so that the destructor can put it back. A null
// `context` is taken literally and leaves no context current for the scope's lifetime, unlike the
// surface overload below.
GLContextScope::GLContextScope(std::shared_ptr<host::gles::Context> context)
    : m_OldContext(host::gles::Context::Current()), m_NewContext(std::move(context))
{
    Enter();
}

// For a surface of either graphics API. On the early return both members stay empty, so they
// compare equal and the destructor restores nothing.
GLContextScope::GLContextScope(const OrvanDisplaySurfaceBase* surface)
{
    const auto* gles = dynamic_cast<const OrvanDisplaySurfaceGLES*>(surface);
    // A record whose context could not be made leaves the current context alone.
    if (!gles || surface->api == apiMetal || !gles->context)
        return;
    m_OldContext = host::gles::Context::Current();
    m_NewContext = gles->context;
    Enter();
}

void GLContextScope::Enter()
{
    // Scopes nest here, for example GlesCreateSystemBuffers around GlesDestroySystemBuffers. The
    // inner one finds its context already current, so it neither switches nor restores.
    if (m_OldContext == m_NewContext)
        return;
    host::gles::Context::SetCurrent(m_NewContext);
    // The engine keeps its own record of the current context, so it is told of the switch here and
    // of the return in the destructor.
    BridgeSetCurrentGLContext(m_NewContext.get());
}

GLContextScope::~GLContextScope()
{
    if (m_OldContext == m_NewContext)
        return;
    host::gles::Context::SetCurrent(m_OldContext);
    BridgeSetCurrentGLContext(m_OldContext.get());
}

// Fills the capability flags. ES 3 has all three features in its core, so the extension names
// matter only on ES 2. Any other API is reported as an error, and the flags are then worked out as
// for ES 2.
void InitRenderingGLES()
{
    const int api = ShellSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        host::foundation::ReportProgrammingError("api == apiOpenGLES2 || api == apiOpenGLES3", "InitRenderingGLES",
                                                 "Classes/Orvan/GlesHelper", __LINE__);
    const bool es3 = api == apiOpenGLES3;
    gDiscardSupported = es3 || BridgeGLESHasExtension("GL_EXT_discard_framebuffer");
    gMultisampleSupported = es3 || BridgeGLESHasExtension("GL_APPLE_framebuffer_multisample");
    gPackedDepthStencilSupported = es3 || BridgeGLESHasExtension("GL_OES_packed_depth_stencil");
}

bool GlesDiscardSupported() { return gDiscardSupported; }
bool GlesMultisampleSupported() { return gMultisampleSupported; }
bool GlesPackedDepthStencilSupported() { return gPackedDepthStencilSupported; }

// The new context has the same API version and sharegroup, so textures and renderbuffers are
// visible in both. Framebuffer objects are not shared between contexts and must be made in the one
// that uses them. Null in gives null out.
std::shared_ptr<host::gles::Context> GlesMakeSharedContext(const std::shared_ptr<host::gles::Context>& context)
{
    if (!context)
        return nullptr;
    return host::gles::Context::Create(context->Api(), context->GetSharegroup());
}

// Switches the host's context without telling the bridge, which GLContextScope does, and without
// remembering the previous one.
void GlesSetCurrentContext(const std::shared_ptr<host::gles::Context>& context)
{
    host::gles::Context::SetCurrent(context);
}

std::shared_ptr<host::gles::Context> GlesCurrentContext()
{
    return host::gles::Context::Current();
}

// Makes the renderbuffer whose storage comes from the layer, and the framebuffer around it.
// Whatever the record held before is destroyed first, so the call also serves to rebuild after a
// layer or size change.
void GlesCreateSystemBuffers(OrvanDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    GlesDestroySystemBuffers(surface);
    const ShellGL& gl = GetShellGL();
    if (surface->layer)
    {
        surface->layer->SetOpaque(true);
        surface->layer->SetDrawableProperties({false, host::quartzcore::kGlesColorFormatRGBA8});
    }
    // GlesCreateTargetBuffers and GlesCreateEngineSurfaces reuse this format, so it has to be set
    // before they run.
    surface->pixelColorFormat = GL_RGBA8;

    surface->displayColorRenderbuffer = NewRenderbuffer();
    // The layer's storage goes to the renderbuffer bound at that moment, so the bind must come
    // before the storage call.
    if (gl.BindRenderbuffer)
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface->displayColorRenderbuffer);
    if (surface->context)
        surface->context->RenderbufferStorageFromLayer(surface->layer);

    surface->displayFramebuffer = NewFramebuffer();
    BridgeBindGLFramebuffer(kDrawFramebuffer, surface->displayFramebuffer);
    if (gl.FramebufferRenderbuffer)
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   surface->displayColorRenderbuffer);
}

// Run this before GlesDestroyTargetBuffers if the depth buffer is to outlive it: that function
// zeroes both framebuffer names tested below, and the depth renderbuffer is then deleted here as
// well.
void GlesDestroySystemBuffers(OrvanDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    const ShellGL& gl = GetShellGL();
    if (gl.BindRenderbuffer)
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    BridgeBindGLFramebuffer(kDrawFramebuffer, 0);
    if (surface->displayColorRenderbuffer != 0)
    {
        // Bound again because giving up the layer's storage, by passing a null layer, also acts on
        // the bound renderbuffer. This has to happen while the name still exists.
        if (gl.BindRenderbuffer)
            gl.BindRenderbuffer(GL_RENDERBUFFER, surface->displayColorRenderbuffer);
        if (surface->context)
            surface->context->RenderbufferStorageFromLayer(nullptr);
        if (gl.BindRenderbuffer)
            gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        DeleteRenderbuffer(surface->displayColorRenderbuffer);
    }
    // Without a target or MSAA framebuffer the depth buffer hangs off the displayable one.
    if (surface->offscreenFramebuffer == 0 && surface->multisampleFramebuffer == 0)
        DeleteRenderbuffer(surface->depthRenderbuffer);
    DeleteFramebuffer(surface->displayFramebuffer);
}

// Makes the buffers the engine draws into when the displayable one will not do. A 640x360 target
// on a 1280x720 screen gets an offscreen texture; with 4 supported samples it also gets a
// multisampled renderbuffer of 640x360 that is resolved into that texture. With equal sizes, no
// texture cache and 1 sample nothing is made, and the engine draws straight into the displayable
// buffer.
void GlesCreateTargetBuffers(OrvanDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    GlesDestroyTargetBuffers(surface);
    const ShellGL& gl = GetShellGL();
    const bool sizeDiffers =
        surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight;
    if (sizeDiffers || surface->textureCacheBacked)
    {
        if (surface->textureCacheBacked)
            surface->cvTextureCache = TextureCacheCreate();
        // Tests the cache itself and not the flag: if no cache could be made, an ordinary GL
        // texture takes its place.
        if (surface->cvTextureCache)
        {
            surface->cvTextureCacheTexture = TextureCacheCreatePixelBufferAndTexture(
                surface->cvTextureCache, static_cast<int>(surface->targetWidth), static_cast<int>(surface->targetHeight),
                &surface->cacheBackingPixelBuffer);
            surface->targetColorRT = GetGLTextureFromCVTextureCache(surface->cvTextureCacheTexture);
        }
        else
        {
            GLuint texture = 0;
            if (gl.GenTextures)
                gl.GenTextures(1, &texture);
            surface->targetColorRT = texture;
        }

        // The 2D texture binding of the active unit is saved here and put back below, so code that
        // relied on it finds it unchanged.
        GLint previousTexture = 0;
        if (gl.GetIntegerv)
            gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
        if (gl.BindTexture)
            gl.BindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        if (gl.TexParameteri)
        {
            // The blit may scale this texture to the screen size, hence linear filtering. There
            // are no mipmaps, so the minifying filter must not ask for them, and clamping keeps
            // the opposite edge from bleeding in.
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        // A texture from the cache already has its storage in the pixel buffer. Only a generated
        // one needs it allocated, and the null data leaves its contents undefined until the first
        // draw.
        if (!surface->cvTextureCache && gl.TexImage2D)
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(surface->targetWidth),
                          static_cast<GLsizei>(surface->targetHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        surface->offscreenFramebuffer = NewFramebuffer();
        BridgeBindGLFramebuffer(kDrawFramebuffer, surface->offscreenFramebuffer);
        if (gl.FramebufferTexture2D)
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT, 0);
        if (gl.BindTexture)
            gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    }
    // Independent of the offscreen texture: without one, the samples are resolved straight into
    // the displayable framebuffer.
    if (HasMultisample(surface))
    {
        surface->multisampleColorRenderbuffer = NewRenderbuffer();
        if (gl.BindRenderbuffer)
            gl.BindRenderbuffer(GL_RENDERBUFFER, surface->multisampleColorRenderbuffer);
        surface->multisampleFramebuffer = NewFramebuffer();
        BridgeBindGLFramebuffer(kDrawFramebuffer, surface->multisampleFramebuffer);
        StorageMultisample(surface, surface->surfaceSampleCount, surface->pixelColorFormat);
        if (gl.FramebufferRenderbuffer)
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       surface->multisampleColorRenderbuffer);
    }
}

// Leaves the depth renderbuffer alone, although it may have been attached to a framebuffer deleted
// here; GlesCreateDepthBuffer has to run again after the targets are rebuilt.
void GlesDestroyTargetBuffers(OrvanDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    const ShellGL& gl = GetShellGL();
    // A texture that came from the cache belongs to the cache and goes with the resets below, so
    // only a generated name is deleted. The test must therefore come before cvTextureCache is
    // reset.
    if (surface->targetColorRT != 0 && surface->cvTextureCache == nullptr)
    {
        if (gl.DeleteTextures)
            gl.DeleteTextures(1, &surface->targetColorRT);
        BridgeForgetGLTexture(surface->targetColorRT);
    }
    surface->targetColorRT = 0;
    // Both bindings leave the framebuffers before these are deleted. Going through the bridge lets
    // the engine know of the change.
    BridgeBindGLFramebuffer(kDrawFramebuffer, 0);
    BridgeBindGLFramebuffer(kReadFramebuffer, 0);
    // Released from the dependent object to its source: the texture, the pixel buffer behind it,
    // then the cache that made it.
    surface->cvTextureCacheTexture.reset();
    surface->cacheBackingPixelBuffer.reset();
    surface->cvTextureCache.reset();
    DeleteFramebuffer(surface->offscreenFramebuffer);
    DeleteRenderbuffer(surface->multisampleColorRenderbuffer);
    DeleteFramebuffer(surface->multisampleFramebuffer);
}

// Runs after the system and target buffers, because it attaches to a framebuffer they made. With
// noDepthStencil the old buffer is still destroyed and the name stays 0, which makes
// GlesCreateEngineSurfaces use a dummy depth surface.
void GlesCreateDepthBuffer(OrvanDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    GlesDestroyDepthBuffer(surface);
    if (surface->noDepthStencil)
        return;
    const ShellGL& gl = GetShellGL();
    surface->depthFormat = gPackedDepthStencilSupported ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT24_OES;
    surface->depthRenderbuffer = NewRenderbuffer();
    if (gl.BindRenderbuffer)
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer);
    // All attachments of a framebuffer need the same sample count, so this follows the same test
    // as the colour renderbuffer in GlesCreateTargetBuffers.
    if (HasMultisample(surface))
        StorageMultisample(surface, surface->surfaceSampleCount, surface->depthFormat);
    else if (gl.RenderbufferStorage)
        gl.RenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, static_cast<GLsizei>(surface->targetWidth),
                               static_cast<GLsizei>(surface->targetHeight));

    // The framebuffer the engine draws into: multisampled first, then offscreen, then displayable.
    // GlesCreateEngineSurfaces picks in the same order, and the two must agree or the engine would
    // draw without this depth buffer. The target size also fits the displayable framebuffer, which
    // is chosen only when no offscreen one was needed.
    const uint32_t framebuffer = surface->multisampleFramebuffer  ? surface->multisampleFramebuffer
                                 : surface->offscreenFramebuffer ? surface->offscreenFramebuffer
                                                                 : surface->displayFramebuffer;
    BridgeBindGLFramebuffer(kDrawFramebuffer, framebuffer);
    if (gl.FramebufferRenderbuffer)
    {
        // A packed format holds depth and stencil in one renderbuffer, so the same name is
        // attached at both points. Without packed support there is no stencil at all.
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
        if (gPackedDepthStencilSupported)
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                       surface->depthRenderbuffer);
    }
}

// The framebuffer it was attached to stays, ready for the next depth buffer.
void GlesDestroyDepthBuffer(OrvanDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    DeleteRenderbuffer(surface->depthRenderbuffer);
}

// Wraps the GL objects in engine surfaces. Existing records are passed back in to be updated, so
// pointers the engine already holds can stay valid across a rebuild. The GL objects must exist by
// now; without display-surface services nothing happens.
void GlesCreateEngineSurfaces(OrvanDisplaySurfaceGLES* surface)
{
    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    if (!services)
        return;
    // Framebuffer names mean something only in the context that made them, so that context must be
    // current when they are registered below.
    GLContextScope scope(surface->context);
    const DisplaySurfaceDescription target = TargetDescription(surface);

    // Starts from drawing straight to the screen; the branches below replace this when a
    // multisampled or offscreen framebuffer exists. A colour surface wraps either a renderbuffer
    // or a texture, and the other name is 0.
    uint32_t framebuffer = surface->displayFramebuffer;
    uint32_t texture = 0;
    uint32_t renderbuffer = surface->displayColorRenderbuffer;
    if (surface->multisampleFramebuffer != 0)
    {
        framebuffer = surface->multisampleFramebuffer;
        renderbuffer = surface->multisampleColorRenderbuffer;
    }
    else if (surface->offscreenFramebuffer != 0)
    {
        framebuffer = surface->offscreenFramebuffer;
        texture = surface->targetColorRT;
        renderbuffer = 0;
    }
    surface->renderColorBuffer = services->MakeEngineSurfaceGLES(surface->renderColorBuffer, true, texture,
                                                                 renderbuffer, surface->pixelColorFormat, target);
    surface->renderDepthBuffer =
        surface->depthRenderbuffer != 0
            ? services->MakeEngineSurfaceGLES(surface->renderDepthBuffer, false, 0, surface->depthRenderbuffer,
                                              surface->depthFormat, target)
            : services->MakeDummyDepthSurface(surface->renderDepthBuffer, false, target);
    BridgeRegisterSystemFramebuffer(surface->renderColorBuffer, surface->renderDepthBuffer, framebuffer);

    // When the engine draws elsewhere, the displayable buffer needs a surface pair of its own as
    // the blit's destination. Its depth is a dummy, having a size but no storage.
    if (surface->multisampleFramebuffer != 0 || surface->offscreenFramebuffer != 0)
    {
        const DisplaySurfaceDescription system = SystemDescription(surface);
        surface->systemColorBuffer = services->MakeEngineSurfaceGLES(
            surface->systemColorBuffer, true, 0, surface->displayColorRenderbuffer, surface->pixelColorFormat, system);
        surface->systemDepthBuffer = services->MakeDummyDepthSurface(surface->systemDepthBuffer, false, system);
        BridgeRegisterSystemFramebuffer(surface->systemColorBuffer, surface->systemDepthBuffer,
                                        surface->displayFramebuffer);
    }
    else
    {
        DropSurface(surface->systemColorBuffer);
        DropSurface(surface->systemDepthBuffer);
    }
    // Only multisampling together with an offscreen texture needs this: the render colour surface
    // then wraps a renderbuffer, which cannot be sampled, so the resolved texture gets its own
    // surface for the blit.
    if (surface->multisampleFramebuffer != 0 && surface->offscreenFramebuffer != 0)
        surface->resolveSurface = services->MakeEngineSurfaceGLES(surface->resolveSurface, true, surface->targetColorRT,
                                                                  0, surface->pixelColorFormat, target);
    else
        DropSurface(surface->resolveSurface);
}

// Gives up the engine's records only. The GL objects stay until the buffer destroy functions run.
void GlesDestroyEngineSurfaces(OrvanDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    DropSurface(surface->renderColorBuffer);
    DropSurface(surface->systemColorBuffer);
    DropSurface(surface->renderDepthBuffer);
    DropSurface(surface->systemDepthBuffer);
    DropSurface(surface->resolveSurface);
}

// Turns what the engine drew into the image in the displayable renderbuffer, without showing it
// yet. The order matters: the resolve fills the single-sampled image, the capture reads it, the
// blit scales it to the screen, and the discards come last because they throw contents away.
void PreparePresentGLES(OrvanDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    const ShellGL& gl = GetShellGL();
    const uint32_t resolvedFramebuffer =
        surface->offscreenFramebuffer != 0 ? surface->offscreenFramebuffer : surface->displayFramebuffer;
    if (HasMultisample(surface))
    {
        BridgeBindGLFramebuffer(kReadFramebuffer, surface->multisampleFramebuffer);
        BridgeBindGLFramebuffer(kDrawFramebuffer, resolvedFramebuffer);
        // Only colour is resolved, so depth and stencil can be dropped beforehand, which spares a
        // tile-based GPU from writing them to memory.
        Invalidate(surface, GL_READ_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        if (IsES3(surface))
        {
            if (gl.BlitFramebuffer)
            {
                // A multisample resolve needs equal source and destination rectangles, so no
                // scaling happens here. A differing screen size is left to the blit below, and
                // without an offscreen framebuffer the two sizes are the same.
                const GLint width = static_cast<GLint>(surface->targetWidth);
                const GLint height = static_cast<GLint>(surface->targetHeight);
                gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
        }
        else if (gl.ResolveMultisampleFramebufferAPPLE)
            gl.ResolveMultisampleFramebufferAPPLE();
    }

    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    if (surface->captureAllowed && services && services->CaptureHookPending())
    {
        // The resolve above leaves the multisampled framebuffer bound for reading, so the capture
        // needs the resolved one bound instead.
        BridgeBindGLFramebuffer(kReadFramebuffer, resolvedFramebuffer);
        services->CaptureFromReadFramebuffer();
    }

    // Without a target texture the image is already in the displayable framebuffer, drawn or
    // resolved there, and no blit is needed.
    if (surface->targetColorRT != 0)
    {
        OrvanDisplaySurfaceBase* mainSurface = MainDisplaySurface();
        const auto* mainGles = dynamic_cast<OrvanDisplaySurfaceGLES*>(mainSurface);
        // The blit is drawn in the main display's context, or in this surface's own when the main
        // surface is not a GLES one. This scope ends with the block, so the discards below run in
        // the surface's context again, where its framebuffers exist.
        GLContextScope mainScope(mainGles ? mainGles->context : surface->context);
        // GlesCreateEngineSurfaces makes this pair whenever there is an offscreen framebuffer; if
        // it is absent, the blit is skipped. The source is the resolved texture where one exists,
        // otherwise the render colour surface, which then wraps the texture itself.
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
            host::foundation::ReportProgrammingError("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0",
                                                     "PreparePresentGLES", "Classes/Orvan/GlesHelper", __LINE__);
        else if (services)
            services->BlitToSystemBuffers(surface->resolveSurface ? surface->resolveSurface : surface->renderColorBuffer,
                                          surface->systemColorBuffer, surface->systemDepthBuffer);
    }

    if (gDiscardSupported)
    {
        if (surface->multisampleFramebuffer != 0)
        {
            // The capture above may have left another framebuffer bound for reading; only the
            // multisampled one may lose its contents here.
            BridgeBindGLFramebuffer(kReadFramebuffer, surface->multisampleFramebuffer);
            Invalidate(surface, GL_READ_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        }
        // By now the blit has sampled the offscreen colour, so it can be dropped along with depth
        // and stencil.
        if (surface->offscreenFramebuffer != 0)
        {
            BridgeBindGLFramebuffer(kDrawFramebuffer, surface->offscreenFramebuffer);
            Invalidate(surface, GL_DRAW_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        }
        // Colour is left out of this list because the displayable renderbuffer holds the image
        // about to be presented.
        BridgeBindGLFramebuffer(kDrawFramebuffer, surface->displayFramebuffer);
        Invalidate(surface, GL_DRAW_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
    }
}

// Call after PreparePresentGLES. A surface with no context or no displayable renderbuffer has
// nothing to show and is skipped.
void GlesPresentSurface(OrvanDisplaySurfaceGLES* surface)
{
    if (!surface->context || surface->displayColorRenderbuffer == 0)
        return;
    GLContextScope scope(surface->context);
    // Presenting shows the renderbuffer currently bound to GL_RENDERBUFFER, and earlier work may
    // have left another one there.
    if (GetShellGL().BindRenderbuffer)
        GetShellGL().BindRenderbuffer(GL_RENDERBUFFER, surface->displayColorRenderbuffer);
    surface->context->PresentRenderbuffer();
}

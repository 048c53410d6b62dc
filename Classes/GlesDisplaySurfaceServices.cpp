#include "Classes/GlesDisplaySurfaceServices.h"

#include <algorithm>
#include <map>
#include <utility>

#include "Classes/GlesBlitHelper.h"
#include "Classes/ShellRendering.h"
#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/ResolveProc.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/ColorGamut.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"

namespace
{
void ApplyDescription(RenderSurfaceBase& surface, const DisplaySurfaceDescription& description)
{
    surface.width = static_cast<uint16_t>(description.width);
    surface.height = static_cast<uint16_t>(description.height);
    surface.scaledWidth = surface.width;
    surface.scaledHeight = surface.height;
    surface.depth = static_cast<uint16_t>(description.depth);
    const int32_t maxSamples = std::max(GetGraphicsCaps().maxMSAASamples, 1);
    surface.samples = static_cast<uint8_t>(std::clamp(description.sampleCount, 1, maxSamples));
    surface.backBuffer = static_cast<uint8_t>(description.backBuffer);
    surface.dim = kTexDim2D;
}

// The framebuffer the shell registered for each pair of display surfaces. Display surfaces own no
// storage, so the device cannot tell the pairs apart by what they attach; the pair about to be
// bound is therefore entered again under its own framebuffer first.
using SurfacePair = std::pair<const RenderSurfaceBase*, const RenderSurfaceBase*>;
std::map<SurfacePair, GlesContextObject>& RegisteredFramebuffers()
{
    static std::map<SurfacePair, GlesContextObject> framebuffers;
    return framebuffers;
}

void ForgetRegisteredFramebuffers(const RenderSurfaceBase* surface)
{
    std::erase_if(RegisteredFramebuffers(),
                  [surface](const auto& entry) { return entry.first.first == surface || entry.first.second == surface; });
}

void EnterRegisteredFramebuffer(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    const auto found = RegisteredFramebuffers().find({color, depth});
    if (found != RegisteredFramebuffers().end())
        device.SetBackBufferFramebuffer(color, depth, found->second);
}

// Binds a display's pair at once: `color` the only colour target (none when null), mip level 0,
// no cube face.
void BindDisplayPair(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth, uint8_t loadAction)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = color ? 1 : 0;
    setup.depth = depth;
    setup.colorLoadAction[0] = loadAction;
    setup.depthLoadAction = loadAction;
    setup.mipLevel = 0;
    setup.cubeFace = -1;
    setup.flags = kRenderTargetApplyNow;
    EnterRegisteredFramebuffer(device, color, depth);
    device.SetRenderTargets(setup);
}

RenderSurfaceGLES* RecordFor(GfxDeviceGLES& device, RenderSurfaceBase* existing, bool isColor)
{
    if (existing)
        return static_cast<RenderSurfaceGLES*>(existing);
    auto* surface = static_cast<RenderSurfaceGLES*>(device.AllocateSurfaceRecord(isColor));
    return surface;
}

// The texture id the surface keeps: its own, or a new one when it now wraps a texture; the id
// stands for the shell's GL texture from then on.
void KeepTextureID(GfxDeviceGLES& device, RenderSurfaceBase& surface, uint32_t texture)
{
    if (surface.textureID == 0 && texture != 0)
        surface.textureID = device.AllocateTextureID();
    if (texture != 0)
        device.AttachNativeTexture(surface.textureID, reinterpret_cast<void*>(static_cast<uintptr_t>(texture)), kTexDim2D);
}

// Gives up a surface's texture id. The GL texture behind a display surface is the shell's, which
// deletes it itself (and may already have), so only the device's record of it goes.
void DropTextureID(GfxDeviceGLES& device, RenderSurfaceBase& surface)
{
    if (surface.textureID == 0)
        return;
    if (surface.flags & kSurfaceNoGpuStorage)
        device.DetachNativeTexture(surface.textureID);
    else
        device.ReleaseTexture(surface.textureID);
    device.ReleaseTextureID(surface.textureID);
    surface.textureID = 0;
}
}

GlesDisplaySurfaceServices::GlesDisplaySurfaceServices(GfxDeviceGLES* (*device)())
    : m_Device(device)
{
}

EngineSurfaceSettings GlesDisplaySurfaceServices::SurfaceSettings()
{
    EngineSurfaceSettings settings;
    const BridgeSurfaceSettings engine = BridgeGetSurfaceSettings();
    settings.metalFramebufferOnly = engine.metalFramebufferOnly;
    settings.disableDepthAndStencilBuffers = engine.disableDepthAndStencilBuffers;
    settings.framebufferDepthMemorylessMode = engine.framebufferDepthMemorylessMode;
    if (engine.qualityAntiAliasing >= 0)
        settings.qualityAntiAliasing = engine.qualityAntiAliasing;
    settings.linearColorSpace = GetActiveColorSpace() == kLinearColorSpace;
    settings.memorylessRenderTexturesSupported = GetGraphicsCaps().hasMemorylessTargets;
    settings.wideColorSupportedByDevice = GetGraphicsCaps().hasWideColorOutput;
    settings.activeColorGamut = SelectColorGamut();
    return settings;
}

RenderSurfaceBase* GlesDisplaySurfaceServices::MakeEngineSurfaceGLES(RenderSurfaceBase* existing, bool isColor,
                                                                     uint32_t texture, uint32_t renderbuffer,
                                                                     uint32_t glFormat,
                                                                     const DisplaySurfaceDescription& description)
{
    GfxDeviceGLES* device = m_Device();
    if (!device)
        return nullptr;
    RenderSurfaceGLES* surface = RecordFor(*device, existing, isColor);
    if (!surface)
        return nullptr;
    // The shell owns the GL objects; the device must never delete them.
    surface->flags |= kSurfaceNoGpuStorage;
    KeepTextureID(*device, *surface, texture);
    ApplyDescription(*surface, description);
    surface->colorSurface = isColor ? 1 : 0;
    surface->renderbuffer = renderbuffer;
    surface->graphicsFormat = static_cast<uint32_t>(GraphicsFormatFromInternalFormat(glFormat));
    return surface;
}

RenderSurfaceBase* GlesDisplaySurfaceServices::MakeDummyDepthSurface(RenderSurfaceBase* existing, bool isColor,
                                                                     const DisplaySurfaceDescription& description)
{
    GfxDeviceGLES* device = m_Device();
    if (!device)
        return nullptr;
    if (existing)
        DropTextureID(*device, *existing);
    RenderSurfaceGLES* surface = RecordFor(*device, existing, isColor);
    if (!surface)
        return nullptr;
    ApplyDescription(*surface, description);
    surface->renderbuffer = 0;
    surface->stencilRenderbuffer = 0;
    // A dummy surface has a size and nothing behind it.
    surface->flags |= kSurfaceNoGpuStorage;
    return surface;
}

void GlesDisplaySurfaceServices::DestroyEngineSurface(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    GfxDeviceGLES* device = m_Device();
    if (!device)
        return;
    DropTextureID(*device, *surface);
    ForgetRegisteredFramebuffers(surface);
    // Display surfaces are marked as back buffers, which the device's own disposal keeps, so the
    // record is freed directly.
    device->FreeSurfaceRecord(surface);
}

void GlesDisplaySurfaceServices::BlitToSystemBuffers(RenderSurfaceBase* source, RenderSurfaceBase* systemColor,
                                                     RenderSurfaceBase* systemDepth)
{
    GfxDeviceGLES* device = m_Device();
    if (!device || !source || !systemColor)
        return;
    // The blit texture is an id of its own for the length of the draw; nothing is left under it
    // afterwards, so no record outlives the device and no id goes stale.
    const TextureID blitTexture = device->AllocateTextureID();
    // The blit texture samples whatever GL texture stands under the source's id.
    const GlesTextureRecord* sourceTexture = FindGlesTextureRecord(source->textureID);
    GlesTextureRecord* blit = GetOrCreateGlesTextureRecord(blitTexture);
    if (!blit)
    {
        device->ReleaseTextureID(blitTexture);
        return;
    }
    blit->name = sourceTexture ? sourceTexture->name : 0;
    blit->target = GL_TEXTURE_2D;
    blit->width = source->width;
    blit->height = source->height;

    BindDisplayPair(*device, systemColor, systemDepth, kLoadActionDontCare);
    device->ClearTargets(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    // The whole blit texture covers the whole displayable buffer.
    device->SetViewportRect({0, 0, systemColor->width, systemColor->height});
    device->DisableScissorTest();
    device->PrepareDraw();
    GetGLESBlitHelper(*device)->Draw(*device, blitTexture);
    // The GL texture is the shell's: only the record goes.
    device->DetachNativeTexture(blitTexture);
    device->ReleaseTextureID(blitTexture);
}

bool GlesDisplaySurfaceServices::CaptureHookPending()
{
    // No screen-capture hook exists in the engine yet.
    return false;
}

void GlesDisplaySurfaceServices::CaptureFromReadFramebuffer() {}

void GlesDisplaySurfaceServices::ReleaseDisplayTargets(RenderSurfaceBase*, RenderSurfaceBase*)
{
    // The targets' GL objects go away next, so no queued command may still use them. No camera
    // can target a screen yet, so there is nothing to detach.
    if (GfxDeviceGLES* device = m_Device())
        device->DrainGpuWork();
}

GfxDeviceGLES* BackendDeviceGLES()
{
    return dynamic_cast<GfxDeviceGLES*>(GetBackendDevicePointer());
}

namespace
{
GlesPlatformContext NativeContext(const host::gles::Context* context)
{
    return context ? static_cast<GlesPlatformContext>(context->NativeHandle()) : kGlesNoContext;
}

GlesPlatformHooks ShellPlatformHooks()
{
    GlesPlatformHooks hooks;
    // The shell made its context when it selected the API; the device only adopts it.
    hooks.adoptMasterGLContext = [](int) {
        const std::shared_ptr<host::gles::Context> master = ShellEAGLContext();
        return master != nullptr && host::gles::Context::SetCurrent(master);
    };
    hooks.makeMasterContextCurrent = [] { host::gles::Context::SetCurrent(ShellEAGLContext()); };
    hooks.isGLContextValid = [] { return ShellEAGLContext() != nullptr; };
    hooks.getCurrentGLContext = [] { return NativeContext(host::gles::Context::Current().get()); };
    hooks.clearCurrentGLContext = [] { host::gles::Context::SetCurrent(nullptr); };
    hooks.getSelectedRenderingAPI = &ShellSelectedRenderingAPI;
    hooks.presentMainDisplay = [](const GfxDeviceStats& frameStats) { ShellPresentFrame(&frameStats); };
    return hooks;
}
}

void GlesShellContextChanged(void* shellContext)
{
    GfxDeviceGLES* device = BackendDeviceGLES();
    if (!device || !shellContext)
        return;
    const auto* context = static_cast<const host::gles::Context*>(shellContext);
    if (context == ShellEAGLContext().get())
        device->SetActiveContext(kGlesMasterContextKey);
    else
        device->SetActiveContext(reinterpret_cast<uintptr_t>(NativeContext(context)));
}

void GlesRegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    GfxDeviceGLES* device = BackendDeviceGLES();
    if (!device)
        return;
    const GlesContextObject registered{framebuffer, GlesGetCurrentGLContext()};
    RegisteredFramebuffers()[{color, depth}] = registered;
    device->SetBackBufferFramebuffer(color, depth, registered);
}

void SetDisplayRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = BackendDeviceGLES();
    if (!device)
        return;
    BindDisplayPair(*device, color, depth, kLoadActionLoad);
}

void GlesBindShellFramebuffer(int target, uint32_t framebuffer)
{
    if (GfxDeviceGLES* device = BackendDeviceGLES())
        device->GetApi().BindFramebuffer(target, framebuffer, GlesGetCurrentGLContext());
}

void GlesSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = BackendDeviceGLES();
    if (!device)
        return;
    const auto found = RegisteredFramebuffers().find({color, depth});
    if (found != RegisteredFramebuffers().end())
        device->SetBackBufferFramebuffer(color, depth, found->second);
    else
        device->AdoptBackBufferSurfaces(color, depth);
}

bool GlesDeviceHasExtension(const char* name)
{
    GfxDeviceGLES* device = BackendDeviceGLES();
    return device && device->GetApi().QueryExtension(name, device->GetContextLevel());
}

void GlesForgetTexture(uint32_t texture)
{
    if (GfxDeviceGLES* device = BackendDeviceGLES())
        device->GetApi().UnbindTextureFromUnits(texture);
}

void InstallGlesDisplayServices()
{
    SetGlesPlatformHooks(ShellPlatformHooks());
    static GlesDisplaySurfaceServices services(&BackendDeviceGLES);
    SetDisplaySurfaceServices(&services);
    SetGlesProcResolver(&host::gles::ResolveProc);
    GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    hooks.selectedRenderingAPI = &ShellSelectedRenderingAPI;
    hooks.shellGfxDeviceReady = &ShellGfxDeviceReady;
    InstallGfxDeviceGLESFactory();
}

#pragma once
// Turns the engine's render-target sets into GL framebuffer objects of one context: cached by
// attachment set, bound lazily before the next draw or clear, with the sets' load and store
// actions turned into one clear or framebuffer invalidation. Also keeps the display's back buffer.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/GfxDevice/opengles/GlesContextObject.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Math/ColorRGBA.h"

class GlesApi;
struct GlesDeviceState;

// The cache key of a render-target set. Zero-filled before it is built.
struct GlesAttachmentSet
{
    uint32_t colorCount = 0;
    uint32_t colorTextures[kMaxSupportedRenderTargets] = {};
    uint32_t colorRenderbuffers[kMaxSupportedRenderTargets] = {};
    uint32_t depthTexture = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t stencilRenderbuffer = 0;
    uint32_t mipLevel = 0;
    int32_t depthSlice = 0;
    int32_t cubeFace = 0;
    uint8_t hasDepth = 0;

    static GlesAttachmentSet FromSetup(const RenderTargetSetup& setup);
    bool operator<(const GlesAttachmentSet& other) const;
    bool operator==(const GlesAttachmentSet& other) const { return !(*this < other) && !(other < *this); }
};

// Clear flags of the device's clear slot.
enum GlesClearFlags : uint32_t
{
    kGlesClearColor = 1,
    kGlesClearDepth = 2,
    kGlesClearStencil = 4,
};

// Asks GetOrCreateFramebuffer / SetRenderTargets to bind the set at once.
constexpr uint32_t kRenderTargetApplyNow = 1u << 4;

class GlesFramebufferManager
{
public:
    GlesFramebufferManager(GlesApi& api, GlesDeviceState& deviceState, GfxDeviceStats& stats);
    ~GlesFramebufferManager();
    GlesFramebufferManager(const GlesFramebufferManager&) = delete;
    GlesFramebufferManager& operator=(const GlesFramebufferManager&) = delete;

    GlesContextObject GetOrCreateFramebuffer(const RenderTargetSetup& setup);
    GlesContextObject GetOrCreateFramebuffer(const RenderTargetSetup& setup, const GlesAttachmentSet& key);
    // Enters a framebuffer someone else made (the platform's display framebuffer) for the set.
    void RegisterFramebuffer(const RenderTargetSetup& setup, GlesContextObject framebuffer);

    // Copies both surfaces (either may be null) and makes them the back buffer.
    void SetBackBufferSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
    void SetBackBufferFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, GlesContextObject framebuffer);
    // Takes copies of another context's display surfaces (its own copies are left as they are).
    void AdoptBackBufferCopies(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
    // Marks a surface's contents as not needed.
    void DiscardSurface(RenderSurfaceBase* surface);
    // Rebuilds the back-buffer set from the stored copies under the framebuffer and hands out the
    // copies, which the device then uses as its back-buffer surfaces.
    void ResetBackBuffer(GlesContextObject framebuffer, RenderSurfaceBase*& outColor, RenderSurfaceBase*& outDepth);

    void SetRenderTargets(const RenderTargetSetup& setup);
    void ApplyPending(bool fullClearFollows);
    // 0 the back-buffer set, 1 the active set.
    void Bind(int which);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    // Colour attachments by bit, plus depth and stencil.
    void Invalidate(uint32_t colorMask, bool depth);
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil);

    void BeginFrame();
    void EndFrame();

    void ForgetState();
    void RestoreBinding();
    // Texture ids and renderbuffers of surfaces destroyed while another context was current.
    void DeferSurfaceObjects(uint32_t textureID, uint32_t renderbuffer, uint32_t stencilRenderbuffer);
    void FlushDeferred();
    // Deletes every framebuffer this context made (the context is going away or was lost).
    void DeleteAllFramebuffers(bool contextAlive);
    // Resolves `source`, a colour of the bound set, into the destination's own framebuffer, then
    // drops what the bound set need not store.
    void ResolveBound(const RenderSurfaceBase* source, const RenderSurfaceBase* destination);
    // Deletes this context's framebuffers that use the surface and leaves the sets that used it,
    // switching to the back buffer (with an error) when the active set was one of them.
    void SurfaceDestroyed(const RenderSurfaceBase* surface);
    // Another context's surface went away: it leaves the sets now, its framebuffers go when this
    // context is current again.
    void ForgetSurfaceOfOtherContext(const RenderSurfaceBase* surface);

    const RenderTargetSetup& GetActiveSet() const { return m_ActiveSet; }
    const RenderTargetSetup& GetBoundSet() const { return m_BoundSet; }
    const RenderTargetSetup& GetBackBufferSet() const { return m_BackBufferSet; }
    GlesContextObject GetBoundFramebuffer() const { return m_BoundFramebuffer; }
    GlesContextObject GetBackBufferFramebuffer() const { return m_BackBufferFramebuffer; }
    bool IsPending() const { return m_Pending; }
    bool IsActiveSetValid() const { return m_ActiveSetValid; }
    const RectInt& GetRequestedViewport() const { return m_RequestedViewport; }
    const RectInt& GetRequestedScissor() const { return m_RequestedScissor; }
    size_t GetCachedFramebufferCount() const { return m_Framebuffers.size(); }
    // The program drawn copies into render textures use; made by its first user.
    GlesBlitProgram& GetCopyProgram() { return m_CopyProgram; }

    // Generates the mipmaps of every surface waiting for them and empties the list.
    void GeneratePendingMips();

private:
    void BuildBackBufferSet();
    void GenerateEndedMips(int colorCount);
    void LabelLikeAttachments(GlesContextObject framebuffer, const RenderTargetSetup& setup, const GlesAttachmentSet& key) const;
    void ApplyViewportAndScissor();
    void AttachRenderbuffer(uint32_t attachment, uint32_t renderbuffer) const;
    // False when the surface's texture ID names no GL texture (the renderbuffer is attached instead).
    bool AttachTexture(uint32_t attachment, const RenderSurfaceBase* surface, const RenderTargetSetup& setup) const;
    bool UsesSurfaceObjects(const GlesAttachmentSet& key, const std::vector<uint32_t>& textures, const std::vector<uint32_t>& renderbuffers) const;

    GlesApi& m_Api;
    GlesDeviceState& m_DeviceState;
    GfxDeviceStats& m_Stats;
    std::map<GlesAttachmentSet, GlesContextObject> m_Framebuffers;
    RenderTargetSetup m_BackBufferSet;
    RenderTargetSetup m_BoundSet;
    GlesContextObject m_BoundFramebuffer;
    RectInt m_MirroredViewport{};
    RectInt m_MirroredScissor{};
    bool m_BoundSetCurrent = false;
    RenderTargetSetup m_ActiveSet;
    GlesAttachmentSet m_ActiveKey;
    GlesContextObject m_ActiveFramebuffer;
    RectInt m_RequestedViewport{};
    RectInt m_RequestedScissor{};
    bool m_ActiveSetValid = false;
    uint8_t m_LoadActions[kMaxSupportedRenderTargets + 1] = {};
    uint8_t m_StoreActions[kMaxSupportedRenderTargets + 1] = {};
    bool m_Pending = true;
    GlesContextObject m_BackBufferFramebuffer;
    RenderSurfaceGLES m_BackBufferColor{};
    RenderSurfaceGLES m_BackBufferDepth{};
    bool m_HasBackBufferDepth = false;
    std::vector<uint32_t> m_DeferredTextures;
    std::vector<uint32_t> m_DeferredRenderbuffers;
    GlesBlitProgram m_CopyProgram;
    // Reads one layer of a multisampled array at a time when it is resolved.
    GlesContextObject m_LayerResolveFramebuffer;
};

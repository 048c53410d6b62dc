/*
 * Keeps display-surface calls in memory so that a test can check both the calls and the surfaces
 * they leave behind. The make methods note a line of text, then go through Apply, which creates a
 * record or updates the given one in place. The live set owns the records, while the metal map
 * holds the textures belonging to each Metal surface, keyed by its address. Destroying a surface
 * removes it from both. The installed services are one global pointer that is reset to null at the
 * end, so use one instance at a time.
 */
#pragma once
// Stands in for the graphics back end's display-surface services: surfaces are plain records
// carrying their description, every call is noted as text, and records still alive at the end
// are freed. Installs itself while alive.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/DisplaySurfaceServices.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"

namespace orvan::test
{
class RecordingSurfaceServices : public DisplaySurfaceServices
{
public:
    RecordingSurfaceServices() { SetDisplaySurfaceServices(this); }
    ~RecordingSurfaceServices() override
    {
        // Uninstalls before freeing, so that no call can arrive through the global pointer while
        // the records are being deleted.
        SetDisplaySurfaceServices(nullptr);
        for (RenderSurfaceBase* surface : live)
            delete surface;
    }

    // What a Metal surface wraps.
    struct MetalParts
    {
        std::shared_ptr<host::metal::Texture> texture;
        // Holds the resolve texture for a color surface and the stencil texture for a depth
        // surface; null if there is none.
        std::shared_ptr<host::metal::Texture> resolveOrStencil;
        OrvanDisplaySurfaceMTL* drawableProvider = nullptr;
    };

    EngineSurfaceSettings settings;
    bool capturePending = false;
    std::shared_ptr<host::metal::CommandBuffer> currentCommandBuffer;
    std::map<const RenderSurfaceBase*, MetalParts> metal;
    std::vector<std::string> calls;
    // A set, because updating a surface inserts it again and it must still be deleted just once.
    std::set<RenderSurfaceBase*> live;

    EngineSurfaceSettings SurfaceSettings() override { return settings; }

    RenderSurfaceBase* MakeEngineSurfaceGLES(RenderSurfaceBase* existing, bool isColor, uint32_t texture,
                                             uint32_t renderbuffer, uint32_t glFormat,
                                             const DisplaySurfaceDescription& description) override
    {
        // A new color surface with only a texture, 640 by 480, depth 1, 4 samples and no back
        // buffer, reads "make color texture {640,480,1,4,0}".
        calls.push_back(std::string(existing ? "update " : "make ") + (isColor ? "color" : "depth") +
                        (texture ? " texture" : "") + (renderbuffer ? " renderbuffer" : "") + " " +
                        Describe(description));
        RenderSurfaceBase* surface = Apply(existing, description);
        surface->colorSurface = isColor;
        // Keeps the GL format in the record, since the call text leaves it out.
        surface->flags = glFormat;
        return surface;
    }

    RenderSurfaceBase* MakeDummyDepthSurface(RenderSurfaceBase* existing, bool,
                                             const DisplaySurfaceDescription& description) override
    {
        calls.push_back(std::string(existing ? "update " : "make ") + "dummy " + Describe(description));
        RenderSurfaceBase* surface = Apply(existing, description);
        // A surface being updated may have had Metal textures before. Without this the map would
        // still list them and keep them alive.
        metal.erase(surface);
        surface->colorSurface = 0;
        surface->flags = 0;
        return surface;
    }

    void DestroyEngineSurface(RenderSurfaceBase* surface) override
    {
        // Null is accepted and not noted, so each "destroy" in calls stands for a real surface.
        if (!surface)
            return;
        calls.push_back("destroy");
        // Must leave the set before the delete, or the destructor would free it a second time. The
        // map entry goes too, as a later surface may get the same address.
        live.erase(surface);
        metal.erase(surface);
        delete surface;
    }

    void BlitToSystemBuffers(RenderSurfaceBase* source, RenderSurfaceBase*, RenderSurfaceBase*) override
    {
        // A null source is noted as "blit 0x0"; the two targets are not part of the text.
        calls.push_back("blit " + std::to_string(source ? source->width : 0) + "x" +
                        std::to_string(source ? source->height : 0));
    }

    // Not recorded, and noting a capture does not reset the flag: it stays as the test set it.
    bool CaptureHookPending() override { return capturePending; }
    void CaptureFromReadFramebuffer() override { calls.push_back("capture"); }
    void ReleaseDisplayTargets(RenderSurfaceBase*, RenderSurfaceBase*) override { calls.push_back("release targets"); }

    RenderSurfaceBase* MakeEngineColorSurfaceMTL(RenderSurfaceBase* existing,
                                                 const std::shared_ptr<host::metal::Texture>& texture,
                                                 const std::shared_ptr<host::metal::Texture>& resolveTexture,
                                                 const DisplaySurfaceDescription& description,
                                                 OrvanDisplaySurfaceMTL* drawableProvider) override
    {
        // With a resolve texture and a provider the text runs like "make color 80x4 resolve 80x1
        // provider {...}"; without them it is "make color 80x4 {...}".
        calls.push_back(std::string(existing ? "update " : "make ") + "color " + Describe(texture) +
                        (resolveTexture ? " resolve " + Describe(resolveTexture) : "") +
                        (drawableProvider ? " provider " : " ") + Describe(description));
        RenderSurfaceBase* surface = Apply(existing, description);
        surface->colorSurface = 1;
        // Replaces the whole entry, so an update without a resolve texture or provider drops the
        // earlier ones.
        metal[surface] = {texture, resolveTexture, drawableProvider};
        return surface;
    }

    RenderSurfaceBase* MakeEngineDepthSurfaceMTL(RenderSurfaceBase* existing,
                                                 const std::shared_ptr<host::metal::Texture>& depthTexture,
                                                 const std::shared_ptr<host::metal::Texture>& stencilTexture,
                                                 const DisplaySurfaceDescription& description) override
    {
        // A missing stencil texture appears as "none", so the text keeps the same shape either
        // way.
        calls.push_back(std::string(existing ? "update " : "make ") + "depth " + Describe(depthTexture) + " stencil " +
                        Describe(stencilTexture) + " " + Describe(description));
        RenderSurfaceBase* surface = Apply(existing, description);
        surface->colorSurface = 0;
        metal[surface] = {depthTexture, stencilTexture, nullptr};
        return surface;
    }

    std::shared_ptr<host::metal::CommandBuffer> CurrentMetalCommandBuffer() override { return currentCommandBuffer; }

    // "80x1": a Metal texture's pixel format and sample count.
    static std::string Describe(const std::shared_ptr<host::metal::Texture>& texture)
    {
        if (!texture)
            return "none";
        return std::to_string(texture->Format()) + "x" + std::to_string(texture->SampleCount());
    }

    static std::string Describe(const DisplaySurfaceDescription& d)
    {
        return "{" + std::to_string(d.width) + "," + std::to_string(d.height) + "," + std::to_string(d.depth) + "," +
               std::to_string(d.sampleCount) + "," + std::to_string(d.backBuffer) + "}";
    }

private:
    RenderSurfaceBase* Apply(RenderSurfaceBase* existing, const DisplaySurfaceDescription& description)
    {
        RenderSurfaceBase* surface = existing ? existing : new RenderSurfaceBase{};
        // An existing surface is taken into the set as well and deleted with the rest, so it must
        // have been allocated with new.
        live.insert(surface);
        // The record is narrower than the description: sizes keep 16 bits, samples 8. The depth is
        // not stored and shows only in the call text.
        surface->width = static_cast<uint16_t>(description.width);
        surface->height = static_cast<uint16_t>(description.height);
        surface->samples = static_cast<uint8_t>(description.sampleCount);
        surface->backBuffer = static_cast<uint8_t>(description.backBuffer);
        return surface;
    }
};
}

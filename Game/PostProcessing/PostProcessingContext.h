// What the post-processing behaviour hands its effects each frame: the context (profile, camera, the two pools and
// the halt flag), the material cache by shader name, the pool of temporary render textures, and the static
// graphics helpers.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostProcessingProfile.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Mesh.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

// Materials by exact shader name, made on first use and owned until Dispose.
class PostMaterialFactory final : public Managed::System::Object {
    ZORBEL_CLASS(PostMaterialFactory, Managed::System::Object)
    Ref<Managed::System::Collections::Generic::Dictionary<Ref<Managed::System::String>, Ref<Engine::Material>>> materials;

    void ctor();
    // An unknown shader raises ArgumentException; nothing is cached, so the next call looks again.
    Ref<Engine::Material> Get(Ref<Managed::System::String> shaderName);
    // The same without the error: null for an unknown shader, logged once through reported.
    Ref<Engine::Material> TryGet(Ref<Managed::System::String> shaderName, bool& reported);
    void Dispose();
    // The material name for a shader: the prefix and what follows the last separator.
    static Ref<Managed::System::String> MaterialNameFor(Ref<Managed::System::String> shaderName);
};

// Temporaries borrowed from the engine's pool, each held once until Release, ReleaseAll or Dispose.
class PostRenderTextureFactory final : public Managed::System::Object {
    ZORBEL_CLASS(PostRenderTextureFactory, Managed::System::Object)
    Ref<Managed::System::Collections::Generic::List<Ref<Engine::RenderTexture>>> handedOut;

    void ctor();
    Ref<Engine::RenderTexture> Get(int32_t width, int32_t height, int32_t depthBits, int32_t format, int32_t readWrite,
        int32_t filterMode, int32_t wrapMode, Ref<Managed::System::String> name);
    // The source's size, depth, format, filter and wrap; sRGB read-write for an sRGB source, else linear.
    Ref<Engine::RenderTexture> Get(Ref<Engine::RenderTexture> source);
    // Nothing for null; a texture this factory did not hand out raises ArgumentException.
    void Release(Ref<Engine::RenderTexture> rt);
    void ReleaseAll();
    void Dispose() { ReleaseAll(); }
    int32_t get_HandedOutCount() { return handedOut->get_Count(); }
};

class PostProcessingContext final : public Managed::System::Object {
    ZORBEL_CLASS(PostProcessingContext, Managed::System::Object)
    Ref<PostProcessingProfile> profile;
    Ref<Engine::Camera> camera;
    Ref<PostMaterialFactory> materialCache;
    Ref<PostRenderTextureFactory> texturePool;
    bool halted;

    Ref<PostProcessingContext> Reset();
    Ref<PostProcessingContext> Halt() {
        halted = true;
        return Ref<PostProcessingContext>(this);
    }
    bool get_IsHalted() { return halted; }
    void set_IsHalted(bool value) { halted = value; }
    // Each reads the camera at the moment of the call.
    bool get_HasGBuffer();
    bool get_HdrEnabled() { return camera->get_allowHDR(); }
    int32_t get_Width() { return camera->get_pixelWidth(); }
    int32_t get_Height() { return camera->get_pixelHeight(); }
    Engine::Rect get_Viewport() { return camera->get_rect(); }
};

class PostProcessingUtilities final : public Managed::System::Object {
    ZORBEL_CLASS(PostProcessingUtilities, Managed::System::Object)
    static inline Ref<Engine::Texture2D> whiteTexture;
    static inline Ref<Engine::Mesh> quadMesh;

    static bool get_LinearSpaceActive();
    // A 1 x 1 opaque white ARGB32 texture, made again when the kept one was destroyed.
    static Ref<Engine::Texture2D> get_PlainWhiteTexture();
    static Ref<Engine::Mesh> get_FullscreenQuad();
    // The material's pass over the whole target through immediate-mode drawing, as a strip at depth 0.1.
    static void DrawFullscreenQuad(Ref<Engine::Material> material, int32_t pass);
    static void Destroy(Ref<Engine::Object> obj);
    // The quad goes; the white texture stays.
    static void Dispose();
};

void RegisterPostProcessingContext(zorbel::ImageBuilder& b);

}  // namespace Game

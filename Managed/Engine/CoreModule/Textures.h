// OrvanEngine.Texture, the managed base of the engine's textures with its sampler settings, OrvanEngine.Cubemap's
// engine creation call, and OrvanEngine.RenderTexture's creation and surface calls.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"

namespace Managed::OrvanEngine {

enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture : public Object {
    ZORBEL_CLASS(Texture, Object)
    // The U mode; the setter sets all axes and applies the sampler only on a change.
    TextureWrapMode get_wrapMode();
    void set_wrapMode(TextureWrapMode value);
    FilterMode get_filterMode();
    void set_filterMode(FilterMode value);
    void set_anisoLevel(int32_t value);
    void set_mipMapBias(float value);
};

// The managed face of the engine's 2D texture; the image-conversion module takes it.
class Texture2D final : public Texture {
    ZORBEL_CLASS(Texture2D, Texture)
    // The engine's built-in white texture.
    static Ref<Texture2D> get_whiteTexture();
};

class Cubemap final : public Texture {
    ZORBEL_CLASS(Cubemap, Texture)
    // Makes the engine cubemap of ext x ext faces behind mono; false when the engine refuses the size or format.
    static bool Internal_CreateImpl(Ref<Cubemap> mono, int32_t ext, int32_t format, int32_t flags, intptr_t nativeTexture);
};

// A colour or depth buffer of a render texture, handed out and taken back unchanged: the texture's instance ID and
// the engine's surface.
struct RenderBuffer {
    ZORBEL_STRUCT(RenderBuffer)
    int32_t m_RenderTextureInstanceID;
    intptr_t m_BufferPtr;
};
static_assert(sizeof(RenderBuffer) == 16, "the engine writes 16 bytes");

class RenderTexture final : public Texture {
    ZORBEL_CLASS(RenderTexture, Texture)
    // Makes the engine render texture behind mono.
    static void Internal_Create(Ref<RenderTexture> mono);
    bool Create();
    void Release();
    bool IsCreated();
    int32_t get_width();
    void set_width(int32_t value);
    int32_t get_height();
    void set_height(int32_t value);
    // Both create the texture first when it was not.
    RenderBuffer get_colorBuffer();
    RenderBuffer GetColorBuffer();
    RenderBuffer get_depthBuffer();
    RenderBuffer GetDepthBuffer();
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::TextureWrapMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::FilterMode)

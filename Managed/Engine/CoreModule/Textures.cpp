#include "Managed/Engine/CoreModule/Textures.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

TextureWrapMode Texture::get_wrapMode() {
    return static_cast<TextureWrapMode>(ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Texture::get_wrapMode()")(this));
}
void Texture::set_wrapMode(TextureWrapMode value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.Texture::set_wrapMode(OrvanEngine.TextureWrapMode)")(
        this, static_cast<int32_t>(value));
}
FilterMode Texture::get_filterMode() {
    return static_cast<FilterMode>(ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.Texture::get_filterMode()")(this));
}
void Texture::set_filterMode(FilterMode value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.Texture::set_filterMode(OrvanEngine.FilterMode)")(
        this, static_cast<int32_t>(value));
}
void Texture::set_anisoLevel(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.Texture::set_anisoLevel(System.Int32)")(this, value);
}
void Texture::set_mipMapBias(float value) {
    ZORBEL_ICALL(void(native::Obj, float), "OrvanEngine.Texture::set_mipMapBias(System.Single)")(this, value);
}

bool Cubemap::Internal_CreateImpl(Ref<Cubemap> mono, int32_t ext, int32_t format, int32_t flags, intptr_t nativeTexture) {
    using Native = bool(native::Obj, int32_t, int32_t, int32_t, intptr_t);
    return ZORBEL_ICALL(Native, "OrvanEngine.Cubemap::Internal_CreateImpl(OrvanEngine.Cubemap,System.Int32,"
                                "OrvanEngine.Experimental.Rendering.GraphicsFormat,"
                                "OrvanEngine.Experimental.Rendering.TextureCreationFlags,System.IntPtr)")(
        native::Raw(mono), ext, format, flags, nativeTexture);
}

void RenderTexture::Internal_Create(Ref<RenderTexture> mono) {
    ZORBEL_ICALL(void(native::Obj), "OrvanEngine.RenderTexture::Internal_Create(OrvanEngine.RenderTexture)")(native::Raw(mono));
}
bool RenderTexture::Create() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.RenderTexture::Create()")(this); }
void RenderTexture::Release() { ZORBEL_ICALL(void(native::Obj), "OrvanEngine.RenderTexture::Release()")(this); }
bool RenderTexture::IsCreated() { return ZORBEL_ICALL(bool(native::Obj), "OrvanEngine.RenderTexture::IsCreated()")(this); }
int32_t RenderTexture::get_width() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.RenderTexture::get_width()")(this); }
void RenderTexture::set_width(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.RenderTexture::set_width(System.Int32)")(this, value);
}
int32_t RenderTexture::get_height() { return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.RenderTexture::get_height()")(this); }
void RenderTexture::set_height(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.RenderTexture::set_height(System.Int32)")(this, value);
}

RenderBuffer RenderTexture::get_colorBuffer() {
    RenderBuffer buffer{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetColorBuffer_Injected(OrvanEngine.RenderBuffer&)")(this, &buffer);
    return buffer;
}
RenderBuffer RenderTexture::GetColorBuffer() {
    RenderBuffer buffer{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetColorBuffer_Injected(OrvanEngine.RenderBuffer&)")(this, &buffer);
    return buffer;
}
RenderBuffer RenderTexture::get_depthBuffer() {
    RenderBuffer buffer{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetDepthBuffer_Injected(OrvanEngine.RenderBuffer&)")(this, &buffer);
    return buffer;
}
RenderBuffer RenderTexture::GetDepthBuffer() {
    RenderBuffer buffer{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.RenderTexture::GetDepthBuffer_Injected(OrvanEngine.RenderBuffer&)")(this, &buffer);
    return buffer;
}

ZORBEL_STRUCT_BEGIN(RenderBuffer, "OrvanEngine", "RenderBuffer", CoreModuleImage)
    ZORBEL_FIELD(m_RenderTextureInstanceID, zorbel::kAssembly)
    ZORBEL_FIELD(m_BufferPtr, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Texture, "OrvanEngine", "Texture", CoreModuleImage)
    ZORBEL_METHOD(get_wrapMode, zorbel::kPublic)
    ZORBEL_METHOD(set_wrapMode, zorbel::kPublic)
    ZORBEL_METHOD(get_filterMode, zorbel::kPublic)
    ZORBEL_METHOD(set_filterMode, zorbel::kPublic)
    ZORBEL_METHOD(set_anisoLevel, zorbel::kPublic)
    ZORBEL_METHOD(set_mipMapBias, zorbel::kPublic)
ZORBEL_CLASS_END()

Ref<Texture2D> Texture2D::get_whiteTexture() {
    return native::Result<Texture2D>(ZORBEL_ICALL(native::Obj(), "OrvanEngine.Texture2D::get_whiteTexture()")());
}

ZORBEL_CLASS_BEGIN(Texture2D, "OrvanEngine", "Texture2D", CoreModuleImage)
    ZORBEL_METHOD(get_whiteTexture, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Cubemap, "OrvanEngine", "Cubemap", CoreModuleImage)
    ZORBEL_METHOD(Internal_CreateImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RenderTexture, "OrvanEngine", "RenderTexture", CoreModuleImage)
    ZORBEL_METHOD(Internal_Create, zorbel::kPrivate)
    ZORBEL_METHOD(Create, zorbel::kPublic)
    ZORBEL_METHOD(Release, zorbel::kPublic)
    ZORBEL_METHOD(IsCreated, zorbel::kPublic)
    ZORBEL_METHOD(get_width, zorbel::kPublic)
    ZORBEL_METHOD(set_width, zorbel::kPublic)
    ZORBEL_METHOD(get_height, zorbel::kPublic)
    ZORBEL_METHOD(set_height, zorbel::kPublic)
    ZORBEL_METHOD(get_colorBuffer, zorbel::kPublic)
    ZORBEL_METHOD(GetColorBuffer, zorbel::kPublic)
    ZORBEL_METHOD(get_depthBuffer, zorbel::kPublic)
    ZORBEL_METHOD(GetDepthBuffer, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::TextureWrapMode, "OrvanEngine", "TextureWrapMode", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Repeat)
    ZORBEL_ENUM_VALUE(Clamp)
    ZORBEL_ENUM_VALUE(Mirror)
    ZORBEL_ENUM_VALUE(MirrorOnce)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::FilterMode, "OrvanEngine", "FilterMode", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Point)
    ZORBEL_ENUM_VALUE(Bilinear)
    ZORBEL_ENUM_VALUE(Trilinear)
ZORBEL_ENUM_END()

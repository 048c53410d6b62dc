/*
 * Carries shader lookup, material properties and the release of property blocks across to the
 * engine. Material values are addressed by an integer nameID; the Impl methods each make one
 * internal call with it. Objects cross as raw pointers and come back through native::Result, while
 * colours, vectors and matrices cross by address to the _Injected entry points.
 * MaterialPropertyBlock differs in owning a native handle, which Dispose or the finalizer gives
 * back.
 */
#include "Managed/Engine/CoreModule/Materials.h"

#include <utility>

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// The engine's raw answer becomes a typed Ref through native::Result, as it does in get_shader and
// GetTextureImpl.
Ref<Shader> Shader::Find(Ref<System::String> name) {
    return native::Result<Shader>(ZORBEL_ICALL(native::Obj(native::Str), "OrvanEngine.Shader::Find(System.String)")(name.Get()));
}
// Gives the number that the nameID parameters below expect. A caller that sets the same property
// often can look it up once and keep it.
int32_t Shader::PropertyToID(Ref<System::String> name) {
    return ZORBEL_ICALL(int32_t(native::Str), "OrvanEngine.Shader::PropertyToID(System.String)")(name.Get());
}

// The managed base is set up first, then the engine builds the native material for this object.
// The three constructors differ only in the internal call made after Object::ctor.
void Material::ctor(Ref<Shader> shader) {
    Object::ctor();
    ZORBEL_ICALL(void(native::Obj, native::Obj), "OrvanEngine.Material::CreateWithShader(OrvanEngine.Material,OrvanEngine.Shader)")(
        this, native::Raw(shader));
}
// Starts from another material instead of a shader; source is handed over as an object, not read
// here.
void Material::ctor(Ref<Material> source) {
    Object::ctor();
    ZORBEL_ICALL(void(native::Obj, native::Obj), "OrvanEngine.Material::CreateWithMaterial(OrvanEngine.Material,OrvanEngine.Material)")(
        this, native::Raw(source));
}
// The parameter is unnamed because its text is not used: only the new material itself is passed
// on.
void Material::ctor(Ref<System::String>) {
    Object::ctor();
    ZORBEL_ICALL(void(native::Obj), "OrvanEngine.Material::CreateWithString(OrvanEngine.Material)")(this);
}

Ref<Shader> Material::get_shader() {
    return native::Result<Shader>(ZORBEL_ICALL(native::Obj(native::Obj), "OrvanEngine.Material::get_shader()")(this));
}
void Material::set_shader(Ref<Shader> value) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), "OrvanEngine.Material::set_shader(OrvanEngine.Shader)")(this, native::Raw(value));
}
bool Material::HasProperty(int32_t nameID) {
    return ZORBEL_ICALL(bool(native::Obj, int32_t), "OrvanEngine.Material::HasProperty(System.Int32)")(this, nameID);
}
void Material::set_renderQueue(int32_t value) {
    ZORBEL_ICALL(void(native::Obj, int32_t), "OrvanEngine.Material::set_renderQueue(System.Int32)")(this, value);
}
void Material::EnableKeyword(Ref<System::String> keyword) {
    ZORBEL_ICALL(void(native::Obj, native::Str), "OrvanEngine.Material::EnableKeyword(System.String)")(this, keyword.Get());
}
void Material::DisableKeyword(Ref<System::String> keyword) {
    ZORBEL_ICALL(void(native::Obj, native::Str), "OrvanEngine.Material::DisableKeyword(System.String)")(this, keyword.Get());
}
// The whole array crosses as one object in a single call, unlike EnableKeyword and DisableKeyword,
// which take one keyword each.
void Material::set_shaderKeywords(Ref<System::Array<Ref<System::String>>> value) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), "OrvanEngine.Material::SetShaderKeywords(System.String[])")(this, native::Raw(value));
}
void Material::SetFloatImpl(int32_t nameID, float value) {
    ZORBEL_ICALL(void(native::Obj, int32_t, float), "OrvanEngine.Material::SetFloatImpl(System.Int32,System.Single)")(
        this, nameID, value);
}
// The colour is this call's own copy, and its address goes to the engine as input only. The copy
// lives until the call returns, so the pointer must not be kept longer.
void Material::SetColorImpl(int32_t nameID, Color value) {
    ZORBEL_ICALL(void(native::Obj, int32_t, native::In), "OrvanEngine.Material::SetColorImpl_Injected(System.Int32,OrvanEngine.Color&)")(
        this, nameID, &value);
}
// A 4x4 matrix of floats is 64 bytes; passing its address spares the internal call a large
// by-value argument.
void Material::SetMatrixImpl(int32_t nameID, Matrix4x4 value) {
    ZORBEL_ICALL(void(native::Obj, int32_t, native::In),
        "OrvanEngine.Material::SetMatrixImpl_Injected(System.Int32,OrvanEngine.Matrix4x4&)")(this, nameID, &value);
}
void Material::SetTextureImpl(int32_t nameID, Ref<Texture> value) {
    ZORBEL_ICALL(void(native::Obj, int32_t, native::Obj), "OrvanEngine.Material::SetTextureImpl(System.Int32,OrvanEngine.Texture)")(
        this, nameID, native::Raw(value));
}
Ref<Texture> Material::GetTextureImpl(int32_t nameID) {
    return native::Result<Texture>(
        ZORBEL_ICALL(native::Obj(native::Obj, int32_t), "OrvanEngine.Material::GetTextureImpl(System.Int32)")(this, nameID));
}
// Reads both texture transforms in one call, packed as x and y for the scale, z and w for the
// offset.
Vector4 Material::GetTextureScaleAndOffsetImpl(int32_t nameID) {
    Vector4 result{};
    // The local is passed as an out argument, so the result is valid only once this call has
    // returned.
    ZORBEL_ICALL(void(native::Obj, int32_t, native::Out),
        "OrvanEngine.Material::GetTextureScaleAndOffsetImpl_Injected(System.Int32,OrvanEngine.Vector4&)")(
        this, nameID, &result);
    return result;
}
// Writes the offset alone, as two floats, although reading it back goes through the four-float
// call above.
void Material::SetTextureOffsetImpl(int32_t nameID, Vector2 offset) {
    ZORBEL_ICALL(void(native::Obj, int32_t, native::In),
        "OrvanEngine.Material::SetTextureOffsetImpl_Injected(System.Int32,OrvanEngine.Vector2&)")(this, nameID, &offset);
}
Vector2 Material::GetTextureOffset(int32_t nameID) {
    const Vector4 scaleAndOffset = GetTextureScaleAndOffsetImpl(nameID);
    // Takes the second half of the packed vector: (2, 2, 0.5, 0.25) gives the offset (0.5, 0.25).
    // Using x and y here would return the scale.
    return Vector2{scaleAndOffset.z, scaleAndOffset.w};
}
// The result is the engine's own answer, passed on unchanged; pass is not range-checked on this
// side.
bool Material::SetPass(int32_t pass) {
    return ZORBEL_ICALL(bool(native::Obj, int32_t), "OrvanEngine.Material::SetPass(System.Int32)")(this, pass);
}
void Material::SetBufferImpl(int32_t nameID, Ref<ComputeBuffer> value) {
    ZORBEL_ICALL(void(native::Obj, int32_t, native::Obj), "OrvanEngine.Material::SetBufferImpl(System.Int32,OrvanEngine.ComputeBuffer)")(
        this, nameID, native::Raw(value));
}

// Can be called repeatedly, and also runs from Finalize. The first call takes the handle and later
// ones find zero.
void MaterialPropertyBlock::Dispose() {
    // The field is cleared before the release, so even if DestroyImpl raises, a later Dispose or
    // the finalizer cannot release the same handle twice.
    const intptr_t handle = std::exchange(m_NativeHandle.value, 0);
    if (handle != 0)
        DestroyImpl(handle);
    // With the handle gone the finalizer has nothing left to do. If DestroyImpl raises, this line
    // is not reached and the finalizer still runs, but finds a zero handle.
    zorbel::SuppressFinalize(this);
}
void MaterialPropertyBlock::Finalize() {
    // The base finaliser runs whatever Dispose raises; the exception then goes on.
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    // Shares the explicit release path, so a block that was never disposed still gives its handle
    // back here.
    Dispose();
}
// Takes the handle as an argument because Dispose has already zeroed the field by this point.
void MaterialPropertyBlock::DestroyImpl(intptr_t handle) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.MaterialPropertyBlock::DestroyImpl(System.IntPtr)")(handle);
}

Ref<System::String> Material::MainTextureName() { return System::String::New(u"_MainTex"); }

// In the tables below, overloaded methods spell out their signature, since the name alone would
// not say which overload is meant; the three constructors share the name .ctor in the same way.
// The Impl methods are listed as private, leaving the public overloads as the way in for scripts.
ZORBEL_CLASS_BEGIN(Shader, "OrvanEngine", "Shader", CoreModuleImage)
    ZORBEL_METHOD(Find, zorbel::kPublic)
    ZORBEL_METHOD(PropertyToID, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Material, "OrvanEngine", "Material", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<Shader>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<Material>), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD(get_shader, zorbel::kPublic)
    ZORBEL_METHOD(set_shader, zorbel::kPublic)
    ZORBEL_METHOD(get_mainTexture, zorbel::kPublic)
    ZORBEL_METHOD(set_mainTexture, zorbel::kPublic)
    ZORBEL_METHOD(get_mainTextureOffset, zorbel::kPublic)
    ZORBEL_METHOD(set_mainTextureOffset, zorbel::kPublic)
    ZORBEL_METHOD_SIG(HasProperty, bool (Self::*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(HasProperty, bool (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD(set_renderQueue, zorbel::kPublic)
    ZORBEL_METHOD(EnableKeyword, zorbel::kPublic)
    ZORBEL_METHOD(DisableKeyword, zorbel::kPublic)
    ZORBEL_METHOD(set_shaderKeywords, zorbel::kPublic)
    ZORBEL_METHOD(SetPass, zorbel::kPublic)
    ZORBEL_METHOD(SetBuffer, zorbel::kPublic)
    ZORBEL_METHOD(SetBufferImpl, zorbel::kPrivate)
    ZORBEL_METHOD_SIG(SetFloat, void (Self::*)(Ref<System::String>, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetFloat, void (Self::*)(int32_t, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetInt, void (Self::*)(Ref<System::String>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetInt, void (Self::*)(int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetColor, void (Self::*)(Ref<System::String>, Color), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetColor, void (Self::*)(int32_t, Color), zorbel::kPublic)
    ZORBEL_METHOD(SetVector, zorbel::kPublic)
    ZORBEL_METHOD(SetMatrix, zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetTexture, void (Self::*)(Ref<System::String>, Ref<Texture>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetTexture, void (Self::*)(int32_t, Ref<Texture>), zorbel::kPublic)
    ZORBEL_METHOD(GetTexture, zorbel::kPublic)
    ZORBEL_METHOD(SetTextureOffset, zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTextureOffset, Vector2 (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetTextureOffset, Vector2 (Self::*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD(SetFloatImpl, zorbel::kPrivate)
    ZORBEL_METHOD(SetColorImpl, zorbel::kPrivate)
    ZORBEL_METHOD(SetMatrixImpl, zorbel::kPrivate)
    ZORBEL_METHOD(SetTextureImpl, zorbel::kPrivate)
    ZORBEL_METHOD(GetTextureImpl, zorbel::kPrivate)
    ZORBEL_METHOD(GetTextureScaleAndOffsetImpl, zorbel::kPrivate)
    ZORBEL_METHOD(SetTextureOffsetImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MaterialPropertyBlock, "OrvanEngine", "MaterialPropertyBlock", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kAssembly)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_METHOD(DestroyImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterMaterialTypes(zorbel::ImageBuilder& b) {
    // Each class with a table above is added here to the image being built.
    b.Add<Shader>();
    b.Add<Material>();
    b.Add<MaterialPropertyBlock>();
}

}  // namespace Managed::OrvanEngine

// OrvanEngine.Shader and OrvanEngine.Material: shaders found by name, property names turned into identifiers, and
// materials made from shaders whose properties, keywords and queue scripts set. All state is native; by-name
// members convert the name on every call, so per-frame code keeps the identifier.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/ComputeBuffer.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {

class Shader final : public Object {
    ZORBEL_CLASS(Shader, Object)
    // The shader the script mapper knows by that name, or null.
    static Ref<Shader> Find(Ref<System::String> name);
    // -1 for a null name; the same name always gives the same identifier.
    static int32_t PropertyToID(Ref<System::String> name);
};

class Material : public Object {
    ZORBEL_CLASS(Material, Object)
    static constexpr const char* kMainTextureName = "_MainTex";

    // A null or destroyed shader raises ArgumentNullException for "shader".
    void ctor(Ref<Shader> shader);
    // A copy of the source's shader, name, saved properties and keywords.
    void ctor(Ref<Material> source);
    // Refused with an error; the material gets the default shader and the text is not used.
    void ctor(Ref<System::String> contents);

    Ref<Shader> get_shader();
    // Null leaves the material without a shader.
    void set_shader(Ref<Shader> value);
    Ref<Texture> get_mainTexture() { return GetTextureImpl(Shader::PropertyToID(MainTextureName())); }
    void set_mainTexture(Ref<Texture> value) { SetTextureImpl(Shader::PropertyToID(MainTextureName()), value); }
    Vector2 get_mainTextureOffset() { return GetTextureOffset(Shader::PropertyToID(MainTextureName())); }
    void set_mainTextureOffset(Vector2 value) { SetTextureOffsetImpl(Shader::PropertyToID(MainTextureName()), value); }
    bool HasProperty(int32_t nameID);
    bool HasProperty(Ref<System::String> name) { return HasProperty(Shader::PropertyToID(name)); }
    void set_renderQueue(int32_t value);
    void EnableKeyword(Ref<System::String> keyword);
    void DisableKeyword(Ref<System::String> keyword);
    void set_shaderKeywords(Ref<System::Array<Ref<System::String>>> value);
    // Sets the pass up on the device for immediate drawing; false (logged) for a pass the shader lacks.
    bool SetPass(int32_t pass);
    // The buffer is a compute buffer's managed handle wrapper, or null to clear the property.
    void SetBuffer(Ref<System::String> name, Ref<ComputeBuffer> value) { SetBufferImpl(Shader::PropertyToID(name), value); }

    void SetFloat(Ref<System::String> name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int32_t nameID, float value) { SetFloatImpl(nameID, value); }
    // Integers are stored as floats: there is no integer property.
    void SetInt(Ref<System::String> name, int32_t value) { SetInt(Shader::PropertyToID(name), value); }
    void SetInt(int32_t nameID, int32_t value) { SetFloatImpl(nameID, static_cast<float>(value)); }
    void SetColor(Ref<System::String> name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    void SetColor(int32_t nameID, Color value) { SetColorImpl(nameID, value); }
    // Vectors take the colour path unchanged.
    void SetVector(int32_t nameID, Vector4 value) { SetColorImpl(nameID, Color{value.x, value.y, value.z, value.w}); }
    void SetMatrix(int32_t nameID, Matrix4x4 value) { SetMatrixImpl(nameID, value); }
    void SetTexture(Ref<System::String> name, Ref<Texture> value) { SetTexture(Shader::PropertyToID(name), value); }
    void SetTexture(int32_t nameID, Ref<Texture> value) { SetTextureImpl(nameID, value); }
    Ref<Texture> GetTexture(Ref<System::String> name) { return GetTextureImpl(Shader::PropertyToID(name)); }
    void SetTextureOffset(Ref<System::String> name, Vector2 value) {
        SetTextureOffsetImpl(Shader::PropertyToID(name), value);
    }
    Vector2 GetTextureOffset(Ref<System::String> name) { return GetTextureOffset(Shader::PropertyToID(name)); }
    // The offset half of the scale-and-offset vector, never the scale.
    Vector2 GetTextureOffset(int32_t nameID);

    void SetFloatImpl(int32_t nameID, float value);
    void SetColorImpl(int32_t nameID, Color value);
    void SetMatrixImpl(int32_t nameID, Matrix4x4 value);
    void SetTextureImpl(int32_t nameID, Ref<Texture> value);
    Ref<Texture> GetTextureImpl(int32_t nameID);
    // x, y: scale; z, w: offset.
    Vector4 GetTextureScaleAndOffsetImpl(int32_t nameID);
    void SetTextureOffsetImpl(int32_t nameID, Vector2 offset);
    void SetBufferImpl(int32_t nameID, Ref<ComputeBuffer> value);

private:
    static Ref<System::String> MainTextureName();
};

// Per-draw property values handed to drawing calls, held natively; scripts only release it.
class MaterialPropertyBlock final : public System::Object {
    ZORBEL_CLASS(MaterialPropertyBlock, System::Object)
    System::IntPtr m_NativeHandle;
    // Releases the native block once; a second call finds the handle zero.
    void Dispose();
    void Finalize() override;
    static void DestroyImpl(intptr_t handle);
};
static_assert(offsetof(MaterialPropertyBlock, m_NativeHandle) == 16, "the engine reads the handle as the first field");

void RegisterMaterialTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine

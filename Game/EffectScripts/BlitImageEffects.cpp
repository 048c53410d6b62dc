#include "Game/EffectScripts/BlitImageEffects.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"

namespace Game {

using Managed::OrvanEngine::Material;
using Managed::OrvanEngine::RenderTexture;

Ref<Material> BlitImageEffect::GetMaterial() {
    if (Managed::OrvanEngine::Object::EngineObjectIsAlive(material.Object())) return material;
    material = zorbel::New<Material>(shader);
    material->set_hideFlags(61);
    return material;
}

Ref<Managed::OrvanEngine::Camera> BlitImageEffect::GetCamera() {
    if (!Managed::OrvanEngine::Object::EngineObjectIsAlive(cachedCamera.Object()))
        cachedCamera = GetComponent<Managed::OrvanEngine::Camera>();
    return cachedCamera;
}

void BlitImageEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
    Managed::OrvanEngine::Graphics::Blit(source, destination, GetMaterial());
}

// The reference stays; the next copy makes a new material.
void BlitImageEffect::OnDisable() {
    if (Managed::OrvanEngine::Object::EngineObjectIsAlive(material.Object()))
        Managed::OrvanEngine::Object::DestroyImmediate(material);
}

void ShaderImageEffect::ctor() {
    firstParameter = 0.5f;
    secondParameter = 0.2f;
    BlitImageEffect::ctor();
}

void ShaderImageEffect::Start() {
    shader = Managed::OrvanEngine::Shader::Find(Managed::System::String::FromUtf8(BlitEffectText::ShaderName));
}

void ShaderImageEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
    Ref<Material> m = GetMaterial();
    m->SetFloat(Managed::System::String::FromUtf8(BlitEffectText::FirstParameter), firstParameter);
    m->SetFloat(Managed::System::String::FromUtf8(BlitEffectText::SecondParameter), secondParameter);
    BlitImageEffect::OnRenderImage(source, destination);
}

ZORBEL_CLASS_BEGIN(BlitImageEffect, "", "BlitImageEffect", GameImage)
    ZORBEL_FIELD(material, zorbel::kPrivate)
    ZORBEL_FIELD(shader, zorbel::kPublic)
    ZORBEL_FIELD(cachedCamera, zorbel::kPrivate)
    ZORBEL_METHOD(GetMaterial, zorbel::kPublic)
    ZORBEL_METHOD(get_shader, zorbel::kPublic)
    ZORBEL_METHOD(set_shader, zorbel::kPublic)
    ZORBEL_METHOD(GetCamera, zorbel::kPublic)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ShaderImageEffect, "", "ShaderImageEffect", GameImage)
    ZORBEL_FIELD(firstParameter, zorbel::kPublic)
    ZORBEL_FIELD(secondParameter, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnRenderImage, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterBlitImageEffects(zorbel::ImageBuilder& b) {
    b.Add<BlitImageEffect>();
    b.Add<ShaderImageEffect>();
}

}  // namespace Game

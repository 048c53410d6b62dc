// Camera image effects that copy the rendered image to the destination through a material of their shader, and
// one that finds its shader by name and sets two of its float parameters before every copy.
#pragma once
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

using zorbel::Ref;

namespace BlitEffectText {
inline constexpr const char* ShaderName = "Sample/ShaderImageEffect";
inline constexpr const char* FirstParameter = "_FirstParameter";
inline constexpr const char* SecondParameter = "_SecondParameter";
}

class BlitImageEffect : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(BlitImageEffect, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Material> material;
    Ref<Managed::OrvanEngine::Shader> shader;
    Ref<Managed::OrvanEngine::Camera> cachedCamera;

    // Made on first use and again after it was released: hidden everywhere, never saved (61).
    Ref<Managed::OrvanEngine::Material> GetMaterial();
    Ref<Managed::OrvanEngine::Shader> get_shader() { return shader; }
    void set_shader(Ref<Managed::OrvanEngine::Shader> value) { shader = value; }
    Ref<Managed::OrvanEngine::Camera> GetCamera();
    virtual void OnRenderImage(Ref<Managed::OrvanEngine::RenderTexture> source,
                               Ref<Managed::OrvanEngine::RenderTexture> destination);
    void OnDisable();
};

class ShaderImageEffect final : public BlitImageEffect {
    ZORBEL_CLASS(ShaderImageEffect, BlitImageEffect)
    float firstParameter;
    float secondParameter;

    void ctor();
    void Start();
    void OnRenderImage(Ref<Managed::OrvanEngine::RenderTexture> source,
                       Ref<Managed::OrvanEngine::RenderTexture> destination) override;
};

void RegisterBlitImageEffects(zorbel::ImageBuilder& b);

}  // namespace Game

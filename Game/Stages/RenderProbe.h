// Stage level's rendering probe, on an object with a mesh filter and a mesh renderer and a particle system below it.
// At start it fills a 16 x 16 texture (top half white, bottom left magenta, bottom right green), blits it into a temporary render
// texture, builds a quad in its filter's mesh and draws it through a "Sample/Sprite" material textured by the
// render texture, and emits ten particles from its child system, logging how many are alive. Every second it tints
// the material with the next colour of its list, logging the colour and the frame.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

using zorbel::Ref;

class RenderProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(RenderProbe, Managed::OrvanEngine::MonoBehaviour)
    static constexpr int32_t TextureSize = 16;
    // The quad's side in world units, centred on the object.
    static constexpr float QuadSize = 1.5f;
    static constexpr int32_t ParticleCount = 10;
    static constexpr const char* ShaderName = "Sample/Sprite";
    static constexpr const char* LogPrefix = "RenderProbe: ";
    // The tints, in turn, one a second; the first from the start.
    static constexpr int32_t TintCount = 3;
    static Managed::OrvanEngine::Color Tint(int32_t index);
    // Texel (x, y), row 0 at the bottom.
    static Managed::OrvanEngine::Color Texel(int32_t x, int32_t y);

    Ref<Managed::OrvanEngine::Texture2D> source;
    Ref<Managed::OrvanEngine::RenderTexture> target;
    Ref<Managed::OrvanEngine::Material> material;
    float nextTintTime = 0.0f;
    int32_t tint = 0;

    void Start();
    void Update();
    void OnDestroy();

private:
    void MakeTextures();
    void MakeQuad();
    void EmitParticles();
    void ApplyTint(int32_t index);
};

void RegisterRenderProbe(zorbel::ImageBuilder& b);

}  // namespace Game

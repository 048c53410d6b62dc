// The small effects of the combined image pass: each only sets its keyword, textures and constants on the
// combined material when it is active; the pass's shader does the rest.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

// Darkens or tints the edges: a radial falloff around a centre, or a mask texture.
class VignetteEffect final : public UberEffect<VignetteConfig> {
    ZORBEL_CLASS(VignetteEffect, UberEffectBase)
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->vignetteConfig); }
    bool IsActive() override;
    void PrepareUber(Ref<Engine::Material> uber) override;
    // (strength x 3, softness x 5, curvature + (1 - curvature) x 6, circular 1 or 0).
    static Engine::Vector4 RadialParameters(const VignetteValues& values);
};

// Colour fringes along a spectrum texture; a built-in red, green, blue strip when the settings give none.
class ChromaticAberrationEffect final : public UberEffect<ChromaticAberrationConfig> {
    ZORBEL_CLASS(ChromaticAberrationEffect, UberEffectBase)
    static constexpr float AmountPerIntensity = 0.03f;
    Ref<Engine::Texture2D> builtInSpectrum;
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->chromaticAberrationConfig); }
    bool IsActive() override;
    void PrepareUber(Ref<Engine::Material> uber) override;
    void OnEffectDisable() override;
};

// A lookup strip of the user's (height h, width h x h), blended with the image.
class UserLookupEffect final : public UberEffect<UserLookupConfig> {
    ZORBEL_CLASS(UserLookupEffect, UberEffectBase)
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->userLookupConfig); }
    bool IsActive() override;
    void PrepareUber(Ref<Engine::Material> uber) override;
    void DrawLookupOnGui();
    // Whether the strip's height is the whole part of the square root of its width.
    static bool IsLookupStrip(int32_t width, int32_t height);
};

// Animated grain: a small tile rendered each frame by the generator shader, repeated over the image.
class FilmGrainEffect final : public UberEffect<FilmGrainConfig> {
    ZORBEL_CLASS(FilmGrainEffect, UberEffectBase)
    static constexpr int32_t TileSize = 192;
    static constexpr int32_t MonochromePass = 0;
    static constexpr int32_t ColouredPass = 1;
    Ref<Engine::RenderTexture> grainTexture;
    static inline bool missingShaderReported = false;
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->filmGrainConfig); }
    bool IsActive() override;
    void PrepareUber(Ref<Engine::Material> material) override;
    void OnEffectDisable() override;
    // (W / tile / grainSize, H / tile / grainSize): how often the tile repeats over the image.
    static Engine::Vector2 Tiling(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, float grainSize);
};

// One of 64 noise textures each frame, at a random offset, added by the combined pass to break up banding.
class DitheringEffect final : public UberEffect<DitheringConfig> {
    ZORBEL_CLASS(DitheringEffect, UberEffectBase)
    static constexpr int32_t NoiseCount = 64;
    Ref<Managed::System::Array<Ref<Engine::Texture2D>>> noiseSet;
    int32_t noiseIndex;
    static inline bool missingNoiseReported = false;
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->ditheringConfig); }
    // Also false, logged once, while a noise texture cannot be loaded.
    bool IsActive() override;
    void PrepareUber(Ref<Engine::Material> material) override;
    void OnEffectDisable() override { noiseSet = nullptr; }
    void LoadNoiseSet();
    // The index after this one: the next, or 0 after the last.
    static int32_t NextNoiseIndex(int32_t index) { return index + 1 >= NoiseCount ? 0 : index + 1; }
    static Ref<Managed::System::String> NoisePath(int32_t index);
};

void RegisterUberPassEffects(zorbel::ImageBuilder& b);

}  // namespace Game

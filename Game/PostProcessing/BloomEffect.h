// Bloom: the bright parts of a half-size copy, blurred down a pyramid of halving textures and back up, added by
// the combined pass (with an optional lens-dirt image over it).
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"

namespace Game {

class BloomEffect final : public UberEffect<BloomConfig> {
    ZORBEL_CLASS(BloomEffect, UberEffectBase)
    static constexpr int32_t MaxLevels = 16;
    static constexpr int32_t PrefilterPass = 0;
    static constexpr int32_t FirstDownPass = 1;
    static constexpr int32_t DownPass = 2;
    static constexpr int32_t UpPass = 3;
    Ref<Managed::System::Array<Ref<Engine::RenderTexture>>> downBuffers;
    Ref<Managed::System::Array<Ref<Engine::RenderTexture>>> upBuffers;
    static inline bool missingShaderReported = false;

    void ctor();
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->bloomConfig); }
    // Also false, logged once, while the bloom shader cannot be had.
    bool IsActive() override;
    void PrepareFrame(Ref<Engine::RenderTexture> source, Ref<Engine::Material> uber, Ref<Engine::Texture> autoExposure);

    // The pyramid's depth for a half-size frame: log2 of its smaller side plus the radius, less 8.
    static float LogHeight(int32_t halfWidth, int32_t halfHeight, float radius);
    static int32_t Levels(float logHeight);
    // How far the last level's taps spread: 0.5 plus the fraction of the depth.
    static float SampleScale(float logHeight) { return 0.5f + logHeight - float(int32_t(logHeight)); }
    // (threshold - knee, 2 knee, 0.25 / knee, 0) of the soft threshold.
    static Engine::Vector4 Curve(float linearThreshold, float kneeWidth);
    static float LinearThreshold(const BloomCoreValues& core);
};

void RegisterBloomEffect(zorbel::ImageBuilder& b);

}  // namespace Game

// Depth of field from a thin lens: a circle-of-confusion texture from the depth (steadied against the last
// frame's while temporal smoothing runs), a half-size copy of the image blurred by the chosen kernel, both handed
// to the combined pass, which mixes the blurred image in where the circle is large.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"

namespace Game {

class DepthOfFieldEffect final : public UberEffect<DepthOfFieldConfig> {
    ZORBEL_CLASS(DepthOfFieldEffect, UberEffectBase)
    static constexpr int32_t CocPass = 0, TemporalCocPass = 1, DownsamplePass = 2, FirstBlurPass = 3, UpsampleFilterPass = 7;
    // Keeps the lens coefficient finite: the focus never reaches the focal length, the f-number never 0.
    static constexpr float MinFocusBeyondFocalLength = 1e-4f;
    static constexpr float MinAperture = 0.1f;
    // The circle of confusion steadied over frames while temporal smoothing runs; an engine temporary.
    Ref<Engine::RenderTexture> cocPrevious;
    static inline bool missingShaderReported = false;

    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->depthOfFieldConfig); }
    // Also false, logged once, while its shader cannot be had.
    bool IsActive() override;
    int32_t DepthModesNeeded() override { return 1; }
    void OnEffectDisable() override;
    // In metres.
    float FocalLength();
    float CocLimit(float height);
    bool PreviousCocUsable(int32_t width, int32_t height);
    static int32_t FirstSupportedFormat(int32_t first, int32_t second);
    // The focus distance used, s1 = max(sharpDistance, f + a little).
    static float FocusDistance(float sharpDistance, float focalLength);
    static float LensCoefficient(float focalLength, float focusDistance, float aperture);
    void PrepareFrame(Ref<Engine::RenderTexture> source, Ref<Engine::Material> uber, bool temporalActive, Engine::Vector2 jitter,
        float temporalBlending);
};

void RegisterDepthOfFieldEffect(zorbel::ImageBuilder& b);

}  // namespace Game

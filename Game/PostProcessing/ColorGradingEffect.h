// Colour grading: the settings turned into one baked lookup cube (32 slices of 32 x 32 in a 1024 x 32 texture)
// by the generator shader, redone only when the settings changed or the texture was lost; the combined pass
// applies it after the exposure.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

class ColorGradingEffect final : public UberEffect<ColorGradingConfig> {
    ZORBEL_CLASS(ColorGradingEffect, UberEffectBase)
    static constexpr int32_t LookupWidth = 1024;
    static constexpr int32_t LookupHeight = 32;
    static constexpr int32_t CurveSamples = 128;
    Ref<Engine::Texture2D> curvesTexture;
    Ref<Managed::System::Array<Engine::Color>> curvePixels;
    static inline bool missingShaderReported = false;

    void ctor();
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->colorGradingConfig); }
    // Also false, logged once, while the generator shader cannot be had.
    bool IsActive() override;
    void PrepareUber(Ref<Engine::Material> uber) override;
    void OnEffectDisable() override;
    void DrawLutOnGui();

    bool HasValidLookup();
    void BakeLookupTexture();
    Ref<Engine::Texture2D> FillCurveTexture();

    // The white balance as per-channel factors of the cone responses: about (1, 1, 1) for temperature and tint 0.
    static Engine::Vector3 WhiteBalanceCoefficients(float temperature, float tint);
    static Engine::Vector3 ChromaticityToLms(float x, float y);
    static float IlluminantY(float x) { return 2.87f * x - 3.0f * x * x - 0.27509508f; }
    // The wheel's hue direction scaled to a mean of 1 (white for a colour of mean 0), its amount kept.
    static Engine::Color NormalizeByMean(Engine::Color c);
    static Engine::Vector3 WheelLift(Engine::Color c);
    static Engine::Vector3 WheelGamma(Engine::Color c);
    static Engine::Vector3 WheelGain(Engine::Color c);
    static Engine::Vector3 WheelSlope(Engine::Color c);
    static Engine::Vector3 WheelPower(Engine::Color c);
    static Engine::Vector3 WheelOffset(Engine::Color c);
    // (a, b, c, d) and (e, f, white point, clip) of the parametric tone curve.
    static Engine::Vector4 ParametricCurveA(const ToneMappingValues& tone);
    static Engine::Vector4 ParametricCurveB(const ToneMappingValues& tone);
};

void RegisterColorGradingEffect(zorbel::ImageBuilder& b);

}  // namespace Game

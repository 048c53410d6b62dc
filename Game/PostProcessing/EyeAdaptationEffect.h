// Eye adaptation: a 64-bin luminance histogram of a half-size copy of the image, built by a compute program,
// reduced by the adapting shader into a 1 x 1 exposure that moves toward its target over time (two 1 x 1 float
// textures in turn). Without compute programs the effect stays off and the combined pass reads plain white.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"
#include "Managed/Engine/CoreModule/ComputeShader.h"

namespace Game {

class EyeAdaptationEffect final : public UberEffect<EyeAdaptationConfig> {
    ZORBEL_CLASS(EyeAdaptationEffect, UberEffectBase)
    static constexpr int32_t BinCount = 64;
    static constexpr int32_t ImmediatePass = 1;
    static constexpr int32_t HistogramViewPass = 2;
    static constexpr int32_t HistogramViewWidth = 256;
    static constexpr int32_t HistogramViewHeight = 128;
    Ref<Engine::ComputeShader> histogramShader;
    Ref<Engine::ComputeBuffer> binBuffer;
    Ref<Managed::System::Array<Ref<Engine::RenderTexture>>> exposurePool;
    int32_t pingPong;
    Ref<Engine::RenderTexture> currentExposure;
    Ref<Engine::RenderTexture> histogramView;
    bool restart;
    static inline Ref<Managed::System::Array<uint32_t>> emptyHistogram;
    static inline bool missingProgramReported = false;
    static inline bool missingShaderReported = false;

    void ctor();
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->eyeAdaptationConfig); }
    // Also false, logged once, while the histogram program or the adapting shader cannot be had.
    bool IsActive() override;
    void Restart() { restart = true; }
    void OnEffectEnable() override { restart = true; }
    void OnEffectDisable() override;
    // (1 / range, -min / range, half width, half height) of the log-luminance range and the copy.
    Engine::Vector4 HistogramMapping();
    Ref<Engine::Texture> PrepareFrame(Ref<Engine::RenderTexture> source);
    void DrawHistogramOnGui();

    // The percentiles clamped so that the range is never empty: high to [1.01, 99], low to [1, high - 0.01].
    static float ClampedHigh(float high);
    static float ClampedLow(float low, float clampedHigh);
    // Thread groups of 16 pixels along a side of the copy.
    static int32_t ThreadGroups(int32_t pixels);
    static Engine::Vector4 Mapping(int32_t logMin, int32_t logMax, int32_t width, int32_t height);
};

void RegisterEyeAdaptationEffect(zorbel::ImageBuilder& b);

}  // namespace Game

// Antialiasing of the camera image: temporal (a sub-pixel jitter of the projection over eight Halton points, each
// frame blended with a history it keeps) as the first pass of the image chain, and fast approximate (one blit
// through the edge-smoothing shader with one of five presets) as the last.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Game {

// From a jitter offset in pixels to the projection to use.
using JitterProjectionFunc = Managed::System::Func<Engine::Matrix4x4, Engine::Vector2>;

struct EdgeQualityPreset {
    float subpixel, edgeThreshold, edgeThresholdMin;
};
struct EdgeConsolePreset {
    float subpixelSpread, edgeSharpness, edgeThreshold, edgeThresholdMin;
};
inline constexpr int32_t EdgePresetCount = 5;
extern const EdgeQualityPreset EdgeQualityPresets[EdgePresetCount];
extern const EdgeConsolePreset EdgeConsolePresets[EdgePresetCount];

class TemporalAntialiasEffect final : public UberEffect<AntialiasConfig> {
    ZORBEL_CLASS(TemporalAntialiasEffect, UberEffectBase)
    static constexpr int32_t JitterCycle = 8;
    static constexpr int32_t PerspectiveResolvePass = 0;
    static constexpr int32_t OrthographicResolvePass = 1;
    static constexpr int32_t HistorySeedPass = 2;
    static constexpr float MotionAmplification = 6000.0f;

    Ref<Managed::System::Array<Engine::RenderBuffer>> resolveTargets;
    int32_t jitterIndex;
    bool historyInvalid;
    Ref<Engine::RenderTexture> historyTexture;
    Engine::Vector2 lastJitter;
    static inline bool missingShaderReported = false;

    void ctor();
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->antialiasConfig); }
    bool IsActive() override;
    int32_t DepthModesNeeded() override { return 1 | 4; }
    Engine::Vector2 get_jitterVector() { return lastJitter; }
    void RestartHistory() { historyInvalid = true; }
    void ApplyJitter(Ref<JitterProjectionFunc> jitterProjectionFunc);
    void Render(Ref<Engine::RenderTexture> source, Ref<Engine::RenderTexture> destination);
    void OnEffectDisable() override;

    // The next point of the cycle, in [0, 1) on both axes (not centred on zero).
    Engine::Vector2 NextJitterOffset();
    static float RadicalInverse(int32_t index, int32_t base);
    static Engine::Matrix4x4 PerspectiveJitterMatrix(Ref<Engine::Camera> camera, Engine::Vector2 offset);
    static Engine::Matrix4x4 OrthographicJitterMatrix(Ref<Engine::Camera> camera, Engine::Vector2 offset);
};

class FastApproxAntialiasEffect final : public UberEffect<AntialiasConfig> {
    ZORBEL_CLASS(FastApproxAntialiasEffect, UberEffectBase)
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->antialiasConfig); }
    // No device test.
    bool IsActive() override;
    static inline bool missingShaderReported = false;
    // A level outside 0..4 raises IndexOutOfRangeException; nothing is drawn then.
    void Render(Ref<Engine::RenderTexture> source, Ref<Engine::RenderTexture> destination);
};

void RegisterAntialiasEffects(zorbel::ImageBuilder& b);

}  // namespace Game

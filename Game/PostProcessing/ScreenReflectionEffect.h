// Screen-space reflection for cameras that draw through the G-buffer: rays marched in screen space from the
// G-buffer and depth, the hits filtered into a five-level chain by separable blurs, then composited over the image.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"

namespace Game {

class ScreenReflectionEffect final : public CommandBufferEffect<ScreenReflectionConfig> {
    ZORBEL_CLASS(ScreenReflectionEffect, CommandBufferEffectBase)
    static constexpr int32_t AfterFinalPassEvent = 9;
    static constexpr int32_t MipCount = 5;
    static constexpr int32_t RayMarchPass = 0, CompositePass = 1, BlurPass = 2, ResolvePass = 3, FilteredPass = 5, NormalRoughnessPass = 6,
                             FirstMipPass = 8;
    // Fixed switches of the shader.
    bool highlightDamping;
    bool behindObjectTracing;
    bool backfaceMiss;
    bool upsampleBilateral;
    Ref<Managed::System::Array<int32_t>> mipTextures;
    static inline bool missingShaderReported = false;

    void ctor();
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->screenReflectionConfig); }
    // Also false, logged once, while its shader cannot be had.
    bool IsActive() override;
    int32_t DepthModesNeeded() override { return 1; }
    void OnEffectEnable() override;
    int32_t CommandEvent() override { return AfterFinalPassEvent; }
    Ref<Managed::System::String> CommandBufferName() override;
    void RecordCommands(Ref<Engine::Rendering::CommandBuffer> cb) override;

    // W / (-2 tan(fov / 2)): negative, in pixels per metre at one metre.
    static float PixelsPerMetre(int32_t width, float fieldOfView);
    // (n, -1, 1, 0) for an infinite far plane, else (n f, n - f, f, 0).
    static Engine::Vector4 ClipDistances(float nearClip, float farClip);
    static Engine::Vector4 ProjectionInfo(const Engine::Matrix4x4& projection, int32_t width, int32_t height);
};

void RegisterScreenReflectionEffect(zorbel::ImageBuilder& b);

}  // namespace Game

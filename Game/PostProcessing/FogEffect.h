// The scene's fog for cameras that draw through the G-buffer (whose lighting pass leaves the fog out): one
// full-screen pass over a copy of the image, from the depth.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"

namespace Game {

class FogEffect final : public CommandBufferEffect<FogConfig> {
    ZORBEL_CLASS(FogEffect, CommandBufferEffectBase)
    static constexpr int32_t AfterImageEffectsOpaqueEvent = 13;
    static constexpr int32_t WholeScreenPass = 0, SkipSkyPass = 1;
    static inline bool missingShaderReported = false;

    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->fogConfig); }
    // Also false, logged once, while its shader cannot be had.
    bool IsActive() override;
    int32_t DepthModesNeeded() override { return 1; }
    int32_t CommandEvent() override { return AfterImageEffectsOpaqueEvent; }
    Ref<Managed::System::String> CommandBufferName() override;
    void RecordCommands(Ref<Engine::Rendering::CommandBuffer> cb) override;
    // The scene's fog colour, made linear while the colour space is.
    static Engine::Color FogColour();
};

void RegisterFogEffect(zorbel::ImageBuilder& b);

}  // namespace Game

// Screen-space ambient occlusion in a camera command buffer: an estimate from the depth, the depth and normals or
// the G-buffer, two blurs, then a composite over the image, a write into the G-buffer's ambient (so only ambient
// light darkens) or the occlusion alone as a debug view.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"

namespace Game {

class AmbientOcclusionEffect final : public CommandBufferEffect<AmbientOcclusionConfig> {
    ZORBEL_CLASS(AmbientOcclusionEffect, CommandBufferEffectBase)
    // Where the occlusion comes from.
    static constexpr int32_t DepthSource = 0, DepthNormalsSource = 1, GBufferSource = 2;
    static constexpr int32_t BeforeImageEffectsEvent = 12, BeforeReflectionsEvent = 21;
    // The first G-buffer target and the camera target, drawn together when the occlusion goes into the ambient.
    Ref<Managed::System::Array<Engine::Rendering::RenderTargetIdentifier>> ambientTargets;
    static inline bool missingShaderReported = false;

    void ctor();
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->ambientOcclusionConfig); }
    int32_t DepthSourceKind();
    bool CanWriteAmbient();
    // Also false, logged once, while one of its two shaders cannot be had.
    bool IsActive() override;
    int32_t DepthModesNeeded() override;
    int32_t CommandEvent() override;
    Ref<Managed::System::String> CommandBufferName() override;
    void RecordCommands(Ref<Engine::Rendering::CommandBuffer> cb) override;
};

void RegisterAmbientOcclusionEffect(zorbel::ImageBuilder& b);

}  // namespace Game

// Motion blur before the image effects, in a camera command buffer: a velocity blur from the camera's motion
// vectors (velocity set-up, tile maximum, neighbour maximum, reconstruction) and frame blending, which mixes the
// image with up to four earlier frames weighted by their age.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostEffects.h"

namespace Game {

// The 26 property ids of the blur shader, by role.
struct MotionBlurProperties {
    static constexpr int32_t VelocityScale = 0, MaxBlurRadius = 1, RcpMaxBlurRadius = 2, VelocityTexture = 3, MainTexture = 4,
                             Tile2 = 5, Tile4 = 6, Tile8 = 7, TileMaxOffset = 8, TileMaxLoop = 9, TileTexture = 10,
                             NeighbourMax = 11, LoopCount = 12, CopyTexture = 13, HistoryLuma = 14, HistoryChroma = 18,
                             HistoryWeight = 22, Count = 26;
    int32_t ids[Count];
    static const MotionBlurProperties& Get();
};

// The sizes of the velocity blur for a frame height; each at least 1, so small frames stay finite.
struct VelocityBlurSizes {
    int32_t maxBlur;
    int32_t tileSize;
    float tileMaxOffset;
    int32_t tileMaxLoop;
    static VelocityBlurSizes For(int32_t height);
    static int32_t LoopCount(int32_t sampleCount);
};

class MotionBlurReconstruction final : public Managed::System::Object {
    ZORBEL_CLASS(MotionBlurReconstruction, Managed::System::Object)
    static constexpr int32_t VelocityPass = 0, FirstTilePass = 1, TilePass = 2, TileMaxPass = 3, NeighbourMaxPass = 4,
                             ReconstructionPass = 5;
    int32_t tileFormat;
    int32_t velocityFormat;

    void ctor();
    static bool DeviceSupported();
    void RecordVelocityBlur(Ref<PostProcessingContext> context, Ref<Engine::Rendering::CommandBuffer> cb, MotionBlurValues values,
        Engine::Rendering::RenderTargetIdentifier source, Engine::Rendering::RenderTargetIdentifier destination, Ref<Engine::Material> material);
};

// One remembered frame: luma and chroma in two single-channel textures, or the whole image in the luma one.
struct BlendFrame {
    ZORBEL_STRUCT(BlendFrame)
    Ref<Engine::RenderTexture> lumaBuffer;
    Ref<Engine::RenderTexture> chromaBuffer;
    // When recorded; 0 never.
    float time;
    Ref<Managed::System::Array<Engine::Rendering::RenderTargetIdentifier>> targets;

    float HistoryWeight(float strength, float currentTime);
    void Release();
    void StoreCompressed(Ref<Engine::Rendering::CommandBuffer> cb, Engine::Rendering::RenderTargetIdentifier source, int32_t width,
        int32_t height, Ref<Engine::Material> material);
    void StoreRaw(Ref<Engine::Rendering::CommandBuffer> cb, Engine::Rendering::RenderTargetIdentifier source, int32_t width, int32_t height,
        int32_t format);
};

class FrameBlender final : public Managed::System::Object {
    ZORBEL_CLASS(FrameBlender, Managed::System::Object)
    static constexpr int32_t FrameCount = 4;
    static constexpr int32_t CompressedRecordPass = 6, CompressedBlendPass = 7, RawBlendPass = 8;
    bool compressHistory;
    int32_t rawFormat;
    Ref<Managed::System::Array<BlendFrame>> frames;
    // The engine frame of the last record: at most one record a frame, whatever the number of cameras.
    int32_t lastRecordedFrame;

    void ctor();
    void RecordFrame(Ref<Engine::Rendering::CommandBuffer> cb, Engine::Rendering::RenderTargetIdentifier source, int32_t width,
        int32_t height, Ref<Engine::Material> material);
    void BlendHistory(Ref<Engine::Rendering::CommandBuffer> cb, float strength, Engine::Rendering::RenderTargetIdentifier source,
        Engine::Rendering::RenderTargetIdentifier destination, Ref<Engine::Material> material);
    void Dispose();
};

class MotionBlurEffect final : public CommandBufferEffect<MotionBlurConfig> {
    ZORBEL_CLASS(MotionBlurEffect, CommandBufferEffectBase)
    static constexpr int32_t BeforeImageEffectsOpaqueEvent = 18;
    static constexpr int32_t OpenGLES2 = 8;
    Ref<MotionBlurReconstruction> reconstruction;
    Ref<FrameBlender> frameBlender;
    // The first frame after construction or enabling records nothing.
    bool skipNextRecord;
    static inline bool missingShaderReported = false;

    void ctor() { skipNextRecord = true; }
    void BindTo(Ref<PostProcessingContext> c, Ref<PostProcessingProfile> profile) override { Bind(c, profile->motionBlurConfig); }
    // Also false, logged once, while one of its two shaders cannot be had.
    bool IsActive() override;
    int32_t DepthModesNeeded() override { return 1 | 4; }
    int32_t CommandEvent() override { return BeforeImageEffectsOpaqueEvent; }
    Ref<Managed::System::String> CommandBufferName() override;
    void OnEffectEnable() override { skipNextRecord = true; }
    void OnEffectDisable() override;
    void RestartHistory();
    void RecordCommands(Ref<Engine::Rendering::CommandBuffer> cb) override;

private:
    Ref<MotionBlurReconstruction> Reconstruction();
    Ref<FrameBlender> Blender();
};

void RegisterMotionBlurEffect(zorbel::ImageBuilder& b);

}  // namespace Game

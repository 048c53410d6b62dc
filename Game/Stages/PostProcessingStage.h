// The post-processing stage's script, on the camera beside its post-processing behaviour and the moving-hazard
// manager: it makes the camera's profile (every effect off) and a preset whose vignette is stronger, hands them
// out, and then goes through its phases by frame: the sprite tilted, edge smoothing on, temporal smoothing in its
// place, the depth debug view, the motion debug view, and then the combined pass's effects one by one. It logs the blended vignette strength once it has reached the preset's.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostProcessingProfile.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/CommandBuffer.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

class PostProcessingStageDirector final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PostProcessingStageDirector, Managed::OrvanEngine::MonoBehaviour)
    static constexpr int32_t TiltFrame = 5;
    static constexpr int32_t EdgeSmoothingFrame = 7;
    static constexpr int32_t TemporalFrame = 9;
    // The depth view replaces the image; the motion view follows it.
    static constexpr int32_t DepthViewFrame = 22;
    static constexpr int32_t MotionViewFrame = 26;
    // Back to every effect off, then the combined pass's effects (after the hundred frames the debug view's
    // steady state is counted over).
    static constexpr int32_t AllOffFrame = 110;
    static constexpr int32_t VignetteFrame = 112;
    // Aberration and an identity lookup strip in the vignette's place.
    static constexpr int32_t AberrationFrame = 116;
    static constexpr int32_t LookupSize = 16;
    // Every effect off once more.
    static constexpr int32_t SecondAllOffFrame = 120;
    static constexpr int32_t GrainFrame = 124;
    // Dithering in the grain's place.
    static constexpr int32_t DitheringFrame = 128;
    // Edge smoothing with grain: the grain then comes with the last pass, the edge smoothing's.
    static constexpr int32_t SmoothedGrainFrame = 132;
    // Every effect off, then grading by one stop more exposure (and no tone curve: the linear values double),
    // its settings assigned again unchanged (one more bake, the same image), then bloom in its place, its
    // threshold above the background so that only the brightest squares glow.
    static constexpr int32_t ThirdAllOffFrame = 136;
    static constexpr int32_t GradingFrame = 138;
    // A hundred frames later: the lookup is baked once in between.
    static constexpr int32_t SameGradingFrame = 240;
    // The baked lookup drawn over the frame's top left corner (the grading lookup view).
    static constexpr int32_t LookupViewFrame = 242;
    static constexpr int32_t BloomFrame = 244;
    // Grading again in the bloom's place, without any saturation (one more bake), seen through its input view
    // (the exposed colours the lookup would be read at), then the graded image itself.
    static constexpr int32_t InputViewFrame = 250;
    static constexpr int32_t GreyGradingFrame = 254;
    static constexpr float GradingStops = 1.0f;
    static constexpr float BloomThreshold = 0.9f;
    static constexpr float LevelBloomThreshold = 0.5f;
    // The level's glow source: a white square on a black one, both in the middle of the image, in pixels.
    static constexpr float GlowSquarePixels = 40.0f;
    static constexpr float GlowBackingPixels = 360.0f;
    // The debug shader's pass that copies its texture times an opacity: white at 1, black at 0.
    static constexpr int32_t PlainColourPass = 2;
    static constexpr int32_t AfterTransparentsEvent = 18;
    static constexpr float TiltDegrees = 30.0f;
    static constexpr float PresetStrength = 1.0f;
    // Fast enough to settle within the stage's run.
    static constexpr float BlendSpeed = 10.0f;
    static constexpr const char* SpriteName = "Sprite";
    static constexpr const char* LogPrefix = "PostProcessingStageDirector: ";

    // Off: every effect stays off and the sprite upright for the whole run.
    bool runPhases;
    // The level's profile: vignette, grain, grading by one more stop (no tone curve) and bloom above half
    // brightness, from the start.
    bool levelEffects;
    // The debug view the profile shows from the start (0: none).
    int32_t startView;
    Ref<PostProcessingProfile> live;
    Ref<PostProcessingProfile> preset;
    Ref<Managed::OrvanEngine::Material> squareMaterial;
    Ref<Managed::OrvanEngine::Material> backingMaterial;
    Ref<Managed::OrvanEngine::Rendering::CommandBuffer> glowBuffer;
    bool reached;

    void ctor();
    void Awake();
    void Update();
    // In the level's mode: the white square on its black backing, drawn by a command buffer into the camera's
    // image just before the image effects, so that the stack works on them.
    void AddGlowSquares();
    Ref<Managed::OrvanEngine::Material> PlainColourMaterial(float opacity);
    // The strip that maps every colour to itself: slice b of LookupSize, red across, green up.
    static Ref<Managed::OrvanEngine::Texture2D> MakeIdentityLookup();
};

void RegisterPostProcessingStage(zorbel::ImageBuilder& b);

}  // namespace Game

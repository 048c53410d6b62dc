// The lighting stage's post-processing script, on its camera beside the post-processing behaviour: it makes the
// camera's profile and goes through its phases by frame, each ending on a frame the stage's check reads: every
// effect off, frame blending, ambient occlusion, occlusion at intensity 0 (inactive), depth of field focused on the
// near cube, then screen-space reflection and deferred fog (inactive on a forward camera); then the camera turns to
// the deferred shading path with HDR (with every effect off too, so that the two runs stay comparable) and shows
// screen-space reflection, then deferred fog; then the velocity blur on the still camera, and on the camera turning
// about the vertical (with every effect off too) a fixed angle a frame; then, the camera turned back, ambient
// occlusion into the G-buffer's ambient alone, which leaves the directly lit scene as it was.
#pragma once
#include <cstdint>

#include "Game/PostProcessing/PostProcessingProfile.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Textures.h"

namespace Game {

class LightingEffectsStageDirector final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LightingEffectsStageDirector, Managed::OrvanEngine::MonoBehaviour)
    // Each phase starts on its frame and is read on the frames before the next one. Frame blending comes first,
    // while the probe sphere still crosses the view.
    static constexpr int32_t BlendingFrame = 5;
    static constexpr int32_t OcclusionFrame = 10;
    static constexpr int32_t NoOcclusionFrame = 13;
    static constexpr int32_t FocusFrame = 16;
    static constexpr int32_t DeferredOnlyFrame = 19;
    static constexpr int32_t DeferredReflectionFrame = 22;
    static constexpr int32_t DeferredFogFrame = 25;
    static constexpr int32_t DeferredShadingPath = 3;
    static constexpr int32_t VelocityBlurFrame = 28;
    static constexpr int32_t PanFrame = 31;
    // About 4 pixels a frame at the middle of the 64 x 64 target.
    static constexpr float PanDegrees = 4.0f;
    static constexpr int32_t AmbientOcclusionFrame = 35;
    static constexpr float OcclusionRadius = 0.5f;
    static constexpr int32_t OcclusionSamples = 16;
    // A long lens wide open: on the 64 x 64 target the far cube's circle is about three pixels (the largest the
    // effect draws), the near one's under one.
    static constexpr float FocusLengthMm = 200.0f;
    static constexpr float FocusAperture = 0.7f;
    static constexpr float HistoryBlend = 0.5f;
    static constexpr const char* FocusName = "SunCube";
    // What the director does: its phases, or every effect off (the camera changing as in the phases), or occlusion,
    // depth of field and frame blending from the start, or every effect off throughout (the last two keep the
    // camera forward and still: the stage's frame is timed with them).
    static constexpr int32_t Phases = 0, EveryEffectOff = 1, SteadyEffects = 2, SteadyEffectsOff = 3;

    int32_t mode;
    Ref<PostProcessingProfile> live;

    void Awake();
    void Update();

private:
    void EnableOcclusion();
    void EnableFocus();
    void EnableBlending();
    void TurnDeferred();
    void EnableVelocityBlur();
};

// On a camera drawn after the stage's camera, which renders into a small target of its own: draws that target over
// the screen texel for pixel at (shownLeft, shownTop) and enlarged by whole texels at (enlargedLeft, enlargedTop),
// both from the screen's top-left corner, through a material that copies its texture.
class LightingTargetDisplay final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LightingTargetDisplay, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::RenderTexture> target;
    Ref<Managed::OrvanEngine::Material> copy;
    int32_t shownLeft;
    int32_t shownTop;
    int32_t enlargedLeft;
    int32_t enlargedTop;
    int32_t enlargement;

    void OnPostRender();

private:
    void Draw(int32_t left, int32_t top, int32_t scale);
};

void RegisterLightingEffectsStage(zorbel::ImageBuilder& b);

}  // namespace Game

/*
 * Switches a camera's post-processing effects by frame number and, in a second script, draws a
 * small render target onto the screen. Awake hands a newly made profile to the behaviour beside it
 * and keeps a reference, so later changes go into the very object the behaviour holds. In the
 * Phases mode Update walks through the effects, and each step undoes what an earlier one enabled,
 * so the frame constants have to stay in ascending order. The display script works apart from this
 * and draws its target twice after its own camera has rendered.
 */
#include "Game/Stages/LightingEffectsStage.h"

#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/DrawTextureArguments.h"
#include "Managed/Engine/CoreModule/GL.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::System::String;

void LightingEffectsStageDirector::Awake() {
    live = Managed::OrvanEngine::ScriptableObject::CreateInstance<PostProcessingProfile>();
    if (Ref<PostProcessingBehaviour> behaviour = GetComponent<PostProcessingBehaviour>()) behaviour->profile = live;
    // Only the steady mode sets its effects here, all three together; Phases enables them one at a
    // time from Update.
    if (mode == SteadyEffects) {
        EnableOcclusion();
        EnableFocus();
        EnableBlending();
    }
}

// Changes a copy of the settings and sets it back whole, so a field not named here, such as the
// intensity, keeps the value it had.
void LightingEffectsStageDirector::EnableOcclusion() {
    AmbientOcclusionValues occlusion = live->ambientOcclusionConfig->get_values();
    occlusion.radius = OcclusionRadius;
    occlusion.samples = OcclusionSamples;
    // From the depth alone: the normals come from its slopes.
    occlusion.highPrecisionDepth = true;
    live->ambientOcclusionConfig->set_values(occlusion);
    live->ambientOcclusionConfig->enabled = true;
}

void LightingEffectsStageDirector::EnableFocus() {
    DepthOfFieldValues focus = live->depthOfFieldConfig->get_values();
    // If no object has that name, the profile's own focus distance stays.
    if (Ref<GameObject> cube = GameObject::Find(String::FromUtf8(FocusName)))
        // The circle of confusion is of the view depth: the cube's centre along the camera's view.
        focus.sharpDistance = get_transform()->InverseTransformPoint(cube->get_transform()->get_position()).z;
    focus.focalLengthMm = FocusLengthMm;
    focus.aperture = FocusAperture;
    live->depthOfFieldConfig->set_values(focus);
    live->depthOfFieldConfig->enabled = true;
}

void LightingEffectsStageDirector::EnableBlending() {
    MotionBlurValues blur = live->motionBlurConfig->get_values();
    // With the shutter closed there is no velocity blur, which leaves the blending with earlier
    // frames alone.
    blur.shutterAngle = 0.0f;
    blur.historyBlend = HistoryBlend;
    live->motionBlurConfig->set_values(blur);
    live->motionBlurConfig->enabled = true;
}

void LightingEffectsStageDirector::TurnDeferred() {
    Ref<Managed::OrvanEngine::Camera> camera = GetComponent<Managed::OrvanEngine::Camera>();
    if (!camera) return;
    camera->set_renderingPath(DeferredShadingPath);
    camera->set_allowHDR(true);
}

void LightingEffectsStageDirector::EnableVelocityBlur() {
    // Starts from the defaults, not the current settings, because EnableBlending has left a zero
    // shutter angle and its history blend in the profile.
    MotionBlurValues blur = MotionBlurValues::Default();
    live->motionBlurConfig->set_values(blur);
    live->motionBlurConfig->enabled = true;
}

void LightingEffectsStageDirector::Update() {
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    const bool cameraChanges = mode == Phases || mode == EveryEffectOff;
    if (cameraChanges && frame == DeferredReflectionFrame) TurnDeferred();
    if (cameraChanges && frame >= PanFrame && frame <= AmbientOcclusionFrame) {
        // Frames 31 to 34 turn the camera 4 degrees each, 16 in all, and frame 35 turns it by -4 *
        // (35 - 31) = -16, back to where it was. Moving either frame constant keeps the two in
        // balance.
        const float turn = frame < AmbientOcclusionFrame ? PanDegrees : -PanDegrees * float(AmbientOcclusionFrame - PanFrame);
        get_transform()->Rotate(Managed::OrvanEngine::Vector3{0.0f, turn, 0.0f}, Managed::OrvanEngine::Space::World);
    }
    // The other modes stop at this empty branch and so skip the whole chain of phases.
    if (mode != Phases) {
    } else if (frame == BlendingFrame) {
        EnableBlending();
    } else if (frame == OcclusionFrame) {
        // The previous effect goes off as the next comes on, so that each phase shows its own
        // effect alone.
        live->motionBlurConfig->enabled = false;
        EnableOcclusion();
    } else if (frame == NoOcclusionFrame) {
        // The effect stays enabled here, with only its intensity at zero.
        live->ambientOcclusionConfig->values.intensity = 0.0f;
    } else if (frame == FocusFrame) {
        live->ambientOcclusionConfig->enabled = false;
        EnableFocus();
    } else if (frame == DeferredOnlyFrame) {
        live->depthOfFieldConfig->enabled = false;
        // Both come on while the camera is still on its forward path; TurnDeferred runs earlier in
        // the same update that later switches the fog off again.
        live->screenReflectionConfig->enabled = true;
        live->fogConfig->enabled = true;
    } else if (frame == DeferredReflectionFrame) {
        live->fogConfig->enabled = false;
    } else if (frame == DeferredFogFrame) {
        live->screenReflectionConfig->enabled = false;
        live->fogConfig->enabled = true;
    } else if (frame == VelocityBlurFrame) {
        live->fogConfig->enabled = false;
        EnableVelocityBlur();
    } else if (frame == AmbientOcclusionFrame) {
        live->motionBlurConfig->enabled = false;
        EnableOcclusion();
        // The intensity is still 0 from the NoOcclusionFrame step, and EnableOcclusion does not
        // touch it, so it has to be raised here.
        live->ambientOcclusionConfig->values.intensity = 1.0f;
        live->ambientOcclusionConfig->values.ambientOnlyOutput = true;
    }
}

ZORBEL_CLASS_BEGIN(LightingEffectsStageDirector, "", "LightingEffectsStageDirector", GameImage)
    ZORBEL_FIELD(mode, zorbel::kPublic)
    ZORBEL_FIELD(live, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void LightingTargetDisplay::OnPostRender() {
    if (zorbel::IsNull(target) || zorbel::IsNull(copy)) return;
    Draw(shownLeft, shownTop, 1);
    Draw(enlargedLeft, enlargedTop, enlargement);
}

// Left and top are in screen pixels from the top-left corner, and scale is a whole number of
// screen pixels per texel.
void LightingTargetDisplay::Draw(int32_t left, int32_t top, int32_t scale) {
    namespace Engine = Managed::OrvanEngine;
    const float width = float(Engine::Screen::get_width());
    const float height = float(Engine::Screen::get_height());
    const float across = float(target->get_width() * scale);
    const float down = float(target->get_height() * scale);
    // LoadOrtho replaces the current matrices, so they are saved here and given back by the pop at
    // the end.
    Engine::GL::PushMatrix();
    // Unit coordinates from the bottom-left corner; whole pixels, so that every pixel centre samples one texel's centre.
    Engine::GL::LoadOrtho();
    Engine::Internal_DrawTextureArguments args{};
    // Flips the top-based position to a bottom-based one: on a 640 x 480 screen, a 64 x 64 target
    // at scale 4 with left 10 and top 20 is 256 pixels high, so its lower edge lies at (480 - 20 -
    // 256) / 480 = 0.425.
    args.screenRect = Engine::Rect{float(left) / width, (height - float(top) - down) / height, across / width, down / height};
    // The drawing takes GUI rows, top-down; under the unit matrix that turns the texture over, so the source is
    // turned over too.
    args.sourceRect = Engine::Rect{0.0f, 1.0f, 1.0f, -1.0f};
    args.color = Engine::Color{1, 1, 1, 1};
    args.pass = 0;
    args.texture = target;
    args.material = copy;
    Engine::Graphics::Internal_DrawTexture(args);
    Engine::GL::PopMatrix();
}

ZORBEL_CLASS_BEGIN(LightingTargetDisplay, "", "LightingTargetDisplay", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(copy, zorbel::kPublic)
    ZORBEL_FIELD(shownLeft, zorbel::kPublic)
    ZORBEL_FIELD(shownTop, zorbel::kPublic)
    ZORBEL_FIELD(enlargedLeft, zorbel::kPublic)
    ZORBEL_FIELD(enlargedTop, zorbel::kPublic)
    ZORBEL_FIELD(enlargement, zorbel::kPublic)
    ZORBEL_METHOD(OnPostRender, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterLightingEffectsStage(zorbel::ImageBuilder& b) {
    b.Add<LightingEffectsStageDirector>();
    b.Add<LightingTargetDisplay>();
}

}  // namespace Game

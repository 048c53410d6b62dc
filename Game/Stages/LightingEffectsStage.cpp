#include "Game/Stages/LightingEffectsStage.h"

#include "Game/GameImage.h"
#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::System::String;

void LightingEffectsStageDirector::Awake() {
    live = Managed::OrvanEngine::ScriptableObject::CreateInstance<PostProcessingProfile>();
    if (Ref<PostProcessingBehaviour> behaviour = GetComponent<PostProcessingBehaviour>()) behaviour->profile = live;
    if (mode == SteadyEffects) {
        EnableOcclusion();
        EnableFocus();
        EnableBlending();
    }
}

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
    MotionBlurValues blur = MotionBlurValues::Default();
    live->motionBlurConfig->set_values(blur);
    live->motionBlurConfig->enabled = true;
}

void LightingEffectsStageDirector::Update() {
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    const bool cameraChanges = mode == Phases || mode == EveryEffectOff;
    if (cameraChanges && frame == DeferredReflectionFrame) TurnDeferred();
    if (cameraChanges && frame >= PanFrame && frame <= AmbientOcclusionFrame) {
        const float turn = frame < AmbientOcclusionFrame ? PanDegrees : -PanDegrees * float(AmbientOcclusionFrame - PanFrame);
        get_transform()->Rotate(Managed::OrvanEngine::Vector3{0.0f, turn, 0.0f}, Managed::OrvanEngine::Space::World);
    }
    if (mode != Phases) {
    } else if (frame == BlendingFrame) {
        EnableBlending();
    } else if (frame == OcclusionFrame) {
        live->motionBlurConfig->enabled = false;
        EnableOcclusion();
    } else if (frame == NoOcclusionFrame) {
        live->ambientOcclusionConfig->values.intensity = 0.0f;
    } else if (frame == FocusFrame) {
        live->ambientOcclusionConfig->enabled = false;
        EnableFocus();
    } else if (frame == DeferredOnlyFrame) {
        live->depthOfFieldConfig->enabled = false;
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

void RegisterLightingEffectsStage(zorbel::ImageBuilder& b) { b.Add<LightingEffectsStageDirector>(); }

}  // namespace Game

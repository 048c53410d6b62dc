/*
 * Steps a camera's post-processing through a scripted sequence. Awake builds two profiles and
 * gives the live one to the behaviour and the preset to the hazard manager; Update then edits the
 * live one at fixed engine frames. At most one phase runs per frame, and each starts from the
 * settings the earlier ones left behind. Values are read as a struct, changed and set back whole,
 * while the enabled flags are written directly. After the phase, Update also watches the vignette
 * strength until it first reaches the preset's.
 */
#include "Game/Stages/PostProcessingStage.h"

#include <cmath>
#include <cstdio>

#include "Game/GameImage.h"
#include "Game/Mechanics/MovingHazardManager.h"
#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Game/PostProcessing/PostProcessingNames.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::ScriptableObject;
using Managed::System::String;

void PostProcessingStageDirector::ctor() {
    // Phases run unless something outside this class clears the field, since nothing else here
    // writes it.
    runPhases = true;
    MonoBehaviour::ctor();
}

void PostProcessingStageDirector::Awake() {
    live = ScriptableObject::CreateInstance<PostProcessingProfile>();
    preset = ScriptableObject::CreateInstance<PostProcessingProfile>();
    // Starting from the profile's own values means that only the strength differs from a new
    // profile's vignette.
    VignetteValues stronger = preset->vignetteConfig->get_values();
    stronger.strength = PresetStrength;
    preset->vignetteConfig->set_values(stronger);
    // The preset's exposure is the grading phase's, so the blend has settled on it before grading runs.
    ColorGradingValues brighter = preset->colorGradingConfig->get_values();
    brighter.basic.exposureStops = GradingStops;
    preset->colorGradingConfig->set_values(brighter);
    // Independent of runPhases: with both set, the phases in Update go on to switch these same
    // effects on and off.
    if (levelEffects) {
        AddGlowSquares();
        live->vignetteConfig->enabled = true;
        live->filmGrainConfig->enabled = true;
        ColorGradingValues grading = live->colorGradingConfig->get_values();
        grading.basic.exposureStops = GradingStops;
        grading.toneMapping.toneCurveType = 0;
        live->colorGradingConfig->set_values(grading);
        live->colorGradingConfig->enabled = true;
        BloomValues bloom = live->bloomConfig->get_values();
        bloom.core.threshold = LevelBloomThreshold;
        live->bloomConfig->set_values(bloom);
        live->bloomConfig->enabled = true;
    }
    if (startView != 0) {
        DebugViewsValues views = live->debugViewsConfig->get_values();
        views.mode = startView;
        live->debugViewsConfig->set_values(views);
    }
    // The behaviour gets a reference to the profile, so Update's later edits reach it without
    // another assignment. The profile is fully set up by this point.
    if (Ref<PostProcessingBehaviour> behaviour = GetComponent<PostProcessingBehaviour>()) behaviour->profile = live;
    if (Ref<MovingHazardManager> hazards = GetComponent<MovingHazardManager>()) {
        // The preset and the speed are in place before blending is switched on.
        hazards->startPreset = preset;
        hazards->blendSpeed = BlendSpeed;
        hazards->blendEnabled = true;
    }
}

void PostProcessingStageDirector::Update() {
    // Phases match the engine's frame count by equality, so a phase is missed for good if this
    // object is not updated in exactly that frame.
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    // The empty branch skips the phases but still lets the strength check at the end run.
    if (!runPhases) {
    } else if (frame == TiltFrame) {
        if (Ref<GameObject> sprite = GameObject::Find(String::FromUtf8(SpriteName)))
            sprite->get_transform()->set_rotation(Managed::OrvanEngine::Quaternion::FromEulerDegrees(0.0f, 0.0f, TiltDegrees));
    } else if (frame == EdgeSmoothingFrame) {
        live->antialiasConfig->enabled = true;
    } else if (frame == TemporalFrame) {
        // The effect is still enabled from frame 7, so changing the technique is enough.
        AntialiasValues temporal = live->antialiasConfig->get_values();
        temporal.technique = 1;
        live->antialiasConfig->set_values(temporal);
    } else if (frame == DepthViewFrame || frame == MotionViewFrame) {
        DebugViewsValues views = live->debugViewsConfig->get_values();
        // One branch serves both frames: 22 picks the depth view and 26 the motion view, which
        // then stays until frame 110.
        views.mode = static_cast<int32_t>(frame == DepthViewFrame ? DebugViewMode::DepthView : DebugViewMode::MotionView);
        live->debugViewsConfig->set_values(views);
    } else if (frame == AllOffFrame) {
        DebugViewsValues views = live->debugViewsConfig->get_values();
        views.mode = static_cast<int32_t>(DebugViewMode::Off);
        live->debugViewsConfig->set_values(views);
        live->antialiasConfig->enabled = false;
    } else if (frame == VignetteFrame) {
        live->vignetteConfig->enabled = true;
    } else if (frame == AberrationFrame) {
        live->vignetteConfig->enabled = false;
        live->chromaticAberrationConfig->enabled = true;
        UserLookupValues lookup = live->userLookupConfig->get_values();
        // The strip is in the profile before the effect is enabled, so the lookup is never on
        // without its texture.
        lookup.lookupTexture = MakeIdentityLookup();
        live->userLookupConfig->set_values(lookup);
        live->userLookupConfig->enabled = true;
    } else if (frame == SecondAllOffFrame) {
        live->chromaticAberrationConfig->enabled = false;
        live->userLookupConfig->enabled = false;
    } else if (frame == GrainFrame) {
        live->filmGrainConfig->enabled = true;
    } else if (frame == DitheringFrame) {
        live->filmGrainConfig->enabled = false;
        live->ditheringConfig->enabled = true;
    } else if (frame == SmoothedGrainFrame) {
        live->ditheringConfig->enabled = false;
        AntialiasValues smoothing = live->antialiasConfig->get_values();
        // Frame 9 left the technique at 1, and disabling the effect did not reset it, so it has to
        // be chosen again here.
        smoothing.technique = 0;
        live->antialiasConfig->set_values(smoothing);
        live->antialiasConfig->enabled = true;
        live->filmGrainConfig->enabled = true;
    } else if (frame == ThirdAllOffFrame) {
        live->antialiasConfig->enabled = false;
        live->filmGrainConfig->enabled = false;
    } else if (frame == GradingFrame || frame == SameGradingFrame) {
        ColorGradingValues grading = live->colorGradingConfig->get_values();
        grading.basic.exposureStops = GradingStops;
        grading.toneMapping.toneCurveType = 0;
        live->colorGradingConfig->set_values(grading);
        live->colorGradingConfig->enabled = true;
    } else if (frame == LookupViewFrame) {
        DebugViewsValues views = live->debugViewsConfig->get_values();
        views.mode = static_cast<int32_t>(DebugViewMode::GradingLutView);
        live->debugViewsConfig->set_values(views);
    } else if (frame == BloomFrame) {
        DebugViewsValues views = live->debugViewsConfig->get_values();
        // The lookup view from frame 242 has to go first, or it would still be drawn during the
        // bloom phase.
        views.mode = static_cast<int32_t>(DebugViewMode::Off);
        live->debugViewsConfig->set_values(views);
        live->colorGradingConfig->enabled = false;
        BloomValues bloom = live->bloomConfig->get_values();
        bloom.core.threshold = BloomThreshold;
        live->bloomConfig->set_values(bloom);
        live->bloomConfig->enabled = true;
    } else if (frame == InputViewFrame) {
        live->bloomConfig->enabled = false;
        ColorGradingValues grading = live->colorGradingConfig->get_values();
        // Only the saturation changes; the tone curve chosen in the grading phase still applies,
        // because disabling grading kept its values.
        grading.basic.saturation = 0.0f;
        live->colorGradingConfig->set_values(grading);
        live->colorGradingConfig->enabled = true;
        DebugViewsValues views = live->debugViewsConfig->get_values();
        views.mode = static_cast<int32_t>(DebugViewMode::GradingInputView);
        live->debugViewsConfig->set_values(views);
    } else if (frame == GreyGradingFrame) {
        // Drops just the debug view. No later phase follows, so the colourless grading stays on
        // for the rest of the run.
        DebugViewsValues views = live->debugViewsConfig->get_values();
        views.mode = static_cast<int32_t>(DebugViewMode::Off);
        live->debugViewsConfig->set_values(views);
    }
    const float strength = live->vignetteConfig->values.strength;
    // A gradual blend need not land exactly on the target, so the manager's own blend threshold
    // serves as the tolerance. The flag limits this to one line per run.
    if (!reached && std::fabs(strength - PresetStrength) <= MovingHazardManager::blendThreshold) {
        reached = true;
        char line[160];
        std::snprintf(line, sizeof line, "%sthe blended vignette strength reached %.3f, the preset's, at frame %d", LogPrefix, strength, frame);
        Managed::OrvanEngine::Debug::Log(String::FromUtf8(line));
    }
}

Ref<Managed::OrvanEngine::Material> PostProcessingStageDirector::PlainColourMaterial(float opacity) {
    // The result of the shader lookup goes straight into the material, so callers have to know
    // that the shader exists; AddGlowSquares tests for it before its two calls.
    Ref<Managed::OrvanEngine::Material> material =
        zorbel::New<Managed::OrvanEngine::Material>(Managed::OrvanEngine::Shader::Find(String::FromUtf8(PostNames::DebugShader)));
    material->set_mainTexture(PostProcessingUtilities::get_PlainWhiteTexture());
    material->SetFloat(String::FromUtf8(PostNames::Opacity), opacity);
    return material;
}

void PostProcessingStageDirector::AddGlowSquares() {
    using namespace Managed::OrvanEngine;
    Ref<Camera> camera = GetComponent<Camera>();
    // Returning here leaves out just the squares; Awake goes on to set up the level's effects.
    if (zorbel::IsNull(camera) || zorbel::IsNull(Shader::Find(String::FromUtf8(PostNames::DebugShader)))) return;
    backingMaterial = PlainColourMaterial(0.0f);
    squareMaterial = PlainColourMaterial(1.0f);
    glowBuffer = zorbel::New<Rendering::CommandBuffer>();
    glowBuffer->set_name(String::FromUtf8("Level glow squares"));
    // The quad spans -1 to 1: its scale is half the side, in world units of the orthographic view.
    const float worldPerPixel = 2.0f * camera->get_orthographicSize() / float(camera->get_pixelHeight());
    const Vector3 at = get_transform()->get_position();
    // The backing comes first in the list so that the white square is drawn over it.
    for (const auto& [pixels, material] : {std::pair{GlowBackingPixels, backingMaterial}, std::pair{GlowSquarePixels, squareMaterial}}) {
        Matrix4x4 m = Matrix4x4::get_identity();
        // With an orthographic size of 5 and 1000 pixels of height, a pixel is 0.01 units. The
        // 40-pixel square then gets a scale of 0.2, and the quad from -1 to 1 becomes 0.4 units
        // wide.
        m.m00 = m.m11 = pixels * 0.5f * worldPerPixel;
        // The camera's position is recorded once, so the squares stay where they are if it moves
        // later. Their z offset stays 0 from the identity matrix.
        m.m03 = at.x;
        m.m13 = at.y;
        glowBuffer->DrawMesh(PostProcessingUtilities::get_FullscreenQuad(), m, material, 0, PlainColourPass);
    }
    camera->AddCommandBuffer(AfterTransparentsEvent, glowBuffer);
}

Ref<Managed::OrvanEngine::Texture2D> PostProcessingStageDirector::MakeIdentityLookup() {
    using namespace Managed::OrvanEngine;
    const int32_t n = LookupSize;
    Ref<Texture2D> strip = zorbel::New<Texture2D>(n * n, n, TextureFormat::RGB24, false, true);
    strip->set_filterMode(FilterMode::Bilinear);
    // Clamping keeps reads at the strip's ends from wrapping round to the other end, where blue
    // has its opposite extreme.
    strip->set_wrapMode(TextureWrapMode::Clamp);
    const float top = float(n - 1);
    // Dividing by n - 1 makes the last step exactly 1. For n = 16, the texel at x = 37, y = 15
    // lies in slice 2 at column 5: red 5/15, green 15/15, blue 2/15.
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n * n; ++x) strip->SetPixel(x, y, Color{float(x % n) / top, float(y) / top, float(x / n) / top, 1.0f});
    // SetPixel changes only the copy in memory; Apply uploads it for drawing.
    strip->Apply();
    return strip;
}

ZORBEL_CLASS_BEGIN(PostProcessingStageDirector, "", "PostProcessingStageDirector", GameImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_FIELD(runPhases, zorbel::kPublic)
    ZORBEL_FIELD(levelEffects, zorbel::kPublic)
    ZORBEL_FIELD(startView, zorbel::kPublic)
    ZORBEL_FIELD(live, zorbel::kPrivate)
    ZORBEL_FIELD(preset, zorbel::kPrivate)
    ZORBEL_FIELD(squareMaterial, zorbel::kPrivate)
    ZORBEL_FIELD(backingMaterial, zorbel::kPrivate)
    ZORBEL_FIELD(glowBuffer, zorbel::kPrivate)
    ZORBEL_FIELD(reached, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterPostProcessingStage(zorbel::ImageBuilder& b) { b.Add<PostProcessingStageDirector>(); }

}  // namespace Game

/*
 * Connects the sliders of a settings panel to a particle system and two force fields, and measures
 * or limits the frame rate. Values flow from the scene to the panel once, when SyncPanel fills
 * sliders and labels; after that each change handler writes one slider's value to its target and
 * rewrites the matching label. SyncPanel also stores the particle module handles that two of the
 * handlers write through, so it has to run before them. The other two classes stand alone: one
 * averages the frame rate over an interval, the other lowers it while a key is held.
 */
#include "Game/EffectScripts/EffectSettingsPanel.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::OrvanEngine::UI::UiSlider;
using Managed::OrvanEngine::UI::UiText;
using Managed::System::String;

namespace {
// Joins the caption and the value's text into one string. It is a template so that float settings
// and integer counts can share it, with TextOf picking the conversion for each type.
template <class V>
void Show(Ref<UiText> label, const char* literal, V value) {
    label->set_text(String::Concat(Lit(literal), TextOf(value)));
}

// The slider takes the value; its label shows it.
void Load(Ref<UiSlider> slider, Ref<UiText> label, const char* literal, float value) {
    // The label is written from the slider's own value and not from the argument, so the two agree
    // even if the slider adjusts what it is given, for example to keep it within its range.
    slider->SetValue(value);
    Show(label, literal, slider->Value());
}

// The position getter returns a copy, so the vector is read, changed in one component and written
// back whole; the other two axes keep their values. Axis is 0 for x, 1 for y and 2 for z, in world
// space.
void SetPositionAxis(Ref<Transform> t, int axis, float v) {
    Vector3 p = t->get_position();
    p[axis] = v;
    t->set_position(p);
}

// Works like SetPositionAxis, but on the world Euler angles in degrees. All three angles are read
// afresh on each call, so nothing here remembers what the other two rotation sliders were last set
// to.
void SetAngleAxis(Ref<Transform> t, int axis, float v) {
    Vector3 e = t->get_eulerAngles();
    e[axis] = v;
    t->set_eulerAngles(e);
}
}  // namespace

// Copies the current state of the scene into the panel, so that the sliders start at the values in
// use instead of their own defaults. It covers every slider that has a change handler below; a new
// slider needs a Load line here as well as its handler.
void FieldSettingsPanel::SyncPanel() {
    // The toggle is left as it stands when there is no live behaviour to read. This is the only
    // reference tested here: the system, both fields, the sliders and the labels must all be
    // assigned.
    if (Managed::OrvanEngine::Object::EngineObjectIsAlive(fieldBehaviour.Object()))
        fieldToggle->set_isOn(fieldBehaviour->get_enabled());
    // Both modules are kept in fields because OnMaxParticlesChanged and OnRateChanged write
    // through them later. They are fetched before the first Load so that they are ready for the
    // reads below and for a handler that a slider change may trigger.
    mainModule = system->get_main();
    emissionModule = system->get_emission();
    Load(maxParticlesSlider, maxParticlesLabel, MaxParticlesText, float(mainModule.get_maxParticles()));
    Load(rateSlider, rateLabel, RateText, emissionModule.get_rateOverTime().get_constant());
    Load(fieldARadiusSlider, fieldARadiusLabel, RadiusText, fieldA->radius);
    Load(fieldAStrengthSlider, fieldAStrengthLabel, StrengthText, fieldA->strength);
    // The generic names setting 1 and setting 2 stand for the attractor's fade radius and dead
    // radius; captions, sliders and handlers keep to this pairing.
    Load(fieldASetting1Slider, fieldASetting1Label, Setting1Text, fieldA->fadeRadius);
    Load(fieldASetting2Slider, fieldASetting2Label, Setting2Text, fieldA->deadRadius);
    const Vector3 a = fieldA->get_transform()->get_position();
    Load(fieldAPositionXSlider, fieldAPositionXLabel, PositionXText, a.x);
    Load(fieldAPositionYSlider, fieldAPositionYLabel, PositionYText, a.y);
    Load(fieldAPositionZSlider, fieldAPositionZLabel, PositionZText, a.z);
    Load(fieldBRadiusSlider, fieldBRadiusLabel, RadiusText, fieldB->radius);
    Load(fieldBStrengthSlider, fieldBStrengthLabel, StrengthText, fieldB->strength);
    // The second field shows rotation as well as position, and has no counterpart to the
    // attractor's two extra settings.
    const Vector3 angles = fieldB->get_transform()->get_eulerAngles();
    Load(fieldBRotationXSlider, fieldBRotationXLabel, RotationXText, angles.x);
    Load(fieldBRotationYSlider, fieldBRotationYLabel, RotationYText, angles.y);
    Load(fieldBRotationZSlider, fieldBRotationZLabel, RotationZText, angles.z);
    const Vector3 b = fieldB->get_transform()->get_position();
    Load(fieldBPositionXSlider, fieldBPositionXLabel, PositionXText, b.x);
    Load(fieldBPositionYSlider, fieldBPositionYLabel, PositionYText, b.y);
    Load(fieldBPositionZSlider, fieldBPositionZLabel, PositionZText, b.z);
}

// Runs every frame from Update. The rate is the inverse of the last frame's time alone, so 0.02 s
// shows as 50 and the number jumps about more than the averaged one in FpsLabel.
void FieldSettingsPanel::RefreshStats() {
    Show(fpsLabel, FpsText, 1.0f / Time::get_deltaTime());
    Show(particleCountLabel, ParticleCountText, system->get_particleCount());
}

void FieldSettingsPanel::OnMaxParticlesChanged(float v) {
    // Truncated toward zero, as a float to int conversion does.
    mainModule.set_maxParticles(int32_t(v));
    Show(maxParticlesLabel, MaxParticlesText, v);
}

void FieldSettingsPanel::OnRateChanged(float v) {
    // The plain number is converted to a constant curve, which replaces whatever curve the
    // emission module had. This matches SyncPanel, which reads only the curve's constant.
    emissionModule.set_rateOverTime(ParticleSystem::MinMaxCurve::op_Implicit(v));
    Show(rateLabel, RateText, v);
}

// This and the handlers that follow share one pattern: write the value to the field first, then
// show it under the caption SyncPanel used, so the label text keeps its form.
void FieldSettingsPanel::OnFieldARadiusChanged(float v) {
    fieldA->radius = v;
    Show(fieldARadiusLabel, RadiusText, v);
}
void FieldSettingsPanel::OnFieldAStrengthChanged(float v) {
    fieldA->strength = v;
    Show(fieldAStrengthLabel, StrengthText, v);
}
void FieldSettingsPanel::OnFieldASetting1Changed(float v) {
    fieldA->fadeRadius = v;
    Show(fieldASetting1Label, Setting1Text, v);
}
void FieldSettingsPanel::OnFieldASetting2Changed(float v) {
    fieldA->deadRadius = v;
    Show(fieldASetting2Label, Setting2Text, v);
}
void FieldSettingsPanel::OnFieldAPositionXChanged(float v) {
    SetPositionAxis(fieldA->get_transform(), 0, v);
    Show(fieldAPositionXLabel, PositionXText, v);
}
void FieldSettingsPanel::OnFieldAPositionYChanged(float v) {
    SetPositionAxis(fieldA->get_transform(), 1, v);
    Show(fieldAPositionYLabel, PositionYText, v);
}
void FieldSettingsPanel::OnFieldAPositionZChanged(float v) {
    SetPositionAxis(fieldA->get_transform(), 2, v);
    Show(fieldAPositionZLabel, PositionZText, v);
}
void FieldSettingsPanel::OnFieldBRadiusChanged(float v) {
    fieldB->radius = v;
    Show(fieldBRadiusLabel, RadiusText, v);
}
void FieldSettingsPanel::OnFieldBStrengthChanged(float v) {
    fieldB->strength = v;
    Show(fieldBStrengthLabel, StrengthText, v);
}
// Only the x angle is replaced; the y and z angles are taken from the transform as it is now.
void FieldSettingsPanel::OnFieldBRotationXChanged(float v) {
    SetAngleAxis(fieldB->get_transform(), 0, v);
    Show(fieldBRotationXLabel, RotationXText, v);
}
void FieldSettingsPanel::OnFieldBRotationYChanged(float v) {
    SetAngleAxis(fieldB->get_transform(), 1, v);
    Show(fieldBRotationYLabel, RotationYText, v);
}
void FieldSettingsPanel::OnFieldBRotationZChanged(float v) {
    SetAngleAxis(fieldB->get_transform(), 2, v);
    Show(fieldBRotationZLabel, RotationZText, v);
}
void FieldSettingsPanel::OnFieldBPositionXChanged(float v) {
    SetPositionAxis(fieldB->get_transform(), 0, v);
    Show(fieldBPositionXLabel, PositionXText, v);
}
void FieldSettingsPanel::OnFieldBPositionYChanged(float v) {
    SetPositionAxis(fieldB->get_transform(), 1, v);
    Show(fieldBPositionYLabel, PositionYText, v);
}
void FieldSettingsPanel::OnFieldBPositionZChanged(float v) {
    SetPositionAxis(fieldB->get_transform(), 2, v);
    Show(fieldBPositionZLabel, PositionZText, v);
}

void FieldSettingsPanel::ReloadScene() {
    using Managed::OrvanEngine::SceneManagement::SceneManager;
    // Loads the active scene again by its build index, so it has to be among the scenes in the
    // build. Edits made to the scene's objects through the sliders are lost with the old scene.
    SceneManager::LoadScene(SceneManager::GetActiveScene().get_buildIndex());
}

void FpsLabel::ctor() {
    interval = 1.0f;
    MonoBehaviour::ctor();
}

void FpsLabel::Awake() { label = GetComponent<UiText>(); }

// Averages the per-frame rates, which is not the same as frames divided by time. Two frames of
// 0.01 s and 0.03 s have rates of 100 and 33.3 and average to 67, while two frames in 0.04 s would
// be 50.
void FpsLabel::Update() {
    const float dt = Time::get_deltaTime();
    frameCount += 1;
    elapsed += dt;
    fpsSum += 1.0f / dt;
    // The current frame is already counted at this point, so the division below never has a frame
    // count of zero.
    if (elapsed < interval) return;
    elapsed = 0.0f;
    Show(label, FpsText, Managed::OrvanEngine::Mathf::RoundToInt(fpsSum / float(frameCount)));
    // Count and sum are cleared together with the elapsed time, so that each shown number covers
    // its own interval only.
    frameCount = 0;
    fpsSum = 0.0f;
}

void FrameRateKeys::ctor() {
    normalFrameRate = 60;
    slowFrameRate = 10;
    MonoBehaviour::ctor();
}

void FrameRateKeys::Update() {
    using Managed::OrvanEngine::Application;
    using Managed::OrvanEngine::QualitySettings;
    // The vsync count is saved on the frame the key goes down, before the block below sets it to
    // zero in that same frame. In the opposite order zero would be saved and later restored.
    if (Input::GetKeyDown(SlowKey)) savedVSyncCount = QualitySettings::get_vSyncCount();
    if (Input::GetKey(SlowKey)) {
        Application::set_targetFrameRate(slowFrameRate);
        // With vsync on, the display would set the pace and the target frame rate would not take
        // effect.
        QualitySettings::set_vSyncCount(0);
    }
    if (Input::GetKeyUp(SlowKey)) {
        // The release restores the configured normal rate, not the target that was in force before
        // the press; only the vsync count is remembered.
        Application::set_targetFrameRate(normalFrameRate);
        QualitySettings::set_vSyncCount(savedVSyncCount);
    }
}

// Fields and methods are listed one by one, so a new slider needs lines here for its label, its
// slider and its handler, like those beside it.
ZORBEL_CLASS_BEGIN(FieldSettingsPanel, "", "FieldSettingsPanel", GameImage)
    ZORBEL_FIELD(fpsLabel, zorbel::kPublic)
    ZORBEL_FIELD(particleCountLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldToggle, zorbel::kPublic)
    ZORBEL_FIELD(fieldBehaviour, zorbel::kPublic)
    ZORBEL_FIELD(system, zorbel::kPublic)
    ZORBEL_FIELD(mainModule, zorbel::kPrivate)
    ZORBEL_FIELD(emissionModule, zorbel::kPrivate)
    ZORBEL_FIELD(maxParticlesLabel, zorbel::kPublic)
    ZORBEL_FIELD(rateLabel, zorbel::kPublic)
    ZORBEL_FIELD(maxParticlesSlider, zorbel::kPublic)
    ZORBEL_FIELD(rateSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldA, zorbel::kPublic)
    ZORBEL_FIELD(fieldARadiusLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldAStrengthLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldASetting1Label, zorbel::kPublic)
    ZORBEL_FIELD(fieldASetting2Label, zorbel::kPublic)
    ZORBEL_FIELD(fieldAPositionXLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldAPositionYLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldAPositionZLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldARadiusSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldAStrengthSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldASetting1Slider, zorbel::kPublic)
    ZORBEL_FIELD(fieldASetting2Slider, zorbel::kPublic)
    ZORBEL_FIELD(fieldAPositionXSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldAPositionYSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldAPositionZSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldB, zorbel::kPublic)
    ZORBEL_FIELD(fieldBRadiusLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldBStrengthLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldBRotationXLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldBRotationYLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldBRotationZLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldBPositionXLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldBPositionYLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldBPositionZLabel, zorbel::kPublic)
    ZORBEL_FIELD(fieldBRadiusSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldBStrengthSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldBRotationXSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldBRotationYSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldBRotationZSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldBPositionXSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldBPositionYSlider, zorbel::kPublic)
    ZORBEL_FIELD(fieldBPositionZSlider, zorbel::kPublic)
    ZORBEL_METHOD(SyncPanel, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(RefreshStats, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnMaxParticlesChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnRateChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldARadiusChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldAStrengthChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldASetting1Changed, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldASetting2Changed, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldAPositionXChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldAPositionYChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldAPositionZChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldBRadiusChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldBStrengthChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldBRotationXChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldBRotationYChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldBRotationZChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldBPositionXChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldBPositionYChanged, zorbel::kPublic)
    ZORBEL_METHOD(OnFieldBPositionZChanged, zorbel::kPublic)
    ZORBEL_METHOD(ReloadScene, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FpsLabel, "", "FpsLabel", GameImage)
    ZORBEL_FIELD(elapsed, zorbel::kPrivate)
    ZORBEL_FIELD(interval, zorbel::kPublic)
    ZORBEL_FIELD(frameCount, zorbel::kPrivate)
    ZORBEL_FIELD(fpsSum, zorbel::kPrivate)
    ZORBEL_FIELD(label, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FrameRateKeys, "", "FrameRateKeys", GameImage)
    ZORBEL_FIELD(normalFrameRate, zorbel::kPublic)
    ZORBEL_FIELD(slowFrameRate, zorbel::kPublic)
    ZORBEL_FIELD(savedVSyncCount, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterEffectSettingsPanel(zorbel::ImageBuilder& b) {
    b.Add<FieldSettingsPanel>();
    b.Add<FpsLabel>();
    b.Add<FrameRateKeys>();
}

}  // namespace Game

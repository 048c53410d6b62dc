// The effect viewer's settings panel (sliders that edit a particle system and two force fields, labels that show
// the values and the statistics), an averaged frames-per-second label, and a key that holds a low frame rate.
#pragma once
#include "Game/EffectScripts/ParticleFields.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/UI/UiSlider.h"
#include "Managed/UI/UiText.h"
#include "Managed/UI/UiToggle.h"

namespace Game {

using zorbel::Ref;

// Every panel reference comes in a pair: a slider that edits a value and a label that shows it
// with a caption. Start fills all of them once through SyncPanel, and Update refreshes only the
// two statistics, so a value changed elsewhere later does not show up until SyncPanel runs again.
class FieldSettingsPanel final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FieldSettingsPanel, Managed::OrvanEngine::MonoBehaviour)
    using Text = Managed::OrvanEngine::UI::UiText;
    using Slider = Managed::OrvanEngine::UI::UiSlider;
    using ParticleSystem = Managed::OrvanEngine::ParticleSystem;

    Ref<Text> fpsLabel;
    Ref<Text> particleCountLabel;
    Ref<Managed::OrvanEngine::UI::UiToggle> fieldToggle;
    // The behaviour whose enabled state the toggle shows at the start. It may be absent, in which
    // case the toggle is not touched.
    Ref<Managed::OrvanEngine::Behaviour> fieldBehaviour;
    Ref<ParticleSystem> system;
    // Handles to parts of the particle system, set by SyncPanel and not valid for use by the
    // handlers before that.
    ParticleSystem::MainModule mainModule;
    ParticleSystem::EmissionModule emissionModule;
    Ref<Text> maxParticlesLabel;
    Ref<Text> rateLabel;
    Ref<Slider> maxParticlesSlider;
    Ref<Slider> rateSlider;
    // The first field edits its two own settings (an attractor's fade and dead radius) beside the shared two.
    Ref<AttractorField> fieldA;
    Ref<Text> fieldARadiusLabel;
    Ref<Text> fieldAStrengthLabel;
    Ref<Text> fieldASetting1Label;
    Ref<Text> fieldASetting2Label;
    Ref<Text> fieldAPositionXLabel;
    Ref<Text> fieldAPositionYLabel;
    Ref<Text> fieldAPositionZLabel;
    Ref<Slider> fieldARadiusSlider;
    Ref<Slider> fieldAStrengthSlider;
    Ref<Slider> fieldASetting1Slider;
    Ref<Slider> fieldASetting2Slider;
    Ref<Slider> fieldAPositionXSlider;
    Ref<Slider> fieldAPositionYSlider;
    Ref<Slider> fieldAPositionZSlider;
    // Typed as the base class, so any kind of field can be assigned. The panel therefore edits
    // only radius, strength and the transform, which are available on all of them.
    Ref<ParticleFieldBase> fieldB;
    Ref<Text> fieldBRadiusLabel;
    Ref<Text> fieldBStrengthLabel;
    Ref<Text> fieldBRotationXLabel;
    Ref<Text> fieldBRotationYLabel;
    Ref<Text> fieldBRotationZLabel;
    Ref<Text> fieldBPositionXLabel;
    Ref<Text> fieldBPositionYLabel;
    Ref<Text> fieldBPositionZLabel;
    Ref<Slider> fieldBRadiusSlider;
    Ref<Slider> fieldBStrengthSlider;
    Ref<Slider> fieldBRotationXSlider;
    Ref<Slider> fieldBRotationYSlider;
    Ref<Slider> fieldBRotationZSlider;
    Ref<Slider> fieldBPositionXSlider;
    Ref<Slider> fieldBPositionYSlider;
    Ref<Slider> fieldBPositionZSlider;

    // Each caption ends with a space because the value is appended to it directly, as in "Rate: "
    // followed by the number. The radius, strength and position captions serve both fields.
    static constexpr const char* FpsText = "FPS: ";
    static constexpr const char* ParticleCountText = "Particles: ";
    static constexpr const char* MaxParticlesText = "Max particles: ";
    static constexpr const char* RateText = "Rate: ";
    static constexpr const char* RadiusText = "Radius: ";
    static constexpr const char* StrengthText = "Strength: ";
    static constexpr const char* Setting1Text = "Fade radius: ";
    static constexpr const char* Setting2Text = "Dead radius: ";
    static constexpr const char* PositionXText = "Position X: ";
    static constexpr const char* PositionYText = "Position Y: ";
    static constexpr const char* PositionZText = "Position Z: ";
    static constexpr const char* RotationXText = "Rotation X: ";
    static constexpr const char* RotationYText = "Rotation Y: ";
    static constexpr const char* RotationZText = "Rotation Z: ";

    // Can be run again at any time to bring the panel back in line with the scene.
    void SyncPanel();
    void Start() { SyncPanel(); }
    void RefreshStats();
    void Update() { RefreshStats(); }
    void OnMaxParticlesChanged(float v);
    void OnRateChanged(float v);
    void OnFieldARadiusChanged(float v);
    void OnFieldAStrengthChanged(float v);
    void OnFieldASetting1Changed(float v);
    void OnFieldASetting2Changed(float v);
    void OnFieldAPositionXChanged(float v);
    void OnFieldAPositionYChanged(float v);
    void OnFieldAPositionZChanged(float v);
    void OnFieldBRadiusChanged(float v);
    void OnFieldBStrengthChanged(float v);
    void OnFieldBRotationXChanged(float v);
    void OnFieldBRotationYChanged(float v);
    void OnFieldBRotationZChanged(float v);
    void OnFieldBPositionXChanged(float v);
    void OnFieldBPositionYChanged(float v);
    void OnFieldBPositionZChanged(float v);
    void ReloadScene();
};

// The mean of the per-frame rates over each interval of game time.
class FpsLabel final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FpsLabel, Managed::OrvanEngine::MonoBehaviour)
    float elapsed;
    // Seconds of game time between two updates of the label; the constructor sets it to 1.
    float interval;
    int32_t frameCount;
    // Sum of 1 / frame time over the current interval, divided by frameCount when the interval
    // ends.
    float fpsSum;
    // Found by Awake on the same game object, so the text component must sit beside this script.
    Ref<Managed::OrvanEngine::UI::UiText> label;

    static constexpr const char* FpsText = "FPS: ";

    void ctor();
    void Awake();
    void Update();
};

// Holds the application at slowFrameRate for as long as the key is down and returns it to
// normalFrameRate on release. Both settings it changes are global, so they affect everything that
// runs.
class FrameRateKeys final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FrameRateKeys, Managed::OrvanEngine::MonoBehaviour)
    int32_t normalFrameRate;
    int32_t slowFrameRate;
    // The vsync count in force when the key went down; it has meaning only between the press and
    // the release.
    int32_t savedVSyncCount;

    static constexpr int32_t SlowKey = 32;

    void ctor();
    void Update();
};

void RegisterEffectSettingsPanel(zorbel::ImageBuilder& b);

}  // namespace Game

// The effect settings panel, the frames-per-second label and the frame-rate key in the real player loop, with the
// real UI's texts, sliders and toggle.
#include <string>

#include "Game/EffectScripts/EffectSettingsPanel.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/PlayerLoop/ApplicationState.h"
#include "Tests/Game/Player/Mechanics/ParticleScriptFixture.h"

namespace {

using namespace MechanicsTests;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector3;
using Managed::OrvanEngine::UI::UiSlider;
using Managed::OrvanEngine::UI::UiText;
using Managed::OrvanEngine::UI::UiToggle;
using zorbel::Ref;

// Runs the effect settings panel, the frame-rate label and the frame-rate key script through real
// frames and checks what they write to the UI, the particle system, the fields and the quality
// settings. MakePanel returns a panel that is wired and active but has had no frame yet, so a test
// can still change a field before the first Frame copies the values into sliders and labels. After
// that frame, data flows the other way, from a slider or a direct handler call into the system and
// the fields. The key state and the vSync count outlive a test, so both are put back.
constexpr int kSpace = 32;

std::string TextOf(Ref<UiText> t) { return t->get_text()->ToUtf8(); }

class EffectSettingsPanelRunTest : public ParticleScriptTest {
protected:
    // Releases the key before the base tears down, because the input manager is shared and a held
    // key would carry into the next test.
    void TearDown() override {
        GetInputManagerPtr()->SetKeyState(kSpace, false);
        ParticleScriptTest::TearDown();
    }
    Ref<UiText> Label(const char* name) { return Make(name)->AddComponent<UiText>(); }
    // The range is widened because a slider keeps its value within its limits: 100, 99.9, -0.5 and
    // the rotation angles must pass through unchanged.
    Ref<UiSlider> Slider(const char* name) {
        Ref<UiSlider> s = Make(name)->AddComponent<UiSlider>();
        s->SetLowValue(-1000.0f);
        s->SetHighValue(1000.0f);
        return s;
    }
    // Every label and slider of the panel, an attractor and a vortex, a system of 100 at 12 a second, not started.
    Ref<Game::FieldSettingsPanel> MakePanel() {
        Ref<GameObject> holder = Make("Panel");
        // The holder stays inactive while the component is added and its references are filled in,
        // so activation at the end finds them in place. Activating earlier would let the panel
        // come alive with empty references.
        holder->SetActive(false);
        Ref<Game::FieldSettingsPanel> p = holder->AddComponent<Game::FieldSettingsPanel>();
        p->fpsLabel = Label("Fps");
        p->particleCountLabel = Label("Count");
        p->fieldToggle = Make("Toggle")->AddComponent<UiToggle>();
        p->system = MakeSystem("System", 1, 1, 100);
        p->system->get_emission().set_rateOverTime(System::MinMaxCurve::op_Implicit(12.0f));
        p->maxParticlesLabel = Label("MaxLabel");
        p->rateLabel = Label("RateLabel");
        p->maxParticlesSlider = Slider("MaxSlider");
        p->rateSlider = Slider("RateSlider");
        Ref<GameObject> a = Make("FieldA", 1.0f, 2.0f);
        p->fieldA = a->AddComponent<Game::AttractorField>();
        // The same component as fieldA under its base type, so disabling fieldBehaviour disables
        // the attractor itself.
        p->fieldBehaviour = p->fieldA;
        Ref<GameObject> b = Make("FieldB", 4.0f, 5.0f);
        b->get_transform()->set_eulerAngles(Vector3{10.0f, 20.0f, 30.0f});
        p->fieldB = b->AddComponent<Game::VortexField>();
        // Pointers to the panel's own members, so the loop below assigns through them. There are
        // 15 labels here and 15 sliders further down in the same order; a label or slider added to
        // the panel needs an entry here to get its component.
        Ref<UiText>* labels[] = {&p->fieldARadiusLabel,    &p->fieldAStrengthLabel,  &p->fieldASetting1Label,
                                 &p->fieldASetting2Label,  &p->fieldAPositionXLabel, &p->fieldAPositionYLabel,
                                 &p->fieldAPositionZLabel, &p->fieldBRadiusLabel,    &p->fieldBStrengthLabel,
                                 &p->fieldBRotationXLabel, &p->fieldBRotationYLabel, &p->fieldBRotationZLabel,
                                 &p->fieldBPositionXLabel, &p->fieldBPositionYLabel, &p->fieldBPositionZLabel};
        for (Ref<UiText>* l : labels) *l = Label("FieldLabel");
        Ref<UiSlider>* sliders[] = {&p->fieldARadiusSlider,    &p->fieldAStrengthSlider,  &p->fieldASetting1Slider,
                                    &p->fieldASetting2Slider,  &p->fieldAPositionXSlider, &p->fieldAPositionYSlider,
                                    &p->fieldAPositionZSlider, &p->fieldBRadiusSlider,    &p->fieldBStrengthSlider,
                                    &p->fieldBRotationXSlider, &p->fieldBRotationYSlider, &p->fieldBRotationZSlider,
                                    &p->fieldBPositionXSlider, &p->fieldBPositionYSlider, &p->fieldBPositionZSlider};
        for (Ref<UiSlider>* s : sliders) *s = Slider("FieldSlider");
        holder->SetActive(true);
        return p;
    }
};

TEST_F(EffectSettingsPanelRunTest, StartCopiesTheCurrentValuesIntoSlidersAndLabels) {
    Ref<Game::FieldSettingsPanel> p = MakePanel();
    // These edits come after MakePanel but before the first frame, so finding 7 and 3.5 in the
    // sliders shows that the copy happens in that frame and not on activation.
    p->fieldA->radius = 7.0f;
    p->fieldA->fadeRadius = 3.5f;
    p->fieldBehaviour->set_enabled(false);
    // The toggle starts on while the field is off. The two disagree, so the check after the frame
    // tells which way the state is copied: from the field to the toggle.
    p->fieldToggle->set_isOn(true);
    Frame();
    EXPECT_FALSE(p->fieldToggle->SwitchedOn()) << "the toggle shows the field's enabled state";
    struct Row {
        Ref<UiSlider> slider;
        Ref<UiText> label;
        float value;
        const char* text;
    };
    // Angles set as 10, 20, 30 go through a rotation and may come back slightly off. The rows
    // therefore compare the sliders with the angles as read back, and leave the text null because
    // its digits would depend on that rounding.
    const Vector3 angles = p->fieldB->get_transform()->get_eulerAngles();
    const Row rows[] = {
        {p->maxParticlesSlider, p->maxParticlesLabel, 100.0f, "Max particles: 100"},
        {p->rateSlider, p->rateLabel, 12.0f, "Rate: 12"},
        {p->fieldARadiusSlider, p->fieldARadiusLabel, 7.0f, "Radius: 7"},
        {p->fieldASetting1Slider, p->fieldASetting1Label, 3.5f, "Fade radius: 3.5"},
        {p->fieldAPositionXSlider, p->fieldAPositionXLabel, 1.0f, "Position X: 1"},
        {p->fieldAPositionYSlider, p->fieldAPositionYLabel, 2.0f, "Position Y: 2"},
        {p->fieldBRotationXSlider, p->fieldBRotationXLabel, angles.x, nullptr},
        {p->fieldBRotationZSlider, p->fieldBRotationZLabel, angles.z, nullptr},
        {p->fieldBPositionYSlider, p->fieldBPositionYLabel, 5.0f, "Position Y: 5"},
    };
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(r.slider->Value(), r.value) << TextOf(r.label);
        if (r.text) {
            EXPECT_EQ(TextOf(r.label), r.text);
        }
    }
    EXPECT_NEAR(angles.z, 30.0f, 1e-3f);
    // The statistics every frame: the frame's rate and the system's count.
    EXPECT_EQ(TextOf(p->fpsLabel), "FPS: 60");
    // The system has a rate of 12 a second but was not started, so nothing has been emitted.
    EXPECT_EQ(TextOf(p->particleCountLabel), "Particles: 0");
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// Each slider, wired to its handler as a scene would, edits its value and labels it with the slider's number.
TEST_F(EffectSettingsPanelRunTest, SlidersDriveTheSystemAndTheFields) {
    Ref<Game::FieldSettingsPanel> p = MakePanel();
    // The first frame runs before any listener is attached, so the panel's own filling of the
    // sliders does not go through the handlers under test.
    Frame();
    using Handler = Managed::OrvanEngine::Events::EventAction<float>;
    using P = Game::FieldSettingsPanel;
    p->maxParticlesSlider->ValueChanged()->AddListener(Handler::Bind<&P::OnMaxParticlesChanged>(p.Get()));
    p->rateSlider->ValueChanged()->AddListener(Handler::Bind<&P::OnRateChanged>(p.Get()));
    // The slider holds the float and the system an integer, so the two part here: the system gets
    // 99 where rounding would give 100, while the label keeps 99.9.
    p->maxParticlesSlider->SetValue(99.9f);
    EXPECT_EQ(p->system->get_main().get_maxParticles(), 99) << "truncated";
    EXPECT_EQ(TextOf(p->maxParticlesLabel), "Max particles: 99.9");
    // A negative fraction tells truncation from rounding down, which would give -1. It reaches the
    // handler only because the slider's range goes below zero.
    p->maxParticlesSlider->SetValue(-0.5f);
    EXPECT_EQ(p->system->get_main().get_maxParticles(), 0) << "toward zero";
    p->rateSlider->SetValue(40.0f);
    EXPECT_FLOAT_EQ(p->system->get_emission().get_rateOverTime().get_constant(), 40.0f);
    EXPECT_EQ(TextOf(p->rateLabel), "Rate: 40");

    // One row per handler, called directly without a slider: the value passed in, a reader for the
    // property it must change, and member pointers that pick the handler and its label.
    struct Case {
        void (P::*handler)(float);
        float v;
        float (*read)(P&);
        Ref<UiText> P::*label;
        const char* text;
    };
    const Case cases[] = {
        {&P::OnFieldARadiusChanged, 6.0f, [](P& q) { return q.fieldA->radius; }, &P::fieldARadiusLabel, "Radius: 6"},
        {&P::OnFieldAStrengthChanged, -2.0f, [](P& q) { return q.fieldA->strength; }, &P::fieldAStrengthLabel, "Strength: -2"},
        {&P::OnFieldASetting1Changed, 1.5f, [](P& q) { return q.fieldA->fadeRadius; }, &P::fieldASetting1Label, "Fade radius: 1.5"},
        {&P::OnFieldASetting2Changed, 0.25f, [](P& q) { return q.fieldA->deadRadius; }, &P::fieldASetting2Label, "Dead radius: 0.25"},
        {&P::OnFieldAPositionZChanged, 9.0f, [](P& q) { return q.fieldA->get_transform()->get_position().z; }, &P::fieldAPositionZLabel, "Position Z: 9"},
        {&P::OnFieldBRadiusChanged, 3.0f, [](P& q) { return q.fieldB->radius; }, &P::fieldBRadiusLabel, "Radius: 3"},
        {&P::OnFieldBStrengthChanged, 8.0f, [](P& q) { return q.fieldB->strength; }, &P::fieldBStrengthLabel, "Strength: 8"},
        {&P::OnFieldBPositionXChanged, -4.0f, [](P& q) { return q.fieldB->get_transform()->get_position().x; }, &P::fieldBPositionXLabel, "Position X: -4"},
    };
    for (const Case& c : cases) {
        ((*p).*(c.handler))(c.v);
        EXPECT_FLOAT_EQ(c.read(*p), c.v) << c.text;
        EXPECT_EQ(TextOf((*p).*(c.label)), c.text);
    }
    // Position handlers keep the other two axes; a rotation handler keeps the other two angles as read back.
    const Vector3 a = p->fieldA->get_transform()->get_position();
    // The table above moved only Z, to 9, so X and Y must still be the 1 and 2 that MakePanel gave
    // the object.
    EXPECT_FLOAT_EQ(a.x, 1.0f);
    EXPECT_FLOAT_EQ(a.y, 2.0f);
    p->OnFieldBRotationYChanged(45.0f);
    const Vector3 e = p->fieldB->get_transform()->get_eulerAngles();
    // The tolerance covers the trip of the angles through a rotation and back; 10 and 30 are the
    // values from MakePanel.
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    EXPECT_NEAR(e.z, 30.0f, 1e-3f);
    EXPECT_EQ(TextOf(p->fieldBRotationYLabel), "Rotation Y: 45");
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// The label shows the mean of the per-frame rates once the interval of game time is full, not frames per second.
TEST_F(EffectSettingsPanelRunTest, FpsLabelShowsTheMeanOfPerFrameRatesEachInterval) {
    // Frame lengths in seconds and the text expected after them. Lengths of 0.125 and 0.25 are
    // exact in binary, so eight eighths add up to exactly 1 and no rounding decides whether the
    // interval is full. Seven of them reach 0.875 and leave the label empty.
    struct Case {
        std::vector<double> frames;
        const char* shown;
    };
    const Case cases[] = {
        {{0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125}, ""},
        {{0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125}, "FPS: 8"},
        // Five frames in one second, but the rates 4, 4, 4, 8, 8 average 5.6.
        {{0.25, 0.25, 0.25, 0.125, 0.125}, "FPS: 6"},
    };
    for (const Case& c : cases) {
        // The text goes on the object first, since the label component finds it there by itself:
        // the next line uses fps->label without the test ever assigning it.
        Ref<Game::FpsLabel> fps = Make("Fps")->AddComponent<UiText>()->get_gameObject()->AddComponent<Game::FpsLabel>();
        fps->label->set_text(Managed::System::String::FromUtf8(""));
        Frame();  // the label's first frame
        // Clears what the first frame added, so that the sums hold the listed frames alone. In the
        // last case the rates then add up to 28 over 5 frames, which is 5.6 and shows as 6, where
        // a plain frame count would show 5.
        fps->elapsed = 0.0f;
        fps->frameCount = 0;
        fps->fpsSum = 0.0f;
        for (double f : c.frames) Frame(f);
        EXPECT_EQ(TextOf(fps->label), c.shown) << c.frames.size() << " frames";
    }
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(EffectSettingsPanelRunTest, HoldingSpaceHoldsTheSlowRateAndReleasingRestoresIt) {
    Make("Keys")->AddComponent<Game::FrameRateKeys>();
    // A count other than 0, so that the drop to 0 while the key is held and the return to 2 can
    // both be seen. The frame after it runs with the key up.
    Managed::OrvanEngine::QualitySettings::set_vSyncCount(2);
    Frame();
    GetInputManagerPtr()->SetKeyState(kSpace, true);
    // Several held frames, not one: a script that saved the vSync count anew on each of them would
    // save its own 0 and could not bring back the 2.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(GetTargetFrameRate(), 10);
        EXPECT_EQ(Managed::OrvanEngine::QualitySettings::get_vSyncCount(), 0);
    }
    GetInputManagerPtr()->SetKeyState(kSpace, false);
    Frame();
    EXPECT_EQ(GetTargetFrameRate(), 60);
    EXPECT_EQ(Managed::OrvanEngine::QualitySettings::get_vSyncCount(), 2);
    // The count is a shared setting that TearDown does not touch, so the 2 is cleared here.
    Managed::OrvanEngine::QualitySettings::set_vSyncCount(0);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace

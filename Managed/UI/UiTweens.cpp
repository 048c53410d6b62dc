/*
 * Blends a colour or a float between two ends, hands the result to listeners, and registers the
 * tween types with the UI image. TweenValue takes a progress, limits it to 0 to 1 and invokes the
 * record's callback event with the blended value. That event is created by the first
 * AddOnChangedCallback, so a record without listeners has no target and TweenValue does nothing.
 * RegisterUiTweens adds the records, their events and the generic step and runner to the image.
 */
#include "Managed/UI/UiTweens.h"

namespace Managed::OrvanEngine::UI {

void ColorTween::TweenValue(float progress) {
    if (!HasTarget()) return;
    const float t = ClampProgress(progress);
    // Each channel is start + (target - start) * t: from 0.2 to 0.6 at t = 0.5 gives 0.4.
    Color c{startColour.r + (targetColour.r - startColour.r) * t, startColour.g + (targetColour.g - startColour.g) * t,
        startColour.b + (targetColour.b - startColour.b) * t, startColour.a + (targetColour.a - startColour.a) * t};
    // A masked channel is put back to its start value, not its target, so with ColourOnly an alpha
    // going from 0.25 to 1 stays 0.25 even at progress 1.
    if (channels == ColourTweenChannels::ColourOnly) {
        c.a = startColour.a;
    } else if (channels == ColourTweenChannels::AlphaOnly) {
        c.r = startColour.r;
        c.g = startColour.g;
        c.b = startColour.b;
    }
    m_Target->Invoke(c);
}

void ColorTween::AddOnChangedCallback(Ref<Events::EventAction<Color>> listener) {
    // Records are passed by value, so add the first listener before handing the record to a
    // runner: a copy taken while m_Target is null keeps no target.
    if (zorbel::IsNull(m_Target)) m_Target = zorbel::New<ColorTweenCallback>();
    m_Target->AddListener(listener);
}

void FloatTween::TweenValue(float progress) {
    if (!HasTarget()) return;
    m_Target->Invoke(startValue + (targetValue - startValue) * ClampProgress(progress));
}

void FloatTween::AddOnChangedCallback(Ref<Events::EventAction<float>> listener) {
    if (zorbel::IsNull(m_Target)) m_Target = zorbel::New<FloatTweenCallback>();
    m_Target->AddListener(listener);
}

ZORBEL_GENERIC_DEFINITION(TweenStepDefinition, "OrvanEngine.UI", "TweenStep`1", UiPackageImage, System::Object)
ZORBEL_GENERIC_DEFINITION(TweenRunnerDefinition, "OrvanEngine.UI", "TweenRunner`1", UiPackageImage, System::Object)

ZORBEL_CLASS_BEGIN(ColorTweenCallback, "OrvanEngine.UI", "ColorTweenCallback", UiPackageImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FloatTweenCallback, "OrvanEngine.UI", "FloatTweenCallback", UiPackageImage)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(ColorTween, "OrvanEngine.UI", "ColorTween", UiPackageImage)
    ZORBEL_FIELD(m_Target, zorbel::kPrivate)
    ZORBEL_FIELD(startColour, zorbel::kPrivate)
    ZORBEL_FIELD(targetColour, zorbel::kPrivate)
    ZORBEL_FIELD(channels, zorbel::kPrivate)
    ZORBEL_FIELD(duration, zorbel::kPrivate)
    ZORBEL_FIELD(ignoreTimeScale, zorbel::kPrivate)
    ZORBEL_METHOD(TweenValue, zorbel::kPublic)
    ZORBEL_METHOD(AddOnChangedCallback, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(FloatTween, "OrvanEngine.UI", "FloatTween", UiPackageImage)
    ZORBEL_FIELD(m_Target, zorbel::kPrivate)
    ZORBEL_FIELD(startValue, zorbel::kPrivate)
    ZORBEL_FIELD(targetValue, zorbel::kPrivate)
    ZORBEL_FIELD(duration, zorbel::kPrivate)
    ZORBEL_FIELD(ignoreTimeScale, zorbel::kPrivate)
    ZORBEL_METHOD(TweenValue, zorbel::kPublic)
    ZORBEL_METHOD(AddOnChangedCallback, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterUiTweens(zorbel::ImageBuilder& b) {
    b.Add<ColourTweenChannels>();
    b.Add<ColorTweenCallback>();
    b.Add<FloatTweenCallback>();
    b.Add<ColorTween>();
    b.Add<FloatTween>();
    // The open generic definitions go straight into the class list, while each closed form needs
    // its own AddGenericInstance line; a new record type needs one for the step and one for the
    // runner.
    b.image.classes.push_back(&TweenStepDefinition());
    b.image.classes.push_back(&TweenRunnerDefinition());
    b.AddGenericInstance<TweenStep<ColorTween>>();
    b.AddGenericInstance<TweenStep<FloatTween>>();
    b.AddGenericInstance<TweenRunner<ColorTween>>();
    b.AddGenericInstance<TweenRunner<FloatTween>>();
}

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::ColourTweenChannels, "OrvanEngine.UI", "ColourTweenChannels", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(AllChannels)
    ZORBEL_ENUM_VALUE(ColourOnly)
    ZORBEL_ENUM_VALUE(AlphaOnly)
ZORBEL_ENUM_END()

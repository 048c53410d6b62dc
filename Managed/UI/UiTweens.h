// Tween records (a colour or a float animated from a start to a target over a duration) and the runner that
// steps one of them per frame as a coroutine of its host component.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/UI/UiConstants.h"
#include "Managed/UI/UiImage.h"
#include "Zorbel/Corlib/Enumerator.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;

// Selects which channels of a ColorTween move; the others hold their start value.
enum class ColourTweenChannels : int32_t { AllChannels = 0, ColourOnly = 1, AlphaOnly = 2 };

class ColorTweenCallback final : public Events::OrvanEvent1<Color> {
    ZORBEL_CLASS(ColorTweenCallback, Events::OrvanEvent1<Color>)
    void ctor() { Events::OrvanEvent1<Color>::ctor(); }
};

class FloatTweenCallback final : public Events::OrvanEvent1<float> {
    ZORBEL_CLASS(FloatTweenCallback, Events::OrvanEvent1<float>)
    void ctor() { Events::OrvanEvent1<float>::ctor(); }
};

// Limits t to 0 to 1, so -0.5 gives 0 and 1.5 gives 1. NaN fails both comparisons and comes back
// as NaN.
inline float ClampProgress(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// A value type: the runner and the step each take a copy, so changing the caller's record after
// the start does not affect the running tween.
struct ColorTween {
    ZORBEL_STRUCT(ColorTween)
    Ref<ColorTweenCallback> m_Target;
    Color startColour;
    Color targetColour;
    ColourTweenChannels channels;
    // In seconds, measured against the frame times summed in TweenStep. Zero or less makes the
    // step go straight to the end value.
    float duration;
    bool ignoreTimeScale;

    void TweenValue(float progress);
    bool IgnoreTimeScale() const { return ignoreTimeScale; }
    float Duration() const { return duration; }
    // False until a listener has been added, as nothing else here creates the event.
    bool HasTarget() const { return !zorbel::IsNull(m_Target); }
    void AddOnChangedCallback(Ref<Events::EventAction<Color>> listener);
};

// Offers the same members as ColorTween that TweenStep and TweenRunner call, which lets both
// templates work with either record.
struct FloatTween {
    ZORBEL_STRUCT(FloatTween)
    Ref<FloatTweenCallback> m_Target;
    float startValue;
    float targetValue;
    float duration;
    bool ignoreTimeScale;

    void TweenValue(float progress);
    bool IgnoreTimeScale() const { return ignoreTimeScale; }
    float Duration() const { return duration; }
    bool HasTarget() const { return !zorbel::IsNull(m_Target); }
    void AddOnChangedCallback(Ref<Events::EventAction<float>> listener);
};

const zorbel::Class& TweenStepDefinition();
const zorbel::Class& TweenRunnerDefinition();

// One started tween: applies the clamped progress once a frame while time remains, then exactly 1 and ends.
template<class T>
class TweenStep final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable {
    // The state field is 0 before the first step, 1 while waiting for the next frame, and -1 while
    // a step runs or once the tween has ended.
    ZORBEL_GENERIC_CLASS(TweenStep, System::Object, TweenStepDefinition)
    int32_t state;
    Ref<System::Object> current;
    T tween;
    float elapsed;
    float progress;
    bool disposing;

    // Sets only the tween, so the first MoveNext depends on a new object starting with state 0.
    void ctor(T value) {
        tween = value;
        System::Object::ctor();
    }
    Ref<System::Object> get_Current() override { return current; }
    void Reset() override { zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported."); }
    void Dispose() override {
        disposing = true;
        state = -1;
    }
    bool MoveNext() override {
        const int32_t s = state;
        // Marked as ended before any work is done, so each early return below leaves the
        // enumerator finished and later calls return false.
        state = -1;
        if (s == 0) {
            if (!tween.HasTarget()) return false;
            elapsed = 0.0f;
        } else if (s != 1) {
            return false;
        }
        // Written as a negated less-than, so a NaN duration also ends at once. A zero duration
        // ends here too, before the division below is reached.
        if (!(elapsed < tween.Duration())) {
            tween.TweenValue(1.0f);
            return false;
        }
        elapsed += tween.IgnoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        // With duration 1 and frames of 0.4 the progress runs 0.4, 0.8, then 1.2 clamped to 1. The
        // following call sees elapsed past the duration, applies 1 once more and ends, so
        // listeners may get the end value twice.
        progress = ClampProgress(elapsed / tween.Duration());
        tween.TweenValue(progress);
        current = nullptr;
        // A listener called by TweenValue may cause Dispose to run; without this test state would
        // return to 1 and the disposed tween would go on.
        if (!disposing) state = 1;
        return true;
    }
};

// Runs at most one tween at a time; starting one stops the previous.
template<class T>
class TweenRunner final : public System::Object {
    ZORBEL_GENERIC_CLASS(TweenRunner, System::Object, TweenRunnerDefinition)
    Ref<MonoBehaviour> coroutineContainer;
    // Not cleared when a tween finishes by itself; only StopTween sets it back to null.
    Ref<System::Collections::IEnumerator> runningTween;

    void ctor() { System::Object::ctor(); }
    // Must come before StartTween, which otherwise only logs a warning and applies no value.
    void Init(Ref<MonoBehaviour> container) { coroutineContainer = container; }
    static Ref<System::Collections::IEnumerator> Start(T tween) {
        return Ref<System::Collections::IEnumerator>(zorbel::New<TweenStep<T>>(tween).Get());
    }
    void StartTween(T tween) {
        if (!coroutineContainer) {
            Debug::LogWarning(Ref<System::Object>(System::String::FromUtf8(UiStrings::kTweenRunnerWithoutContainer)));
            return;
        }
        // Stops the old tween first, even when the new one is applied at once below, so the old
        // one cannot overwrite the new value on a later frame.
        StopTween();
        // In an inactive hierarchy no coroutine is started; listeners get the end value
        // immediately.
        if (!coroutineContainer->get_gameObject()->get_activeInHierarchy()) {
            tween.TweenValue(1.0f);
            return;
        }
        // Kept in the field because StopTween must pass the same enumerator to StopCoroutine.
        runningTween = Start(tween);
        coroutineContainer->StartCoroutine(runningTween);
    }
    void StopTween() {
        if (zorbel::IsNull(runningTween)) return;
        coroutineContainer->StopCoroutine(runningTween);
        runningTween = nullptr;
    }
};

template<class T>
void TweenStep<T>::ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
    ZORBEL_MEMBERS(TweenStep<T>)
    ZORBEL_IMPLEMENTS(System::Collections::IEnumerator)
    ZORBEL_IMPLEMENTS(System::IDisposable)
    ZORBEL_FIELD(state, zorbel::kPrivate)
    ZORBEL_FIELD(current, zorbel::kPrivate)
    ZORBEL_FIELD(tween, zorbel::kPublic)
    ZORBEL_FIELD(elapsed, zorbel::kPrivate)
    ZORBEL_FIELD(progress, zorbel::kPrivate)
    ZORBEL_FIELD(disposing, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual)
    b.Finish();
}

template<class T>
void TweenRunner<T>::ZorbelDescribe(zorbel::ClassBuilderBase& builder) {
    ZORBEL_MEMBERS(TweenRunner<T>)
    ZORBEL_FIELD(coroutineContainer, zorbel::kPrivate)
    ZORBEL_FIELD(runningTween, zorbel::kPrivate)
    ZORBEL_METHOD(Init, zorbel::kPublic)
    ZORBEL_METHOD(StartTween, zorbel::kPublic)
    ZORBEL_METHOD(StopTween, zorbel::kPublic)
    b.Finish();
}

void RegisterUiTweens(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::ColourTweenChannels)

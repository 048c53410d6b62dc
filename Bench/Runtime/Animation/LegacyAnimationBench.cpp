// Legacy animation: Animation::Sample over 100 bound position curves with one playing state, against evaluating
// the same curves with AnimationCurve::Evaluate and writing the transforms directly (goal at most 1.5x); and
// UpdateAnimationState on a clip with 1,000 events passing one per frame, against a clip with none (goal at most
// 1.2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
constexpr int kLegacyBoundCurves = 100;
constexpr int kLegacyClipEvents = 1000;
constexpr float kLegacyFrameStep = 1.0f / 60.0f;
constexpr float kLegacyClipLength = 10.0f;

// Eleven keys at whole seconds from 0 to 10 cover the clip's full length. Curves differ by index:
// curve 3 has the value (7, 1, 0) at second 4.
AnimationCurveVector3 LegacyBenchCurve(int index)
{
    AnimationCurveVector3 curve;
    for (int k = 0; k <= 10; ++k)
        curve.AddKey(KeyframeVector3(static_cast<float>(k), Vector3f(static_cast<float>(index + k), static_cast<float>(k % 3), 0.0f)));
    return curve;
}

// Gives both sides the same curves and the same 100 children. One side goes through the playing
// state and its bindings, the other evaluates each curve and sets the position itself.
void BM_LegacySampleVsDirectCurveWrites(benchmark::State& state)
{
    orvan::test::EnsureTransformSystemStarted();
    Animation::InitializeClass();
    CreateAnimationBindingRegistry();
    Transform* root = orvan::test::MakeTransformObject("Root");
    std::vector<Transform*> children;
    AnimationClip* clip = CreateObject<AnimationClip>();
    clip->SetName("Bench");
    clip->SetLegacy(true);
    clip->SetWrapMode(2);
    std::vector<AnimationCurveVector3> curves;
    for (int i = 0; i < kLegacyBoundCurves; ++i)
    {
        // The name is both the child's name and the curve's path in the clip, which is how the
        // curve finds its transform.
        const std::string name = "C" + std::to_string(i);
        children.push_back(orvan::test::MakeTransformObject(name.c_str(), root));
        curves.push_back(LegacyBenchCurve(i));
        clip->AddPositionCurve(curves.back(), core::string(name.c_str()));
    }
    clip->MarkModified(false);
    Animation* animation = AddComponent<Animation>(root->GetGameObject());
    dynamic_array<int32_t> clips(kMemAnimation);
    clips.push_back(clip->GetInstanceID());
    animation->SetClips(clips);
    // The state is found by the clip's name, so this string must match the one given to SetName.
    animation->Play(core::string("Bench"), Animation::kPlayStopSameLayer);
    AnimationState& playing = *animation->GetStateAt(0);
    // One call before the timing keeps the work of a first sample out of the measurement.
    animation->Sample();
    float sampledTime = 0.0f;
    float directTime = 0.0f;
    // Steps a time by one frame and starts again from 0 past the end of the clip. Each side has
    // its own time but the same rule, so both visit the same sequence of times.
    auto advance = [](float& time) {
        time += kLegacyFrameStep;
        if (time > kLegacyClipLength)
            time = 0.0f;
        return time;
    };
    orvan::bench::RunAgainstBaseline(
        state, 32,
        [&] {
            playing.SetTime(advance(sampledTime));
            animation->Sample();
        },
        [&] {
            const float time = advance(directTime);
            for (int i = 0; i < kLegacyBoundCurves; ++i)
                children[static_cast<size_t>(i)]->SetLocalPosition(curves[static_cast<size_t>(i)].Evaluate(time));
        });
    // The registry is destroyed last, after the component and the clip that were used with it.
    orvan::test::DestroyTransformTree(root);
    DeleteObject(clip);
    DestroyAnimationBindingRegistry();
}
BENCHMARK(BM_LegacySampleVsDirectCurveWrites);

int s_LegacyBenchEventsFired = 0;
// Stands in as the event receiver and only counts, so the measured cost is that of finding and
// firing the events.
bool CountLegacyBenchEvent(AnimationEvent&, Animation&, AnimationState&)
{
    ++s_LegacyBenchEventsFired;
    return true;
}

void BM_LegacyStateUpdateWithEventsVsWithout(benchmark::State& state)
{
    orvan::test::EnsureTransformSystemStarted();
    s_LegacyBenchEventsFired = 0;
    // 1,000 frames of 1/60 second, about 16.7 seconds, which leaves one frame for each event.
    const float length = kLegacyClipEvents * kLegacyFrameStep;
    auto makeClip = [&](bool withEvents) {
        AnimationClip* clip = CreateObject<AnimationClip>();
        clip->SetLegacy(true);
        AnimationCurveVector3 curve;
        curve.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        curve.AddKey(KeyframeVector3(length, Vector3f(1.0f, 0.0f, 0.0f)));
        clip->AddPositionCurve(curve, core::string(""));
        // Without events the condition fails at once, so the two clips differ in nothing but their
        // events.
        for (int e = 0; withEvents && e < kLegacyClipEvents; ++e)
        {
            AnimationEvent event;
            // Events lie halfway between frame times, so rounding cannot move one across a frame
            // boundary. The first is at about 0.0083, passed by the update from 0 to 0.0167.
            event.time = (static_cast<float>(e) + 0.5f) * kLegacyFrameStep;
            clip->GetEvents().push_back(event);
        }
        clip->MarkModified(false);
        return clip;
    };
    AnimationClip* eventful = makeClip(true);
    AnimationClip* quiet = makeClip(false);
    Animation* component = CreateObject<Animation>();
    SetLegacyAnimationEventFirer(&CountLegacyBenchEvent);
    AnimationState withEvents;
    AnimationState without;
    withEvents.Init(core::string("E"), eventful, AnimationState::kWrapRepeat, false, 0.0);
    without.Init(core::string("Q"), quiet, AnimationState::kWrapRepeat, false, 0.0);
    for (AnimationState* s : {&withEvents, &without})
    {
        s->SetFlag(AnimationState::kEnabled, true);
        s->SetWeight(1.0f);
    }
    // Times keep growing over the whole run and are left to the repeat wrap mode; as doubles they
    // keep the small step exact enough.
    double eventTime = 0.0;
    double quietTime = 0.0;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            eventTime += kLegacyFrameStep;
            benchmark::DoNotOptimize(withEvents.UpdateAnimationState(eventTime, *component));
        },
        [&] {
            quietTime += kLegacyFrameStep;
            benchmark::DoNotOptimize(without.UpdateAnimationState(quietTime, *component));
        });
    // The 64 must match the count passed to RunAgainstBaseline above. Taking at least 1 avoids a
    // division by zero when no iteration ran.
    state.counters["events_per_update"] =
        static_cast<double>(s_LegacyBenchEventsFired) / std::max(1.0, static_cast<double>(state.iterations()) * 64.0);
    // The receiver is global, so it is cleared before other benchmarks in the process can reach
    // it.
    SetLegacyAnimationEventFirer(nullptr);
    DeleteObject(component);
    DeleteObject(eventful);
    DeleteObject(quiet);
}
BENCHMARK(BM_LegacyStateUpdateWithEventsVsWithout);
}

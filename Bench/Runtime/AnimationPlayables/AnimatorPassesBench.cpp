// The Animators' two passes over board cells: 1,000 Animators playing the cells' highlight controller in its looping
// "CellOn" state against a plain loop that evaluates the same curves with AnimationCurve::Evaluate and writes the same
// properties (the ring's alpha and the carrier's scale), and the passes' cost per Animator at 1,000 against 10. Only
// the passes are timed: the state machines' step before them (the graph's frame) is not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/GenericBindings.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
AnimationCurve CellBenchKeys(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(Keyframe(time, value));
    return curve;
}

// Cells as the level builds them: a carrier with a ring (SpriteRenderer) and an Animator playing the controller
// whose default state loops "CellOn": the ring opaque, the scale from 1 up to 1.15 and back over a second.
struct CellBenchScene
{
    explicit CellBenchScene(int count)
    {
        EnsureObjectSystemStarted();
        GetDirectorManager();
        EnsureGameObjectSystemStarted();
        previousWalk = GetTransformHierarchyWalk();
        InstallTransformHierarchyWalk();
        RegisterAnimatorEvaluation();
        // The registry resolves the ring's alpha curve: without it the Animators would leave the alpha unwritten.
        ownsBindingRegistry = GetAnimationBindingRegistry() == nullptr;
        CreateAnimationBindingRegistry();

        alpha = CellBenchKeys({{0.0f, 1.0f}});
        scale = CellBenchKeys({{0.0f, 1.0f}, {0.5f, 1.15f}, {1.0f, 1.0f}});
        clip = CreateObject<AnimationClip>(kMemAnimation);
        clip->Reset();
        clip->SetName("CellOn");
        clip->AddFloatCurve(alpha, "", SpriteRenderer::GetClassTypeStatic(), "m_Color.a", 0);
        AnimationCurveVector3 scale3;
        for (const auto& [time, value] : {std::pair{0.0f, 1.0f}, std::pair{0.5f, 1.15f}, std::pair{1.0f, 1.0f}})
            scale3.AddKey(KeyframeVector3(time, Vector3f(value, value, value)));
        clip->AddScaleCurve(scale3, "");
        clip->GetSettings().loopTime = true;
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();

        controller = CreateObject<AnimatorController>(kMemAnimation);
        controller->SetName("CellHighlight");
        orvan::test::HighlightControllerOptions options;
        options.offPlaysClip0 = true;
        stridel::ControllerConstant* constant = orvan::test::BuildHighlightControllerConstant(controller->GetAllocator(), options);
        controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        dynamic_array<int32_t> ids(kMemTempAlloc);
        ids.push_back(clip->GetInstanceID());
        controller->SetAnimationClipIDs(ids);
        controller->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        for (int i = 0; i < count; ++i)
        {
            GameObject* go = CreateObject<GameObject>();
            go->Reset();
            go->SetName("CellAnimator");
            Transform* transform = CreateObject<Transform>();
            transform->Reset();
            go->InsertTransformFirst(*transform);
            go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            auto* ring = CreateObject<SpriteRenderer>();
            ring->Reset();
            go->AppendComponent(*ring);
            auto* animator = CreateObject<Animator>();
            animator->Reset();
            animator->SetController(controller->GetInstanceID());
            go->AppendComponent(*animator);
            go->Activate();
            cells.push_back(go);
            rings.push_back(ring);
            carriers.push_back(transform);
            animators.push_back(animator);
            outputs.push_back(animator->GetBoundOutputs().empty() ? nullptr
                                                                  : dynamic_cast<AnimationPlayableOutput*>(animator->GetBoundOutputs()[0]));
        }
        // The first passes bind every Animator.
        Passes(static_cast<int32_t>(outputs.size()));
        for (Animator* animator : animators)
            if (!animator->IsInitialized() || animator->GetGenericBindings() == nullptr || animator->GetGenericBindings()->floatCount != 1 ||
                animator->GetGenericBindings()->floatCurves[0].kind == kUnbound)
                std::fprintf(stderr, "A bench cell's Animator did not bind its curves\n");
    }
    ~CellBenchScene()
    {
        for (GameObject* go : cells)
            DestroyObjectImmediately(go);
        DestroyDirectorManager();
        UnregisterAnimatorEvaluation();
        SetTransformHierarchyWalk(previousWalk);
        DeleteObject(controller);
        DeleteObject(clip);
        if (ownsBindingRegistry)
            DestroyAnimationBindingRegistry();
    }

    // The frame's step of the state machines, which the graph's frame does before the passes.
    void Advance(int32_t count, float delta)
    {
        for (int32_t i = 0; i < count; ++i)
            if (AnimatorControllerPlayable* playable = animators[static_cast<size_t>(i)]->GetControllerPlayable())
                playable->UpdateStateMachines(delta);
    }

    void Passes(int32_t count)
    {
        RunAnimatorPasses(outputs.data(), count, true, false, false);
        RunAnimatorPasses(outputs.data(), count, false, true, false);
    }

    // The plain loop: the same curves at the frame's time, the same properties written.
    void PlainLoop(int32_t count, float time)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            ColorRGBAf color = rings[static_cast<size_t>(i)]->GetColor();
            color.a = alpha.Evaluate(time);
            rings[static_cast<size_t>(i)]->SetColor(color);
            const float s = scale.Evaluate(time);
            carriers[static_cast<size_t>(i)]->SetLocalScale(Vector3f(s, scale.Evaluate(time), scale.Evaluate(time)));
        }
    }

    const TransformHierarchyWalk* previousWalk = nullptr;
    bool ownsBindingRegistry = false;
    AnimationCurve alpha;
    AnimationCurve scale;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<GameObject*> cells;
    std::vector<SpriteRenderer*> rings;
    std::vector<Transform*> carriers;
    std::vector<Animator*> animators;
    std::vector<AnimationPlayableOutput*> outputs;
};

// Like RunAgainstBaseline, but each side's frames first step what a frame steps before the passes (untimed).
template<typename Subject, typename Baseline>
void RunCellFramesAgainstBaseline(benchmark::State& state, Subject&& subject, Baseline&& baseline)
{
    double subjectSeconds = 0.0;
    double baselineSeconds = 0.0;
    for (auto _ : state)
    {
        subjectSeconds += subject();
        baselineSeconds += baseline();
    }
    const double calls = static_cast<double>(state.iterations());
    state.counters["ratio"] = subjectSeconds / std::max(baselineSeconds, 1e-12);
    state.counters["subject_ns"] = calls > 0 ? subjectSeconds * 1e9 / calls : 0.0;
    state.counters["baseline_ns"] = calls > 0 ? baselineSeconds * 1e9 / calls : 0.0;
}

double CellBenchSeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One frame of the 1,000 Animators' passes, timed; the state machines step untimed before it.
double ThousandAnimatorFrame(CellBenchScene& scene)
{
    scene.Advance(1000, 0.05f);
    const auto start = std::chrono::steady_clock::now();
    scene.Passes(1000);
    return CellBenchSeconds(start);
}

// A frame of a twentieth of a second each time: the pulse moves, so every frame writes new values on both sides.
void BM_RunAnimatorPassesVsPlainCellOnLoop(benchmark::State& state)
{
    CellBenchScene scene(1000);
    float time = 0.0f;
    RunCellFramesAgainstBaseline(
        state,
        [&] { return ThousandAnimatorFrame(scene); },
        [&] {
            time = std::fmod(time + 0.05f, 1.0f);
            const auto start = std::chrono::steady_clock::now();
            scene.PlainLoop(1000, time);
            return CellBenchSeconds(start);
        });
}
BENCHMARK(BM_RunAnimatorPassesVsPlainCellOnLoop)->Unit(benchmark::kMicrosecond);

// The same frames: one pass pair over 1,000 Animators against a hundred over 10.
void BM_RunAnimatorPassesPerAnimator1000Vs10(benchmark::State& state)
{
    CellBenchScene scene(1000);
    RunCellFramesAgainstBaseline(
        state,
        [&] { return ThousandAnimatorFrame(scene); },
        [&] {
            double seconds = 0.0;
            for (int k = 0; k < 100; ++k)
            {
                scene.Advance(10, 0.05f);
                const auto start = std::chrono::steady_clock::now();
                scene.Passes(10);
                seconds += CellBenchSeconds(start);
            }
            return seconds;
        });
}
BENCHMARK(BM_RunAnimatorPassesPerAnimator1000Vs10)->Unit(benchmark::kMicrosecond);
}

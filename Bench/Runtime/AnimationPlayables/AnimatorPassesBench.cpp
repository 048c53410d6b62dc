// The Animators' two passes over board cells: 1,000 Animators playing the cells' highlight controller in its looping
// "CellOn" state against a plain loop that evaluates the same curves with AnimationCurve::Evaluate and writes the same
// properties (the ring's alpha and the carrier's scale), and the passes' cost per Animator at 1,000 against 10.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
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
// The time of the cells' pulse both sides evaluate: the scale on its way up to 1.15.
constexpr float kCellBenchTime = 0.3f;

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
        // The first passes bind every Animator; the state machines then hold "CellOn" at the benchmark's time.
        Passes(static_cast<int32_t>(outputs.size()));
        for (Animator* animator : animators)
            if (!animator->IsInitialized())
                std::fprintf(stderr, "A bench cell's Animator did not bind\n");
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
    }

    void Passes(int32_t count)
    {
        RunAnimatorPasses(outputs.data(), count, true, false, false);
        RunAnimatorPasses(outputs.data(), count, false, true, false);
    }

    // The plain loop: the same curves at the same time, the same properties written.
    void PlainLoop(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            ColorRGBAf color = rings[static_cast<size_t>(i)]->GetColor();
            color.a = alpha.Evaluate(kCellBenchTime);
            rings[static_cast<size_t>(i)]->SetColor(color);
            const float s = scale.Evaluate(kCellBenchTime);
            carriers[static_cast<size_t>(i)]->SetLocalScale(Vector3f(s, scale.Evaluate(kCellBenchTime), scale.Evaluate(kCellBenchTime)));
        }
    }

    const TransformHierarchyWalk* previousWalk = nullptr;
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

void BM_RunAnimatorPassesVsPlainCellOnLoop(benchmark::State& state)
{
    CellBenchScene scene(1000);
    orvan::bench::RunAgainstBaseline(state, 1, [&] { scene.Passes(1000); }, [&] { scene.PlainLoop(1000); });
}
BENCHMARK(BM_RunAnimatorPassesVsPlainCellOnLoop)->Unit(benchmark::kMicrosecond);

void BM_RunAnimatorPassesPerAnimator1000Vs10(benchmark::State& state)
{
    CellBenchScene scene(1000);
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { scene.Passes(1000); },
        [&] {
            for (int k = 0; k < 100; ++k)
                scene.Passes(10);
        });
}
BENCHMARK(BM_RunAnimatorPassesPerAnimator1000Vs10)->Unit(benchmark::kMicrosecond);
}

// The controller playable against what it is built on: advancing the state machines of a 4-layer controller
// against a 1-layer one (the work is per layer, so the ratio should stay near 4), and a parameter set through the
// playable against a direct write into the controller's bool values.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
AnimatorController* BenchHighlightController(uint32_t layers)
{
    auto* controller = CreateObject<AnimatorController>(kMemAnimation);
    orvan::test::HighlightControllerOptions options;
    options.layers = layers;
    stridel::ControllerConstant* constant = orvan::test::BuildHighlightControllerConstant(controller->GetAllocator(), options);
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    return controller;
}

struct BenchControllerGraph
{
    BenchControllerGraph()
    {
        EnsureObjectSystemStarted();
        GetDirectorManager();
        graph = CreateGraph("ControllerPlayableBench");
    }
    ~BenchControllerGraph()
    {
        DestroyGraph(GetGraphHandle(graph));
        // A graph goes at the director's next command pass; run it now, before its controllers go.
        ProcessGraphCommands();
        for (AnimatorController* controller : controllers)
            DeleteObject(controller);
    }
    AnimatorControllerPlayable* Node(uint32_t layers)
    {
        controllers.push_back(BenchHighlightController(layers));
        auto* node = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        node->SetAnimatorController(controllers.back());
        return node;
    }

    PlayableGraph* graph = nullptr;
    std::vector<AnimatorController*> controllers;
};

void BM_UpdateStateMachinesFourLayersVsOne(benchmark::State& state)
{
    BenchControllerGraph setup;
    AnimatorControllerPlayable* four = setup.Node(4);
    AnimatorControllerPlayable* one = setup.Node(1);
    // The bool flips every 8 frames, so transitions start, run and complete on every layer. Each side counts its
    // own frames: with one shared counter the baseline's batch saw a single frame number and never left "Off".
    int frameFour = 0;
    int frameOne = 0;
    orvan::bench::RunAgainstBaseline(
        state, 256,
        [&] {
            four->SetBool(orvan::test::kHighlightBoolID, ((frameFour++ >> 3) & 1) != 0);
            four->UpdateStateMachines(0.05f);
        },
        [&] {
            one->SetBool(orvan::test::kHighlightBoolID, ((frameOne++ >> 3) & 1) != 0);
            one->UpdateStateMachines(0.05f);
        });
}
BENCHMARK(BM_UpdateStateMachinesFourLayersVsOne);

void BM_ControllerSetBoolVsValueArrayWrite(benchmark::State& state)
{
    BenchControllerGraph setup;
    AnimatorControllerPlayable* node = setup.Node(1);
    stridel::ValueArray* values = const_cast<stridel::ControllerMemory*>(node->GetControllerMemory())->m_Values.Get();
    int n = 0;
    orvan::bench::RunAgainstBaseline(
        state, 4096,
        [&] { benchmark::DoNotOptimize(node->SetBool(orvan::test::kHighlightBoolID, (++n & 1) != 0)); },
        [&] {
            // The write a caller holding the array would make: through the array's own group pointer.
            benchmark::DoNotOptimize(values);
            values->m_BoolValues[0] = static_cast<uint8_t>(++n & 1);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_ControllerSetBoolVsValueArrayWrite);
}

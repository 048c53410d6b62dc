// SetColor on 10,000 canvas renderers plus the one flush of the canvas's dirty renderers, against
// writing the same 10,000 element colours directly: setters only mark, and the copy is done once
// per update (goal: ratio at most 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Runtime/UI/UiTestObject.h"

namespace
{
// Times the setter route and the direct writes by hand within each iteration, over the same
// renderers and with the same colour, and reports their ratio.
void BM_SetColorAndFlushAgainstDirectElementWrites(benchmark::State& state)
{
    orvan::test::EnsureTransformSystemStarted();
    UI::CreateCanvasManager();
    constexpr int kCount = 10000;
    UI::RectTransform* root = orvan::test::MakeUiObject("Canvas", nullptr, true);
    auto* canvas = AddComponent<UI::Canvas>(root->GetGameObject());
    std::vector<UI::CanvasRenderer*> renderers;
    for (int i = 0; i < kCount; ++i)
        renderers.push_back(AddComponent<UI::CanvasRenderer>(orvan::test::MakeUiObject("Image", root, true)->GetGameObject()));
    // One update runs before timing, so the setup of the new renderers stays out of the loop,
    // which relies on their element handles.
    UI::UpdateCanvases();
    UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
    UI::CanvasElementStore& store = canvas->GetElementStore();

    using Clock = std::chrono::steady_clock;
    double setterSeconds = 0.0, directSeconds = 0.0;
    float shade = 0.0f;
    for (auto _ : state)
    {
        // The shade climbs in steps of 0.001 and falls back to 0 once it reaches 1, so consecutive
        // iterations set different colours.
        shade = shade < 1.0f ? shade + 0.001f : 0.0f;
        const ColorRGBAf color(shade, 0.5f, 0.25f, 1.0f);
        Clock::time_point start = Clock::now();
        for (UI::CanvasRenderer* renderer : renderers)
            renderer->SetColor(color);
        // The flush is inside the timed span: the setters alone would leave out the copy into the
        // elements.
        manager.FlushDirtyRenderers(canvas);
        setterSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        // Writes the colour where the flush has just put it, so the store's content does not
        // change. The handle lookup is part of the direct cost too.
        for (UI::CanvasRenderer* renderer : renderers)
            store.elements[renderer->GetMainHandle().elementIndex].color = color;
        benchmark::DoNotOptimize(store.elements.data());
        directSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["ratio"] = setterSeconds / std::max(directSeconds, 1e-12);
    // Nanoseconds per iteration, for all 10,000 renderers together: 50,000 would mean 5 per
    // renderer.
    state.counters["set_and_flush_ns"] = setterSeconds * 1e9 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["direct_ns"] = directSeconds * 1e9 / double(std::max<int64_t>(state.iterations(), 1));
    // The whole tree, canvas and renderers included, goes before the manager.
    orvan::test::DestroyTransformTree(root);
    UI::DestroyCanvasManager();
}
BENCHMARK(BM_SetColorAndFlushAgainstDirectElementWrites);
}

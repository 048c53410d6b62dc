// A rect clip mask's pass over 1,000 maskable graphics drawn on a canvas whose clip rect did not change (nothing
// re-sent; only the moved test per graphic), against the same pass after the mask's rect changed (every rect re-sent
// and re-culled). A canvas frame between the passes writes the renderers' pending changes to their elements, as the
// player's frame does, so the unchanged pass finds nothing moved; only the two passes are timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "Bench/Game/GameBenchHost.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiMasking.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

namespace {

using zorbel::Ref;
namespace ClipBenchUi = Managed::OrvanEngine::UI;
using ClipBenchObject = Managed::OrvanEngine::GameObject;

Ref<ClipBenchObject> ClipBenchUiObject(const char* name, Ref<ClipBenchObject> parent) {
    Ref<ClipBenchObject> object = zorbel::New<ClipBenchObject>(Managed::System::String::FromUtf8(name));
    Ref<Managed::OrvanEngine::RectTransform> rect = object->AddComponent<Managed::OrvanEngine::RectTransform>();
    if (parent) rect->SetParent(parent->get_transform());
    return object;
}

void BM_UiPerformClipUnchangedVsChangedRect(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    UI::CreateCanvasManager();
    constexpr int kTargets = 1000;
    Ref<ClipBenchObject> root = ClipBenchUiObject("Canvas", nullptr);
    Ref<Managed::OrvanEngine::Canvas> canvas = root->AddComponent<Managed::OrvanEngine::Canvas>();
    auto* nativeCanvas = static_cast<UI::Canvas*>(GetCachedPtr(canvas.Object()));
    Ref<ClipBenchObject> maskObject = ClipBenchUiObject("Clip", root);
    Ref<Managed::OrvanEngine::RectTransform> maskRect = maskObject->GetComponent<Managed::OrvanEngine::RectTransform>();
    maskRect->set_sizeDelta(Managed::OrvanEngine::Vector2{400.0f, 400.0f});
    Ref<ClipBenchUi::RectClipMask> mask = maskObject->AddComponent<ClipBenchUi::RectClipMask>();
    Ref<Managed::OrvanEngine::CanvasRenderer> firstRenderer;
    for (int i = 0; i < kTargets; ++i) {
        Ref<ClipBenchObject> object = ClipBenchUiObject("Target", maskObject);
        Ref<Managed::OrvanEngine::CanvasRenderer> renderer = object->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        if (i == 0) firstRenderer = renderer;
        object->AddComponent<ClipBenchUi::MaskableUiGraphic>();
    }
    if (mask->TargetCount() != kTargets) state.SkipWithError("the graphics did not register with the clip mask");
    mask->PerformClip();
    UI::UpdateCanvases();
    if (firstRenderer->get_hasMoved()) state.SkipWithError("a canvas frame left the renderers marked as moved");

    using Clock = std::chrono::steady_clock;
    double unchangedSeconds = 0.0;
    double changedSeconds = 0.0;
    float width = 400.0f;
    size_t rewritten = 0;
    for (auto _ : state) {
        width = width == 400.0f ? 401.0f : 400.0f;
        maskRect->set_sizeDelta(Managed::OrvanEngine::Vector2{width, 400.0f});
        Clock::time_point start = Clock::now();
        mask->PerformClip();
        changedSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Every renderer took the new clip rect and waits for the frame to write it.
        rewritten = UI::GetCanvasManagerPtr()->DirtyRendererCount(nativeCanvas);
        // The frame's own clipping pass (through the clipper set) finds the rect as it was left; its write-out
        // leaves nothing marked as moved.
        UI::UpdateCanvases();
        start = Clock::now();
        mask->PerformClip();
        unchangedSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (rewritten != static_cast<size_t>(kTargets)) state.SkipWithError("the changed rect did not reach every renderer");
    const double passes = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio"] = unchangedSeconds / std::max(changedSeconds, 1e-12);
    state.counters["subject_ns"] = unchangedSeconds * 1e9 / passes;
    state.counters["baseline_ns"] = changedSeconds * 1e9 / passes;
    DestroyObjectImmediately(GetCachedPtr(root.Object()));
    UI::DestroyCanvasManager();
}

BENCHMARK(BM_UiPerformClipUnchangedVsChangedRect)->Unit(benchmark::kMicrosecond);

}  // namespace

// A rect clip mask's pass over 1,000 maskable graphics whose clip rect did not change (nothing re-sent; only the
// moved test per graphic), against the same pass after the mask's rect changed (every rect re-sent and re-culled).
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiMasking.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"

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
    constexpr int kTargets = 1000;
    Ref<ClipBenchObject> root = ClipBenchUiObject("Canvas", nullptr);
    root->AddComponent<Managed::OrvanEngine::Canvas>();
    Ref<ClipBenchObject> maskObject = ClipBenchUiObject("Clip", root);
    Ref<Managed::OrvanEngine::RectTransform> maskRect = maskObject->GetComponent<Managed::OrvanEngine::RectTransform>();
    maskRect->set_sizeDelta(Managed::OrvanEngine::Vector2{400.0f, 400.0f});
    Ref<ClipBenchUi::RectClipMask> mask = maskObject->AddComponent<ClipBenchUi::RectClipMask>();
    for (int i = 0; i < kTargets; ++i) {
        Ref<ClipBenchObject> object = ClipBenchUiObject("Target", maskObject);
        object->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        object->AddComponent<ClipBenchUi::MaskableUiGraphic>();
    }
    if (mask->TargetCount() != kTargets) state.SkipWithError("the graphics did not register with the clip mask");
    mask->PerformClip();
    float width = 400.0f;
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] { mask->PerformClip(); },
        [&] {
            width = width == 400.0f ? 401.0f : 400.0f;
            maskRect->set_sizeDelta(Managed::OrvanEngine::Vector2{width, 400.0f});
            mask->PerformClip();
        });
    DestroyObjectImmediately(GetCachedPtr(root.Object()));
}

BENCHMARK(BM_UiPerformClipUnchangedVsChangedRect)->Unit(benchmark::kMicrosecond);

}  // namespace

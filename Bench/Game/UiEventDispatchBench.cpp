// Sending a click to an object with three receivers through the UI event dispatch, against calling the three
// receivers' handlers directly.
#include <benchmark/benchmark.h>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/UI/UiEventDispatch.h"
#include "Managed/UI/UiEventTrigger.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"

namespace {

using zorbel::Ref;
namespace UiDispatchBench = Managed::OrvanEngine::UI;

// A click and three direct handler calls take a few clock reads' time: each timed pass repeats them often enough
// that the clock's own cost stays near 1% of the baseline's pass.
constexpr int kClickSendsPerPass = 256;

void BM_UiClickSendVsDirectHandlers(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    Ref<Managed::OrvanEngine::GameObject> target =
        zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Target"));
    Ref<UiDispatchBench::UiEventTrigger> receivers[3];
    for (Ref<UiDispatchBench::UiEventTrigger>& receiver : receivers)
        receiver = target->AddComponent<UiDispatchBench::UiEventTrigger>();
    Ref<UiDispatchBench::PointerEventInfo> pointer =
        zorbel::New<UiDispatchBench::PointerEventInfo>(Ref<UiDispatchBench::UiBehaviourBase>());
    bool sent = true;
    orvan::bench::RunAgainstBaseline(state, kClickSendsPerPass,
        [&] { sent = UiDispatchBench::UiEventDispatch::Send(target, pointer, UiDispatchBench::UiEventDispatch::PointerClick()) && sent; },
        [&] {
            for (Ref<UiDispatchBench::UiEventTrigger>& receiver : receivers) receiver->HandlePointerClick(pointer);
        });
    if (!sent) state.SkipWithError("the click found no receiver");
    DestroyObjectImmediately(GetCachedPtr(target.Object()));
}

BENCHMARK(BM_UiClickSendVsDirectHandlers)->Unit(benchmark::kMicrosecond);

}  // namespace

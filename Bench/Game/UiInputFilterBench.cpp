// A 1,000-character paste assigned to a letters-and-digits text field, which filters it character by character,
// against a loop applying the same per-character test to the same text.
#include <benchmark/benchmark.h>

#include <string>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/UI/UiInputField.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"

namespace {

using zorbel::Ref;
namespace FilterBench = Managed::OrvanEngine::UI;

// Repeats the 28-character mix to 999 characters and appends the given one. The size expression
// subtracts 1 to leave out the literal's terminator, which would otherwise put a null character
// into each repetition. 999 is 35 whole mixes plus 19 characters, and the texts differ only in
// their last character.
std::u16string MakePaste(char16_t last) {
    static constexpr char16_t kMix[] = u"Level 7, take-two: ab_CD.ef!";
    std::u16string text;
    for (int i = 0; i < 999; ++i) text.push_back(kMix[i % (sizeof kMix / sizeof kMix[0] - 1)]);
    text.push_back(last);
    return text;
}

void BM_UiInputFieldPasteFilterVsCharLoop(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    Ref<Managed::OrvanEngine::GameObject> object =
        zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Field"));
    Ref<FilterBench::UiInputField> field = object->AddComponent<FilterBench::UiInputField>();
    field->SetContentKind(FilterBench::InputContentKind::LettersAndDigits);
    // Two pastes that differ, so that every assignment filters (an equal value is ignored).
    const std::u16string pastes[2] = {MakePaste(u'a'), MakePaste(u'b')};
    // The managed strings are built before timing, so the subject pays for assigning and filtering
    // but not for converting the source text.
    Ref<Managed::System::String> managed[2] = {Managed::System::String::New(pastes[0]), Managed::System::String::New(pastes[1])};
    int next = 0;
    std::u16string kept;
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            field->AssignText(managed[next]);
            next ^= 1;
            benchmark::DoNotOptimize(field->value.Get());
        },
        [&] {
            // The buffer lives outside the lambda and is only emptied here, so in common library
            // implementations later passes reuse its storage instead of growing it again.
            kept.clear();
            for (char16_t c : pastes[next]) {
                // Keeps 19 of the mix's 28 characters. For a whole paste that is 35 * 19 = 665,
                // then 13 from the partial mix and the final letter, 679 in all.
                if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) kept.push_back(c);
            }
            next ^= 1;
            // The result becomes a managed string here too, so the baseline carries the cost of
            // producing a string and not just the tests.
            benchmark::DoNotOptimize(Managed::System::String::New(kept).Get());
        });
    if (field->ValueLength() == 0) state.SkipWithError("the filter kept nothing");
    DestroyObjectImmediately(GetCachedPtr(object.Object()));
}

BENCHMARK(BM_UiInputFieldPasteFilterVsCharLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

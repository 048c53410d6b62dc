// A vertical layout group of 100 children rebuilt in its four passes (every child's sizes asked through the
// layout query, then placed on both axes), against a loop setting the same 100 rects directly. Goal: ratio <= 4.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/UI/LayoutGroups.h"
#include "Managed/UI/LayoutRebuildTask.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"

namespace {

using zorbel::Ref;
namespace LayoutBenchUi = Managed::OrvanEngine::UI;
using LayoutBenchObject = Managed::OrvanEngine::GameObject;
using LayoutBenchRect = Managed::OrvanEngine::RectTransform;

// Returns the rect and not the object, since the callers mostly size and place it. They reach the
// object through get_gameObject when they add components.
Ref<LayoutBenchRect> LayoutBenchUiObject(const char* name, Ref<LayoutBenchRect> parent) {
    Ref<LayoutBenchObject> object = zorbel::New<LayoutBenchObject>(Managed::System::String::FromUtf8(name));
    Ref<LayoutBenchRect> rect = object->AddComponent<LayoutBenchRect>();
    if (parent) rect->SetParent(parent);
    return rect;
}

void BM_UiVerticalGroupRebuildVsDirectPlacement(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    constexpr int kChildren = 100;
    Ref<LayoutBenchRect> column = LayoutBenchUiObject("Column", nullptr);
    // Tall enough for every row's preferred height: 100 * 30 plus 99 gaps of 5 is 3,495, below
    // 4,000. In a shorter column the rows would be squeezed towards their minimum of 20 and the
    // check on the row height would fail.
    column->set_sizeDelta(Managed::OrvanEngine::Vector2{300.0f, 4000.0f});
    Ref<LayoutBenchUi::VerticalLayoutGroup> group = column->get_gameObject()->AddComponent<LayoutBenchUi::VerticalLayoutGroup>();
    group->SetItemSpacing(5.0f);
    // The column has about 505 units to spare. With expansion on, that space would be shared among
    // the rows and they would no longer be 30 high.
    group->SetExpandHeight(false);
    std::vector<Ref<LayoutBenchRect>> children;
    for (int i = 0; i < kChildren; ++i) {
        Ref<LayoutBenchRect> child = LayoutBenchUiObject("Row", column);
        Ref<LayoutBenchUi::LayoutSizeOverride> sizes = child->get_gameObject()->AddComponent<LayoutBenchUi::LayoutSizeOverride>();
        sizes->SetMinHeight(20.0f);
        sizes->SetPreferredHeight(30.0f);
        children.push_back(child);
    }
    // One untimed rebuild lays the rows out first, so the timed passes repeat a settled layout.
    // Checking the last row shows that the group got to the end of its children.
    LayoutBenchUi::LayoutRebuildTask::RebuildNow(column);
    if (children.back()->get_sizeDelta().y != 30.0f) state.SkipWithError("the group did not size its rows");
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] { LayoutBenchUi::LayoutRebuildTask::RebuildNow(column); },
        [&] {
            // Reproduces the group's result by hand: each row starts 35 below the previous one, 30
            // of height plus 5 of spacing. The last row starts at 99 * 35 = 3,465 and ends at
            // 3,495.
            float top = 0.0f;
            for (const Ref<LayoutBenchRect>& child : children) {
                // One call for each axis. The width of 300 is the column's own, so the row fills
                // it from the left edge.
                child->SetInsetAndSizeFromParentEdge(Managed::OrvanEngine::RectEdge::Left, 0.0f, 300.0f);
                child->SetInsetAndSizeFromParentEdge(Managed::OrvanEngine::RectEdge::Top, top, 30.0f);
                top += 35.0f;
            }
        });
    // The rows are children of the column, so destroying its object takes them with it.
    DestroyObjectImmediately(GetCachedPtr(column->get_gameObject().Object()));
}

BENCHMARK(BM_UiVerticalGroupRebuildVsDirectPlacement)->Unit(benchmark::kMicrosecond);

}  // namespace

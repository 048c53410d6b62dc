// A scroll view's late update while its content of 100 rows coasts (boxes, momentum, the move, the scrolled event),
// against a loop computing the same two boxes in the viewport's space from the 100 row rects' world corners.
// Goal: ratio <= 3.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/UI/UiScrollView.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeManager.h"

namespace {

using zorbel::Ref;
namespace ScrollBenchUi = Managed::OrvanEngine::UI;
using ScrollBenchObject = Managed::OrvanEngine::GameObject;
using ScrollBenchRect = Managed::OrvanEngine::RectTransform;
using ScrollBenchVector2 = Managed::OrvanEngine::Vector2;
using ScrollBenchVector3 = Managed::OrvanEngine::Vector3;

// The clock is a global because the time manager takes a plain function pointer, which can carry
// no state. Only the ScrollBenchFrameTime constructor moves it, so it stands still while the
// benchmark runs.
double gScrollBenchClock = 1.0;
double ScrollBenchClock() { return gScrollBenchClock; }

Ref<ScrollBenchRect> ScrollBenchUiObject(const char* name, Ref<ScrollBenchRect> parent, ScrollBenchVector2 size) {
    Ref<ScrollBenchObject> object = zorbel::New<ScrollBenchObject>(Managed::System::String::FromUtf8(name));
    Ref<ScrollBenchRect> rect = object->AddComponent<ScrollBenchRect>();
    if (parent) rect->SetParent(parent);
    rect->set_sizeDelta(size);
    return rect;
}

// A time manager whose last frame took a sixtieth of a second, for the frame time the view coasts by.
class ScrollBenchFrameTime {
public:
    // The order matters: the raw clock is replaced before the manager exists, so its reset and
    // restart read the bench's time and not the real one. The manager is registered as the global
    // one before the first frame is advanced.
    ScrollBenchFrameTime() {
        SetTimeManagerRawClock(&ScrollBenchClock);
        time = CreateObject<TimeManager>(kMemResource);
        time->Reset();
        time->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetGlobalManager(kTimeManagerIndex, time);
        time->RestartClocks(true);
        // The step falls between restarting the clocks and advancing the frame, so the advance
        // sees exactly this much time pass. No later frame is advanced, so the frame time stays
        // the same for every timed update.
        gScrollBenchClock += 1.0 / 60.0;
        time->AdvanceFrame();
    }
    // Undoes the constructor: the global slot is cleared before the manager is deleted, so it
    // never points at a dead object, and the clock is given back last.
    ~ScrollBenchFrameTime() {
        SetGlobalManager(kTimeManagerIndex, nullptr);
        DeleteObject(time);
        SetTimeManagerRawClock(nullptr);
    }

private:
    TimeManager* time = nullptr;
};

void BM_UiScrollViewCoastingLateUpdateVsBoxLoop(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    // Declared before the view is built, so its destructor runs at the end of the function, after
    // the view has been destroyed. The manager therefore outlives every late update.
    ScrollBenchFrameTime frameTime;
    constexpr int kRows = 100;
    Ref<ScrollBenchRect> own = ScrollBenchUiObject("ScrollView", nullptr, {300.0f, 400.0f});
    // With the anchors stretched over the whole parent, a size delta of zero makes the viewport
    // exactly as large as the scroll view, 300 by 400.
    Ref<ScrollBenchRect> viewport = ScrollBenchUiObject("Viewport", own, {0.0f, 0.0f});
    viewport->set_anchorMin(ScrollBenchVector2{0.0f, 0.0f});
    viewport->set_anchorMax(ScrollBenchVector2{1.0f, 1.0f});
    // 100 rows of 30 make the content 3,000 high against a viewport of 400, so there is plenty to
    // scroll.
    Ref<ScrollBenchRect> content = ScrollBenchUiObject("Content", viewport, {300.0f, 30.0f * kRows});
    std::vector<Ref<ScrollBenchRect>> rows;
    for (int i = 0; i < kRows; ++i) {
        Ref<ScrollBenchRect> row = ScrollBenchUiObject("Row", content, {300.0f, 30.0f});
        // Positions are row centres measured from the content's centre. Row 0 lies at 1,485, its
        // top edge at 1,500 meeting the content's top, and row 99 lies at -1,485, so the rows fill
        // the content without gaps.
        row->set_anchoredPosition(ScrollBenchVector2{0.0f, 15.0f * kRows - 15.0f - 30.0f * i});
        rows.push_back(row);
    }
    Ref<ScrollBenchUi::UiScrollView> view = own->get_gameObject()->AddComponent<ScrollBenchUi::UiScrollView>();
    view->SetContent(content);
    view->SetViewport(viewport);
    view->SetLimitMode(ScrollBenchUi::UiScrollLimit::LimitFree);
    // Lets the view settle before any velocity is set, so the position compared below changes
    // through coasting and not through a first adjustment.
    view->LateUpdate();
    // One array of four corners serves every row in every pass, so the baseline does not allocate.
    Ref<Managed::System::Array<ScrollBenchVector3>> corners = Managed::System::Array<ScrollBenchVector3>::New(4);
    float speed = 600.0f;
    view->SetVelocity(ScrollBenchVector2{0.0f, speed});
    // At 600 units a second, a frame of 1/60 second moves the content by about 10 units before any
    // slowing, enough for a plain inequality to detect.
    const float before = content->get_anchoredPosition().y;
    view->LateUpdate();
    if (content->get_anchoredPosition().y == before) state.SkipWithError("the view did not coast");
    Managed::OrvanEngine::Bounds viewBox{}, rowsBox{};
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            // Back and forth, so the content stays near the view.
            speed = -speed;
            // The velocity is set anew in each pass, so every timed update starts at the full 600
            // whatever the previous one left.
            view->SetVelocity(ScrollBenchVector2{0.0f, speed});
            view->LateUpdate();
        },
        [&] {
            const Managed::OrvanEngine::Rect r = viewport->get_rect();
            // The box takes a centre and half sizes, hence the factor of 0.5: a viewport of 300 by
            // 400 gives 150 and 200.
            viewBox = Managed::OrvanEngine::Bounds{ScrollBenchVector3{r.get_center().x, r.get_center().y, 0.0f},
                                                   ScrollBenchVector3{r.m_Width * 0.5f, r.m_Height * 0.5f, 0.0f}};
            // Fetched once per pass, since the viewport does not move between rows.
            const Managed::OrvanEngine::Matrix4x4 toView = viewport->get_worldToLocalMatrix();
            // The limits start inverted at the largest float values, so the first corner replaces
            // both of them.
            ScrollBenchVector3 min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
            ScrollBenchVector3 max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
            for (const Ref<ScrollBenchRect>& row : rows) {
                row->GetWorldCorners(corners);
                for (int32_t c = 0; c < 4; ++c) {
                    // World corners are brought into the viewport's local space, the space that
                    // viewBox is in, so the two boxes can be compared.
                    const ScrollBenchVector3 p = toView.MultiplyPoint3x4((*corners)[c]);
                    min = ScrollBenchVector3::Min(min, p);
                    max = ScrollBenchVector3::Max(max, p);
                }
            }
            rowsBox.SetMinMax(min, max);
            benchmark::DoNotOptimize(rowsBox);
            benchmark::DoNotOptimize(viewBox);
        });
    DestroyObjectImmediately(GetCachedPtr(own->get_gameObject().Object()));
}

BENCHMARK(BM_UiScrollViewCoastingLateUpdateVsBoxLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

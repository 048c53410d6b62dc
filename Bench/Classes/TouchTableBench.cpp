// Folding 10 fingers per frame into the touch table and stepping the frame, against copying the
// same 10 records into an array: the table's cost per finger should stay a small multiple of a copy.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Classes/TouchTable.h"

namespace
{
using host::uikit::Touch;

void BM_TouchTableTenFingersPerFrameVsRecordCopy(benchmark::State& state)
{
    constexpr int kFingers = 10;
    // One timed call covers 1,000 frames of 10 fingers: 10,000 table updates and 1,000 frame steps
    // against 10,000 record copies.
    constexpr int kFrames = 1000;
    auto view = std::make_shared<host::uikit::View>(host::uikit::Rect{{0, 0}, {320, 480}});
    TouchTableEnvironment environment;
    // Twice the view's 320 by 480 in both directions.
    environment.screenSize = [](float& w, float& h) { w = 640.0f, h = 960.0f; };
    SetTouchTableEnvironment(environment);
    TouchSetLegacyEnabled(true);
    TouchTableReset();

    std::vector<std::shared_ptr<Touch>> fingers;
    for (int i = 0; i < kFingers; ++i)
    {
        fingers.push_back(std::make_shared<Touch>());
        fingers.back()->SetView(view);
        // Finger i sits at (i, i), so the ten positions differ: finger 3 is at (3, 3).
        fingers.back()->windowLocation = {double(i), double(i)};
    }
    std::array<TouchPublicRecord, kFingers> source{};
    // Sized like the real table, though only the first kFingers entries are written; the table
    // size must not fall below 10.
    std::array<TouchPublicRecord, kTouchTableSize> copies{};

    auto throughTable = [&] {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (auto& finger : fingers)
            {
                // Every call begins the same ten Touch objects anew in frame 0, which is why the
                // table is reset at the end of the call.
                finger->phase = frame == 0 ? host::uikit::TouchPhase::Began : host::uikit::TouchPhase::Moved;
                // Seconds at 60 frames each: frame 30 is stamped 0.5. The stamps start over at 0
                // with the next call.
                finger->timestamp = frame / 60.0;
                // One finger per update, with the full list beside it, so a frame costs ten
                // updates and not one update of ten.
                TouchTableUpdate(std::span(&finger, 1), fingers);
            }
            TouchFrameStep();
        }
        TouchTableReset();
    };
    auto copyRecords = [&] {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (int i = 0; i < kFingers; ++i)
            {
                // The source changes each frame and the barrier below makes the copies observable;
                // otherwise the compiler could fold the frames into one.
                source[i].elapsed = float(frame);
                copies[i] = source[i];
            }
            benchmark::DoNotOptimize(copies.data());
            benchmark::ClobberMemory();
        }
    };
    orvan::bench::RunAgainstBaseline(state, 1, throughTable, copyRecords);
    // Table, legacy switch and environment outlive this function, so they are put back for
    // whatever runs next.
    TouchTableClear();
    TouchSetLegacyEnabled(false);
    SetTouchTableEnvironment({});
}
BENCHMARK(BM_TouchTableTenFingersPerFrameVsRecordCopy);
}

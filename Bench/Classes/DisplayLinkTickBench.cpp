// What the shell adds per frame: one run-loop turn whose display-link tick runs the controller's
// frame with an empty engine frame, against a bare turn whose display link does nothing.
#include <benchmark/benchmark.h>

#include <memory>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Classes/OrvanAppController.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellSeams.h"
#include "Host/QuartzCore/DisplayLink.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/DeviceProfile.h"

namespace
{
using host::darwin::Clock;
using host::darwin::ClockMode;
using host::foundation::RunLoop;
using host::quartzcore::DisplayLink;

void BM_DisplayLinkTickWithEmptyFrameVsBareRunLoopTurn(benchmark::State& state)
{
    // Default seams, so nothing installed in this shared state earlier in the process takes part
    // in the timed frame.
    GetShellSeams() = ShellSeams();
    // Shell and baseline each get a clock and a loop of their own, so a turn of one loop never
    // serves the other's link.
    Clock shellClock(ClockMode::Virtual);
    RunLoop shellLoop(shellClock);
    host::foundation::NotificationCenter notifications;
    auto controller = std::make_shared<OrvanAppController>();
    host::uikit::Application app(controller, shellLoop, notifications,
                                 *host::uikit::FindDeviceProfile(host::uikit::kDefaultDeviceProfile));
    controller->createDisplayLink();
    // The same 60 the bare link is created with below. The tick comparison at the end holds only
    // while both links run at one rate.
    controller->callbackFramerateChange(60);

    Clock bareClock(ClockMode::Virtual);
    RunLoop bareLoop(bareClock);
    int64_t bareFrames = 0;
    auto bareLink = DisplayLink::Create(
        [&](DisplayLink&) {
            ++bareFrames;
            benchmark::DoNotOptimize(bareFrames);
        },
        60);
    bareLink->AddToRunLoop(bareLoop);

    // Both sides take 64 turns per iteration, so the links see equal numbers of turns and their
    // tick counts can be compared afterwards.
    orvan::bench::RunAgainstBaseline(state, 64, [&] { shellLoop.RunOnce(); }, [&] { bareLoop.RunOnce(); });
    if (controller->displayLink()->TickCount() != bareLink->TickCount())
        state.SkipWithError("the shell's link missed or added ticks");
    // The link goes while its loop, a local of this function, still exists.
    controller->destroyDisplayLink();
    ShellResetRenderingSelection();
}
BENCHMARK(BM_DisplayLinkTickWithEmptyFrameVsBareRunLoopTurn);
}

#pragma once
// Runs the whole shell on the "ci-small" host device with GL-backed views: launch, graphics
// start, then display-link frames at 30 per second until termination after `ticks` frames.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/ShellSeams.h"
#include "Classes/main.h"
#include "Host/Foundation/ClassRegistry.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/ApplicationMain.h"
#include "Host/UIKit/View.h"

namespace orvan::test
{
// The host objects stay alive with this, past the run, so the display manager can still leave
// the notification centre when a test shuts it down.
class ShellOnMesa
{
public:
    ShellOnMesa()
    {
        environment.runLoop = &loop;
        environment.classes = &classes;
        environment.notifications = &notifications;
        environment.profile = *host::uikit::FindDeviceProfile("ci-small");
    }

    // The shell runs with its own rendering view, which takes a GL layer for the selected API.
    int Run(int ticks)
    {
        GetShellSeams() = InstalledShellSeams();
        loop.AddTimer((ticks + 0.5) / 30.0, false,
                      [] { host::uikit::Application::Shared()->Send(host::uikit::LifecycleEvent::Terminate); });
        // The engine keeps the arguments after the run, so they outlive it.
        static char program[13] = "orvan-player";
        static char* argv[2] = {program, nullptr};
        host::foundation::LogCaptureScope log;
        testing::internal::CaptureStdout();
        const int status = OrvanMainWithEnvironment(1, argv, environment);
        testing::internal::GetCapturedStdout();
        return status;
    }

    const host::uikit::DeviceProfile& Profile() const { return environment.profile; }

private:
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    host::foundation::NotificationCenter notifications;
    host::foundation::ClassRegistry classes;
    host::uikit::ApplicationEnvironment environment;
};
}

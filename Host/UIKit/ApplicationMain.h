#pragma once
// The host's application entry: makes the delegate from its class name, launches, runs the main
// run loop, and returns when the app is terminated (by a lifecycle event, by SIGINT or SIGTERM,
// or after a set number of display-link ticks), after the delegate's WillTerminate.
#include <cstdint>
#include <optional>

#include "Host/Foundation/ClassRegistry.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Application.h"

namespace host::uikit
{
struct ApplicationEnvironment
{
    foundation::RunLoop* runLoop = nullptr;                 // default: the main run loop
    foundation::ClassRegistry* classes = nullptr;           // default: the host class registry
    foundation::NotificationCenter* notifications = nullptr;    // default: the default centre
    DeviceProfile profile = *FindDeviceProfile(kDefaultDeviceProfile);
    LaunchOptions launchOptions;
    std::optional<uint64_t> frameLimit;    // terminate after this many display-link ticks
};

// 0 after a clean termination; 1 when the delegate class is missing or is not a delegate.
int ApplicationMain(int argc, char** argv, const char* delegateClassName, const ApplicationEnvironment& environment);
// The same in the process's default environment.
int ApplicationMain(int argc, char** argv, const char* delegateClassName);

// The environment ApplicationMain runs in when the caller gives none (the launcher sets it from
// its options; until then a default-made one).
void SetDefaultApplicationEnvironment(ApplicationEnvironment environment);
ApplicationEnvironment DefaultApplicationEnvironment();
}

#pragma once
// The host's application entry: makes the delegate from its class name, launches, runs the main
// run loop, and returns when the app is terminated (by a lifecycle event, by SIGINT or SIGTERM,
// or after a set number of frames), after the delegate's WillTerminate.
#include <cstdint>
#include <functional>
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
    // Terminate after this many frames: presented frames when `presentedFrames` is given (a tick that
    // presents nothing, as while inactive, does not count), else display-link ticks. A run that
    // presents nothing for frameLimit ticks in a row (one that does not draw) ends then as well.
    std::optional<uint64_t> frameLimit;
    std::function<uint64_t()> presentedFrames;
    // Called before the limit counts presented frames: waits until the frames the app has already
    // drawn are presented (a renderer on a thread of its own presents after the tick that drew
    // them), so a run ends after the same frames however the app renders.
    std::function<void()> settlePresents;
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

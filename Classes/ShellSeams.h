#pragma once
// The shell's calls into its own parts that are not built yet (display manager, rendering view,
// keyboard, sensors, touch sampling, local notifications, crash reporting, full-screen video,
// bundle paths). Each member is empty until its part installs it; an empty member does nothing
// and answers nothing.
#include <any>
#include <functional>
#include <memory>
#include <string>

namespace host::uikit
{
class View;
class Window;
}

struct ShellSeams
{
    std::function<void()> crashReportingInit;
    std::function<void(bool)> sensorsSetGyroSupport;
    std::function<void()> sensorsStop;
    std::function<void(bool)> touchSetPreciseStylusSampling;
    std::function<void(const std::any& notification)> storeReceivedLocalNotification;
    std::function<void()> keyboardDelegateInitialize;
    // The on-screen keyboard keeps its frame still while the interface turns.
    std::function<void()> keyboardStartReorientation;
    std::function<void()> keyboardFinishReorientation;
    // The main bundle's folder.
    std::function<std::string()> bundlePath;

    // The rendering view.
    std::function<void(int api)> renderingViewInitializeForAPI;
    std::function<std::shared_ptr<host::uikit::View>()> createRenderingView;
    std::function<void(host::uikit::View&)> recreateRenderingSurfaceIfNeeded;
    std::function<int()> renderingViewContentOrientation;
    // Re-makes the rendering view's surface now (graphics just started).
    std::function<void(host::uikit::View&)> recreateRenderingSurface;
    // Applies an orientation the scripts asked for, at the start of a frame.
    std::function<void()> checkOrientationRequest;

    // The display manager and the main display's connection.
    std::function<void()> displayManagerInitialize;
    std::function<std::shared_ptr<void>()> displayManagerMainDisplay;
    std::function<void(const std::shared_ptr<void>& display, const std::shared_ptr<host::uikit::Window>& window,
                       const std::shared_ptr<host::uikit::View>& view)>
        displayCreateWithWindowAndView;
    std::function<void()> displayManagerUpdateDisplayListCache;

    // Full-screen video: asks a playing controller to resume; false when there is none.
    std::function<bool()> fullScreenVideoTryResume;
};

ShellSeams& GetShellSeams();
// The seams of the parts that exist, as the shell starts with them.
ShellSeams InstalledShellSeams();

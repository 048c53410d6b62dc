#include "Classes/ShellSeams.h"

#include "Classes/CrashReporting.h"
#include "Classes/DisplayManager.h"
#include "Classes/FullScreenVideoPlayback.h"
#include "Classes/KeyboardDelegate.h"
#include "Classes/LocalNotifications.h"
#include "Classes/MotionSensors.h"
#include "Classes/OrvanAppController.h"
#include "Classes/OrvanView.h"

ShellSeams InstalledShellSeams()
{
    ShellSeams seams;
    seams.displayManagerInitialize = [] { DisplayManager::Initialize(); };
    seams.displayManagerMainDisplay = []() -> std::shared_ptr<void> {
        // The manager owns its connections for the process's life.
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        return main ? std::shared_ptr<void>(main, [](void*) {}) : nullptr;
    };
    seams.displayCreateWithWindowAndView = [](const std::shared_ptr<void>& display,
                                              const std::shared_ptr<host::uikit::Window>& window,
                                              const std::shared_ptr<host::uikit::View>& view) {
        if (display)
            static_cast<DisplayConnection*>(display.get())->createWithWindowAndView(window, view);
    };
    seams.displayManagerUpdateDisplayListCache = [] { DisplayManager::Instance().updateDisplayListCacheInOrvan(); };
    seams.sensorsSetGyroSupport = SensorsSetGyroSupport;
    seams.sensorsStop = SensorsStop;
    seams.fullScreenVideoTryResume = ShellResumeFullScreenVideo;
    seams.crashReportingInit = [] { CrashReportingInit(); };
    seams.keyboardDelegateInitialize = KeyboardDelegate::Initialize;
    seams.storeReceivedLocalNotification = StoreReceivedLocalNotification;
    seams.keyboardStartReorientation = KeyboardDelegate::StartReorientation;
    seams.keyboardFinishReorientation = KeyboardDelegate::FinishReorientation;

    seams.renderingViewInitializeForAPI = [](int api) { OrvanRenderingView::InitializeForAPI(api); };
    seams.createRenderingView = []() -> std::shared_ptr<host::uikit::View> { return OrvanView::initFromMainScreen(); };
    seams.recreateRenderingSurfaceIfNeeded = [](host::uikit::View& view) {
        if (auto* rendering = dynamic_cast<OrvanView*>(&view))
            rendering->recreateRenderingSurfaceIfNeeded();
    };
    seams.recreateRenderingSurface = [](host::uikit::View& view) {
        if (auto* rendering = dynamic_cast<OrvanView*>(&view))
            rendering->recreateRenderingSurface();
    };
    seams.renderingViewContentOrientation = [] {
        auto* rendering = gAppController ? dynamic_cast<OrvanView*>(gAppController->orvanView().get()) : nullptr;
        return rendering ? rendering->contentOrientation() : 0;
    };
    seams.checkOrientationRequest = [] {
        if (gAppController)
            gAppController->checkOrientationRequest();
    };
    return seams;
}

ShellSeams& GetShellSeams()
{
    static ShellSeams seams = InstalledShellSeams();
    return seams;
}

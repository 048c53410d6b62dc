#include "Classes/ShellSeams.h"

#include "Classes/DisplayManager.h"
#include "Classes/MotionSensors.h"

namespace
{
// The parts of the shell that exist are installed from the start.
ShellSeams MakeInstalledSeams()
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
    return seams;
}
}

ShellSeams& GetShellSeams()
{
    static ShellSeams seams = MakeInstalledSeams();
    return seams;
}

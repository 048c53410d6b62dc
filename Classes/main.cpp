#include "Classes/main.h"

#include <csignal>

#include "Classes/OrvanAppController.h"
#include "Classes/ShellBridgeHooks.h"
#include "Classes/ShellSeams.h"
#include "Classes/SystemVersion.h"
#include "Host/Darwin/SystemFacts.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/Log.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
// Marks the program's read-only data for the module-registration line.
const char kReadOnlyDataMarker[] = "orvan";

int PrintToSystemLog(void* /*userData*/, const char* format, va_list args)
{
    host::foundation::LogV(format, args);
    return 1;
}
}

void PreparePlatform(const host::uikit::DeviceProfile& profile)
{
    if (const ShellSeams& seams = GetShellSeams(); seams.crashReportingInit)
        seams.crashReportingInit();
    ReadSystemVersionFlags(profile.systemVersion);
    // The host's display link, screens and views already answer the preferred frame rate, the
    // maximum frame rate and the safe-area insets, so no method needs adding.
    const std::optional<bool> traced = host::darwin::IsTracedByDebugger();
    if (!traced)
        host::foundation::ReportProgrammingError("junk == 0", "isDebuggerAttachedToConsole", __FILE__, __LINE__);
    else if (!*traced)
        BridgeSetLogPrinter(PrintToSystemLog, nullptr);
}

int OrvanMainWithEnvironment(int argc, char** argv, const host::uikit::ApplicationEnvironment& environment)
{
    BridgeMarkStartupTime();
    InstallShellBridgeHooks();
    PreparePlatform(environment.profile);
    BridgePrepareRuntime(argc, argv);
    // Managed code is compiled ahead of time: there are no modules to register.
    host::foundation::Log("-> registered mono modules %p\n", static_cast<const void*>(kReadOnlyDataMarker));
    const ShellSeams& seams = GetShellSeams();
    if (seams.sensorsSetGyroSupport)
        seams.sensorsSetGyroSupport(false);
    if (seams.touchSetPreciseStylusSampling)
        seams.touchSetPreciseStylusSampling(false);
    std::signal(SIGPIPE, SIG_IGN);

    host::foundation::ClassRegistry& classes =
        environment.classes ? *environment.classes : host::foundation::HostClasses();
    if (!classes.Contains("OrvanAppController"))
        classes.Register<OrvanAppController, host::uikit::ApplicationDelegate>("OrvanAppController");
    // A delegate class that cannot be made is reported by the application and ends the run with
    // its failure status rather than a success.
    return host::uikit::ApplicationMain(argc, argv, ApplicationDelegateClassName, environment);
}

int OrvanMain(int argc, char** argv)
{
    // The launcher's environment: its device profile and frame limit.
    return OrvanMainWithEnvironment(argc, argv, host::uikit::DefaultApplicationEnvironment());
}

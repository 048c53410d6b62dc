#include "Platform/iOS/PlatformTime.h"

#include <optional>

#include "Host/Darwin/Clock.h"
#include "Host/UIKit/Application.h"

namespace ios
{
namespace
{
std::optional<double> gStartupBase;
}

double CurrentTimeSinceBoot()
{
    // The clock that paces the running application's frames, so game time follows its ticks.
    if (host::uikit::Application* application = host::uikit::Application::Shared())
        return application->GetRunLoop().GetClock().Uptime();
    return host::darwin::HostClock().Uptime();
}

double GetTimeSinceStartup()
{
    const double now = CurrentTimeSinceBoot();
    if (!gStartupBase)
    {
        gStartupBase = now;
        return 0.0;
    }
    return now - *gStartupBase;
}

void ResetTimeSinceStartup()
{
    gStartupBase.reset();
}
}

// The two platform services scripts and start-up call directly: opening a URL (text the platform's
// parser refuses opens nothing) and the "Debug" alert that holds its caller while the run loop runs.
#include <gtest/gtest.h>

#include "Classes/ShellBlockingAlert.h"
#include "Classes/ShellURLOpening.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/AlertController.h"
#include "Host/UIKit/URLOpening.h"

namespace
{
TEST(ShellOpenURL, AValidURLIsOpenedAndTextThatIsNoURLOpensNothing)
{
    host::uikit::ClearOpenedURLs();
    for (const char* text : {"https://example.org/path?q=1", "not a url", "http://bad%zz/", "mailto:someone@example.org",
                             "http://exa mple.org/"})
        ShellOpenURL(text);
    EXPECT_EQ(host::uikit::OpenedURLs(),
              (std::vector<std::string>{"https://example.org/path?q=1", "mailto:someone@example.org"}));
    host::uikit::ClearOpenedURLs();
}

int gPumps = 0;

TEST(ShellBlockingAlert, TheCallerWaitsInTenthsOfASecondUntilTheHostPressesOk)
{
    host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
    host::uikit::SetAlertPressDelay(0.35);
    host::foundation::LogCaptureScope capture;
    gPumps = 0;
    const double start = host::darwin::HostClock().Uptime();
    ShellShowBlockingAlert("You can attach a native debugger now if you want", [] { ++gPumps; });
    const double waited = host::darwin::HostClock().Uptime() - start;
    host::uikit::SetAlertPressDelay(std::nullopt);

    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Alert \"Debug\": You can attach a native debugger now if you want"}));
    // Pumped before each of the four waits; the fourth ends when Ok is pressed.
    EXPECT_EQ(gPumps, 4);
    EXPECT_NEAR(waited, 0.35, 1e-6);

    // Without a pump or a delay, the press comes on the next turn.
    const double again = host::darwin::HostClock().Uptime();
    ShellShowBlockingAlert("You can attach a managed debugger now if you want", nullptr);
    EXPECT_LE(host::darwin::HostClock().Uptime() - again, 0.1 + 1e-6);
}
}

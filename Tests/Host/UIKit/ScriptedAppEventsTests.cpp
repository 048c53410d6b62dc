// Scripted URL, notification and screen events reach the running application as the platform
// delivers them: the delegate's open-URL and notification methods, and the screen list.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "Host/Foundation/Log.h"
#include "Host/Input/InputScript.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/ScriptedAppEvents.h"

namespace
{
using namespace host::uikit;

// Writes each callback as one line of text, so that a single comparison covers both the contents
// and the order across the three kinds of event.
class RecordingDelegate : public ApplicationDelegate
{
public:
    bool OpenURL(Application&, const std::string& url, const Dictionary& options) override
    {
        // The source is optional and shows as "-" when it is missing. A value of another type
        // makes any_cast throw, which fails the test.
        const auto source = options.find(kOpenURLOptionsSourceApplicationKey);
        calls.push_back("open " + url + " from " +
                        (source != options.end() ? std::any_cast<std::string>(source->second) : std::string("-")));
        return true;
    }
    void DidReceiveLocalNotification(Application&, const std::any& notification) override
    {
        // Casting to a reference reads the dictionary in place instead of copying it. Here at()
        // throws when the key is absent, so a lost alert body cannot pass unnoticed.
        const auto& body = std::any_cast<const Dictionary&>(notification).at("alertBody");
        calls.push_back("local " + std::any_cast<std::string>(body));
    }
    void DidReceiveRemoteNotification(Application&, const Dictionary& payload) override
    {
        const auto& aps = std::any_cast<const Dictionary&>(payload.at("aps"));
        // A whole number from the script arrives as int64_t, and any_cast needs exactly that type;
        // asking for int would throw.
        calls.push_back("remote badge " + std::to_string(std::any_cast<int64_t>(aps.at("badge"))) + " alert " +
                        std::any_cast<std::string>(aps.at("alert")));
    }

    std::vector<std::string> calls;
};

TEST(HostScriptedAppEvents, UrlNotificationAndScreenLinesReachTheApplication)
{
    // The application is handed the loop and the centre, so they are declared before it and
    // outlive it.
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    host::foundation::NotificationCenter center;
    auto delegate = std::make_shared<RecordingDelegate>();
    // Made directly and not through ApplicationMain, so the test turns the loop itself and can
    // look at the app between turns. The test keeps its own pointer to the delegate to read the
    // calls.
    Application app(delegate, loop, center, *FindDeviceProfile(kDefaultDeviceProfile));

    const host::input::InputScript script = host::input::ParseInputScript(
        "{\"t\": 0, \"type\": \"open-url\", \"url\": \"orvan://level/3\", \"source\": \"com.example.mail\"}\n"
        "{\"t\": 0, \"type\": \"local-notification\", \"alertBody\": \"Your lives are full\"}\n"
        "{\"t\": 0, \"type\": \"remote-notification\", \"payload\": {\"aps\": {\"alert\": \"New levels\", \"badge\": 2}}}\n"
        "{\"t\": 0, \"type\": \"screen-connect\", \"id\": 2, \"width\": 1920, \"height\": 1080, \"scale\": 1}\n",
        "script");
    ASSERT_EQ(script.error, "");
    auto feed = std::make_shared<host::input::ScriptedInput>();
    // The handlers go onto the feed before it has events and before it joins the loop, so they are
    // in place when the first line falls due.
    InstallScriptedAppEvents(*feed);
    feed->Add(script.events);
    feed->Attach(loop);
    // The four lines are due at time 0, so one turn, limited to 0.1 seconds of the virtual clock,
    // delivers them together.
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime() + 0.1);

    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"open orvan://level/3 from com.example.mail", "local Your lives are full",
                                        "remote badge 2 alert New levels"}));
    // The device's own screen comes first and the connected one second. Stopping on a wrong count
    // protects the index below.
    ASSERT_EQ(app.Screens().size(), 2u);
    // At scale 1 the pixel width equals the scripted width of 1920.
    EXPECT_EQ(app.Screens()[1]->PixelSize().width, 1920.0);

    // A screen that is not connected cannot go; the one that is, goes.
    host::foundation::LogCaptureScope capture;
    // The feed is still attached, so adding events is enough for the next turn to deliver them.
    feed->Add(host::input::ParseInputScript("{\"t\": 0, \"type\": \"screen-disconnect\", \"id\": 5}\n"
                                            "{\"t\": 0, \"type\": \"screen-disconnect\", \"id\": 2}\n",
                                            "script")
                  .events);
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime() + 0.1);
    // Only the unknown id 5 is reported; id 2 goes without a message and leaves one screen.
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Screen 5 is not connected"});
    EXPECT_EQ(app.Screens().size(), 1u);
    // Takes the feed off the loop while both still exist.
    feed->Detach();
}
}

// A tiny application on the host: a window, a GLES-backed view and a display link ticking frames
// under the virtual clock until the host ends it.
#include <gtest/gtest.h>

#include "Host/QuartzCore/DisplayLink.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Host/UIKit/ApplicationMain.h"
#include "Host/UIKit/Window.h"

using namespace host::uikit;
using host::quartzcore::DisplayLink;

namespace
{
// Holds what the app saw, outside the app itself, because the delegate and its view are out of
// reach once ApplicationMain has returned.
struct SmokeRecord
{
    std::vector<double> tickTimes;
    std::vector<double> wallTimes;
    std::vector<ApplicationState> tickStates;
    host::quartzcore::PixelSize drawableSize;
    int layouts = 0;
    bool terminated = false;
};
// Valid only during SmokeApp::Run. The view and the delegate write through it without a null
// check, so they must not be laid out, ticked or ended outside a run.
SmokeRecord* gRecord = nullptr;

class SmokeView : public View
{
public:
    using View::View;

protected:
    // Picks the kind of layer behind the view. The cast in WillTerminate depends on this being a
    // GlesLayer.
    std::shared_ptr<host::quartzcore::Layer> MakeLayer() const override
    {
        return std::make_shared<host::quartzcore::GlesLayer>();
    }
    void LayoutSubviews() override { ++gRecord->layouts; }
};

class SmokeDelegate : public ApplicationDelegate
{
public:
    bool DidFinishLaunching(Application& app, const LaunchOptions&) override
    {
        const auto& screen = app.MainScreen();
        // The delegate owns the window and the view for the whole run. The tree is window,
        // controller's view, then the GLES view, and it is complete before the window is shown.
        m_Window = std::make_shared<Window>(screen->Bounds());
        m_Window->SetScreen(screen);
        auto controller = std::make_shared<ViewController>();
        m_Window->SetRootViewController(controller);
        m_View = std::make_shared<SmokeView>(screen->Bounds());
        // Without this the drawable would not be sized for the device: 375 x 667 points at scale 2
        // make a drawable of 750 x 1334.
        m_View->SetContentScaleFactor(screen->Scale());
        controller->GetView()->AddSubview(m_View);
        m_Window->MakeKeyAndVisible();
        return true;
    }
    void DidBecomeActive(Application& app) override
    {
        // Activation comes again after a return from the background. Keeping the first link
        // prevents a second one from doubling the ticks.
        if (m_Link)
            return;
        // The callback refers to the app and to this delegate, so the link is invalidated in
        // WillTerminate, while both still exist.
        m_Link = DisplayLink::Create([this, &app](DisplayLink& link) { Tick(app, link); },
                                     app.MainScreen()->MaximumFramesPerSecond());
        // The screen allows 60 frames a second, but asking for 30 puts the ticks 1/30 of a second
        // apart.
        m_Link->SetPreferredFramesPerSecond(30);
        m_Link->AddToRunLoop(app.GetRunLoop());
    }
    void WillTerminate(Application&) override
    {
        // Read here because the view and its layer are still there at this point.
        gRecord->drawableSize = static_cast<host::quartzcore::GlesLayer&>(m_View->Layer()).DrawableSize();
        gRecord->terminated = true;
        m_Link->Invalidate();
    }

private:
    void Tick(Application& app, DisplayLink& link)
    {
        // Pausing and resuming within one tick must neither lose the next tick nor move it off its
        // grid; the exact times checked below would show either.
        link.SetPaused(true);
        gRecord->tickTimes.push_back(link.Timestamp());
        gRecord->wallTimes.push_back(app.GetRunLoop().GetClock().WallTime());
        gRecord->tickStates.push_back(app.State());
        link.SetPaused(false);
    }

    std::shared_ptr<Window> m_Window;
    std::shared_ptr<SmokeView> m_View;
    std::shared_ptr<DisplayLink> m_Link;
};

struct SmokeApp
{
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    host::foundation::ClassRegistry classes;
    host::foundation::NotificationCenter center;
    SmokeRecord record;

    // Returns the app's exit code. The name must be a built-in profile because the result is
    // dereferenced, and the frame limit is what ends the run, as nothing here sends Terminate.
    int Run(uint64_t frames, const char* profile)
    {
        classes.Register<SmokeDelegate, ApplicationDelegate>("SmokeDelegate");
        ApplicationEnvironment environment;
        environment.runLoop = &loop;
        environment.classes = &classes;
        environment.notifications = &center;
        environment.profile = *FindDeviceProfile(profile);
        environment.frameLimit = frames;
        gRecord = &record;
        int result = ApplicationMain(0, nullptr, "SmokeDelegate", environment);
        gRecord = nullptr;
        return result;
    }
};
}

TEST(HostSmokeApp, TicksNFramesAndTerminatesCleanly)
{
    SmokeApp app;
    // The link starts at launch time; every tick sits exactly on its grid.
    const double start = app.clock.Uptime();
    ASSERT_EQ(app.Run(45, "iphone8"), 0);
    EXPECT_TRUE(app.record.terminated);
    ASSERT_EQ(app.record.tickTimes.size(), 45u);
    // The comparison is exact, so a tick time has to be the start plus a multiple of 1/30. Adding
    // the step up tick by tick could round differently and fail.
    for (size_t i = 0; i < app.record.tickTimes.size(); ++i)
        EXPECT_EQ(app.record.tickTimes[i], start + double(i + 1) * (1.0 / 30)) << i;
    // The run stops on its last tick with the clock not moved further: 45 ticks take 1.5 seconds.
    EXPECT_EQ(app.clock.Uptime(), start + 45 * (1.0 / 30));
    EXPECT_EQ(app.record.drawableSize, (host::quartzcore::PixelSize{750, 1334}));
    EXPECT_EQ(app.record.layouts, 1) << "laid out once, at the end of a turn";
    EXPECT_EQ(Application::Shared(), nullptr);
}

TEST(HostSmokeApp, TwoVirtualRunsGiveIdenticalTimestamps)
{
    // Each app has its own virtual clock, and nothing is read from the real one, so even the wall
    // times must match to the last bit.
    SmokeApp first, second;
    ASSERT_EQ(first.Run(20, "ci-small"), 0);
    ASSERT_EQ(second.Run(20, "ci-small"), 0);
    EXPECT_EQ(first.record.tickTimes, second.record.tickTimes);
    EXPECT_EQ(first.record.wallTimes, second.record.wallTimes);
    EXPECT_EQ(first.record.drawableSize, (host::quartzcore::PixelSize{320, 568}));
}

TEST(HostSmokeApp, TicksGoOnWhileInactiveAndStopInTheBackground)
{
    SmokeApp app;
    // Host time of the scripted events, relative to the start.
    const double start = app.clock.Uptime();
    // The timers are set before Run because Run does not return until the app has ended.
    app.loop.AddTimer(0.2, false, [] { Application::Shared()->Send(LifecycleEvent::ResignActive); });
    app.loop.AddTimer(0.4, false, [] { Application::Shared()->Send(LifecycleEvent::EnterBackground); });
    app.loop.AddTimer(10.0, false, [] { Application::Shared()->Send(LifecycleEvent::EnterForeground); });
    // About 12 ticks fit into the first 0.4 seconds at 30 a second, so a limit of 30 is still open
    // when the app goes to the background and is reached only after its return at 10.
    ASSERT_EQ(app.Run(30, "ci-small"), 0);

    bool sawInactive = false;
    for (size_t i = 0; i < app.record.tickTimes.size(); ++i)
    {
        double t = app.record.tickTimes[i] - start;
        // The small margin lets a tick due at 0.4 itself, the twelfth, pass even if rounding puts
        // it slightly above.
        EXPECT_FALSE(t > 0.4 + 1e-9 && t < 10.0) << "tick at " << t << " while in the background";
        EXPECT_NE(app.record.tickStates[i], ApplicationState::Background);
        sawInactive = sawInactive || app.record.tickStates[i] == ApplicationState::Inactive;
    }
    // Ticks between 0.2 and 0.4 find the app inactive, so a link that stopped on resigning would
    // fail here.
    EXPECT_TRUE(sawInactive);
    EXPECT_GT(app.record.tickTimes.back() - start, 10.0);
}

/*
 * Runs the shell's entry function and its controller inside a host application on virtual time,
 * and checks what they report and in which order. The entry tests hand over their own class
 * registry and delegate name, so the controller is built by name deep inside the call and reaches
 * the test's record through a global pointer that has to be set beforehand. The other tests build
 * the controller directly and ask it, or the free Shell functions, for their answers. Version
 * flags, the delegate name and the recorded programming errors are shared by the whole process, so
 * tests set or clear them around their own work.
 */
#include <csignal>

#include "Classes/SystemVersion.h"
#include "Classes/main.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/ClassRegistry.h"
#include "Tests/Classes/ShellTestFixture.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using Calls = std::vector<std::string>;

// Sets the delegate class name for one test.
class DelegateClassScope
{
public:
    // Keeps the pointers and not the text, so the name has to outlive the scope; the tests pass
    // string literals.
    explicit DelegateClassScope(const char* name) : m_Previous(ApplicationDelegateClassName)
    {
        ApplicationDelegateClassName = name;
    }
    ~DelegateClassScope() { ApplicationDelegateClassName = m_Previous; }

private:
    const char* m_Previous;
};

NotingController* gMade = nullptr;
// The entry makes the controller by class name and without arguments, so this is how the record
// gets to it. Null outside the entry test.
OrderedShellRecord* gRecordForMade = nullptr;

class MadeByNameController : public NotingController
{
public:
    MadeByNameController()
    {
        // Set in the constructor, so the record is in place before the application calls the first
        // hook.
        record = gRecordForMade;
        gMade = this;
    }
};

TEST_F(ShellTest, EntryPreparesThePlatformThenRunsTheNamedDelegateUntilTermination)
{
    host::foundation::ClassRegistry classes;
    classes.Register<MadeByNameController, ApplicationDelegate>("MadeByNameController");
    DelegateClassScope delegateClass("MadeByNameController");
    ApplicationEnvironment environment;
    environment.runLoop = &loop;
    environment.classes = &classes;
    environment.notifications = &notifications;
    environment.profile = profile;
    // Read back by the version checks at the end: 11.0 passes for 11.0 and 9.1 but not for 11.1.
    environment.profile.systemVersion = "11.0";
    // Ends the run once the engine has started.
    loop.AddTimer(1.0, false, [] { Application::Shared()->Send(LifecycleEvent::Terminate); });

    // Starts from the default action, so finding SIGPIPE ignored afterwards shows that the entry
    // did it.
    std::signal(SIGPIPE, SIG_DFL);
    // Creating the record starts the capture of standard output, so it has to exist before the
    // entry prints its first line.
    record = std::make_unique<OrderedShellRecord>();
    gRecordForMade = record.get();
    // A writable array, because argv holds char* and not const char*; the list ends in a null
    // pointer as it does for main.
    char program[] = "orvan-player";
    char* argv[] = {program, nullptr};
    int status = -1;
    std::vector<std::string> logged;
    {
        host::foundation::LogCaptureScope log;
        status = OrvanMainWithEnvironment(1, argv, environment);
        logged = log.Messages();
    }
    // Finishing gives standard output back, so that failures of the checks below are printed and
    // not captured.
    const Calls calls = record->Finish();
    record.reset();
    // The record has just been freed, and a controller made later must not pick up the old
    // address.
    gRecordForMade = nullptr;

    EXPECT_EQ(status, 0);
    const Calls expectedStart = {"BridgeMarkStartupTime", "seam.crashReportingInit", "BridgeSetLogPrinter",
                                 "BridgePrepareRuntime(1)", "seam.sensorsSetGyroSupport(0)",
                                 "seam.touchSetPreciseStylusSampling(0)", "print:-> applicationDidFinishLaunching()\n"};
    // Asserted, because the range taken on the next line would run past the end of a shorter list.
    // It also covers the last three entries compared further down.
    ASSERT_GE(calls.size(), expectedStart.size());
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + expectedStart.size()), expectedStart);
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
              (Calls{"print:-> applicationWillTerminate()\n", "BridgeCleanup", "seam.sensorsStop"}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "BridgeInitGraphics"), calls.end());
    // The splash reads the Info.plist; when this run is the first to open the test's bundle, the
    // host notes once that it has none.
    std::erase_if(logged, [](const std::string& line) {
        return line.rfind("No Info.plist in bundle '", 0) == 0 && line.ends_with("'; using host defaults");
    });
    ASSERT_EQ(logged.size(), 1u);
    // Only the beginning is compared, since the address after 0x differs from run to run.
    EXPECT_EQ(logged[0].rfind("-> registered mono modules 0x", 0), 0u) << logged[0];
    // std::signal returns the handler it replaces, so this one call both checks that SIGPIPE was
    // ignored and restores the default.
    EXPECT_EQ(std::signal(SIGPIPE, SIG_DFL), SIG_IGN);
    EXPECT_TRUE(IsSystemVersionAtLeast11_0());
    EXPECT_TRUE(IsSystemVersionAtLeast9_1());
    EXPECT_FALSE(IsSystemVersionAtLeast("11.1"));
    // The test registered only MadeByNameController, so this name was added without its help.
    EXPECT_TRUE(classes.Contains("OrvanAppController"));
}

// The registry is left empty, so the lookup by name fails and the entry returns 1 with the reason
// as its last log line.
TEST_F(ShellTest, EntryFailsWhenTheDelegateClassCannotBeMade)
{
    host::foundation::ClassRegistry classes;
    DelegateClassScope delegateClass("NoSuchController");
    ApplicationEnvironment environment;
    environment.runLoop = &loop;
    environment.classes = &classes;
    environment.notifications = &notifications;
    char program[] = "orvan-player";
    char* argv[] = {program, nullptr};
    host::foundation::LogCaptureScope log;
    EXPECT_EQ(OrvanMainWithEnvironment(1, argv, environment), 1);
    EXPECT_EQ(log.Messages().back(), "Unable to make the application delegate: no class named 'NoSuchController'");
}

TEST(SystemVersion, VersionsCompareByTheValueOfTheirNumbers)
{
    // Numbers are compared part by part: 11.2 comes before 11.10 because 2 < 10, although text
    // order says otherwise, and 09.1 equals 9.1. When all shared parts are equal the version with
    // more parts is the later one, so 9 comes before 9.0 and the empty string before 8.1.
    struct Case
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {{"11.2", "11.10", -1}, {"10.0", "9.1", 1}, {"9.1", "9.1", 0}, {"9", "9.0", -1},
                 {"9.0.1", "9.0", 1},   {"09.1", "9.1", 0}, {"12", "11.2", 1}, {"", "8.1", -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CompareVersionsNumerically(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the two sides has to flip the sign, and equal versions stay at 0.
        EXPECT_EQ(CompareVersionsNumerically(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
    ReadSystemVersionFlags("10.3.1");
    EXPECT_TRUE(IsSystemVersionAtLeast("8.1"));
    EXPECT_TRUE(IsSystemVersionAtLeast("10.3"));
    EXPECT_FALSE(IsSystemVersionAtLeast("11.0"));
    // 10.3.1 is later than 7.0, yet the answer is false, so a false answer here does not prove
    // that the system is older than the version asked about.
    EXPECT_FALSE(IsSystemVersionAtLeast("7.0"));
}

TEST_F(ShellTest, RetiredHooksAndASecondStartAreReportedAndChangeNothing)
{
    auto controller = std::make_shared<NotingController>();
    controller->respondsTo = {"createViewHierarchy", "createOrvanViewImpl", "createViewHierarchyImpl"};
    host::foundation::ClearRecordedProgrammingErrors();
    host::foundation::LogCaptureScope log;
    Application app(controller, loop, notifications, profile);
    app.Launch({});
    // Serves the work that Launch left in the loop, so the engine has started before startOrvan is
    // called again.
    Drain();
    // Created only after the first start, so an empty list means that the second start made no
    // recorded call and printed nothing.
    record = std::make_unique<OrderedShellRecord>();
    controller->startOrvan(app);
    EXPECT_EQ(record->Finish(), Calls{});
    record.reset();

    std::vector<std::string> reports;
    for (const auto& report : host::foundation::RecordedProgrammingErrors())
        reports.push_back(report.description);
    // The reports come in the order of the shell's own checks: createViewHierarchy is first in
    // respondsTo but third here.
    EXPECT_EQ(reports,
              (std::vector<std::string>{
                  "createOrvanViewImpl is deprecated and will not be called. Override createOrvanView",
                  "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController",
                  "createViewHierarchy is deprecated and will not be implemented. Use createUI",
                  "[OrvanAppController startOrvan:] called after Orvan has been initialized"}));
    host::foundation::ClearRecordedProgrammingErrors();
}

TEST_F(ShellTest, SupportedOrientationsAddTheLastStatusBarOrientation)
{
    auto controller = std::make_shared<NotingController>();
    Application app(controller, loop, notifications, profile);
    Window bare;
    // 30 is 2 + 4 + 8 + 16, one bit (1 << orientation) for each of the four orientations. It is
    // the answer for a window without a root controller and for no window at all.
    EXPECT_EQ(controller->SupportedInterfaceOrientationsForWindow(app, &bare), 30u);
    EXPECT_EQ(controller->SupportedInterfaceOrientationsForWindow(app, nullptr), 30u);

    class PortraitOnly : public ViewController
    {
        unsigned SupportedInterfaceOrientations() const override { return 2; }
    };
    Window window;
    window.SetRootViewController(std::make_shared<PortraitOnly>());
    EXPECT_EQ(controller->SupportedInterfaceOrientationsForWindow(app, &window), 2u);
    controller->WillChangeStatusBarOrientation(app, InterfaceOrientation::LandscapeLeft, 0.3);
    EXPECT_EQ(gStatusBarOrientationMask, int64_t(1) << static_cast<int>(InterfaceOrientation::LandscapeLeft));
    // The controller allows only portrait (2), but the orientation the status bar was last told to
    // take is added to its answer.
    EXPECT_EQ(controller->SupportedInterfaceOrientationsForWindow(app, &window),
              2u | (1u << static_cast<int>(InterfaceOrientation::LandscapeLeft)));
}

TEST_F(ShellTest, EntryPointsAnswerFromTheController)
{
    EXPECT_TRUE(ShellFatalManagedExceptions());
    auto controller = std::make_shared<NotingController>();
    // Constructing the controller is enough for this answer; the views asked for below exist only
    // after Launch.
    EXPECT_EQ(ShellAppController(), controller.get());
    Application app(controller, loop, notifications, profile);
    app.Launch({});
    EXPECT_EQ(ShellRenderingView(), controller->orvanView());
    EXPECT_EQ(ShellRootViewController(), controller->rootViewController());
    EXPECT_EQ(controller->rootView(), controller->orvanView());
    EXPECT_EQ(ShellContentOrientation(), 0);

    int posted = 0;
    // Observes only posts sent by the root controller, so a count of 1 shows that both the name
    // and the sender were right.
    auto token = notifications.AddObserver("kOrvanViewDidAppear", ShellRootViewController().get(),
                                           [&](const host::foundation::Notification&) { ++posted; });
    ShellPostViewControllerNotification("kOrvanViewDidAppear");
    // The handler refers to a local counter, so it is removed before the test ends.
    notifications.RemoveObserver(token);
    EXPECT_EQ(posted, 1);

    controller->setPaused(true);
    EXPECT_TRUE(controller->paused());
    controller->setPaused(false);
    EXPECT_FALSE(controller->paused());
}
}
}

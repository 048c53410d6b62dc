// Plug-ins subscribing to the application's life cycle and the main display's rendering events,
// and keeping files out of backups.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "Classes/OrvanAppController.h"
#include "Classes/DisplaySurface.h"
#include "Classes/PluginListeners.h"
#include "Classes/ShellBackupExclusion.h"
#include "Host/Foundation/ExtendedAttributes.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/Sandbox.h"
#include "Host/UIKit/Application.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using host::foundation::DefaultNotificationCenter;
using host::foundation::Notification;

// The posting order is also the order in which the test below expects its entries, so moving a
// name here can change that expected list.
const char* const kEveryNotification[] = {
    "UIApplicationDidFinishLaunchingNotification",
    "UIApplicationDidBecomeActiveNotification",
    "UIApplicationWillResignActiveNotification",
    "UIApplicationDidEnterBackgroundNotification",
    "UIApplicationWillEnterForegroundNotification",
    "UIApplicationWillTerminateNotification",
    "kOrvanDidRegisterForRemoteNotificationsWithDeviceToken",
    "kOrvanDidFailToRegisterForRemoteNotificationsWithError",
    "kOrvanDidReceiveRemoteNotification",
    "kOrvanDidReceiveLocalNotification",
    "kOrvanOnOpenURL",
    "UIApplicationDidReceiveMemoryWarningNotification",
    "UIApplicationSignificantTimeChangeNotification",
    "UIApplicationWillChangeStatusBarFrameNotification",
    "UIApplicationWillChangeStatusBarOrientationNotification",
};

// No run loop is turned afterwards: the tests read their results straight after posting, so they
// rely on delivery inside Post.
void PostEverything()
{
    for (const char* name : kEveryNotification)
        DefaultNotificationCenter().Post(name);
}

TEST(PluginListeners, EachImplementedMethodIsSubscribedToItsNotification)
{
    std::vector<std::string> heard;
    // Builds a handler that writes its own label next to the name of the notification it received.
    // An entry therefore proves that the slot is paired with the right notification, not merely
    // that it was called. `heard` is captured by reference and must outlive the handlers.
    auto note = [&heard](const char* method) {
        return [&heard, method](const Notification& n) { heard.push_back(std::string(method) + " <- " + n.name); };
    };
    auto lifeCycle = std::make_shared<LifeCycleListener>();
    lifeCycle->didBecomeActive = note("didBecomeActive");
    AddLifeCycleListener(lifeCycle);

    auto appDelegate = std::make_shared<AppDelegateListener>();
    appDelegate->willTerminate = note("willTerminate");
    appDelegate->onOpenURL = note("onOpenURL");
    appDelegate->applicationWillChangeStatusBarOrientation = note("orientation");
    AddAppDelegateListener(appDelegate);

    // Only life-cycle notifications reach a life-cycle listener, even with app-delegate slots.
    auto narrow = std::make_shared<AppDelegateListener>();
    narrow->onOpenURL = note("narrow onOpenURL");
    narrow->willResignActive = note("narrow willResignActive");
    AddLifeCycleListener(narrow);

    PostEverything();
    // The order follows the posting, not the adding: `narrow` was added last but comes second. Of
    // the fifteen names posted, five leave an entry; the rest meet no filled slot, and "narrow
    // onOpenURL" is missing because that listener was added for life-cycle events only.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "didBecomeActive <- UIApplicationDidBecomeActiveNotification",
                         "narrow willResignActive <- UIApplicationWillResignActiveNotification",
                         "willTerminate <- UIApplicationWillTerminateNotification",
                         "onOpenURL <- kOrvanOnOpenURL",
                         "orientation <- UIApplicationWillChangeStatusBarOrientationNotification",
                     }));

    // A listener that has gone away is no longer called.
    heard.clear();
    // These are the last strong pointers the test holds. Had the subscription kept a share of a
    // listener, it would survive the reset and still be heard.
    lifeCycle.reset();
    appDelegate.reset();
    narrow.reset();
    PostEverything();
    EXPECT_TRUE(heard.empty());
}

class RecordingDelegate : public RenderPluginDelegate
{
public:
    // Keeps a reference to the log, so the log must be declared before the delegates and outlive
    // them.
    explicit RecordingDelegate(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    void mainDisplayInited(OrvanDisplaySurfaceBase* surface) override
    {
        // Writes the entry, then hands on to the base class, which stores the surface. Without the
        // base call the later check of `third->mainDisplaySurface` would fail.
        m_Log.push_back(m_Name + ".mainDisplayInited");
        RenderPluginDelegate::mainDisplayInited(surface);
    }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

TEST(PluginListeners, TheArrayDelegateForwardsInOrderToTheElementsThatTakeTheEvent)
{
    std::vector<std::string> log;
    auto first = std::make_shared<RecordingDelegate>(log, "first");
    auto second = std::make_shared<RecordingDelegate>(log, "second");
    auto third = std::make_shared<RecordingDelegate>(log, "third");
    // `second` leaves this slot empty, so the array has to step over it and still reach `third`.
    first->onFrameResolved = [&] { log.push_back("first.onFrameResolved"); };
    third->onFrameResolved = [&] { log.push_back("third.onFrameResolved"); };
    second->onBeforeMainDisplaySurfaceRecreate = [&](RenderingSurfaceParams* params) {
        log.push_back(std::string("second.onBefore ") + (params ? "params" : "null"));
    };
    third->onAfterMainDisplaySurfaceRecreate = [&] { log.push_back("third.onAfter"); };

    auto array = std::make_shared<RenderPluginArrayDelegate>();
    // The elements are set before mainDisplayInited, because that call is passed on to them and
    // gives them the surface.
    array->setDelegateArray({first, second, third});
    OrvanDisplaySurfaceBase surface;
    array->mainDisplayInited(&surface);
    EXPECT_EQ(array->mainDisplaySurface, &surface);
    // Checked on the last element, to show that the surface travels through the whole array and
    // does not stop at the array itself.
    EXPECT_EQ(third->mainDisplaySurface, &surface);

    array->onFrameResolved();
    RenderingSurfaceParams params;
    array->onBeforeMainDisplaySurfaceRecreate(&params);
    array->onAfterMainDisplaySurfaceRecreate();
    EXPECT_EQ(log, (std::vector<std::string>{"first.mainDisplayInited", "second.mainDisplayInited",
                                             "third.mainDisplayInited", "first.onFrameResolved",
                                             "third.onFrameResolved", "second.onBefore params", "third.onAfter"}));

    // Life-cycle events reach the array through its own subscription and go on to the elements
    // that take them.
    log.clear();
    // The slot is filled only after mainDisplayInited has run, so the array must look at its
    // elements when the event arrives. Exactly one entry is expected: the event must not come once
    // through the array and again directly.
    second->willEnterForeground = [&](const Notification& n) { log.push_back("second <- " + n.name); };
    DefaultNotificationCenter().Post(host::uikit::kWillEnterForegroundNotification);
    EXPECT_EQ(log, std::vector<std::string>{"second <- UIApplicationWillEnterForegroundNotification"});
    // A delegate that is not shared keeps the surface and subscribes nothing.
    RenderPluginDelegate plain;
    plain.mainDisplayInited(&surface);
    EXPECT_EQ(plain.mainDisplaySurface, &surface);
}

TEST(BackupExclusion, TheBackupAttributeIsSetAndRemovedThroughTheHostRecord)
{
    orvan::test::TempFolder root;
    // The attribute record is kept under the home folder, so the home is pointed into the
    // temporary folder. The setting is global and is dropped again at the end of the test.
    host::foundation::SetHomeFolder(root / "home");
    const std::string file = root.WriteFile("Documents/save.dat", "progress").string();
    // A second spelling of the same file. The attribute is set through one spelling and read or
    // removed through the other, which works only if paths are resolved before the lookup.
    const std::string alias = (root / "Documents/../Documents/save.dat").string();

    // Removing an attribute that is absent counts as failure, while setting one that is present
    // counts as success. The same rule makes the second removal further down return false.
    EXPECT_FALSE(ShellSetExcludeFromBackup(file.c_str(), false)) << "never had the attribute";
    EXPECT_TRUE(ShellSetExcludeFromBackup(file.c_str(), true));
    EXPECT_EQ(host::foundation::GetExtendedAttribute(alias, "com.apple.MobileBackup"), std::vector<uint8_t>{1})
        << "one byte 1, found under the file's real path";
    EXPECT_TRUE(ShellSetExcludeFromBackup(file.c_str(), true)) << "setting it again still succeeds";
    EXPECT_TRUE(ShellSetExcludeFromBackup(alias.c_str(), false));
    EXPECT_FALSE(host::foundation::GetExtendedAttribute(file, "com.apple.MobileBackup"));
    EXPECT_FALSE(ShellSetExcludeFromBackup(file.c_str(), false));

    const std::string missing = (root / "Documents/none.dat").string();
    EXPECT_FALSE(ShellSetExcludeFromBackup(missing.c_str(), true));
    // The host functions return an error number, with 0 for success, where the shell function
    // reduces the outcome to true or false. ENOENT is for a file that does not exist, ENODATA for
    // an existing file without that attribute.
    EXPECT_EQ(host::foundation::SetExtendedAttribute(missing, "a", {1}), ENOENT);
    EXPECT_EQ(host::foundation::RemoveExtendedAttribute(file, "a"), ENODATA);
    EXPECT_FALSE(ShellSetExcludeFromBackup(nullptr, true));

    // The record outlives the process: a fresh read finds what was written.
    EXPECT_EQ(host::foundation::SetExtendedAttribute(file, "com.apple.MobileBackup", {1}), 0);
    EXPECT_TRUE(std::filesystem::exists(root / "home/HostAttributes.plist"));
    // The file stays where it is and only the home changes, so losing the attribute shows that it
    // belongs to the home's record. Switching back makes the record be found again from what was
    // written to disk.
    host::foundation::SetHomeFolder(std::nullopt);
    EXPECT_FALSE(host::foundation::GetExtendedAttribute(file, "com.apple.MobileBackup")) << "another home, another record";
    host::foundation::SetHomeFolder(root / "home");
    EXPECT_TRUE(host::foundation::GetExtendedAttribute(file, "com.apple.MobileBackup"));
    host::foundation::SetHomeFolder(std::nullopt);
}
}

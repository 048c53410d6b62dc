/*
 * Gives shell tests one time line of everything the controller causes. The fixture puts hooks into
 * the shared fake bridge, the shell seams and its notification center, and each hook passes a line
 * of text to the current record, if there is one. The record stores how much console output came
 * before each line and weaves both together when it is finished. A test creates the record when it
 * wants to start listening, runs the loop on virtual time, and calls Finish once to get the list.
 * The fixture's destructor takes the hooks out again, since they point back into the test.
 */
#pragma once
// A host application around a shell controller whose unbuilt parts, bridge calls, plug-in
// notifications and console lines all land in one ordered record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/OrvanAppController.h"
#include "Classes/ShellSeams.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"
#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

namespace orvan::test
{
// Calls and console output in the order they happened: standard output is captured, and each
// call remembers how much had been printed before it.
class OrderedShellRecord
{
public:
    // Google Test allows one capture of standard output at a time, so a record must be finished or
    // destroyed before the next one is made.
    OrderedShellRecord() { testing::internal::CaptureStdout(); }
    ~OrderedShellRecord()
    {
        // Ends the capture when a test leaves early; otherwise the output of later tests would be
        // swallowed.
        if (!m_Finished)
            testing::internal::GetCapturedStdout();
    }

    void Note(const std::string& entry)
    {
        // Text still in the stdio buffer is not in the captured file yet, and the position read
        // next would miss it.
        std::fflush(stdout);
        // While captured, standard output is a file, so its current position is the number of
        // bytes printed so far.
        m_Entries.emplace_back(lseek(STDOUT_FILENO, 0, SEEK_CUR), entry);
    }

    // Console text appears as "print:<text>" between the calls.
    std::vector<std::string> Finish()
    {
        std::fflush(stdout);
        // Taking the output also ends the capture, so Finish can be called only once per record.
        const std::string out = testing::internal::GetCapturedStdout();
        m_Finished = true;
        std::vector<std::string> merged;
        size_t printed = 0;
        // Adds the text between the last position and upTo. With calls noted at 0, 12 and 12, the
        // first adds no text, the second adds bytes 0 to 11 before itself, and the third again
        // adds none. A failed lseek gives -1, which becomes a huge size_t and is turned away by
        // the upper bound; that text then comes with the next good position.
        auto addPrints = [&](size_t upTo) {
            if (upTo > printed && upTo <= out.size())
            {
                merged.push_back("print:" + out.substr(printed, upTo - printed));
                printed = upTo;
            }
        };
        for (const auto& [offset, entry] : m_Entries)
        {
            addPrints(static_cast<size_t>(offset));
            merged.push_back(entry);
        }
        // Text printed after the last call still belongs in the list.
        addPrints(out.size());
        return merged;
    }

private:
    std::vector<std::pair<off_t, std::string>> m_Entries;
    bool m_Finished = false;
};

// A controller whose frame and view work only notes that it ran.
class NotingController : public OrvanAppController
{
public:
    // Not owned, and null unless a test sets it; while it is null the overrides note nothing.
    OrderedShellRecord* record = nullptr;
    std::vector<std::string> respondsTo;

    // Replaces the inherited answer completely, so only the selectors a test lists count as
    // implemented. The search compares text, since the list holds std::string.
    bool RespondsToSelector(const char* selector) const override
    {
        return std::find(respondsTo.begin(), respondsTo.end(), selector) != respondsTo.end();
    }
    // This override and the next two do not call the base class, so no graphics interface is
    // chosen, no display link runs and nothing is drawn. showGameUI and createUI do call it,
    // because the rest of the start depends on their work.
    void selectRenderingAPI() override { Note("selectRenderingAPI"); }
    void createDisplayLink() override { Note("createDisplayLink"); }
    void repaint() override { Note("repaint"); }
    void showGameUI() override
    {
        Note("showGameUI");
        OrvanAppController::showGameUI();
    }
    void createUI() override
    {
        Note("createUI");
        OrvanAppController::createUI();
    }
    void preStartOrvan() override { Note("preStartOrvan"); }
    std::shared_ptr<View> createSnapshotView() override
    {
        Note("createSnapshotView");
        // A real but empty view, so the caller has something to show in place of a snapshot.
        return std::make_shared<View>();
    }

private:
    void Note(const std::string& entry)
    {
        if (record)
            record->Note(entry);
    }
};

class ShellTest : public testing::Test
{
protected:
    ShellTest()
    {
        // The bridge is reset before its hook is set, as the reset clears the hook as well. The
        // seams below follow the same order.
        FakeBridge() = FakeLifecycleBridge();
        FakeBridge().record = [this](const std::string& call) { Note(call); };
        ShellSeams& seams = GetShellSeams();
        seams = ShellSeams();
        seams.crashReportingInit = [this] { Note("seam.crashReportingInit"); };
        seams.sensorsSetGyroSupport = [this](bool on) { Note(std::string("seam.sensorsSetGyroSupport(") + (on ? "1)" : "0)")); };
        seams.sensorsStop = [this] { Note("seam.sensorsStop"); };
        seams.touchSetPreciseStylusSampling = [this](bool on) {
            Note(std::string("seam.touchSetPreciseStylusSampling(") + (on ? "1)" : "0)"));
        };
        seams.storeReceivedLocalNotification = [this](const std::any& notification) {
            // The pointer form of any_cast gives null for another type and does not throw, so an
            // unexpected payload is noted as "?".
            const std::string* text = std::any_cast<std::string>(&notification);
            Note("seam.storeReceivedLocalNotification(" + (text ? *text : std::string("?")) + ")");
        };
        seams.keyboardDelegateInitialize = [this] { Note("seam.keyboardDelegateInitialize"); };
        seams.bundlePath = [] { return std::string("/bundle"); };
        seams.renderingViewInitializeForAPI = [this](int api) {
            Note("seam.renderingViewInitializeForAPI(" + std::to_string(api) + ")");
        };
        seams.createRenderingView = [this] {
            Note("seam.createRenderingView");
            return std::make_shared<host::uikit::View>();
        };
        seams.recreateRenderingSurfaceIfNeeded = [this](host::uikit::View&) { Note("seam.recreateRenderingSurfaceIfNeeded"); };
        seams.displayManagerInitialize = [this] { Note("seam.displayManagerInitialize"); };
        seams.displayManagerMainDisplay = [this] {
            Note("seam.displayManagerMainDisplay");
            // The value is of no interest; the pointer only has to be non-null, so that
            // displayCreateWithWindowAndView can note "all" when it is passed on.
            return std::make_shared<int>(0);
        };
        seams.displayCreateWithWindowAndView = [this](const std::shared_ptr<void>& display,
                                                      const std::shared_ptr<host::uikit::Window>& window,
                                                      const std::shared_ptr<host::uikit::View>& view) {
            Note(std::string("seam.displayCreateWithWindowAndView(") + (display && window && view ? "all" : "missing") + ")");
        };
        seams.displayManagerUpdateDisplayListCache = [this] { Note("seam.displayManagerUpdateDisplayListCache"); };
        seams.fullScreenVideoTryResume = [this] {
            Note("seam.fullScreenVideoTryResume");
            return true;
        };
        // An empty name and no sender match every notification, so the handler itself keeps just
        // the names that begin with kOrvan.
        m_Observer = notifications.AddObserver("", nullptr, [this](const host::foundation::Notification& posted) {
            if (posted.name.rfind("kOrvan", 0) != 0)
                return;
            std::string keys;
            for (const auto& [key, value] : posted.userInfo)
                keys += (keys.empty() ? "" : ",") + key;
            // Gives for example "post:<name>{a,b}", with the keys but not their values; the values
            // of the latest post are in lastUserInfo.
            Note("post:" + posted.name + "{" + keys + "}" + (posted.object == gAppController ? "" : " from another sender"));
            lastUserInfo = posted.userInfo;
        });
    }
    // The hooks and the observer capture this fixture, so they are removed here, while its members
    // still exist.
    ~ShellTest() override
    {
        notifications.RemoveObserver(m_Observer);
        GetShellSeams() = ShellSeams();
        FakeBridge() = FakeLifecycleBridge();
    }

    void Note(const std::string& entry)
    {
        if (record)
            record->Note(entry);
    }

    // Serves everything due now, a few turns deep, without moving the clock.
    void Drain()
    {
        // The current time as limit means a turn does not wait. Work served in one turn may queue
        // more for the next, hence several turns.
        for (int turn = 0; turn < 4; ++turn)
            loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime());
    }

    // Declared before the loop, which is built on it, and therefore destroyed after it.
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    host::foundation::NotificationCenter notifications;
    // A copy of the default profile, so a test may change it without affecting others.
    host::uikit::DeviceProfile profile = *host::uikit::FindDeviceProfile(host::uikit::kDefaultDeviceProfile);
    // Null at first: calls made before a test creates a record are dropped.
    std::unique_ptr<OrderedShellRecord> record;
    std::map<std::string, std::any> lastUserInfo;

private:
    host::foundation::NotificationCenter::ObserverToken m_Observer = 0;
};
}

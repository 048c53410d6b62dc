// What the frame systems deliver: delayed calls in their passes and the platform events the
// shell defers to the frame.
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/InstallPlayerLoopCallbacks.h"
#include "Runtime/Player/Frame/PlatformFrameEvents.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerFrameState.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gJournal;

// A non-zero payload means pause and zero means resume. The cast holds because the handler is
// registered for the TestComponent type.
void NotePause(Object* receiver, int, MessageData& data)
{
    gJournal.push_back(std::string(data.data != 0 ? "pause " : "resume ") + static_cast<TestComponent*>(receiver)->label);
}

// The static's initialiser runs once per process, however many tests call this. The handler is
// registered after the object system starts, and the handler tables are built last so that they
// include it.
void StartObjectsWithPauseHandler()
{
    static bool started = [] {
        EnsureObjectSystemStarted();
        GetMessageHandlers().RegisterMessageHandler(TestComponent::GetClassTypeStatic(), kOnApplicationPause, &NotePause, nullptr);
        EnsureGameObjectSystemStarted();
        // Built again: another test of the program may have started the object system first.
        GetMessageHandlers().Build();
        return true;
    }();
    (void)started;
}

class PlayerFrameDeliveryTest : public testing::Test
{
protected:
    // The callbacks and services are cleared before the install, so each test starts from the
    // installed systems alone, without hooks an earlier test left. The manager then goes into its
    // global slot, and the journal is emptied last.
    void SetUp() override
    {
        StartObjectsWithPauseHandler();
        std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
        GetPlayerFrameServices() = PlayerFrameServices{};
        GetPlatformFrameEvents() = PlatformFrameEvents{};
        InstallPlayerLoopCallbacks();
        SetRenderThisFrame(true);
        delayed = CreateObject<DelayedCallManager>(kMemResource);
        SetGlobalManager(kDelayedCallManagerIndex, delayed);
        gJournal.clear();
    }
    void TearDown() override
    {
        CleanupPlayerLoop();
        std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
        GetPlatformFrameEvents() = PlatformFrameEvents{};
        SetRenderThisFrame(true);
        // The slot is emptied before the manager is deleted, so nothing can find a dangling
        // pointer there.
        SetGlobalManager(kDelayedCallManagerIndex, nullptr);
        DeleteObject(delayed);
    }

public:
    // Queues a call with no delay and no repeat, so only the mode decides in which pass it runs.
    // The mode also travels as the user data, stored in the pointer itself, which lets NoteCall
    // journal it: a mode of 4 becomes "mode 4". The manager serves as the target object because it
    // lives as long as the test.
    void CallNextPass(uint32_t mode)
    {
        delayed->CallDelayed(&NoteCall, delayed->GetInstanceID(), reinterpret_cast<void*>(static_cast<uintptr_t>(mode)), nullptr,
            mode, 0.0f, 0.0f);
    }

    // Turns the pointer back into the number; it must not be dereferenced, as it addresses
    // nothing.
    static int NoteCall(Object*, void* userData)
    {
        gJournal.push_back("mode " + std::to_string(reinterpret_cast<uintptr_t>(userData)));
        return 0;
    }

protected:
    DelayedCallManager* delayed = nullptr;
};

// The hooks are plain functions without a user pointer, so the late hook finds the running fixture
// here. It is set at the start of the test that needs it and cleared at its end.
PlayerFrameDeliveryTest* gTest = nullptr;

void NoteHook(const char* name)
{
    gJournal.push_back(name);
}
void NoteCanvasUpdate()
{
    NoteHook("canvasUpdate");
}
void NoteDisplayGUI(int)
{
    NoteHook("renderDisplayGUI");
}
void NoteFrameCompleteXR()
{
    NoteHook("frameCompleteXR");
}
// Late in the frame, after the updates: a per-frame call queued now still runs this frame.
void QueueDynamicCallLate()
{
    NoteHook("frameStartedXR");
    gTest->CallNextPass(kRunDynamicFrameRate);
}

// The calls are queued as end of frame (32), dynamic (2), startup (4), yet run as 4, 2, 32, so the
// pass decides and not the queue order. The second "mode 2" is the call queued by frameStartedXR,
// which runs before canvasUpdate. The GUI hook is set but leaves no entry, as SetUp leaves no
// display count service.
TEST_F(PlayerFrameDeliveryTest, DelayedCallsRunInTheirPassesOfTheFrame)
{
    gTest = this;
    PlayerLoopFrameHooks& hooks = GetPlayerLoopCallbacks().hooks;
    hooks.frameStartedXR = &QueueDynamicCallLate;
    hooks.canvasUpdate = &NoteCanvasUpdate;
    hooks.renderDisplayGUI = &NoteDisplayGUI;
    hooks.frameCompleteXR = &NoteFrameCompleteXR;
    for (uint32_t mode : {kEndOfFrame, kRunDynamicFrameRate, kRunStartupFrame})
        CallNextPass(mode);

    PlayerLoop();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"mode 4", "mode 2", "frameStartedXR", "mode 2", "canvasUpdate", "mode 32",
                            "frameCompleteXR"}));

    // A frame that must not draw leaves the end-of-frame calls for a frame that does.
    hooks.frameStartedXR = nullptr;
    // Queued before drawing is switched off. The next frame journals canvasUpdate alone, and "mode
    // 32" appears only in the frame after it, which draws again.
    CallNextPass(kEndOfFrame);
    SetRenderThisFrame(false);
    gJournal.clear();
    PlayerLoop();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"canvasUpdate"}));
    SetRenderThisFrame(true);
    gJournal.clear();
    PlayerLoop();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"canvasUpdate", "mode 32", "frameCompleteXR"}));
    gTest = nullptr;
}

int gReleasedOperations = 0;
// The operation is a C string here, so the entry shows which pointer was handed to the release
// function.
void ReleaseOperation(void* operation)
{
    ++gReleasedOperations;
    gJournal.push_back(std::string("release ") + static_cast<const char*>(operation));
}

TEST_F(PlayerFrameDeliveryTest, DeferredPlatformEventsAreDeliveredOnceInOrder)
{
    GameObject* active = MakeTestGameObject("active");
    AddTestComponent(*active, "A");
    // Created inactive: its script must receive neither pause nor resume, so "B" is missing from
    // the journal.
    GameObject* inactive = MakeTestGameObject("inactive", nullptr, false);
    AddTestComponent(*inactive, "B");

    static char operation[] = "operation";
    PlatformFrameEvents& events = GetPlatformFrameEvents();
    events.displaysChanged = true;
    events.pendingOperation = operation;
    events.releasePendingOperation = &ReleaseOperation;
    // Both requests are pending in the same frame; the pause is delivered before the resume, and
    // neither cancels the other.
    events.pauseRequested = true;
    events.resumeRequested = true;
    gReleasedOperations = 0;

    PlayerLoop();
    // The second frame shows that each event was used up by the first: nothing is journaled or
    // released again.
    PlayerLoop();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"release operation", "pause A", "resume A"}));
    EXPECT_EQ(gReleasedOperations, 1);
    EXPECT_FALSE(events.displaysChanged);
    EXPECT_EQ(events.pendingOperation, nullptr);
    EXPECT_FALSE(events.pauseRequested);
    EXPECT_FALSE(events.resumeRequested);

    DeleteTestHierarchy(active);
    DeleteTestHierarchy(inactive);
}
}

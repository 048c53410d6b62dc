/*
 * Runs the player loop, or its render and present steps alone, against a fake device and checks
 * what happens in which order. Device, services and hooks all write to one journal, which the
 * tests compare with an expected list. The fixture clears the global callback tables, installs the
 * loop's systems and only then adds its own services, so each test starts from the same state.
 * Further tests cover recovery of a lost device, end-of-frame callbacks and the input state within
 * a frame. Much of this state is global, so TearDown has to undo it before the next test.
 */
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Core/EndOfFrameCallbacks.h"
#include "Runtime/Player/Frame/InstallPlayerLoopCallbacks.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerFrameState.h"
#include "Runtime/Player/Frame/PlayerRenderFrame.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using orvan::test::LogCapture;

namespace
{
// One journal for the device, the services and the hooks, so a test sees their order.
std::vector<std::string> gSystemsJournal;

void Note(std::string entry)
{
    gSystemsJournal.push_back(std::move(entry));
}

// A device whose present mode and health the test sets, noting the frame-finishing calls.
class FrameTestDevice : public NullGfxDevice
{
public:
    // Sets the base class's mode directly. Mode 0 presents at the start of the next frame and mode
    // 1 in the frame that drew; with mode 2 nothing is presented.
    void SetPresentMode(int mode) { m_PresentMode = mode; }

    bool usable = true;
    bool recovers = true;
    bool usableAfterRecovery = true;

    bool IsDeviceUsable() override { return usable; }
    // The result and the device's state are separate on purpose. With `recovers` true and
    // `usableAfterRecovery` false it reports success while `usable` stays false, the case that
    // could trap a caller that retries until the device works.
    bool RecoverDevice() override
    {
        Note("RecoverDevice");
        if (recovers && usableAfterRecovery)
            usable = true;
        return recovers;
    }
    // Noted before the base class runs, so the entry stands ahead of anything the base call might
    // journal.
    void StartFrame() override
    {
        Note("StartFrame");
        NullGfxDevice::StartFrame();
    }
    void FinishFrame() override
    {
        Note("FinishFrame");
        NullGfxDevice::FinishFrame();
    }
    void PresentBackBuffer() override { Note("Present"); }
    bool SetActiveDisplay(int display) override
    {
        Note("SetActiveDisplay(" + std::to_string(display) + ")");
        return true;
    }
    void EnableSRGBOutput(bool enable) override
    {
        Note(enable ? "sRGB(on)" : "sRGB(off)");
        NullGfxDevice::EnableSRGBOutput(enable);
    }
    // Journaled as "ResetFrameStats", the name the expected lists use.
    void ClearFrameCounters() override { Note("ResetFrameStats"); }
};

// A hook is a plain function pointer and carries no data, so the name is a template argument: each
// name gives a separate function that notes it.
template<const char* Name>
void NoteHook()
{
    Note(Name);
}
// The same for hooks that take a display; the number becomes part of the entry, as in
// "renderDisplayGUI(0)".
template<const char* Name>
void NoteDisplayHook(int display)
{
    Note(std::string(Name) + "(" + std::to_string(display) + ")");
}

// Named arrays at namespace scope, because a string literal cannot be a template argument.
constexpr char kCanvasUpdate[] = "canvasUpdate";
constexpr char kCanvasLateUpdate[] = "canvasLateUpdate";
constexpr char kEmitFirst[] = "emitCanvasGeometryFirst";
constexpr char kEmitSecond[] = "emitCanvasGeometrySecond";
constexpr char kRenderDisplayCanvases[] = "renderDisplayCanvases";
constexpr char kRenderDisplayGUI[] = "renderDisplayGUI";
constexpr char kFrameStartedXR[] = "frameStartedXR";
constexpr char kFrameCompleteXR[] = "frameCompleteXR";
constexpr char kFramePostPresentXR[] = "framePostPresentXR";
constexpr char kBeforeRender[] = "beforeRender";
constexpr char kCleanupCachedData[] = "cleanupCachedData";
constexpr char kCameraStep[] = "renderManagerCameraStep";
constexpr char kOffscreenCameras[] = "renderOffscreenCameras";
constexpr char kDisplayCameras[] = "renderDisplayCameras";

// Read through DisplayCount, since the service is a function pointer. A test changes the number
// here without installing another function.
int gDisplayCount = 1;
int DisplayCount()
{
    return gDisplayCount;
}

bool gXrPresents = false;
// Notes that it was asked even when the answer is no, so a test can see that the question comes
// before the device presents.
bool XrPresentedFrame()
{
    Note("xrPresentedFrame");
    return gXrPresents;
}

class PlayerFrameTest : public testing::Test
{
protected:
    // The tables are emptied before the install, which would otherwise write over leftovers of an
    // earlier test. The services set at the end must follow the reset of the services, or they
    // would be lost.
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
        GetPlayerFrameServices() = PlayerFrameServices{};
        InstallPlayerLoopCallbacks();
        SetGfxDeviceInstance(&device);
        SetRenderThisFrame(true);
        SetFramePendingPresent(false);
        SetBatchMode(false);
        gDisplayCount = 1;
        gXrPresents = false;
        GetPlayerFrameServices().displayCount = &DisplayCount;
        GetPlayerFrameServices().renderManagerCameraStep = &NoteHook<kCameraStep>;
        gSystemsJournal.clear();
    }
    void TearDown() override
    {
        CleanupPlayerLoop();
        std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
        GetPlayerFrameServices() = PlayerFrameServices{};
        // The device is a member of the fixture and dies with it, so the global pointer must not
        // outlive the test.
        SetGfxDeviceInstance(nullptr);
        SetBatchMode(false);
        SetRenderThisFrame(true);
        SetFramePendingPresent(false);
        // Only tests that called LoadInputManager have a manager to remove. The global slot is
        // emptied first, then the object is deleted.
        if (input != nullptr)
        {
            SetGlobalManager(kInputManagerIndex, nullptr);
            DeleteObject(input);
        }
    }

    // Replaces every hook the test journals, including beforeRender, which the install fills with
    // a function of its own.
    static void InstallAllHooks()
    {
        PlayerLoopFrameHooks& hooks = GetPlayerLoopCallbacks().hooks;
        hooks.canvasUpdate = &NoteHook<kCanvasUpdate>;
        hooks.canvasLateUpdate = &NoteHook<kCanvasLateUpdate>;
        hooks.emitCanvasGeometryFirst = &NoteHook<kEmitFirst>;
        hooks.emitCanvasGeometrySecond = &NoteHook<kEmitSecond>;
        hooks.renderDisplayCanvases = &NoteDisplayHook<kRenderDisplayCanvases>;
        hooks.renderDisplayGUI = &NoteDisplayHook<kRenderDisplayGUI>;
        hooks.frameStartedXR = &NoteHook<kFrameStartedXR>;
        hooks.frameCompleteXR = &NoteHook<kFrameCompleteXR>;
        hooks.framePostPresentXR = &NoteHook<kFramePostPresentXR>;
        hooks.beforeRender = &NoteHook<kBeforeRender>;
        hooks.cleanupCachedData = &NoteHook<kCleanupCachedData>;
    }

    // The journal of one frame, keeping only the given entries.
    static std::vector<std::string> Frame(const std::vector<std::string>& kept)
    {
        // Each call runs exactly one frame and starts from an empty journal, so consecutive calls
        // compare consecutive frames. The result follows the journal's order, not the order of
        // `kept`. Entries must match in full: a display entry needs its "(0)".
        gSystemsJournal.clear();
        PlayerLoop();
        std::vector<std::string> out;
        for (const std::string& entry : gSystemsJournal)
            for (const std::string& keep : kept)
                if (entry == keep)
                    out.push_back(entry);
        return out;
    }

    // Creates the manager, resets it to its defaults and only then makes it the global one. The
    // fixture keeps the pointer and deletes the manager in TearDown, so a test must not delete it.
    InputManager& LoadInputManager()
    {
        input = CreateObject<InputManager>(kMemResource);
        input->Reset();
        SetGlobalManager(kInputManagerIndex, input);
        return *input;
    }

    FrameTestDevice device;
    InputManager* input = nullptr;
};

using Journal = std::vector<std::string>;
const Journal kFrameEvents = {"StartFrame", "FinishFrame", "Present", kCameraStep};

// Each case runs two frames, because mode 0 shows its effect only in the second: the first draws
// without presenting, and the second presents that picture before it draws its own.
TEST_F(PlayerFrameTest, PresentModesAndBatchModeDecideWhenAFrameIsDrawnAndPresented)
{
    struct Case
    {
        int presentMode;
        bool batchMode;
        Journal firstFrame;
        Journal secondFrame;
    };
    const Case cases[] = {
        // Presented at the start of the next frame, before that frame draws again.
        {0, false, {"StartFrame", "FinishFrame"}, {"Present", "StartFrame", "FinishFrame"}},
        // Presented in the frame that drew it.
        {1, false, {"StartFrame", "FinishFrame", "Present"}, {"StartFrame", "FinishFrame", "Present"}},
        // Any other mode draws but never presents.
        {2, false, {"StartFrame", "FinishFrame"}, {"StartFrame", "FinishFrame"}},
        // Batch mode neither draws nor presents; the render manager's camera step runs instead.
        {0, true, {kCameraStep}, {kCameraStep}},
        {1, true, {kCameraStep}, {kCameraStep}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("present mode " + std::to_string(c.presentMode) + (c.batchMode ? ", batch mode" : ""));
        device.SetPresentMode(c.presentMode);
        SetBatchMode(c.batchMode);
        // Modes 0 and 2 leave a frame pending, which would carry over into the next case.
        SetFramePendingPresent(false);
        EXPECT_EQ(Frame(kFrameEvents), c.firstFrame);
        EXPECT_EQ(Frame(kFrameEvents), c.secondFrame);
        // A frame stays pending when it was drawn but not presented in the same frame: true for
        // modes 0 and 2 outside batch mode, false for mode 1 and for batch mode, which draws
        // nothing.
        EXPECT_EQ(GetFramePendingPresent(), !c.batchMode && c.presentMode != 1);
    }
}

TEST_F(PlayerFrameTest, FrameStatisticsAreResetRightAfterEachPresent)
{
    device.SetPresentMode(0);
    // No frame is pending yet, so nothing is presented, but mode 0 still resets the statistics at
    // its presenting point.
    EXPECT_EQ(Frame({"Present", "ResetFrameStats"}), (Journal{"ResetFrameStats"}));
    EXPECT_EQ(Frame({"Present", "ResetFrameStats"}), (Journal{"Present", "ResetFrameStats"}));
    device.SetPresentMode(1);
    // The last mode 0 frame is still pending here, yet there is one present only: mode 1 does not
    // present at the start of the frame, just after drawing.
    EXPECT_EQ(Frame({"Present", "ResetFrameStats"}), (Journal{"Present", "ResetFrameStats"}));
    device.SetPresentMode(2);
    EXPECT_EQ(Frame({"Present", "ResetFrameStats"}), Journal{});
}

TEST_F(PlayerFrameTest, AFrameThatMustNotDrawSkipsRenderingAndTheFrameCompleteAndPostPresentHooks)
{
    InstallAllHooks();
    // Only the drawing is switched off. The hooks before rendering still run, while those that
    // report a finished or presented frame must not, as there is no such frame.
    SetRenderThisFrame(false);
    const Journal kept = {"StartFrame", "Present", kFrameStartedXR, kBeforeRender, kFrameCompleteXR, kFramePostPresentXR};
    EXPECT_EQ(Frame(kept), (Journal{kFrameStartedXR, kBeforeRender}));
    EXPECT_FALSE(GetFramePendingPresent());

    SetRenderThisFrame(true);
    // The present mode is left at the device's default, which presents within the frame, so the
    // post-present hook can be seen in the same frame.
    EXPECT_EQ(Frame(kept), (Journal{kFrameStartedXR, kBeforeRender, "StartFrame", kFrameCompleteXR, "Present", kFramePostPresentXR}));
}

TEST_F(PlayerFrameTest, HooksRunAtTheirPlaceInTheFrame)
{
    InstallAllHooks();
    GetPlayerFrameServices().renderOffscreenCameras = &NoteHook<kOffscreenCameras>;
    GetPlayerFrameServices().renderDisplayCameras = &NoteDisplayHook<kDisplayCameras>;
    // The whole journal is compared here, not a filtered one, so an extra call or a changed place
    // fails the test. The camera step is absent because it belongs to batch mode, and the
    // offscreen cameras come before StartFrame because they are rendered ahead of the device's
    // frame.
    gSystemsJournal.clear();
    PlayerLoop();
    const Journal expected = {
        kCleanupCachedData,
        kFrameStartedXR,
        kBeforeRender,
        kCanvasUpdate,
        kCanvasLateUpdate,
        kEmitFirst,
        kEmitSecond,
        "sRGB(off)",
        kOffscreenCameras,
        "StartFrame",
        "SetActiveDisplay(0)",
        "renderDisplayCameras(0)",
        "renderDisplayCanvases(0)",
        "sRGB(off)",
        "renderDisplayGUI(0)",
        "sRGB(off)",
        kFrameCompleteXR,
        "FinishFrame",
        "Present",
        kFramePostPresentXR,
        "ResetFrameStats",
    };
    EXPECT_EQ(gSystemsJournal, expected);
}

TEST_F(PlayerFrameTest, AFrameWithEveryHookAndServiceNullRunsWithoutThem)
{
    // Removes the display count and camera step that SetUp added, leaving every service null. The
    // loop must check each one before calling it.
    GetPlayerFrameServices() = PlayerFrameServices{};
    device.SetPresentMode(1);
    LogCapture log;
    PlayerLoop();
    // The second frame shows that the two messages are not repeated and that the device calls are
    // the same again.
    PlayerLoop();
    // The two systems this build does not have say so once each; nothing else is logged.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Texture streaming is not supported in this build: textures keep all their mip levels.",
                                  "Custom render textures are not supported in this build: none is updated."}));
    // Without a display count no display is drawn, yet the frame is drawn and presented.
    EXPECT_EQ(gSystemsJournal, (Journal{"sRGB(off)", "StartFrame", "FinishFrame", "Present", "ResetFrameStats", "sRGB(off)",
                            "StartFrame", "FinishFrame", "Present", "ResetFrameStats"}));
}

TEST_F(PlayerFrameTest, OnlyTheMainDisplayIsRenderedWhateverTheDisplayCount)
{
    GetPlayerFrameServices().renderDisplayCameras = &NoteDisplayHook<kDisplayCameras>;
    for (int displays : {0, 1, 3})
    {
        SCOPED_TRACE(displays);
        gDisplayCount = displays;
        // Cleared in each round, so the pending flag checked below can only come from this call.
        SetFramePendingPresent(false);
        gSystemsJournal.clear();
        // Called on its own and with false, it draws without presenting, so the frame is left
        // pending even when there is no display at all.
        PlayerRenderFrame(false);
        // A count of 3 gives the same entries as 1: display 0 alone is made active and rendered. A
        // count of 0 gives none.
        const Journal expected = displays == 0 ? Journal{} : Journal{"SetActiveDisplay(0)", "renderDisplayCameras(0)"};
        Journal rendered;
        for (const std::string& entry : gSystemsJournal)
            if (entry.starts_with("SetActiveDisplay") || entry.starts_with(kDisplayCameras))
                rendered.push_back(entry);
        EXPECT_EQ(rendered, expected);
        EXPECT_TRUE(GetFramePendingPresent());
        // The loop is not running, so the test finishes the frame itself before the next round
        // starts another.
        device.FinishFrame();
    }
}

TEST_F(PlayerFrameTest, ADeviceThatCannotRecoverSkipsTheFrameWithAPlainLogEntry)
{
    struct Case
    {
        const char* name;
        bool recovers;
        bool usableAfterRecovery;
        bool draws;
    };
    const Case cases[] = {
        {"recovers", true, true, true},
        {"recovery fails", false, false, false},
        // A recovery that reports success but leaves the device unusable must not hold the frame.
        {"recovery reports success but the device stays lost", true, false, false},
    };
    // Every case runs with and without a pending frame, because a skipped frame must leave that
    // flag as it was.
    for (const Case& c : cases)
    {
        for (bool pending : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (pending ? ", a frame pending" : ""));
            // Set again in every round, since a recovery that worked in an earlier one has made
            // the device usable.
            device.usable = false;
            device.recovers = c.recovers;
            device.usableAfterRecovery = c.usableAfterRecovery;
            SetFramePendingPresent(pending);
            gSystemsJournal.clear();
            LogCapture log;
            PlayerRenderFrame(true);
            if (c.draws)
            {
                EXPECT_EQ(log.Count(), 0u);
                // Recovery comes before any drawing, and the present is the last thing the call
                // does.
                EXPECT_EQ(gSystemsJournal.front(), "RecoverDevice");
                EXPECT_EQ(gSystemsJournal.back(), "Present");
                EXPECT_FALSE(GetFramePendingPresent());
                device.FinishFrame();
            }
            else
            {
                ASSERT_EQ(log.Entries().size(), 1u);
                EXPECT_EQ(log.Entries()[0].message, kDeviceLostSkipMessage);
                EXPECT_EQ(log.Entries()[0].type, LogType_Log);
                // A single entry: recovery is tried once, and after a failure nothing is started,
                // drawn or presented in this call.
                EXPECT_EQ(gSystemsJournal, Journal{"RecoverDevice"});
                EXPECT_EQ(GetFramePendingPresent(), pending);
            }
        }
    }
}

// PresentFrame asks the XR side first. On "no" the device presents and the pending flag is
// cleared; on "yes" the device is left alone and the flag stays set.
TEST_F(PlayerFrameTest, AnXrDeviceThatPresentedTheFrameKeepsTheDeviceFromPresentingIt)
{
    GetPlayerFrameServices().xrPresentedFrame = &XrPresentedFrame;
    for (bool xrPresents : {false, true})
    {
        SCOPED_TRACE(xrPresents);
        gXrPresents = xrPresents;
        SetFramePendingPresent(true);
        gSystemsJournal.clear();
        PresentFrame();
        const Journal expected = xrPresents ? Journal{"xrPresentedFrame"} : Journal{"xrPresentedFrame", "Present"};
        EXPECT_EQ(gSystemsJournal, expected);
        EXPECT_EQ(GetFramePendingPresent(), xrPresents);
    }
}

class NotingCallback : public EndOfFrameCallback
{
public:
    explicit NotingCallback(std::string name) : m_Name(std::move(name)) {}
    void Run() override { Note(m_Name); }

private:
    std::string m_Name;
};

// Registered by address, so they are globals and still exist whenever a later frame runs them.
NotingCallback gThisFrame("this frame");
NotingCallback gNextFrame("next frame");

// The callback for the next frame is registered first. If registration order decided, it would run
// first; the flag alone puts it one frame later.
void RegisterBothCallbacks()
{
    RegisterEndOfFrameCallback(&gNextFrame, true);
    RegisterEndOfFrameCallback(&gThisFrame, false);
}

TEST_F(PlayerFrameTest, AnEndOfFrameCallbackForTheNextFrameRunsOneFrameLater)
{
    GetPlayerLoopCallbacks().hooks.canvasUpdate = &RegisterBothCallbacks;
    const Journal kept = {"this frame", "next frame"};
    EXPECT_EQ(Frame(kept), (Journal{"this frame"}));
    // Without this the second frame would register both callbacks again and "this frame" would be
    // noted once more.
    GetPlayerLoopCallbacks().hooks.canvasUpdate = nullptr;
    EXPECT_EQ(Frame(kept), (Journal{"next frame"}));
    // A third frame notes nothing: a registration is used up by running once.
    EXPECT_EQ(Frame(kept), Journal{});
}

// The atomic counter makes the type impossible to copy or move, so the vector in the test below is
// given its full size at once.
class CountingCallback : public EndOfFrameCallback
{
public:
    // Relaxed order is enough, as only the number of runs matters and no other data depends on it.
    void Run() override { runs.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int> runs{0};
};

// Each thread registers one callback 500 times, alternating between this frame and the next: even
// i for this one, odd i for the next, 250 each. Repeated registrations of the same callback count
// separately, so a lost or doubled one shows up in the totals.
TEST_F(PlayerFrameTest, EndOfFrameCallbacksRegisteredFromManyThreadsEachRunOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<CountingCallback> callbacks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&callbacks, t] {
            for (int i = 0; i < kPerThread; ++i)
                RegisterEndOfFrameCallback(&callbacks[static_cast<size_t>(t)], (i % 2) == 1);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Triggered only after all threads have joined, so every registration has been made. This runs
    // the 250 calls due now and leaves the other 250.
    TriggerEndOfFrameCallbacks();
    for (const CountingCallback& callback : callbacks)
        EXPECT_EQ(callback.runs.load(), kPerThread / 2);
    // The first of these two brings each count to 500; the second must add nothing.
    TriggerEndOfFrameCallbacks();
    TriggerEndOfFrameCallbacks();
    for (const CountingCallback& callback : callbacks)
        EXPECT_EQ(callback.runs.load(), kPerThread);
}

constexpr int kSpaceKey = 32;
// The hook takes no arguments, so it reaches the manager through this pointer.
InputManager* gFocusedInput = nullptr;
void FocusTextField()
{
    gFocusedInput->SetTextFieldInput(true);
}

// Three frames: without a text field the held key survives, in the frame the field takes focus it
// is reset, and in the next frame it survives again. The reset therefore follows the change of
// focus, not the focus itself.
TEST_F(PlayerFrameTest, InputAxesResetOnlyInTheFrameATextFieldTookFocus)
{
    InputManager& manager = LoadInputManager();
    gFocusedInput = &manager;
    manager.SetKeyState(kSpaceKey, true);
    PlayerLoop();
    EXPECT_TRUE(manager.GetKey(kSpaceKey));

    // The field takes focus during the frame: the key that focused it must not reach the game.
    GetPlayerLoopCallbacks().hooks.canvasUpdate = &FocusTextField;
    PlayerLoop();
    EXPECT_FALSE(manager.GetKey(kSpaceKey));

    // While focus stays, later frames keep their keys.
    manager.SetKeyState(kSpaceKey, true);
    PlayerLoop();
    EXPECT_TRUE(manager.GetKey(kSpaceKey));
    gFocusedInput = nullptr;
}

// A snapshot taken from inside the frame, because the end of the frame clears the key edges and a
// read after PlayerLoop would miss them.
struct InputSeenInFrame
{
    bool pressed = false, down = false, up = false, jumpDown = false;
    float jumpRaw = 0.0f;
};
InputSeenInFrame gInputSeen;
void NoteInputSeenInFrame()
{
    // Reads the manager in the global slot, the one LoadInputManager put there.
    const InputManager& manager = *GetInputManagerPtr();
    gInputSeen = {manager.GetKeyHeldOrDown(kSpaceKey), manager.GetKeyDown(kSpaceKey), manager.GetKeyUp(kSpaceKey),
                  manager.GetButtonDown("Jump"), manager.GetAxisRaw("Jump")};
}

// Press and release both arrive before the frame, so at the frame's start the key is already up.
// The press and release edges must still be reported, or a quick tap between two frames would be
// lost.
TEST_F(PlayerFrameTest, KeyPressedAndReleasedBeforeAFrameIsSeenByThatFrameOnly)
{
    InputManager::InitializeClass();
    InputManager& manager = LoadInputManager();
    GetPlayerLoopCallbacks().hooks.canvasUpdate = &NoteInputSeenInFrame;
    manager.SetKeyState(kSpaceKey, true);
    manager.SetKeyState(kSpaceKey, false);

    // The frame's axis update and everything read during the frame see the tap.
    PlayerLoop();
    EXPECT_TRUE(gInputSeen.pressed);
    EXPECT_TRUE(gInputSeen.down);
    EXPECT_TRUE(gInputSeen.up);
    EXPECT_TRUE(gInputSeen.jumpDown);
    // The tap counts as a full press for the axis, although the key is no longer held.
    EXPECT_EQ(gInputSeen.jumpRaw, 1.0f);
    // The end of the frame clears the edges.
    EXPECT_FALSE(manager.GetKeyDown(kSpaceKey));
    EXPECT_FALSE(manager.GetKeyUp(kSpaceKey));

    // With no new input the second frame must see nothing, so one tap does not trigger a jump
    // twice.
    PlayerLoop();
    EXPECT_FALSE(gInputSeen.pressed);
    EXPECT_FALSE(gInputSeen.jumpDown);
    EXPECT_EQ(gInputSeen.jumpRaw, 0.0f);
}

TEST_F(PlayerFrameTest, InstallingAgainWritesTheSameSystems)
{
    // A copy, not a reference: the second install writes into the same global table, and a
    // reference would compare the table with itself.
    const PlayerLoopCallbacks first = GetPlayerLoopCallbacks();
    int installed = 0;
    for (PlayerLoopUpdateFunction function : first.updates)
        installed += function != nullptr ? 1 : 0;
    // Counts the filled update slots. Adding or removing a system changes this number, which then
    // has to be updated here.
    EXPECT_EQ(installed, 46);
    EXPECT_NE(first.hooks.beforeRender, nullptr);
    InstallPlayerLoopCallbacks();
    // Compares the raw bytes of the whole table, hooks included, so a slot that the second install
    // changed or newly filled would be found.
    EXPECT_EQ(std::memcmp(&first, &GetPlayerLoopCallbacks(), sizeof(PlayerLoopCallbacks)), 0);
}
}

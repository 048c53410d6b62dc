/*
 * Drives the managed Application and Time wrappers and the unhandled-exception paths, and compares
 * the results with the native engine state. The fixture swaps the platform hooks and the frame
 * rate callback for recorders that write to two globals, so a test makes a managed call and then
 * reads what reached the shell. One test instead lets the crash hook end a child process and
 * checks its exit code and error output. TearDown puts the hooks and the frame rate back, because
 * both outlive a single test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include <string>
#include <thread>
#include <vector>

#include "Managed/Engine/CoreModule/Application.h"
#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Files/DataFolders.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PlayerLoop/ApplicationState.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/InternalCall.h"

namespace
{
using Managed::OrvanEngine::Application;
using Managed::OrvanEngine::RuntimePlatform;
using Managed::OrvanEngine::Time;
using Managed::System::String;

// The hook lambdas capture nothing, so they record here in call order. SetUp empties the list,
// which lets a test compare the whole of it.
std::vector<std::string> gCalls;
int32_t gFrameRate = 0;

class ApplicationBindingTest : public BindingTest
{
protected:
    // The frame rate is saved before the recorder is installed, so TearDown can restore the value
    // that was there before the test.
    void SetUp() override
    {
        BindingTest::SetUp();
        gCalls.clear();
        ScriptPlatformHooks hooks;
        hooks.openURL = [](const char* url) { gCalls.push_back(std::string("open ") + url); };
        hooks.storeManagedException = [](const char* type, const char* message, const char* stack) {
            gCalls.push_back(std::string("store ") + type + "|" + message + "|" + stack);
        };
        // This crash hook records and returns, so the test process lives on to check what was
        // called.
        hooks.crash = [] { gCalls.push_back("crash"); };
        SetScriptPlatformHooks(hooks);
        previousRate = GetTargetFrameRate();
        SetFramerateChangeCallback([](int32_t rate) { gFrameRate = rate; });
    }
    void TearDown() override
    {
        // The callback goes first, so restoring the rate below does not write to gFrameRate.
        SetFramerateChangeCallback(nullptr);
        SetTargetFrameRate(previousRate);
        SetScriptPlatformHooks(ScriptPlatformHooks{});
        BindingTest::TearDown();
    }
    int32_t previousRate = 0;
};

TEST_F(ApplicationBindingTest, PlatformFoldersVersionAndPlayState)
{
    EXPECT_EQ(Application::get_platform(), RuntimePlatform::IPhonePlayer);
    // The number is checked beside the enumerator, so renumbering the enum fails here even if both
    // sides still agree on the name.
    EXPECT_EQ(static_cast<int32_t>(Application::get_platform()), 8);
    EXPECT_EQ(Application::get_streamingAssetsPath()->ToUtf8(), std::string(GetDataFolder().c_str()) + "/Raw");
    EXPECT_EQ(Application::get_orvanVersion()->ToUtf8(), kEngineVersionText);
    EXPECT_EQ(Application::get_isPlaying(), IsGamePlaying());
}

TEST_F(ApplicationBindingTest, URLsFrameRatesAndUnhandledExceptionsGoThroughTheShell)
{
    Application::OpenURL(String::FromUtf8("https://example.test/caf\u00e9"));
    Application::set_targetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(gFrameRate, 30);

    using Handler = void(String*, String*, String*);
    auto* handler = ZORBEL_ICALL(Handler, "OrvanEngine.UnhandledExceptionHandler::iOSNativeUnhandledExceptionHandler");
    // The worker attaches to the domain before it creates a managed string. Its exception must
    // leave no entry in gCalls: the expected list holds just the one raised on the main thread.
    // Joining first also keeps the two calls from overlapping.
    std::thread worker([handler] {
        zorbel::AttachThread(zorbel::CurrentDomain());
        handler(String::FromUtf8("System.Exception").Get(), nullptr, nullptr);
    });
    worker.join();
    // The null stack reaches the hook as empty text, which is why the expected entry ends with a
    // bar after "bad state".
    handler(String::FromUtf8("System.InvalidOperationException").Get(), String::FromUtf8("bad state").Get(), nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"open https://example.test/caf\u00e9",
                          "store System.InvalidOperationException|bad state|", "crash"}));
}

// With no managed catcher to end it (none registered, or another thread's exception), the runtime's
// report still ends the process through the shell, once, with the exception's texts.
TEST_F(ApplicationBindingTest, AnUnhandledExceptionThatNoCatcherEndsStillEndsThroughTheShell)
{
    // The threadsafe style runs the statement in a freshly started copy of the test program, which
    // suits a statement that starts a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so the hooks set inside it do not replace the
    // recorders of the parent. The last argument is a regular expression, hence the escaped bar,
    // and it also fixes the order: store before crash.
    EXPECT_EXIT(
        {
            ScriptPlatformHooks hooks;
            hooks.storeManagedException = [](const char* type, const char* message, const char*) {
                std::fprintf(stderr, "store %s|%s\n", type, message);
            };
            hooks.crash = [] {
                std::fprintf(stderr, "crash\n");
                // _exit does not flush the stdio streams, so the text is pushed out before it.
                std::fflush(stderr);
                _exit(7);
            };
            SetScriptPlatformHooks(hooks);
            std::thread worker([] {
                zorbel::AttachThread(zorbel::CurrentDomain());
                // The format and its argument give "lost 4", the text the store hook must print.
                zorbel::ReportUnhandled(CreateInvalidOperationException("lost %d", 4));
            });
            worker.join();
        },
        ::testing::ExitedWithCode(7), "store InvalidOperationException\\|lost 4\ncrash\n");
}

TEST_F(ApplicationBindingTest, TimeReadsTheClocksAndRefusesANegativeScale)
{
    Frames(3, 0.02);
    EXPECT_EQ(Time::get_frameCount(), 3);
    EXPECT_NEAR(Time::get_deltaTime(), 0.02f, 1e-4f);
    EXPECT_NEAR(Time::get_unscaledDeltaTime(), 0.02f, 1e-4f);
    EXPECT_GT(Time::get_time(), 0.0f);
    EXPECT_GT(Time::get_fixedDeltaTime(), 0.0f);
    // The scale shows in the last frame of the test: a step of 0.02 at scale 0.5 gives a delta of
    // 0.01.
    Time::set_timeScale(0.5f);
    EXPECT_EQ(Time::get_timeScale(), 0.5f);
    {
        orvan::test::LogCapture log;
        // A negative scale is logged and dropped, not clamped to zero: the scale read afterwards
        // is still 0.5.
        Time::set_timeScale(-1.0f);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Time.timeScale is out of range. The value cannot be less than 0.0"});
    }
    EXPECT_EQ(Time::get_timeScale(), 0.5f);
    Frame(0.02);
    EXPECT_NEAR(Time::get_deltaTime(), 0.01f, 1e-4f);
    EXPECT_GE(Time::get_realtimeSinceStartup(), 0.0f);
}
}

// Scripted key and text lines reach the engine's bridge as key presses: down at once, up a turn later.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/ShellScriptedKeys.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Input/InputScript.h"
#include "Host/Input/ScriptedInput.h"
#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

namespace
{
TEST(ShellScriptedKeys, TextIsPressedKeyByKeyAndAnUnknownKeyIsReported)
{
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    std::vector<std::string> calls;
    // The whole bridge is replaced before the hook is set, since replacing it afterwards would
    // drop the hook.
    orvan::test::FakeBridge() = orvan::test::FakeLifecycleBridge();
    orvan::test::FakeBridge().record = [&](const std::string& call) { calls.push_back(call); };
    auto feed = std::make_shared<host::input::ScriptedInput>();
    InstallShellScriptedKeys(*feed, loop);
    // Both lines are due at time 0. The text gives two presses with the character codes as keys, H
    // = 72 and i = 105.
    const host::input::InputScript script = host::input::ParseInputScript(
        "{\"t\": 0, \"type\": \"text\", \"insert\": \"Hi\"}\n{\"t\": 0, \"type\": \"key\", \"input\": \"no such key\"}\n", "script");
    ASSERT_EQ(script.error, "");
    host::foundation::LogCaptureScope capture;
    feed->Add(script.events);
    feed->Attach(loop);
    // The limit of 0.1 s keeps a turn from waiting on when nothing is due.
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime() + 0.1);
    // The first turn presses both keys; their releases have to wait for the second turn, so that a
    // frame between the two can see the keys held.
    EXPECT_EQ(calls, (std::vector<std::string>{"SetKeyFromPlatform(72,1)", "SetKeyFromPlatform(105,1)"}));
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime() + 0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"SetKeyFromPlatform(72,1)", "SetKeyFromPlatform(105,1)",
                                               "SetKeyFromPlatform(72,0)", "SetKeyFromPlatform(105,0)"}));
    // The fake bridge knows no key names.
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"No key is named \"no such key\""});
    feed->Detach();
    // The hook refers to the local list of calls, so it must not stay in the shared bridge after
    // the test.
    orvan::test::FakeBridge() = orvan::test::FakeLifecycleBridge();
}
}

/*
 * Checks the host that lets the native player loop reach managed code. One test sends a delegate
 * call through it to a script on a game object, once normally and once with an exception that has
 * to end in the log. The other asks it for the managed type that labels each loop system and
 * compares names with the native table. The fixture's journal records what scripts ran, and its
 * hook lets a test act inside a script method.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Misc/SendMessageDelivery.h"
#include "Runtime/Mono/PlayerLoopScriptingHost.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Mono/ScriptSendMessageDelivery.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Exception.h"

namespace
{
using LifeCycleScripts::Hook;
using LifeCycleScripts::Stepper;
using Strings = std::vector<std::string>;

using PlayerLoopScriptingHostTest = ScriptLoopTest;

TEST_F(PlayerLoopScriptingHostTest, TheRuntimeInstallsTheHostAndDelegatesAreCalledWithTheirExceptionsLogged)
{
    EXPECT_EQ(GetPlayerLoopScripting(), &GetPlayerLoopScriptingHost());
    EXPECT_EQ(GetSendMessageDelivery(), &GetScriptSendMessageDelivery());

    ::MonoBehaviour* behaviour = AddScript(*MakeGameObject("A"), Stepper::StaticClass());
    // Adding the script may already have written entries; they are taken out here so that the next
    // take holds just the delegate call.
    TakeJournal();
    auto* ping = reinterpret_cast<ScriptingMethod*>(const_cast<zorbel::Method*>(FindScriptingMethodByName(&Stepper::StaticClass(), "Ping")));
    GetPlayerLoopScriptingHost().InvokeDelegate(behaviour->GetInstance(), ping);
    EXPECT_EQ(TakeJournal(), Strings{"A.Ping"});

    // The hook throws from inside the script method. InvokeDelegate must return normally all the
    // same, and the log line holds the exception's type and message.
    Hook() = [](::Object*, const char*) { zorbel::RaiseInvalidOperation("delegate failed"); };
    orvan::test::LogCapture log;
    GetPlayerLoopScriptingHost().InvokeDelegate(behaviour->GetInstance(), ping);
    EXPECT_EQ(log.Messages(), Strings{"InvalidOperationException: delegate failed"});
}

TEST_F(PlayerLoopScriptingHostTest, EverySystemAndGroupFindsItsLabelTypeInTheCoreModule)
{
    ScriptingClass* types[kPlayerLoopSystemCount];
    // A slot the host leaves unfilled then fails the null check below instead of being read as a
    // garbage pointer.
    std::fill(std::begin(types), std::end(types), nullptr);
    GetPlayerLoopScriptingHost().FillPlayerLoopTypeList(types);
    for (int i = 0; i < kPlayerLoopSystemCount; ++i)
    {
        const auto* klass = reinterpret_cast<const zorbel::Class*>(types[i]);
        ASSERT_NE(klass, nullptr) << GetPlayerLoopSystemName(static_cast<PlayerLoopSystem>(i));
        // The label types are matched by position: entry i must carry the name of native system i,
        // so a reordered table fails even if every type exists.
        EXPECT_STREQ(zorbel::ClassName(klass), GetPlayerLoopSystemName(static_cast<PlayerLoopSystem>(i)));
    }
    const auto* update = reinterpret_cast<const zorbel::Class*>(GetPlayerLoopScriptingHost().GetPlayerLoopGroupType(kPlayerLoopGroup_Update));
    ASSERT_NE(update, nullptr);
    EXPECT_STREQ(zorbel::ClassName(update), "Update");
}
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Misc/SendMessageDelivery.h"
#include "Runtime/Mono/PlayerLoopScriptingHost.h"
#include "Runtime/Mono/ScriptSendMessageDelivery.h"
#include "Runtime/Mono/ScriptingLookup.h"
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
    TakeJournal();
    auto* ping = reinterpret_cast<ScriptingMethod*>(const_cast<zorbel::Method*>(FindScriptingMethodByName(&Stepper::StaticClass(), "Ping")));
    GetPlayerLoopScriptingHost().InvokeDelegate(behaviour->GetInstance(), ping);
    EXPECT_EQ(TakeJournal(), Strings{"A.Ping"});

    Hook() = [](::Object*, const char*) { zorbel::RaiseInvalidOperation("delegate failed"); };
    orvan::test::LogCapture log;
    GetPlayerLoopScriptingHost().InvokeDelegate(behaviour->GetInstance(), ping);
    EXPECT_EQ(log.Messages(), Strings{"InvalidOperationException: delegate failed"});
}

TEST_F(PlayerLoopScriptingHostTest, SystemAndGroupClassesThatTheCoreModuleLacksStayNull)
{
    ScriptingClass* types[kPlayerLoopSystemCount];
    std::fill(std::begin(types), std::end(types), reinterpret_cast<ScriptingClass*>(1));
    GetPlayerLoopScriptingHost().FillPlayerLoopTypeList(types);
    for (ScriptingClass* type : types)
        EXPECT_EQ(type, nullptr);
    EXPECT_EQ(GetPlayerLoopScriptingHost().GetPlayerLoopGroupType(kPlayerLoopGroup_Update), nullptr);
}
}

// Script calls that the engine hands up to the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ShellScriptHooks.h"
#include "Host/UIKit/URLOpening.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Tests/Platform/iOS/ScriptingRuntimeOnce.h"

namespace
{
TEST(ShellScriptHooks, ApplicationOpenURLFromAScriptReachesTheShellsURLOpening)
{
    ASSERT_TRUE(ScriptingRuntimeStarted());
    host::uikit::ClearOpenedURLs();
    SetScriptPlatformHooks(ShellScriptPlatformHooks());

    using Managed::System::String;
    Managed::OrvanEngine::Application::OpenURL(String::FromUtf8("https://example.test/levels?id=3&caf%C3%A9"));
    Managed::OrvanEngine::Application::OpenURL(String::FromUtf8("mailto:team@example.test"));
    // The platform's URL parser refuses raw non-ASCII text: no URL, nothing opened.
    Managed::OrvanEngine::Application::OpenURL(String::FromUtf8("https://example.test/caf\u00e9"));
    EXPECT_EQ(host::uikit::OpenedURLs(),
              (std::vector<std::string>{"https://example.test/levels?id=3&caf%C3%A9", "mailto:team@example.test"}));

    SetScriptPlatformHooks(ScriptPlatformHooks{});
    host::uikit::ClearOpenedURLs();
}
}

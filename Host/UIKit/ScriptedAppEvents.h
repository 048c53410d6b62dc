#pragma once
// Scripted events that the platform hands to the application rather than to a view: a URL opened
// by another app, local and remote notifications, and external screens connecting and going. Each
// reaches the running application's delegate or screen list as the platform would deliver it.
namespace host::input
{
class ScriptedInput;
}

namespace host::uikit
{
void InstallScriptedAppEvents(input::ScriptedInput& feed);
}

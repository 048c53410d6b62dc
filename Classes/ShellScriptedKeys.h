#pragma once
// Scripted keys and typed text reach the engine as the hardware keyboard's presses (typed text goes to the on-screen
// keyboard instead while it is up, whose done and cancel buttons scripts press too): each key goes
// down at once and up on the next turn of `loop`, so the frame in between sees it held and pressed.
namespace host::foundation
{
class RunLoop;
}

namespace host::input
{
class ScriptedInput;
}

void InstallShellScriptedKeys(host::input::ScriptedInput& feed, host::foundation::RunLoop& loop);

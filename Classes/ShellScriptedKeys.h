#pragma once
// Scripted keys and typed text reach the engine as the hardware keyboard's presses: each key goes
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

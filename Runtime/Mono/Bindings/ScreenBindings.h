#pragma once
// The native side of the managed Screen and Cursor classes: the screen's size, density and sleep
// timeout, and the cursor lock, all answered by the engine's screen manager. The platform
// registers them with its modules before the scripting runtime starts.
void RegisterScreenBindings();

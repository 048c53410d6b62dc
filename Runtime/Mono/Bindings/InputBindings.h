#pragma once
// The native side of the managed Input class's key and mouse-button queries, over the input manager.
void RegisterInputBindings();

#pragma once
// The native side of the managed Input class: keys and mouse buttons by code, axes and buttons by name, the frame's
// touches, the acceleration, the mouse position and scroll, and the IME's composition state.
void RegisterInputBindings();

#pragma once
// The native side of the managed Screen, Cursor and Display classes: the screen's size, density and sleep
// timeout, and the cursor lock, all answered by the engine's screen manager; the displays' extents, answered
// by the platform. The platform
// registers them with its modules before the scripting runtime starts.
void RegisterScreenBindings();

// How the platform answers a display's extents: the native display handle the scripts hold, and the size
// written through the two pointers (left as they are for a display it does not know).
using DisplayExtentQuery = void (*)(void* nativeDisplay, int* width, int* height);
// The managed Display's system and rendering extents come from these; without them a query says once that
// there is no display manager and writes nothing.
void SetDisplayExtentQueries(DisplayExtentQuery systemExtents, DisplayExtentQuery renderingExtents);

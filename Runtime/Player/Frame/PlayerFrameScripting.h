#pragma once
#include <cstddef>

// The managed calls of the frame systems. Each runs only once the script assemblies are loaded
// (the scripting manager exists) and the method is found; otherwise it does nothing. A managed
// exception is logged and the frame goes on.
void InvokeApplicationOnBeforeRender();
void InvokeDoSendMouseEvents(int skipRTCameras);
void InvokeSynchronizationContextTasks();
void InvokeDisplaysUpdated();
// Hands the native display handles to the managed display list; an empty list keeps the one it has.
void InvokeRecreateDisplayList(const void* const* displays, size_t count);
// The application's life-cycle calls: may the player quit (true without scripts), it is quitting, memory is low.
bool InvokeApplicationWantsToQuit();
void InvokeApplicationQuit();
void InvokeApplicationLowMemory();

#pragma once
// The plain functions through which the application shell drives the engine: start-up in phases,
// one frame per display-link tick, pause, focus, low memory and shutdown. The shell's other
// questions and forwarded input are in the headers included below. Main thread only.
#include <cstdarg>

#include "Platform/iOS/BridgeInput.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Platform/iOS/BuildInformation.h"
#include "Platform/iOS/DisplayTable.h"

// Start-up and shutdown. The four start-up failures print their message and end the process
// with status 1.
void BridgeMarkStartupTime();
void BridgePrepareRuntime(int argc, char** argv);
void BridgeLaunchEngine(const char* bundlePath);
void BridgeInitGraphics();
void BridgeLoadFirstScene();
void BridgeCleanup();

// Frame and life cycle.
void BridgeFrame();
void BridgePlayerLoopStep(bool batchMode);
void BridgePumpInput();
void BridgeSetFocus(bool focused);
void BridgeLowMemory();
void OrvanPause(int pause);
bool BridgeIsPaused();
void BridgePrepareForPause();
void BridgePrepareForResume();
void BridgeApplyDeferredUIRequests();
// The printer gets the user data, the format and its arguments, and answers non-zero when it
// printed; null restores the default output.
using BridgeLogPrinter = int (*)(void* userData, const char* format, va_list args);
void BridgeSetLogPrinter(BridgeLogPrinter printer, void* userData);

// Forgets every piece of bridge state (a fresh start-up in the same process).
void ResetLifecycleBridgeState();

/*
 * Holds in one record what bridge calls must remember between them: first-scene progress, a pause
 * message already sent, the log printer and the motion values.
 */
#pragma once
// The bridge's own state, shared by its source files.
#include <cstdint>

#include "Platform/iOS/BridgeEngine.h"
#include "Platform/iOS/LifecycleBridge.h"

struct LifecycleBridgeState
{
    void* assetCatalogHandler = nullptr;
    bool firstSceneLoaded = false;
    FirstSceneOperation* firstSceneOperation = nullptr;
    bool pauseMessageSent = false;
    bool inputPumpStarted = false;
    BridgeLogPrinter logPrinter = nullptr;
    void* logPrinterUserData = nullptr;
    BridgeMotionValues motion;
};

LifecycleBridgeState& BridgeState();
void ResetDisplayTable();

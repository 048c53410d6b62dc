#include "Platform/iOS/BridgeEngine.h"

#include "Platform/iOS/UnconnectedBridgeEngine.h"

namespace
{
UnconnectedBridgeEngine gUnconnected;
BridgeEngine* gEngine = &gUnconnected;
}

BridgeEngine& GetBridgeEngine()
{
    return *gEngine;
}

void SetBridgeEngine(BridgeEngine* engine)
{
    gEngine = engine ? engine : &gUnconnected;
}

#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

#include "Platform/iOS/LifecycleBridge.h"

namespace orvan::test
{
FakeLifecycleBridge& FakeBridge()
{
    static FakeLifecycleBridge bridge;
    return bridge;
}
}

namespace
{
void Record(const std::string& call)
{
    if (orvan::test::FakeBridge().record)
        orvan::test::FakeBridge().record(call);
}
}

void BridgeMarkStartupTime() { Record("BridgeMarkStartupTime"); }
void BridgePrepareRuntime(int argc, char**) { Record("BridgePrepareRuntime(" + std::to_string(argc) + ")"); }
void BridgeSetLogPrinter(BridgeLogPrinter printer, void*)
{
    orvan::test::FakeBridge().logPrinterSet = printer != nullptr;
    Record(printer ? "BridgeSetLogPrinter" : "BridgeSetLogPrinter(null)");
}
void BridgeLaunchEngine(const char* bundlePath) { Record(std::string("BridgeLaunchEngine(") + bundlePath + ")"); }
void BridgeInitGraphics() { Record("BridgeInitGraphics"); }
void BridgeLoadFirstScene() { Record("BridgeLoadFirstScene"); }
void BridgeCleanup() { Record("BridgeCleanup"); }
bool BridgeIsPaused() { return orvan::test::FakeBridge().paused; }
void BridgePrepareForResume() { Record("BridgePrepareForResume"); }
void BridgePrepareForPause() { Record("BridgePrepareForPause"); }
void OrvanPause(int pause)
{
    orvan::test::FakeBridge().paused = pause != 0;
    Record("OrvanPause(" + std::to_string(pause) + ")");
}
void BridgeSetFocus(bool focused) { Record(std::string("BridgeSetFocus(") + (focused ? "1" : "0") + ")"); }
void BridgeLowMemory() { Record("BridgeLowMemory"); }
int BridgeBackgroundBehaviour() { return orvan::test::FakeBridge().backgroundBehaviour; }

#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

#include <algorithm>
#include <cstdio>

#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/LifecycleBridge.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"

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
BridgeSurfaceSettings BridgeGetSurfaceSettings() { return orvan::test::FakeBridge().surfaceSettings; }

int BridgeRenderingAPIList(int maximum, int* apis)
{
    const auto& listed = orvan::test::FakeBridge().renderingAPIs;
    int count = 0;
    for (; count < maximum && count < static_cast<int>(listed.size()); ++count)
        apis[count] = listed[static_cast<size_t>(count)];
    return count;
}
int BridgeTargetFrameRate() { return orvan::test::FakeBridge().targetFrameRate; }
void BridgeApplyDeferredUIRequests() { Record("BridgeApplyDeferredUIRequests"); }
void BridgePumpInput() { Record("BridgePumpInput"); }
void BridgeFrame() { Record("BridgeFrame"); }
void BridgeSetCurrentGLContext(void* context) { Record(context ? "BridgeSetCurrentGLContext" : "BridgeSetCurrentGLContext(null)"); }
bool BridgeGLESHasExtension(const char* name)
{
    const auto& extensions = orvan::test::FakeBridge().glesExtensions;
    return name && std::find(extensions.begin(), extensions.end(), name) != extensions.end();
}
void BridgeBindGLFramebuffer(int target, uint32_t framebuffer)
{
    Record("BridgeBindGLFramebuffer(" + std::to_string(target) + "," + std::to_string(framebuffer) + ")");
    if (!orvan::test::FakeBridge().bindFramebuffersInGL)
        return;
    if (auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(ResolveGlesProc("glBindFramebuffer")))
        bind(target == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
}
void BridgeForgetGLTexture(uint32_t texture) { Record("BridgeForgetGLTexture(" + std::to_string(texture) + ")"); }
void BridgeRegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    Record(std::string("BridgeRegisterSystemFramebuffer(") + (color ? "color" : "null") + "," + (depth ? "depth" : "null") +
           "," + std::to_string(framebuffer) + ")");
}
void BridgeFinishGraphicsCommands() { Record("BridgeFinishGraphicsCommands"); }
float BridgeFixedDPIScale(double) { return orvan::test::FakeBridge().fixedDPIScale; }
void BridgeUpdateDisplayList(void* const* screens, uint32_t count)
{
    orvan::test::FakeBridge().displayList.assign(screens, screens + count);
    Record("BridgeUpdateDisplayList(" + std::to_string(count) + ")");
}
void BridgeForgetDisplaySize(void*) { Record("BridgeForgetDisplaySize"); }
const BridgeShellHooks& GetBridgeShellHooks()
{
    static BridgeShellHooks hooks;
    return hooks;
}
void SetBridgeShellHooks(const BridgeShellHooks&) {}

#include "Classes/ShellBridgeHooks.h"

#include "Classes/DisplayManager.h"
#include "Classes/ShellPaths.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellSeams.h"
#include "Classes/TouchTable.h"

#include <string>

namespace
{
const char* BundlePath()
{
    static std::string path;
    const ShellSeams& seams = GetShellSeams();
    path = seams.bundlePath ? seams.bundlePath() : ShellBundlePathOr(".");
    return path.c_str();
}
}

void InstallShellBridgeHooks()
{
    BridgeShellHooks hooks = GetBridgeShellHooks();
    if (!hooks.bundlePath)
        hooks.bundlePath = BundlePath;
    if (!hooks.selectedRenderingAPI)
        hooks.selectedRenderingAPI = ShellSelectedRenderingAPI;
    if (!hooks.displayRenderingSize)
        hooks.displayRenderingSize = ShellDisplayRenderingSize;
    if (!hooks.destroyDisplaySurfaces)
        hooks.destroyDisplaySurfaces = ShellDestroyDisplayRenderBuffers;
    if (!hooks.touchStateReset)
        hooks.touchStateReset = TouchTableReset;
    if (!hooks.touchFrameStep)
        hooks.touchFrameStep = TouchFrameStep;
    SetBridgeShellHooks(hooks);
}

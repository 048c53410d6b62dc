/*
 * Starts one surfaceless EGL display for the process and fixes, before that start, the GL ES
 * version Mesa is told to offer. The configuration functions write Mesa's environment variables
 * while nothing has started; HostDisplay writes them itself if neither has run, then starts the
 * display and keeps the result. The start is tried once: after a failure, later HostDisplay calls
 * return EGL_NO_DISPLAY again without another attempt. The settings change only under gMutex,
 * while gStarted is atomic so that EglStarted can read it without the lock.
 */
#include "Host/OpenGLES/Egl.h"

#include <EGL/eglext.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "Host/Foundation/Log.h"

namespace host::gles
{
namespace
{
std::mutex gMutex;
HostGpu gGpu = HostGpu::Auto;
bool gEnvironmentSet = false;
std::atomic<bool> gStarted{false};
EGLDisplay gDisplay = EGL_NO_DISPLAY;

std::string gTestingVersion;    // empty: the version of the GPU offer

// Call with gMutex held, as it reads gTestingVersion. That version wins over the offer whichever
// was set first: "3.1" with Gles2 still exports 3.1. The last argument of setenv overwrites values
// inherited from the user's shell.
void SetMesaEnvironment(HostGpu gpu)
{
    const char* version = gpu == HostGpu::Gles2 ? "2.0" : "3.0";
    setenv("MESA_GLES_VERSION_OVERRIDE", gTestingVersion.empty() ? version : gTestingVersion.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    // Counts whole names only: a hit must start the list or follow a space, and end at a space or
    // the terminator. A longer name that merely contains this one is passed over and the search
    // goes on.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

EGLDisplay StartDisplay()
{
    // Queried without a display, this returns the client extensions, so platform support is known
    // before a display is requested.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        foundation::Log("EGL has no surfaceless platform; no GL ES context can be made");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        foundation::Log("EGL failed to start (error 0x%x)", eglGetError());
        return EGL_NO_DISPLAY;
    }
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!HasExtension(extensions, "EGL_KHR_no_config_context") ||
        !HasExtension(extensions, "EGL_KHR_surfaceless_context"))
    {
        foundation::Log("EGL lacks contexts without config or surface; no GL ES context can be made");
        eglTerminate(display);
        return EGL_NO_DISPLAY;
    }
    return display;
}
}

bool ConfigureHostGpu(HostGpu gpu)
{
    std::lock_guard lock(gMutex);
    if (gStarted && gpu != gGpu)
        return false;
    gGpu = gpu;
    if (!gStarted)
    {
        SetMesaEnvironment(gpu);
        gEnvironmentSet = true;
    }
    return true;
}

bool OverrideDriverVersionForTesting(const char* version)
{
    std::lock_guard lock(gMutex);
    const std::string wanted = version ? version : "";
    if (gStarted)
        return wanted == gTestingVersion;
    gTestingVersion = wanted;
    SetMesaEnvironment(gGpu);
    gEnvironmentSet = true;
    return true;
}

HostGpu ConfiguredHostGpu()
{
    std::lock_guard lock(gMutex);
    return gGpu;
}

bool HostOffersApi(int api)
{
    const HostGpu gpu = ConfiguredHostGpu();
    if (gpu == HostGpu::None)
        return false;
    if (api == 3)
        return gpu != HostGpu::Gles2;
    return api == 2;
}

EGLDisplay HostDisplay()
{
    std::lock_guard lock(gMutex);
    if (!gStarted)
    {
        if (!gEnvironmentSet)
        {
            SetMesaEnvironment(gGpu);
            gEnvironmentSet = true;
        }
        gDisplay = StartDisplay();
        gStarted = true;
    }
    return gDisplay;
}

bool EglStarted()
{
    return gStarted;
}
}

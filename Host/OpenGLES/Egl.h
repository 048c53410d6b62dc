#pragma once
// The process's EGL display: Mesa's surfaceless platform, started once. Which GL ES versions the
// host offers is chosen before that, because Mesa reads its version override and the software
// switch from the environment when EGL starts.
#include <EGL/egl.h>

namespace host::gles
{
enum class HostGpu
{
    Auto,     // ES 3 and ES 2
    Gles3,    // ES 3 and ES 2
    Gles2,    // a device without ES 3
    Metal,    // ES 3 and ES 2 beside the Metal layer
    None,     // no GPU API at all
};

// Sets the GPU offer and the Mesa environment for it. False (and nothing changes) once EGL has
// started with another offer.
bool ConfigureHostGpu(HostGpu gpu);
HostGpu ConfiguredHostGpu();
// Tells Mesa to offer this GL ES version ("3.1") instead of the one the GPU offer implies, for
// tests of paths beyond a device's ES 3.0. Before EGL starts only: false once it has started with
// another version. Not a player option.
bool OverrideDriverVersionForTesting(const char* version);
// Whether the host offers the ES API with this major version (2 or 3).
bool HostOffersApi(int api);

// The surfaceless display, started on first use; EGL_NO_DISPLAY when EGL can't start.
EGLDisplay HostDisplay();
bool EglStarted();
}

#pragma once
// A real OpenGL ES context on Mesa for integration tests: surfaceless EGL, software rendering,
// and a context version fixed through Mesa's version override, which must be in the environment
// before EGL starts. So each test executable opens one version, once, and keeps it current on the
// main thread for the rest of the process.
//
// The context is the host's own (its EGL start-up and context), and while it is open GL entry
// points resolve through the host's resolver: core names only up to the context's ES version,
// extension names only when the context reports the extension.
#include <string>

namespace orvan::test
{
class EglTestContext
{
public:
    // "2.0", "3.0" or "3.1". Returns false (with the reason in Error()) when no context can be
    // made, or when another version was already opened in this process.
    static bool Open(const char* esVersion);
    static bool IsOpen();
    static const std::string& Error();
    // The opaque context handle, for the GL layer's current-context record.
    static const void* Context();

    // Installs the version- and extension-gated resolver (Open does this too).
    static void InstallResolver();
};
}

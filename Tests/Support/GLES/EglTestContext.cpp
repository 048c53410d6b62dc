/*
 * Keeps one process-wide GL ES context in a function-local static, with its version and the reason
 * for a failed attempt. Open must succeed before Context gives a handle. It also installs the
 * host's resolver, so later GL lookups go there.
 */
#include "Tests/Support/GLES/EglTestContext.h"

#include <memory>

#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/Egl.h"
#include "Host/OpenGLES/ResolveProc.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"

namespace orvan::test
{
namespace
{
struct State
{
    std::string version;
    std::string error;
    std::shared_ptr<host::gles::Context> context;
};

State& GetState()
{
    static State state;
    return state;
}

bool Fail(State& state, const std::string& why)
{
    state.error = why;
    return false;
}
}

bool EglTestContext::Open(const char* esVersion)
{
    State& state = GetState();
    if (state.context)
    {
        if (state.version == esVersion)
            return true;
        // The open context stays usable; only the error text changes.
        return Fail(state, "a GL ES " + state.version + " context is already open in this process");
    }
    // An earlier failed attempt is final: its reason stays in Error() and EGL isn't started again.
    if (!state.error.empty())
        return false;
    state.version = esVersion;

    // The host's own EGL start-up, with the driver told which version to offer.
    const bool es2 = esVersion[0] == '2';
    // The override has to come first, since it is read when EGL starts. "3.1" takes the Gles3
    // branch and passes 3 to Create, so the minor version comes from the override alone.
    if (!host::gles::OverrideDriverVersionForTesting(esVersion) ||
        !host::gles::ConfigureHostGpu(es2 ? host::gles::HostGpu::Gles2 : host::gles::HostGpu::Gles3))
        return Fail(state, "EGL already started with another GL ES version");
    state.context = host::gles::Context::Create(es2 ? 2 : 3);
    if (!state.context)
        return Fail(state, std::string("no GL ES ") + esVersion + " context can be made");
    if (!host::gles::Context::SetCurrent(state.context))
        return Fail(state, std::string("the GL ES ") + esVersion + " context can't be made current");
    InstallResolver();
    return true;
}

bool EglTestContext::IsOpen() { return GetState().context != nullptr; }

const std::string& EglTestContext::Error() { return GetState().error; }

const void* EglTestContext::Context()
{
    const State& state = GetState();
    return state.context ? state.context->NativeHandle() : nullptr;
}

void EglTestContext::InstallResolver() { SetGlesProcResolver(&host::gles::ResolveProc); }
}

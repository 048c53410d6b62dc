/*
 * Picks the host function, if there is one, that is handed out for a GL name. WrappedProc looks at
 * the extension set first and the thread check second, both at the time of the request, so
 * pointers already handed out do not follow a later change. The wrappers look up the calling
 * thread's context on each call, which lets one pointer serve different contexts. The checking
 * wrappers only log; the driver call still follows.
 */
#include "Host/OpenGLES/ProcWrappers.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <string>

#include "Host/Foundation/Log.h"
#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/ExtensionFilter.h"

namespace host::gles
{
namespace
{
std::atomic<bool> gThreadCheck{false};

// The result points into the context's own string, so it must not be used after that context is
// gone.
const GLubyte* FilteredGetString(GLenum name)
{
    std::shared_ptr<Context> context = Context::Current();
    if (name == GL_EXTENSIONS && context)
        return reinterpret_cast<const GLubyte*>(context->ExtensionString().c_str());
    return glGetString(name);
}

const GLubyte* FilteredGetStringi(GLenum name, GLuint index)
{
    std::shared_ptr<Context> context = Context::Current();
    if (name != GL_EXTENSIONS || !context)
        return glGetStringi(name, index);
    const auto& list = context->ExtensionList();
    if (index < list.size())
        return reinterpret_cast<const GLubyte*>(list[index].c_str());
    // Past the end: let the driver raise its own error for an index it doesn't have either.
    GLint driverCount = 0;
    // The filtered list can be shorter than the driver's, so passing `index` on could reveal a
    // hidden name. With 30 of 100 names kept, index 30 is valid for the driver; 100 is not.
    glGetIntegerv(GL_NUM_EXTENSIONS, &driverCount);
    return glGetStringi(name, GLuint(driverCount));
}

void FilteredGetIntegerv(GLenum name, GLint* data)
{
    std::shared_ptr<Context> context = Context::Current();
    if (name == GL_NUM_EXTENSIONS && context && data)
    {
        *data = GLint(context->ExtensionList().size());
        return;
    }
    glGetIntegerv(name, data);
}

void ReportCallWithoutContext(const char* name)
{
    if (!Context::Current())
        foundation::Log("%s called on a thread with no current GL ES context; the call does nothing", name);
}

// One checking thunk per driver function: the function's address is the template argument.
template <auto Real>
struct Checked;

// Splits the pointer type so that Call has exactly the driver function's signature. Each function
// gives its own type and so its own static `name`, which tells Call what to log.
template <typename R, typename... A, R (*Real)(A...)>
struct Checked<Real>
{
    static inline std::atomic<const char*> name{""};
    static R Call(A... arguments)
    {
        ReportCallWithoutContext(name.load());
        return Real(arguments...);
    }
    static ProcAddress Make(const char* functionName)
    {
        // Only the pointer is kept, so the name must outlive the wrapper; the macro passes a
        // literal.
        name.store(functionName);
        return reinterpret_cast<ProcAddress>(&Call);
    }
};

#define ORVAN_CHECKED(function) \
    if (name == #function)      \
        return Checked<&::function>::Make(#function);

ProcAddress CheckedProc(std::string_view name)
{
    ORVAN_CHECKED(glClear)
    ORVAN_CHECKED(glDrawArrays)
    ORVAN_CHECKED(glDrawElements)
    ORVAN_CHECKED(glDrawArraysInstanced)
    ORVAN_CHECKED(glDrawElementsInstanced)
    ORVAN_CHECKED(glDrawRangeElements)
    ORVAN_CHECKED(glBindFramebuffer)
    ORVAN_CHECKED(glTexImage2D)
    ORVAN_CHECKED(glReadPixels)
    return nullptr;
}
#undef ORVAN_CHECKED
}

void ConfigureThreadCheck(bool enabled)
{
    gThreadCheck.store(enabled);
}

bool ThreadCheckEnabled()
{
    return gThreadCheck.load();
}

ProcAddress WrappedProc(std::string_view name)
{
    if (ConfiguredExtensionSet() != ExtensionSet::Mesa)
    {
        if (name == "glGetString")
            return reinterpret_cast<ProcAddress>(&FilteredGetString);
        if (name == "glGetStringi")
            return reinterpret_cast<ProcAddress>(&FilteredGetStringi);
        if (name == "glGetIntegerv")
            return reinterpret_cast<ProcAddress>(&FilteredGetIntegerv);
    }
    return ThreadCheckEnabled() ? CheckedProc(name) : nullptr;
}
}

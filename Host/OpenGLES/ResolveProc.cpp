/*
 * Turns a GL name into an address the current context may call, or null. Tables filled from
 * GlesNameTable.inc classify the name first. A core name within the context's version goes to a
 * host wrapper, then the GLES library, then EGL; an extension name goes straight to EGL if the
 * context reports its extension. The tables and the library handle are made once and kept.
 */
#include "Host/OpenGLES/ResolveProc.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <string_view>
#include <unordered_map>

#include "Host/Foundation/Log.h"
#include "Host/OpenGLES/Context.h"
#include "Host/OpenGLES/ProcWrappers.h"

namespace host::gles
{
namespace
{
// The keys are views of literals made by the macros, so they never dangle.
struct NameTable
{
    std::unordered_map<std::string_view, int> core;
    std::unordered_map<std::string_view, const char*> extensions;

    NameTable()
    {
#define ORVAN_GLES_CORE(name, version) core.emplace(#name, version);
#define ORVAN_GLES_EXTENSION(name, extension) extensions.emplace(#name, extension);
#include "GlesNameTable.inc"
#undef ORVAN_GLES_CORE
#undef ORVAN_GLES_EXTENSION
    }
};

const NameTable& Names()
{
    static const NameTable table;
    return table;
}

void* GlesLibrary()
{
    // A failed open is remembered as null: it is logged once, and core names fall through to EGL.
    static void* handle = [] {
        void* library = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            foundation::Log("Can't open libGLESv2.so.2: %s", dlerror());
        return library;
    }();
    return handle;
}
}

int CoreVersionOf(const char* name)
{
    if (!name)
        return 0;
    auto it = Names().core.find(name);
    return it == Names().core.end() ? 0 : it->second;
}

const char* ExtensionOf(const char* name)
{
    if (!name)
        return nullptr;
    auto it = Names().extensions.find(name);
    return it == Names().extensions.end() ? nullptr : it->second;
}

ProcAddress ResolveProc(const char* name)
{
    std::shared_ptr<Context> context = Context::Current();
    if (!context || !name)
        return nullptr;
    if (int version = CoreVersionOf(name))
    {
        if (version > context->GlVersion())
            return nullptr;
        if (ProcAddress wrapper = WrappedProc(name))
            return wrapper;
        if (void* library = GlesLibrary())
            if (void* symbol = dlsym(library, name))
                return reinterpret_cast<ProcAddress>(symbol);
        return eglGetProcAddress(name);
    }
    const char* extension = ExtensionOf(name);
    if (!extension || !context->HasExtension(extension))
        return nullptr;
    return eglGetProcAddress(name);
}
}

/*
 * Keeps the installed resolver in an atomic pointer and sends each lookup through it, or through
 * dlsym on the process itself when none is installed.
 */
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"

#include <dlfcn.h>

#include <atomic>

namespace
{
std::atomic<GlesProcResolver> gResolver{nullptr};

GlesProcAddress ResolveInProcess(const char* name)
{
    // Opened once and kept for the life of the process.
    static void* const self = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    if (self == nullptr || name == nullptr)
        return nullptr;
    return reinterpret_cast<GlesProcAddress>(dlsym(self, name));
}
}

void SetGlesProcResolver(GlesProcResolver resolver) { gResolver.store(resolver); }

GlesProcResolver GetGlesProcResolver()
{
    // Loaded once into a local, so a resolver removed by another thread between the test and the
    // return cannot yield null.
    GlesProcResolver resolver = gResolver.load();
    return resolver != nullptr ? resolver : &ResolveInProcess;
}

GlesProcAddress ResolveGlesProc(const char* name) { return GetGlesProcResolver()(name); }

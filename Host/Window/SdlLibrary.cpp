/*
 * Loads SDL2 and Xlib with dlopen on first use and keeps their entry points in one table that
 * lasts for the process. LoadedSdl runs the load, or reads its stored outcome, and gives the table
 * only when every function was found. Sdl hands out the same table unchecked, so a LoadedSdl call
 * that returned non-null has to come first.
 */
#include "Host/Window/SdlLibrary.h"

#include <dlfcn.h>

namespace host::window
{
namespace
{
struct SdlLoad
{
    SdlLibrary api{};
    bool loaded = false;
    std::string failure;
};

template <typename Function>
bool ResolveSdlFunction(void* library, const char* name, Function& function, std::string& failure)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr && failure.empty())
        failure = std::string("no ") + name + " in it";
    return function != nullptr;
}

const SdlLoad& LoadSdlOnce()
{
    static const SdlLoad* const load = [] {
        auto* l = new SdlLoad;
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        void* x11 = sdl != nullptr ? dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (sdl == nullptr || x11 == nullptr)
        {
            const char* reason = dlerror();
            l->failure = reason != nullptr ? reason : "libSDL2-2.0.so.0 or libX11.so.6 is missing";
            return l;
        }
        bool complete = true;
// The call stands left of && so that it runs for each name even after one is missing; failure
// keeps the first missing name.
#define ORVAN_SDL_RESOLVE(name) complete = ResolveSdlFunction(sdl, "SDL_" #name, l->api.name, l->failure) && complete;
        ORVAN_SDL_FUNCTIONS(ORVAN_SDL_RESOLVE)
#undef ORVAN_SDL_RESOLVE
        complete = ResolveSdlFunction(x11, "XSetIOErrorHandler", l->api.setXIOErrorHandler, l->failure) && complete;
        l->loaded = complete;
        return l;
    }();
    return *load;
}
}

const SdlLibrary* LoadedSdl(std::string* reason)
{
    const SdlLoad& load = LoadSdlOnce();
    if (!load.loaded && reason != nullptr)
        *reason = "SDL2 could not be loaded: " + load.failure;
    return load.loaded ? &load.api : nullptr;
}

const SdlLibrary& Sdl()
{
    return LoadSdlOnce().api;
}
}

/*
 * Opens FFmpeg's shared libraries with dlopen and fills a table of function pointers, all or
 * nothing. LoadedMediaLibraries starts the load on first use and reports the outcome, after which
 * Media hands out the same table without a check. A file name's position decides which functions
 * are looked up in it, so the enum and MediaLibraryFileNames must keep the same order.
 */
#include "Host/AVFoundation/MediaLibraries.h"

#include <dlfcn.h>

namespace host::avfoundation
{
namespace
{
enum MediaLibraryIndex
{
    kAvUtil,
    kSwResample,
    kSwScale,
    kAvCodec,
    kAvFormat,
    kMediaLibraryCount,
};

// The name carries the major version of the headers compiled against, because struct layouts and
// signatures may change between major versions.
std::string SharedObjectName(const char* stem, int major)
{
    return "lib" + std::string(stem) + ".so." + std::to_string(major);
}

template <typename Function>
bool ResolveMediaFunction(void* library, const std::string& libraryName, const char* name, Function& function, std::string& reason)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    // Only the first missing function is named; later ones leave the reason as it is.
    if (function == nullptr && reason.empty())
        reason = "no " + std::string(name) + " in " + libraryName;
    return function != nullptr;
}

struct MediaLoad
{
    MediaLibraries api{};
    bool loaded = false;
    std::string failure;
};

const MediaLoad& LoadMediaOnce()
{
    // The static's initialiser runs once even with several threads calling, and a failed load is
    // remembered, not tried again. The object is never deleted, so its pointers stay usable while
    // the process exits.
    static const MediaLoad* const load = [] {
        auto* l = new MediaLoad;
        l->loaded = LoadMediaLibrariesFrom(MediaLibraryFileNames(), l->api, l->failure);
        if (l->loaded)
        {
            // The libraries would print their own diagnostics to stderr; failures come back as texts.
            l->api.av_log_set_level(AV_LOG_QUIET);
        }
        return l;
    }();
    return *load;
}
}

std::vector<std::string> MediaLibraryFileNames()
{
    return {SharedObjectName("avutil", LIBAVUTIL_VERSION_MAJOR),
            SharedObjectName("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
            SharedObjectName("swscale", LIBSWSCALE_VERSION_MAJOR),
            SharedObjectName("avcodec", LIBAVCODEC_VERSION_MAJOR),
            SharedObjectName("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

// The table is emptied at the start and again if any function is missing, so a caller never gets a
// partly filled one.
bool LoadMediaLibrariesFrom(const std::vector<std::string>& fileNames, MediaLibraries& api, std::string& reason)
{
    api = {};
    reason.clear();
    if (fileNames.size() != kMediaLibraryCount)
    {
        reason = "expected " + std::to_string(kMediaLibraryCount) + " media libraries, got " + std::to_string(fileNames.size());
        return false;
    }
    void* handles[kMediaLibraryCount] = {};
    for (int i = 0; i < kMediaLibraryCount; ++i)
    {
        // RTLD_NOW makes an unresolved function symbol fail here and not at its first call.
        // RTLD_LOCAL keeps the symbols out of the global scope, so each lookup goes through its
        // library's handle.
        handles[i] = dlopen(fileNames[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
        {
            const char* error = dlerror();
            reason = error != nullptr ? error : fileNames[i] + " cannot be opened";
            return false;
        }
    }
    bool complete = true;
    const auto resolve = [&](int index, auto& function, const char* name) {
        // The call stands left of && so that it still runs after an earlier failure.
        complete = ResolveMediaFunction(handles[index], fileNames[index], name, function, reason) && complete;
    };
// One name gives both the member and the symbol text: av_malloc becomes resolve(kAvUtil,
// api.av_malloc, "av_malloc").
#define ORVAN_MEDIA_AVUTIL(name) resolve(kAvUtil, api.name, #name);
#define ORVAN_MEDIA_SWRESAMPLE(name) resolve(kSwResample, api.name, #name);
#define ORVAN_MEDIA_SWSCALE(name) resolve(kSwScale, api.name, #name);
#define ORVAN_MEDIA_AVCODEC(name) resolve(kAvCodec, api.name, #name);
#define ORVAN_MEDIA_AVFORMAT(name) resolve(kAvFormat, api.name, #name);
    ORVAN_AVUTIL_FUNCTIONS(ORVAN_MEDIA_AVUTIL)
    ORVAN_SWRESAMPLE_FUNCTIONS(ORVAN_MEDIA_SWRESAMPLE)
    ORVAN_SWSCALE_FUNCTIONS(ORVAN_MEDIA_SWSCALE)
    ORVAN_AVCODEC_FUNCTIONS(ORVAN_MEDIA_AVCODEC)
    ORVAN_AVFORMAT_FUNCTIONS(ORVAN_MEDIA_AVFORMAT)
#undef ORVAN_MEDIA_AVUTIL
#undef ORVAN_MEDIA_SWRESAMPLE
#undef ORVAN_MEDIA_SWSCALE
#undef ORVAN_MEDIA_AVCODEC
#undef ORVAN_MEDIA_AVFORMAT
    if (!complete)
        api = {};
    return complete;
}

const MediaLibraries* LoadedMediaLibraries(std::string* reason)
{
    const MediaLoad& load = LoadMediaOnce();
    if (!load.loaded && reason != nullptr)
        *reason = "FFmpeg's libraries could not be loaded: " + load.failure;
    return load.loaded ? &load.api : nullptr;
}

// After a failed load the pointers in this table are null.
const MediaLibraries& Media()
{
    return LoadMediaOnce().api;
}
}

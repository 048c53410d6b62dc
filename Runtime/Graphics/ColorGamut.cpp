/*
 * Picks the gamut to output from the player settings' ordered list and remembers the answer for a
 * frame. One function-local cache holds a copy of the list, the chosen gamut, its frame and the
 * platform's P3 query, which must be installed before P3 can count as available. SelectColorGamut
 * walks the live settings list again only when the frame number differs from the cached one.
 */
#include "Runtime/Graphics/ColorGamut.h"

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/PlayerLoop/TimeManager.h"

namespace
{
struct ColorGamutCache
{
    dynamic_array<int32_t> gamuts{kMemDynamicArray};
    int32_t gamut = kColorGamutSRGB;
    int32_t frame = -1;
    MainScreenP3Query mainScreenP3 = nullptr;
};

ColorGamutCache& Cache()
{
    static ColorGamutCache cache;
    return cache;
}
}

void SetMainScreenP3Query(MainScreenP3Query query)
{
    Cache().mainScreenP3 = query;
}

bool ColorGamutAvailable(int32_t gamut)
{
    if (gamut == kColorGamutSRGB)
        return true;
    if (gamut != kColorGamutDisplayP3)
        return false;
    const MainScreenP3Query query = Cache().mainScreenP3;
    return GetGraphicsCaps().hasWideColorOutput && query != nullptr && query();
}

void RefreshColorGamutCache()
{
    ColorGamutCache& cache = Cache();
    if (const PlayerSettings* settings = GetPlayerSettingsPtr(); settings != nullptr && &settings->GetColorGamuts() != &cache.gamuts)
        cache.gamuts.assign(settings->GetColorGamuts().begin(), settings->GetColorGamuts().end());
    cache.gamut = cache.gamuts.empty() ? kColorGamutSRGB : cache.gamuts[0];
}

int32_t FirstSupportedColorGamut()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return kColorGamutSRGB;
    for (int32_t gamut : settings->GetColorGamuts())
    {
        if (ColorGamutAvailable(gamut))
            return gamut;
    }
    return kColorGamutSRGB;
}

int32_t SelectColorGamut()
{
    ColorGamutCache& cache = Cache();
    if (cache.gamuts.empty())
        RefreshColorGamutCache();
    const TimeManager* time = GetTimeManagerPtr();
    const int32_t frame = time != nullptr ? time->GetFrameCount() : -1;
    // The frame number is the cache key: two calls in frame 120 walk the list at most once, and a
    // call in frame 121 walks it again.
    if (frame == cache.frame)
        return cache.gamut;
    cache.gamut = FirstSupportedColorGamut();
    cache.frame = frame;
    return cache.gamut;
}

// The installed screen query survives the reset, since only the list, the gamut and the frame go
// back to their defaults.
void ResetColorGamutCache()
{
    ColorGamutCache& cache = Cache();
    cache.gamuts.clear();
    cache.gamut = kColorGamutSRGB;
    cache.frame = -1;
}

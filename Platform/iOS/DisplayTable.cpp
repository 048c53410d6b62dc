/*
 * Keeps the table whose slot numbers are the display indices. A new screen list frees the slots of
 * vanished screens, places new ones and notifies the engine; BridgeDisplaysChanged then sends the
 * handles and fires the update event. Rendering sizes are fetched from the shell on first use and
 * cached until forgotten.
 */
#include "Platform/iOS/DisplayTable.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Platform/iOS/BridgeEngine.h"
#include "Platform/iOS/BridgeShellHooks.h"

namespace
{
struct DisplayTable
{
    // Slots in use so far, including freed ones; it shrinks only on a reset.
    uint32_t count = 0;
    std::array<DisplayInfo, kMaxDisplays> records{};
    std::array<bool, kMaxDisplays> sizeKnown{};
};

DisplayTable gDisplays;

bool Contains(void* const* screens, uint32_t count, void* screen)
{
    return std::find(screens, screens + count, screen) != screens + count;
}
}

void ResetDisplayTable()
{
    gDisplays = DisplayTable();
}

void BridgeUpdateDisplayList(void* const* screens, uint32_t count)
{
    // Removal comes first so a new screen can take a slot freed in the same call. With A and B in
    // the table, the list A, C clears slot 1 and puts C there, while A keeps index 0.
    for (uint32_t i = 0; i < gDisplays.count; ++i)
        if (gDisplays.records[i].screen && !Contains(screens, count, gDisplays.records[i].screen))
            gDisplays.records[i] = DisplayInfo();

    for (uint32_t n = 0; n < count; ++n)
    {
        void* screen = screens[n];
        const auto used = gDisplays.records.begin() + gDisplays.count;
        // Skips null and screens already in the table, so a duplicate in the list adds nothing.
        if (!screen || std::any_of(gDisplays.records.begin(), used, [&](const DisplayInfo& d) { return d.screen == screen; }))
            continue;
        // The lowest free slot is reused before the table grows; once all eight are taken, further
        // screens are ignored.
        auto free = std::find_if(gDisplays.records.begin(), used, [](const DisplayInfo& d) { return !d.screen; });
        if (free != used)
            free->screen = screen;
        else if (gDisplays.count < kMaxDisplays)
            gDisplays.records[gDisplays.count++].screen = screen;
    }

    std::fill(gDisplays.sizeKnown.begin(), gDisplays.sizeKnown.begin() + gDisplays.count, false);
    GetBridgeEngine().RaiseDisplayListChanged();
}

void BridgeDisplaysChanged()
{
    // The handles go first, so the event finds the engine's list already rebuilt.
    BridgeSendDisplayHandles();
    GetBridgeEngine().FireDisplaysUpdated();
}

void BridgeSendDisplayHandles()
{
    // Free slots are sent as null to keep list positions equal to display indices.
    std::vector<void*> screens(gDisplays.count);
    for (uint32_t i = 0; i < gDisplays.count; ++i)
        screens[i] = gDisplays.records[i].screen;
    GetBridgeEngine().RecreateDisplayList(screens);
}

void BridgeForgetDisplaySize(void* screen)
{
    for (uint32_t i = 0; i < gDisplays.count; ++i)
        if (screen && gDisplays.records[i].screen == screen)
            gDisplays.sizeKnown[i] = false;
}

int BridgeRelativeMouseAt(float /*x*/, float /*y*/, int* displayX, int* displayY)
{
    *displayX = 0;
    *displayY = 0;
    return 0;
}

DisplayInfo* GetDisplayInfo(int displayIndex)
{
    if (displayIndex < 0 || static_cast<uint32_t>(displayIndex) >= gDisplays.count)
        return nullptr;
    DisplayInfo& record = gDisplays.records[displayIndex];
    if (!record.screen)
        return nullptr;
    if (!gDisplays.sizeKnown[displayIndex])
    {
        // Without the hook, 0 by 0 is stored and counts as known.
        int width = 0, height = 0;
        if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.displayRenderingSize)
            hooks.displayRenderingSize(record.screen, &width, &height);
        record.renderingWidth = width;
        record.renderingHeight = height;
        gDisplays.sizeKnown[displayIndex] = true;
    }
    return &record;
}

uint32_t GetDisplayCount()
{
    return gDisplays.count;
}

/*
 * Looks up an area's message and prints it at most once per process, whichever thread asks first.
 */
#include "Runtime/GfxDevice/metal/MetalUnsupported.h"

#include <atomic>

#include "Runtime/Logging/ConsolePrint.h"

namespace
{
constexpr const char* kTexts[kMetalSlotAreaCount] = {
    "Metal cannot do cube-array textures yet",
    "Metal cannot do blits from texture views yet",
};

std::atomic<bool> gReported[kMetalSlotAreaCount];
}

const char* MetalUnsupportedText(MetalSlotArea area)
{
    return area >= 0 && area < kMetalSlotAreaCount ? kTexts[area] : "";
}

void ReportMetalUnsupported(MetalSlotArea area)
{
    // The range test comes first because area indexes gReported; exchange returns the old flag, so
    // one caller gets through.
    if (area < 0 || area >= kMetalSlotAreaCount || gReported[area].exchange(true, std::memory_order_acq_rel))
        return;
    printf_console("%s\n", kTexts[area]);
}

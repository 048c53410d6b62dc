#include "Runtime/GfxDevice/metal/MetalUnsupported.h"

#include <atomic>

#include "Runtime/Logging/ConsolePrint.h"

namespace
{
constexpr const char* kTexts[kMetalSlotAreaCount] = {
    "Metal cannot do clears yet",
    "Metal cannot do shader properties yet",
    "Metal cannot do GPU programs yet",
    "Metal cannot do render passes yet",
    "Metal cannot do render surfaces yet",
    "Metal cannot do read-backs yet",
    "Metal cannot do draws yet",
    "Metal cannot do cube-array textures yet",
    "Metal cannot do compute shaders yet",
    "Metal cannot do mip generation yet",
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
    if (area < 0 || area >= kMetalSlotAreaCount || gReported[area].exchange(true, std::memory_order_acq_rel))
        return;
    printf_console("%s\n", kTexts[area]);
}

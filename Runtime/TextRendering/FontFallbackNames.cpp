/*
 * Builds the ordered list of fallback family names on first use and hands out a reference to the
 * one shared copy. Changing the platform function drops the list, so the next request picks up the
 * new names.
 */
#include "Runtime/TextRendering/FontFallbackNames.h"

#include "Runtime/Memory/MemoryManager.h"

namespace TextRendering
{
namespace
{
const char* const kFixedFallbackNames[] = {"Arial",         "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei",
                                           "Malgun Gothic", "Gulim",            "MS Gothic",      "Nirmala UI"};

PlatformFallbackFontNamesFunc gPlatformNames = nullptr;
FontNameList* gNames = nullptr;
}

void SetPlatformFallbackFontNamesFunc(PlatformFallbackFontNamesFunc func)
{
    gPlatformNames = func;
    ShutdownFallbackFontNames();
}

const FontNameList& GetFallbackFontNames()
{
    if (gNames == nullptr)
    {
        gNames = ORVAN_NEW(FontNameList, kMemFont);
        for (const char* name : kFixedFallbackNames)
            gNames->emplace_back(name, kMemFont);
        if (gPlatformNames != nullptr)
        {
            for (const char* const* name = gPlatformNames(); name != nullptr && *name != nullptr; ++name)
                gNames->emplace_back(*name, kMemFont);
        }
        // Goes last because lookups take the first family that has the glyph.
        gNames->emplace_back("LastResort", kMemFont);
    }
    return *gNames;
}

// References from GetFallbackFontNames end here, so none may be held across this call.
void ShutdownFallbackFontNames()
{
    ORVAN_DELETE(gNames, kMemFont);
    gNames = nullptr;
}
}

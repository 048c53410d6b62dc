/*
 * Holds one borrowed pointer that the setter swaps and returns, so a caller can later put the
 * previous services back.
 */
#include "Runtime/TextRendering/FontTextureServices.h"

namespace TextRendering
{
namespace
{
FontTextureServices* gFontTextureServices = nullptr;
}

FontTextureServices* SetFontTextureServices(FontTextureServices* services)
{
    FontTextureServices* previous = gFontTextureServices;
    gFontTextureServices = services;
    return previous;
}

FontTextureServices* GetFontTextureServices()
{
    return gFontTextureServices;
}
}

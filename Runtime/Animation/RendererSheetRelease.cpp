#include "Runtime/Animation/RendererSheetRelease.h"

namespace
{
// Set while the renderers' animation bindings are registered.
RendererSheetRelease gRelease = nullptr;
}

void SetRendererSheetRelease(RendererSheetRelease release)
{
    gRelease = release;
}

RendererSheetRelease GetRendererSheetRelease()
{
    return gRelease;
}

/*
 * Translates between renderer types and context levels; the two directions are not exact inverses,
 * since several levels share one renderer type.
 */
#include "Runtime/GfxDevice/opengles/GlesDeviceLevel.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

GlesContextLevel GlesLevelForRendererType(int rendererType, int platformApi)
{
    GlesContextLevel level = kGlesLevelNone;
    if (rendererType == ApiKindGLES2)
        level = kGlesLevelES2;
    else if (rendererType == ApiKindGLES3)
        level = kGlesLevelES31AEP;
    else if (rendererType == ApiKindDesktopGL)
        level = kGlesLevelGL45;
    // API 3 gives level 2, ES 3.0. API 2 gives level 1, which RendererTypeForGlesLevel then
    // reports as GLES2 rather than GLES3.
    if (level == kGlesLevelES31AEP && platformApi >= 2 && platformApi <= 5)
        level = platformApi - 1;
    return level;
}

int RendererTypeForGlesLevel(GlesContextLevel level, int current)
{
    if (level == kGlesLevelES2)
        return ApiKindGLES2;
    if (IsGlesES3Level(level))
        return ApiKindGLES3;
    if (IsGlesDesktopLevel(level))
        return ApiKindDesktopGL;
    return current;
}

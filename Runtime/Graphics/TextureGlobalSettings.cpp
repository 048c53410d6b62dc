/*
 * Holds the process-wide anisotropic mode and master texture limit, and passes changes on to
 * loaded textures through hooks installed by other code. Without a hook, a new value is still
 * stored.
 */
#include "Runtime/Graphics/TextureGlobalSettings.h"

#include "Runtime/Graphics/GLTextureSettings.h"

namespace
{
LoadedTextureHooks gHooks;
int32_t gAnisoFilteringMode = 1;
int32_t gMasterTextureLimit = 0;
}

void SetLoadedTextureHooks(const LoadedTextureHooks& hooks)
{
    gHooks = hooks;
}

int32_t GetAnisoFilteringMode()
{
    return gAnisoFilteringMode;
}

void SetAnisoFilteringMode(int32_t mode, bool force)
{
    if (mode == gAnisoFilteringMode && !force)
        return;
    // Mode and limits are updated before the hook runs, so reapplied settings see the new values.
    gAnisoFilteringMode = mode;
    if (mode == 0)
        SetAnisoLimits(1, 1);
    else if (mode == 2)
        SetAnisoLimits(9, 16);
    else
        SetAnisoLimits(1, 16);
    if (gHooks.reapplyAllSettings != nullptr)
        gHooks.reapplyAllSettings();
}

int32_t GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void SetMasterTextureLimit(int32_t limit, bool reload)
{
    if (limit == gMasterTextureLimit)
        return;
    gMasterTextureLimit = limit;
    if (reload && gHooks.reloadAtMasterLimit != nullptr)
        gHooks.reloadAtMasterLimit(limit);
}

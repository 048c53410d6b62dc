/*
 * Keeps one callback for each of the two rebuild events and forwards to it; installing another
 * replaces it, and installing null makes the event do nothing again.
 */
#include "Runtime/TextRendering/FontTextureEvents.h"

namespace TextRendering
{
namespace
{
RefreshTextUsersFunc gRefreshTextUsers = nullptr;
FontTextureRebuiltFunc gFontTextureRebuilt = nullptr;
}

void SetRefreshTextUsersFunc(RefreshTextUsersFunc func)
{
    gRefreshTextUsers = func;
}

void SetFontTextureRebuiltFunc(FontTextureRebuiltFunc func)
{
    gFontTextureRebuilt = func;
}

void RefreshTextUsers()
{
    if (gRefreshTextUsers != nullptr)
        gRefreshTextUsers();
}

void NotifyFontTextureRebuilt(Font& font)
{
    if (gFontTextureRebuilt != nullptr)
        gFontTextureRebuilt(font);
}
}

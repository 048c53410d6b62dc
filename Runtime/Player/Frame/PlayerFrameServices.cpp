/*
 * Keeps a services record whose entries others write through the returned reference.
 */
#include "Runtime/Player/Frame/PlayerFrameServices.h"

namespace
{
PlayerFrameServices gPlayerFrameServices;
}

PlayerFrameServices& GetPlayerFrameServices()
{
    return gPlayerFrameServices;
}

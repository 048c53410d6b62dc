/*
 * Holds the one hook pair in a file-local variable, both pointers null until hooks are set.
 */
#include "Runtime/Physics2D/TiledColliderOutline2D.h"

namespace
{
TiledColliderOutlineHooks gTiledOutlineHooks;
}

void SetTiledColliderOutlineHooks(const TiledColliderOutlineHooks& hooks)
{
    gTiledOutlineHooks = hooks;
}

const TiledColliderOutlineHooks& GetTiledColliderOutlineHooks()
{
    return gTiledOutlineHooks;
}

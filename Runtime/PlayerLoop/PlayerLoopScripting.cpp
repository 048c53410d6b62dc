#include "Runtime/PlayerLoop/PlayerLoopScripting.h"

namespace
{
IPlayerLoopScripting* gScripting = nullptr;
}

IPlayerLoopScripting* GetPlayerLoopScripting()
{
    return gScripting;
}

void SetPlayerLoopScripting(IPlayerLoopScripting* scripting)
{
    gScripting = scripting;
}

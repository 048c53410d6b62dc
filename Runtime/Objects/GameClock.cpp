#include "Runtime/Objects/GameClock.h"

namespace
{
GameClock* gClock = nullptr;
}

void SetGameClock(GameClock* clock)
{
    gClock = clock;
}

GameClock* GetGameClock()
{
    return gClock;
}

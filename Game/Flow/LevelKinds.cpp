/*
 * Registers the two level enums and the names of their values with the runtime under the game's
 * image, listed in declaration order.
 */
#include "Game/Flow/LevelKinds.h"

#include "Game/GameImage.h"

ZORBEL_ENUM_BEGIN(Game::LevelKind, "", "LevelKind", Game::GameImage)
    ZORBEL_ENUM_VALUE(None)
    ZORBEL_ENUM_VALUE(Meadow)
    ZORBEL_ENUM_VALUE(Stone)
    ZORBEL_ENUM_VALUE(Frost)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Game::LevelCategory, "", "LevelCategory", Game::GameImage)
    ZORBEL_ENUM_VALUE(Intro)
    ZORBEL_ENUM_VALUE(Basics)
    ZORBEL_ENUM_VALUE(Switches)
    ZORBEL_ENUM_VALUE(Timing)
ZORBEL_ENUM_END()

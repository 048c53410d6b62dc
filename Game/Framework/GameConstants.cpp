/*
 * Lists the three static fields that hold changeable numbers; the constexpr strings are not
 * listed.
 */
#include "Game/Framework/GameConstants.h"

#include "Game/GameImage.h"

namespace Game {

ZORBEL_CLASS_BEGIN(GameConstants, "", "GameConstants", GameImage)
    ZORBEL_STATIC_FIELD(ScreenDelay, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(HintLevelThreshold, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(IdleThreshold, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game

/*
 * Describes six small components to the runtime and adds them to the game image; they have no
 * methods and serve other code as marks and as holders of plain numbers.
 */
#include "Game/Mechanics/LevelBodyKinds.h"

#include "Game/GameImage.h"

namespace Game {

// The type itself is the mark that gets tested for, so it is registered even without fields.
ZORBEL_CLASS_BEGIN(LevelBodyKindA, "", "LevelBodyKindA", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelBodyKindB, "", "LevelBodyKindB", GameImage)
    ZORBEL_FIELD(counter, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelBodyKindC, "", "LevelBodyKindC", GameImage)
    ZORBEL_FIELD(amount, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelBodyKindD, "", "LevelBodyKindD", GameImage)
    ZORBEL_FIELD(amountA, zorbel::kPublic)
    ZORBEL_FIELD(amountB, zorbel::kPublic)
    ZORBEL_FIELD(amountC, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelBodyKindE, "", "LevelBodyKindE", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelBodyKindF, "", "LevelBodyKindF", GameImage)
ZORBEL_CLASS_END()

void RegisterLevelBodyKinds(zorbel::ImageBuilder& b) {
    b.Add<LevelBodyKindA>();
    b.Add<LevelBodyKindB>();
    b.Add<LevelBodyKindC>();
    b.Add<LevelBodyKindD>();
    b.Add<LevelBodyKindE>();
    b.Add<LevelBodyKindF>();
}

}  // namespace Game

// The level kinds (board skins; the value names double as prefab names) and the level categories (help pages).
#pragma once
#include <cstdint>

#include "Zorbel/Runtime.h"

namespace Game {

// Value 0 stands for no particular kind.
enum class LevelKind : int32_t {
    None = 0,
    Meadow = 1,
    Stone = 2,
    Frost = 3,
};

enum class LevelCategory : int32_t {
    Intro = 0,
    Basics = 1,
    Switches = 2,
    Timing = 3,
};

}  // namespace Game

ZORBEL_ENUM_DECL(Game::LevelKind)
ZORBEL_ENUM_DECL(Game::LevelCategory)

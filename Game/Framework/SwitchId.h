// The switch identifiers: a game enumeration whose value names are the names of the level's switches.
#pragma once
#include <cstdint>

#include "Zorbel/Runtime.h"

namespace Game {

enum class SwitchId : int32_t {
    SwitchNone = 0,
    SwitchA = 1,
    SwitchB = 2,
    SwitchC = 3,
    SwitchD = 4,
    SwitchE = 5,
    SwitchF = 6,
    SwitchG = 7,
    SwitchH = 8,
    SwitchI = 9,
    SwitchJ = 10,
    SwitchK = 11,
    SwitchL = 12,
    SwitchM = 13,
    SwitchN = 14,
};

}  // namespace Game

ZORBEL_ENUM_DECL(Game::SwitchId)

#pragma once
// The one check a controller constant passes after every read, before anything evaluates it: every state,
// transition, selector, state-machine, blend-tree, child and clip index names something the constant (or the
// controller's clip list) holds, and every value descriptor's index lies inside its value group.
#include <cstdint>

#include "Runtime/Animation/Stridel/ControllerConstant.h"

namespace stridel
{
// A transition or selector destination at or above this names selector (destination - base).
inline constexpr uint32_t kSelectorStateBase = 30000;
// A destination that resolves to the first state.
inline constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

// False, with the first fault logged as an error, when the constant names anything it does not hold.
bool CheckControllerConstant(const ControllerConstant& constant, uint32_t clipCount);
}

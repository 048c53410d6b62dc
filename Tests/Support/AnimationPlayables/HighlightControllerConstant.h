#pragma once
// A controller constant of n layers, each with its own state machine "Off" -> "On" while the bool is set and back
// when it is cleared (0.25 of the source state, no exit time, no motions), plus a trigger, a float and an int
// parameter. Built in the allocator given, the way a tool builds one.
#include <cstdint>

#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace orvan::test
{
inline constexpr uint32_t kHighlightBoolID = 0x4801;
inline constexpr uint32_t kHighlightTriggerID = 0x4802;
inline constexpr uint32_t kHighlightFloatID = 0x4803;
inline constexpr uint32_t kHighlightIntID = 0x4804;
inline constexpr uint32_t kHighlightOffNameID = 0x5101;
inline constexpr uint32_t kHighlightOnNameID = 0x5102;

struct HighlightControllerOptions
{
    uint32_t layers = 1;
    // Layers above 0 weigh this much.
    float upperLayerWeight = 0.5f;
    // A second transition Off -> On on the trigger, after the bool's.
    bool triggerTransition = false;
    // The parameters' identifiers (the bool's moves the transitions).
    uint32_t floatID = kHighlightFloatID;
    uint32_t boolID = kHighlightBoolID;
    uint32_t intID = kHighlightIntID;
    // "Off" loops the controller's clip 0 through a one-node blend tree (else no state has a motion).
    bool offPlaysClip0 = false;
};

stridel::ControllerConstant* BuildHighlightControllerConstant(RuntimeBaseAllocator& alloc, const HighlightControllerOptions& options = {});
}

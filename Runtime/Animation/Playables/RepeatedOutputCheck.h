#pragma once
// Whether a pass's list of outputs names one of them twice (a list that does goes the usual way: see
// CollectLoneItemsRunningThem). Linear in the list's length: the passes ask it of every list, every frame.
#include <cstdint>

class AnimationPlayableOutput;

bool NamesAnOutputTwice(AnimationPlayableOutput* const* outputs, int32_t count);

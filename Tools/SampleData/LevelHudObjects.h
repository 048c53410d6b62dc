#pragma once
// The level's HUD message label under the game root: a text mesh with its mesh renderer (the
// built-in font, centred on its object in the sky above the pieces)
// and the game's timed message label, which shows the event sequence's step hint.
#include <cstdint>

class GameObject;

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

inline constexpr int64_t kLevelMessageLabelLocalID = 400;
// The hint the sequence's first step shows through the label.
inline constexpr const char* kLevelStepHint = "Tap the board to begin";

bool AddLevelMessageLabel(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root);
}

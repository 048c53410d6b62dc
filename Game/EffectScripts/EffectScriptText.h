// The string literals of the effect scripts: tags that must match the level content, input axes and messages.
#pragma once
#include "Game/Framework/GameText.h"

namespace Game::EffectScriptText {

// The bodies whose arrival switches the mix, and the two kinds of body a proximity sound answers.
inline constexpr const char* MixerTriggerTag = GameText::PieceTag;
inline constexpr const char* ProximityTagA = GameText::PieceTag;
inline constexpr const char* ProximityTagB = GameText::ContactTag;
// The two input axes that steer the axis rotators (the effect viewer reads the same two).
inline constexpr const char* AxisA = "Horizontal";
inline constexpr const char* AxisB = "Vertical";
// The axis that steps the effect viewer's lists.
inline constexpr const char* AxisC = "Mouse ScrollWheel";
inline constexpr const char* UnknownShakePresetMessage = "Unknown shake envelope preset: ";

}  // namespace Game::EffectScriptText

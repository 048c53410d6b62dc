// Registers the effect scripts in the game's image.
#pragma once
#include "Zorbel/Runtime.h"

namespace Game {

void RegisterEffectScripts(zorbel::ImageBuilder& b);

}  // namespace Game

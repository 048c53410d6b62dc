// The game's managed image, "Game.dll": its scripts and their helper classes, registered with the runtime before
// it starts.
#pragma once
#include "Zorbel/Runtime.h"

namespace Game {

ZORBEL_IMAGE_DECL(GameImage)

// Registers "Game.dll" before the runtime starts; later calls do nothing.
void RegisterGameImages();

}  // namespace Game

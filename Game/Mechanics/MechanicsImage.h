// The level mechanics' classes in the game image.
#pragma once
#include "Zorbel/Runtime.h"

namespace Game {
void RegisterMechanicsClasses(zorbel::ImageBuilder& b);
}

// The post-processing stack's classes in the game's image, and its profile models for the moving-hazard manager.
#pragma once
#include "Zorbel/Runtime.h"

namespace Game {
void RegisterPostProcessing(zorbel::ImageBuilder& b);
}

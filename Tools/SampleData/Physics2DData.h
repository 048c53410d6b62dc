#pragma once
// The 2D physics part of the sample data: the settings record of global manager 14.
#include <cstdint>

#include "Runtime/Objects/GlobalManagers.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
inline constexpr int64_t kPhysics2DSettingsLocalID = kPhysics2DSettingsIndex + 1;

// The settings at their defaults: gravity (0, -9.81), automatic simulation on, every layer
// colliding with every other (32 rows); with `jobs`, the step runs as jobs with consistency sorting.
void AddPhysics2DSettings(SampleFileBuilder& file, bool jobs = false);
}

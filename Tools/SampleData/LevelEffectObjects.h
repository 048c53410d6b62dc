#pragma once
// The level's effect scripts: the "Circle" body's looping velocity sound (silent, at volume 0, so the wave output
// holds only the cues; its pitch is logged) and a sparkle under the pause zone that an unscaled simulator keeps
// moving while the level is paused (its particle count is logged).
#include <cstdint>

#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
class LevelScripts;

// Free slots of the circle's own ID range, above its body (read first).
inline constexpr int64_t kLevelCircleSoundSourceLocalID = 1024;
inline constexpr int64_t kLevelCircleVelocitySoundLocalID = 1027;
inline constexpr int64_t kLevelCircleSoundLoggerLocalID = 1028;
inline constexpr int64_t kLevelSparkleLocalID = 2950;
inline constexpr int32_t kLevelSparkleSeed = 7;

void AddLevelEffectObjects(SampleFileBuilder& file, LevelScripts& scripts);
}

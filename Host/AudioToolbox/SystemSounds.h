#pragma once
// The audio toolbox's system sounds. This host has neither a speaker for them nor a vibrator: each
// sound played is counted and logged, so a run shows when the game asked for one.
#include <cstdint>

namespace host::audiotoolbox
{
using SystemSoundID = uint32_t;
// The sound that vibrates the device.
inline constexpr SystemSoundID kSystemSoundVibrate = 4095;

void PlaySystemSound(SystemSoundID sound);
// How often the sound was played since the process started.
uint64_t PlayedSystemSoundCount(SystemSoundID sound);
}

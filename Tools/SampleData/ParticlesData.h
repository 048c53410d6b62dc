#pragma once
// The particles stage: the boot data whose first scene holds a "Main Camera", a looping particle
// system with a fixed seed ("LoopingParticles", rate 10, lifetime 5: its count rises 10 a second
// to 50), and a 1 s non-looping one ("OneShotParticles") that notifies its LevelEventLogger when
// its last particle has died; and a prewarmed looping one ("PrewarmedParticles", full at once)
// whose ParticleApiLogger emits, simulates, reads and writes particles at set frames.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr int64_t kParticlesCameraLocalID = 100;
inline constexpr int64_t kLoopingParticlesLocalID = 200;
inline constexpr int64_t kOneShotParticlesLocalID = 300;
inline constexpr int32_t kLoopingParticlesSeed = 1;
inline constexpr int64_t kPrewarmedParticlesLocalID = 400;
inline constexpr int32_t kPrewarmedParticlesSeed = 7;

DataFiles MakeParticlesData(SampleDataSession& session);
}

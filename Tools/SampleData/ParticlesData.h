#pragma once
// The particles stage: the boot data whose first scene holds a "Main Camera", a looping particle
// system with a fixed seed ("LoopingParticles", rate 10, lifetime 5: its count rises 10 a second
// to 50), and a 1 s non-looping one ("OneShotParticles") that notifies its LevelEventLogger when
// its last particle has died; "StreamParticles", emitting along the screen's x at speed 2 in one
// start colour with the shape module off, so its particles lie speed / rate = 0.2 apart; and a
// prewarmed looping one ("PrewarmedParticles", full at once) whose ParticleApiLogger emits,
// simulates, reads and writes particles at set frames.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr int64_t kParticlesCameraLocalID = 100;
inline constexpr int64_t kLoopingParticlesLocalID = 200;
inline constexpr int64_t kOneShotParticlesLocalID = 300;
inline constexpr int32_t kLoopingParticlesSeed = 1;
inline constexpr int64_t kStreamParticlesLocalID = 400;
inline constexpr float kStreamParticlesOrigin[2] = {-4.0f, -3.0f};
inline constexpr float kStreamParticlesSpeed = 2.0f;
inline constexpr ColorRGBAf kStreamParticlesColor = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
inline constexpr int64_t kPrewarmedParticlesLocalID = 500;
inline constexpr int32_t kPrewarmedParticlesSeed = 7;

DataFiles MakeParticlesData(SampleDataSession& session);
}

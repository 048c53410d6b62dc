#pragma once
// The particles stage: the boot data whose first scene holds a "Main Camera", a looping particle
// system with a fixed seed ("LoopingParticles", rate 10, lifetime 5: its count rises 10 a second
// to 50), and a 1 s non-looping one ("OneShotParticles") that notifies its LevelEventLogger when
// its last particle has died; "StreamParticles", emitting along the screen's x at speed 2 in one
// start colour with the shape module off, so its particles lie speed / rate = 0.2 apart; and a
// prewarmed looping one ("PrewarmedParticles", full at once) whose ParticleApiLogger emits,
// simulates, reads and writes particles at set frames. Four more systems emit only in bursts
// (rate 0, speed 0, shape off), in a row above the others: "Burst" (30 at 0 s, 1 s cycle,
// not looping, lifetime 0.75), "Cycles" (1 at 0 s, three cycles 1 s apart, lifetime 0.5),
// "Delayed" (30 at 0 s after a start delay of 0.5 s) and "Off" (a burst with
// emission off: never a particle). Two systems move by their velocity module (start speed 0,
// shape off, fixed seeds): "SwirlParticles" turns about a centre 0.5 left of its emitter at
// π/2 rad/s while it is pushed out at 1 unit/s, so its particles lie on a spiral of radius
// 0.5 + age at angle π/2 · age; "RiserParticles" rises with a y velocity ramping 0 → 2 over its
// 2 s life, scaled per particle by a speed factor between 0.5 and 1.5. Four more one-particle
// burst systems (speed 0 unless said, shape off, not looping) sit in a row between those: "Fade"
// (lifetime 1, colour over lifetime red to blue), "Grow" (start size 2, size over lifetime on the
// default 0-to-1 ramp), "Falling" (gravity modifier 1: it falls under the default gravity) and
// "Sized" (speed 5 along the camera's view axis, size by speed over speeds 0..10: half its start size).
// A row of collisions, triggers and sub-emitters lies along the bottom (ParticleCollisionRow.h).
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
inline constexpr int64_t kBurstParticlesLocalID = 600;
inline constexpr int64_t kCycleParticlesLocalID = 700;
inline constexpr int64_t kDelayedParticlesLocalID = 800;
inline constexpr int64_t kOffParticlesLocalID = 900;
inline constexpr int32_t kBurstParticlesSeed = 3;
inline constexpr float kBurstParticlesLifetime = 0.75f;
inline constexpr float kCycleParticlesLifetime = 0.5f;
inline constexpr float kDelayedParticlesDelay = 0.5f;
inline constexpr int64_t kSwirlParticlesLocalID = 1000;
inline constexpr int32_t kSwirlParticlesSeed = 11;
inline constexpr float kSwirlParticlesAngularSpeed = 1.57079632679f;
inline constexpr float kSwirlParticlesRadialSpeed = 1.0f;
inline constexpr float kSwirlParticlesCentreOffset = -0.5f;
inline constexpr float kSwirlParticlesLifetime = 3.0f;
inline constexpr int64_t kRiserParticlesLocalID = 1100;
inline constexpr int32_t kRiserParticlesSeed = 13;
inline constexpr float kRiserParticlesTopSpeed = 2.0f;
inline constexpr float kRiserParticlesLifetime = 2.0f;
inline constexpr float kRiserParticlesSlowest = 0.5f;
inline constexpr float kRiserParticlesFastest = 1.5f;

inline constexpr int64_t kFadeParticlesLocalID = 1200;
inline constexpr int64_t kGrowParticlesLocalID = 1300;
inline constexpr int64_t kFallingParticlesLocalID = 1400;
inline constexpr int64_t kSizedParticlesLocalID = 1500;
inline constexpr float kModuleRowHeight = 1.5f;
inline constexpr float kFadeParticlesLifetime = 1.0f;
inline constexpr float kGrowParticlesStartSize = 2.0f;
inline constexpr float kGrowParticlesLifetime = 1.0f;
inline constexpr float kFallingParticlesLifetime = 3.0f;
inline constexpr float kSizedParticlesSpeed = 5.0f;
inline constexpr float kSizedParticlesTopSpeed = 10.0f;
inline constexpr float kSizedParticlesLifetime = 3.0f;

DataFiles MakeParticlesData(SampleDataSession& session);
}

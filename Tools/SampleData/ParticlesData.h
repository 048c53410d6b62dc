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
// shape off, fixed seeds, small squares in colours of their own): "SwirlParticles" turns about a
// centre 0.1 left of its emitter at 4π rad/s while it is pushed out at 1 unit/s, so its particles
// lie on a spiral of radius 0.1 + age at angle 4π · age, one whole turn over its 0.5 s life: a ring;
// "RiserParticles" rises with a y velocity ramping 0 → 2 over its 2 s life, scaled per particle by
// a speed factor between 0.5 and 1.5. Four more one-particle
// burst systems (speed 0 unless said, shape off, not looping) sit in a row between those: "Fade"
// (lifetime 1, colour over lifetime red to blue), "Grow" (start size 2, size over lifetime on the
// default 0-to-1 ramp), "Falling" (gravity modifier 1: it falls under the default gravity) and
// "Sized" (speed 5 along the camera's view axis, size by speed over speeds 0..10: half its start size).
// Every system has a ParticleSystemRenderer drawing billboards with the sample sprite material. A
// row nearer the camera shows the renderer's settings: "OldestTwin" and "YoungestTwin" emit a red
// then (0.5 s later) a blue particle on one spot, sorted oldest and youngest in front, so red and
// blue show on top; "NoneMode" emits a green particle with render mode None (nothing drawn); "Huge"
// (size 50, yellow) is held by the renderer's largest screen size of half the view; "Sheet" animates
// one particle (after a 0.75 s delay) through a 2 x 2 four-colour sheet at 10 frames a second, so
// 0.25 s into its life it shows tile 2 (magenta).
// A row of collisions, triggers and sub-emitters lies along the bottom (ParticleCollisionRow.h),
// mesh-particle systems sit nearer the camera (ParticleMeshRow.h), and two streams bent by noise lie
// behind the others (ParticleNoiseRow.h).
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
// The burst row along the bottom of the view, left of the falling stream: Burst, Cycles, Delayed
// and Off, each drawn as one small square.
inline constexpr float kBurstRowHeight = -4.75f;
inline constexpr float kBurstRowX[4] = {-2.4f, -1.5f, -0.6f, 0.3f};
inline constexpr float kBurstRowSize = 0.4f;
// The velocity systems: the swirl's ring in the upper right, the riser along the left edge, both in
// front of the systems behind the shape row.
inline constexpr float kVelocityParticleSize = 0.1f;
inline constexpr float kVelocityRowDepth = -4.0f;
inline constexpr int64_t kSwirlParticlesLocalID = 1000;
inline constexpr int32_t kSwirlParticlesSeed = 11;
inline constexpr float kSwirlParticlesPlace[2] = {2.2f, 3.8f};
inline constexpr float kSwirlParticlesRate = 60.0f;
inline constexpr float kSwirlParticlesAngularSpeed = 12.5663706f;
inline constexpr float kSwirlParticlesRadialSpeed = 1.0f;
inline constexpr float kSwirlParticlesCentreOffset = -0.1f;
inline constexpr float kSwirlParticlesLifetime = 0.5f;
inline constexpr ColorRGBAf kSwirlParticlesColor = ColorRGBAf(64.0f / 255.0f, 1.0f, 160.0f / 255.0f, 1.0f);
inline constexpr int64_t kRiserParticlesLocalID = 1100;
inline constexpr int32_t kRiserParticlesSeed = 13;
inline constexpr float kRiserParticlesPlace[2] = {-2.6f, 2.0f};
inline constexpr ColorRGBAf kRiserParticlesColor = ColorRGBAf(1.0f, 160.0f / 255.0f, 64.0f / 255.0f, 1.0f);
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
// Each system's renderer, after its game object, transform, system and script.
inline constexpr int64_t kParticleRendererLocalIDOffset = 4;
// The renderer rows, nearer the camera (z -5) than the other systems so they draw last.
inline constexpr int64_t kOldestTwinLocalID = 1600;
inline constexpr int64_t kYoungestTwinLocalID = 1700;
inline constexpr int64_t kHugeParticlesLocalID = 1800;
inline constexpr int64_t kHiddenParticlesLocalID = 1900;
inline constexpr float kRendererRowHeight = -4.0f;
inline constexpr float kHugeRowHeight = 4.0f;
inline constexpr float kRendererRowDepth = -5.0f;
inline constexpr float kOldestTwinX = -1.5f;
inline constexpr float kYoungestTwinX = 0.0f;
inline constexpr float kHiddenParticlesX = 1.5f;
inline constexpr float kTwinParticlesLifetime = 5.0f;
inline constexpr float kTwinParticlesSize = 0.8f;
inline constexpr float kTwinSecondBurstTime = 0.5f;
inline constexpr float kHugeParticlesSize = 50.0f;
inline constexpr ColorRGBAf kHugeParticlesColor = ColorRGBAf(1.0f, 1.0f, 0.0f, 1.0f);
inline constexpr ColorRGBAf kHiddenParticlesColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
inline constexpr int64_t kSheetParticlesLocalID = 2000;
inline constexpr int64_t kSheetTextureLocalID = 2100;
inline constexpr int64_t kSheetMaterialLocalID = 2101;
inline constexpr float kSheetParticlesX = 1.5f;
inline constexpr float kSheetRowHeight = -2.2f;
inline constexpr float kSheetParticlesDelay = 0.75f;
inline constexpr float kSheetParticlesFPS = 10.0f;
// Bottom-left (tile 2), bottom-right (tile 3), top-left (tile 0), top-right (tile 1).
inline constexpr uint8_t kSheetTexels[16] = {255, 0, 255, 255, 0, 255, 255, 255, 255, 128, 0, 255, 128, 128, 128, 255};

// The motion row at the top, one-particle bursts (speed 0, shape off, not looping, lifetime 1):
// "Pushed" (force x 4 in world space: right by the integrated 2·age²), "Turned" (emitter turned
// 90 degrees about z, force x 4 in its local space: up by as much), "Capped" (force x 20 with a
// speed limit of 1 and dampen 1: at most 1 unit/s) and "Spun" (90 degrees per second: a diamond at
// 0.5 s). "Carried" and "CarriedTwin" simulate in world space on falling 2D bodies (rate 10,
// lifetime 1): Carried inherits the body's current velocity, so its particles stay level with it;
// the twin's particles stay where they were born, a column above the body.
inline constexpr float kMotionRowHeight = 4.2f;
inline constexpr float kMotionParticlesLifetime = 1.0f;
inline constexpr float kMotionParticlesForce = 4.0f;
inline constexpr float kCappedParticlesForce = 20.0f;
inline constexpr float kCappedParticlesSpeed = 1.0f;
inline constexpr float kSpunParticlesSpeed = 1.57079632679f;
inline constexpr int32_t kCarriedParticlesSeed = 17;
inline constexpr int64_t kPushedParticlesLocalID = 3000;
inline constexpr int64_t kTurnedParticlesLocalID = 3100;
inline constexpr int64_t kCappedParticlesLocalID = 3200;
inline constexpr int64_t kSpunParticlesLocalID = 3300;
inline constexpr int64_t kCarriedParticlesLocalID = 3400;
inline constexpr int64_t kCarriedTwinParticlesLocalID = 3500;
inline constexpr float kPushedParticlesX = -2.5f;
inline constexpr float kTurnedParticlesX = -1.5f;
inline constexpr float kCappedParticlesX = -0.5f;
inline constexpr float kSpunParticlesX = 0.5f;
inline constexpr float kCarriedParticlesX = 1.5f;
inline constexpr float kCarriedTwinParticlesX = 2.5f;

// "Climber" (rate 10, lifetime 5, speed 0, local space, culling mode CullAndCatchUp, render mode
// None: it draws nothing) rides a 2D body with gravity scale -0.5 up from below the view: culled
// while no camera sees it, it is caught up when it enters the view at about 0.8 s and culled again
// when it leaves at the top at about 2.3 s.
inline constexpr int64_t kClimberParticlesLocalID = 6800;
inline constexpr int32_t kClimberParticlesSeed = 19;
inline constexpr float kClimberParticlesX = 0.0f;
inline constexpr float kClimberStartHeight = -7.0f;
inline constexpr float kClimberGravityScale = -0.5f;

DataFiles MakeParticlesData(SampleDataSession& session);
}

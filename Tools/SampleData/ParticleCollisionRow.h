#pragma once
// The particles stage's collision row, low on the screen: a static 2D box "Floor" (top at y
// -4.3), a 2D box "KillZone" on a layer of its own that the world collisions leave out, a dynamic
// 2D box "PushedBox" resting on the floor, and five systems (start size 0.2, shape off, fixed
// seeds, each in a colour of its own so a frame tells them apart): "Rain" falls under gravity onto
// the floor and stays on it (world 2D collisions, bounce 0); "Bounce" falls onto a collision plane
// at y -1 and bounces back up (bounce 1); "Sieve" falls through the KillZone, whose trigger module
// kills every particle inside; "Pusher" shoots 30 particles a second along x at the PushedBox with
// a collider force of 10; "Fireworks", in the view's upper left corner clear of the other rows,
// sends one particle up for 1 s whose death bursts six green particles of "Sparks" where it died;
// each spark in turn gives birth to red "Embers" that fall under gravity, so the three systems
// show a chain of sub-emitters (one death, one birth) in the frames after 1 s.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kCollisionFloorLocalID = 4000;
inline constexpr int64_t kKillZoneLocalID = 4010;
inline constexpr int64_t kPushedBoxLocalID = 4020;
inline constexpr int64_t kBouncePlaneLocalID = 4030;
inline constexpr int64_t kRainParticlesLocalID = 4100;
inline constexpr int64_t kBounceParticlesLocalID = 4110;
inline constexpr int64_t kSieveParticlesLocalID = 4120;
inline constexpr int64_t kPusherParticlesLocalID = 4130;
inline constexpr int64_t kFireworksParticlesLocalID = 4140;
inline constexpr int64_t kSparksParticlesLocalID = 4150;
inline constexpr int64_t kEmbersParticlesLocalID = 4160;

inline constexpr float kCollisionFloorTop = -4.3f;
inline constexpr float kCollisionParticleSize = 0.2f;
inline constexpr float kBouncePlaneHeight = -1.0f;
inline constexpr uint32_t kKillZoneLayer = 8;
// The zone's box: centre and size.
inline constexpr float kKillZoneCentre[2] = {1.8f, -3.4f};
inline constexpr float kKillZoneSize[2] = {1.0f, 0.6f};
inline constexpr float kPushedBoxStart[2] = {0.0f, -4.05f};
inline constexpr float kFireworksOrigin[2] = {-2.1f, 2.2f};
inline constexpr float kFireworksSpeed = 1.0f;
inline constexpr float kFireworksLifetime = 1.0f;
inline constexpr int kSparksPerDeath = 6;
inline constexpr ColorRGBAf kSparksColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
inline constexpr ColorRGBAf kEmbersColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
inline constexpr float kEmbersPerSecond = 4.0f;
inline constexpr float kEmbersLifetime = 0.5f;
inline constexpr ColorRGBAf kRainColor = ColorRGBAf(1.0f, 96.0f / 255.0f, 160.0f / 255.0f, 1.0f);
inline constexpr ColorRGBAf kBounceColor = ColorRGBAf(1.0f, 1.0f, 128.0f / 255.0f, 1.0f);
inline constexpr ColorRGBAf kSieveColor = ColorRGBAf(0.0f, 160.0f / 255.0f, 128.0f / 255.0f, 1.0f);
inline constexpr ColorRGBAf kPusherColor = ColorRGBAf(160.0f / 255.0f, 1.0f, 0.0f, 1.0f);

void AddParticleCollisionRow(SampleFileBuilder& file);
}

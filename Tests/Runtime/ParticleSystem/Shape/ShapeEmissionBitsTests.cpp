// The start positions and velocities of the primitive shapes, pinned bit for bit: vectorised or
// reordered sampler code must give exactly these particles.
#include <cstdint>
#include <cstdio>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"

namespace
{
uint64_t ShapeBitsHash(uint64_t h, const float* values, size_t count)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(values);
    for (size_t i = 0; i < count * sizeof(float); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

TEST(ShapeEmissionBits, EveryPrimitiveGivesItsPinnedStartPositionsAndVelocities)
{
    struct Case
    {
        int type;
        float randomDirection;
        uint64_t hash;
    } cases[] = {
        {kShapeSphere, 0.0f, 0x0719a463b4eec5c8ull}, {kShapeSphere, 0.5f, 0x60be282697f87669ull},
        {kShapeHemisphere, 0.0f, 0xac2613245419d144ull}, {kShapeHemisphere, 0.5f, 0xb8e6af23e61a7c27ull},
        {kShapeCone, 0.0f, 0x46183bb88c12632eull}, {kShapeCone, 0.5f, 0xf535a2557e12c771ull},
        {kShapeBox, 0.0f, 0xc930592815e382fbull}, {kShapeBox, 0.5f, 0x4d3586aea6757a60ull},
        {kShapeDonut, 0.0f, 0x1b013f974c0d9b02ull}, {kShapeDonut, 0.5f, 0x09a8f872d60785a9ull},
        {kShapeConeVolume, 0.0f, 0xb247af6cff63d884ull}, {kShapeConeVolume, 0.5f, 0xbae277d9bac231baull},
        {kShapeCircle, 0.0f, 0xde5176d672614d8full}, {kShapeCircle, 0.5f, 0x8b573d6a53eb747bull},
    };
    for (const Case& c : cases)
    {
        constexpr size_t kCount = 1001;
        ParticleBuffer buffer(kMemParticles);
        buffer.Reserve(kCount + 32);
        buffer.Resize(kCount);
        for (size_t i = 0; i < kCount + 4; ++i)
        {
            buffer.position.x.data()[i] = buffer.position.y.data()[i] = buffer.position.z.data()[i] = 0.1f * static_cast<float>(i % 7);
            buffer.color.data()[i] = 0xFFFFFFFFu;
            buffer.lifePercent.data()[i] = 0.0f;
        }
        ShapeModule module(kMemParticles);
        ShapeModuleResetSeed(module, 9u);
        module.type = c.type;
        module.randomDirectionAmount = c.randomDirection;
        module.sphericalDirectionAmount = c.randomDirection * 0.5f;
        module.randomPositionAmount = c.randomDirection * 0.3f;
        module.radiusThickness = 0.5f;
        module.arc.mode = kMultiModeRandom;
        module.arc.value = 360.0f;
        module.arc.spread = 0.0f;
        module.m_Rotation = Vector3f(10.0f, 20.0f, 30.0f);
        module.m_Scale = Vector3f(1.0f, 2.0f, 3.0f);
        ParticleSystemState system;
        // A whole range, then a second call from the middle (a block start that is not the first).
        ShapeModuleEmit(module, system, buffer, EmissionSubstep{}, ShapeBasis{}, 0, true, kCount);
        ShapeModuleEmit(module, system, buffer, EmissionSubstep{}, ShapeBasis{}, 500, true, kCount - 500);
        uint64_t h = 1469598103934665603ull;
        for (const ParticleVectorChannel* channel : {&buffer.position, &buffer.velocity})
        {
            h = ShapeBitsHash(h, channel->x.data(), kCount);
            h = ShapeBitsHash(h, channel->y.data(), kCount);
            h = ShapeBitsHash(h, channel->z.data(), kCount);
        }
        EXPECT_EQ(h, c.hash) << "type " << c.type << ", random direction " << c.randomDirection;
    }
}
}

// The start positions and velocities of the primitive shapes, pinned bit for bit: vectorised or
// reordered sampler code must give exactly these particles.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"

namespace
{
// Folds the raw bytes of the floats into h by xor and multiply, wrapping modulo 2 to the 64th. The
// result depends on byte order and on the order of calls, since each call continues from the hash
// it is given. Working on bytes means that even 0 and -0 give different hashes.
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
        // Also drives the two other random amounts below: 0.5 gives a spherical amount of 0.25 and
        // a position amount of 0.15, while 0 turns all three off.
        float randomDirection;
        // Covers positions and velocities of all 1001 particles, so a mismatch says that some bit
        // changed but not which one.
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
        // 250 whole blocks of four and one particle over, so the partly filled last block is
        // pinned too.
        constexpr size_t kCount = 1001;
        ParticleBuffer buffer(kMemParticles);
        buffer.Reserve(kCount + 32);
        buffer.Resize(kCount);
        // Fills four lanes beyond the count, through data() because those indexes lie past the
        // resized size. A last block that reads whole lanes then meets known values rather than
        // leftover memory. The spare capacity reserved above makes these writes possible.
        for (size_t i = 0; i < kCount + 4; ++i)
        {
            buffer.position.x.data()[i] = buffer.position.y.data()[i] = buffer.position.z.data()[i] = 0.1f * static_cast<float>(i % 7);
            buffer.color.data()[i] = 0xFFFFFFFFu;
            buffer.lifePercent.data()[i] = 0.0f;
        }
        ShapeModule module(kMemParticles);
        // Each case has a new module with the same seed, so its hash doesn't depend on which cases
        // ran before it.
        ShapeModuleResetSeed(module, 9u);
        module.type = c.type;
        module.randomDirectionAmount = c.randomDirection;
        module.sphericalDirectionAmount = c.randomDirection * 0.5f;
        module.randomPositionAmount = c.randomDirection * 0.3f;
        module.radiusThickness = 0.5f;
        module.arc.mode = kMultiModeRandom;
        module.arc.value = 360.0f;
        module.arc.spread = 0.0f;
        // Turns about all three axes and unequal scales make the shape matrix take part in the
        // pinned bits.
        module.m_Rotation = Vector3f(10.0f, 20.0f, 30.0f);
        module.m_Scale = Vector3f(1.0f, 2.0f, 3.0f);
        ParticleSystemState system;
        // A whole range, then a second call from the middle (a block start that is not the first).
        ShapeModuleEmit(module, system, buffer, EmissionSubstep{}, ShapeBasis{}, 0, true, kCount);
        // Emits particles 500 to 1000 again with the generator where the first call left it, so
        // the hash also depends on how far that call advanced it. Particles 0 to 499 keep the
        // first call's result.
        ShapeModuleEmit(module, system, buffer, EmissionSubstep{}, ShapeBasis{}, 500, true, kCount - 500);
        uint64_t h = 1469598103934665603ull;
        // The order, position x, y, z and then velocity x, y, z, is part of the pinned hash. Lanes
        // past the count are left out.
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

namespace
{
// One combination of settings for the comparison below. Aligning adds the rotation and rotation
// axis channels to what is compared, and tinting gives the particles texture colours.
struct ShapeGroupingCase
{
    int type;
    float randomDirection;
    float sphericalDirection;
    bool align;
    bool rotatedEmitter;
    bool tinted;
};

void FillShapeGroupingBuffer(ParticleBuffer& buffer, size_t capacity, bool align)
{
    // The optional channels are switched on before the buffer is sized, so that the sizing covers
    // them as well.
    if (align)
    {
        buffer.Enable3DRotation();
        buffer.EnableRotationAxis();
    }
    buffer.Reserve(capacity + 32);
    buffer.Resize(capacity);
    for (size_t i = 0; i < capacity + 4; ++i)
    {
        // x repeats every 7 particles and y every 5, so a pair of values returns only after 35
        // particles, and data taken from a neighbouring lane or block is different.
        buffer.position.x.data()[i] = 0.1f * static_cast<float>(i % 7);
        buffer.position.y.data()[i] = -0.2f * static_cast<float>(i % 5);
        buffer.position.z.data()[i] = 0.3f;
        buffer.color.data()[i] = 0xFFFFFFFFu;
        buffer.lifePercent.data()[i] = 0.0f;
        if (align)
        {
            buffer.rotation.x.data()[i] = buffer.rotation.y.data()[i] = buffer.rotation.z.data()[i] = 0.5f;
            buffer.rotationAxis.x.data()[i] = buffer.rotationAxis.y.data()[i] = buffer.rotationAxis.z.data()[i] = 0.0f;
        }
    }
}

// Must be applied alike to both modules of a comparison: the same seed and settings are what make
// their random draws line up.
void SetUpShapeGroupingModule(ShapeModule& module, const ShapeGroupingCase& c)
{
    ShapeModuleResetSeed(module, 21u);
    module.type = c.type;
    module.randomDirectionAmount = c.randomDirection;
    module.sphericalDirectionAmount = c.sphericalDirection;
    module.alignToDirection = c.align;
    module.radiusThickness = 0.4f;
    module.angle = 25.0f;
    module.arc.mode = kMultiModeRandom;
    module.arc.value = 300.0f;
    module.m_Rotation = Vector3f(15.0f, -40.0f, 70.0f);
    // The negative y scale mirrors the shape as well as stretching it.
    module.m_Scale = Vector3f(1.5f, -0.5f, 2.0f);
    module.m_Position = Vector3f(0.25f, 1.0f, -2.0f);
    if (c.tinted)
    {
        // Sixteen different texels, so a particle tinted from another's coordinates shows.
        module.m_Texture = 1;
        module.source.texture = 1;
        module.source.textureWidth = module.source.textureHeight = 4;
        module.source.texturePixels.resize_initialized(16, 0u);
        // The largest index, 15, gives bytes of 225, 195 and 165. No byte overflows into the next,
        // so each texel keeps its own colour and an alpha of 255.
        for (uint32_t i = 0; i < 16; ++i)
            module.source.texturePixels[i] = 0xFF000000u | (i * 0x0F0D0Bu);
        module.m_TextureColorAffectsParticles = true;
    }
}

// Blocks of four emitted in one call (where they run in groups of two and four blocks at a time)
// must get exactly the bits each block gets in a call of its own, channel by channel.
TEST(ShapeEmissionBits, BlocksEmittedTogetherGetTheBitsTheyGetOneCallEach)
{
    // 41 is two groups of sixteen particles, a pair of blocks with eight, and one last particle in
    // a block of its own.
    constexpr size_t kCount = 41; // groups of four blocks, then a pair, then a lone block
    const ShapeGroupingCase cases[] = {
        {kShapeSphere, 0.0f, 0.0f, false, false, true},
        {kShapeSphere, 0.0f, 0.3f, true, true, false},
        {kShapeHemisphere, 0.0f, 0.0f, true, false, true},
        {kShapeCone, 0.0f, 0.0f, false, true, true},
        {kShapeCone, 0.4f, 0.2f, true, true, true},
        {kShapeDonut, 0.0f, 0.0f, true, false, false},
        {kShapeDonut, 0.0f, 0.6f, false, true, true},
    };
    ShapeBasis rotated;
    // The columns have length 1 (0.36 + 0.64) and are perpendicular. The third points along -z, so
    // the basis mirrors as well as turns.
    rotated.columns[0] = Vector3f(0.6f, 0.8f, 0.0f);
    rotated.columns[1] = Vector3f(-0.8f, 0.6f, 0.0f);
    rotated.columns[2] = Vector3f(0.0f, 0.0f, -1.0f);
    for (const ShapeGroupingCase& c : cases)
    {
        const ShapeBasis emitter = c.rotatedEmitter ? rotated : ShapeBasis{};
        ParticleSystemState system;
        ParticleBuffer together(kMemParticles), alone(kMemParticles);
        FillShapeGroupingBuffer(together, kCount, c.align);
        FillShapeGroupingBuffer(alone, kCount, c.align);
        ShapeModule moduleTogether(kMemParticles), moduleAlone(kMemParticles);
        SetUpShapeGroupingModule(moduleTogether, c);
        SetUpShapeGroupingModule(moduleAlone, c);
        ShapeModuleEmit(moduleTogether, system, together, EmissionSubstep{}, emitter, 0, true, kCount);
        // Blocks must be emitted in ascending order from multiples of four. The module's generator
        // runs on from call to call, so only this order gives each block the draws it had in the
        // single call.
        for (size_t first = 0; first < kCount; first += 4)
        {
            const size_t end = std::min(first + 4, kCount);
            // The count is moved to the end of the current block, 4, 8 and so on to 40 and then
            // 41, so each call fills exactly the last particles of the buffer. The final call
            // emits one.
            alone.Resize(end);
            ShapeModuleEmit(moduleAlone, system, alone, EmissionSubstep{}, emitter, first, true, end - first);
        }
        std::vector<const ParticleVectorChannel*> channelsTogether = {&together.position, &together.velocity};
        std::vector<const ParticleVectorChannel*> channelsAlone = {&alone.position, &alone.velocity};
        if (c.align)
        {
            channelsTogether.insert(channelsTogether.end(), {&together.rotation, &together.rotationAxis});
            channelsAlone.insert(channelsAlone.end(), {&alone.rotation, &alone.rotationAxis});
        }
        // Colour is compared first and on its own, as it is a packed integer and not a vector
        // channel.
        for (size_t i = 0; i < kCount; ++i)
            ASSERT_EQ(together.color.data()[i], alone.color.data()[i]) << "type " << c.type << ", colour of particle " << i;
        for (size_t k = 0; k < channelsTogether.size(); ++k)
            for (size_t i = 0; i < kCount; ++i)
            {
                const float a[3] = {channelsTogether[k]->x.data()[i], channelsTogether[k]->y.data()[i], channelsTogether[k]->z.data()[i]};
                const float b[3] = {channelsAlone[k]->x.data()[i], channelsAlone[k]->y.data()[i], channelsAlone[k]->z.data()[i]};
                // Compares bits, not values: == would accept 0 against -0 and reject two identical
                // NaNs. When only the lowest bits differ, the printed numbers can look the same.
                ASSERT_EQ(std::memcmp(a, b, sizeof(a)), 0) << "type " << c.type << ", channel " << k << ", particle " << i << ": (" << a[0] << ", "
                                                           << a[1] << ", " << a[2] << ") against (" << b[0] << ", " << b[1] << ", " << b[2] << ")";
            }
    }
}
}

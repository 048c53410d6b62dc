// Stream sizes and layouts, the per-particle row and the particle random function.
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
// The generator written out from its definition, independent of the engine's.
float ReferenceRandom(uint32_t s)
{
    const uint32_t x = s, y = 1812433253u * x + 1u, z = 1812433253u * y + 1u, w = 1812433253u * z + 1u;
    (void)y;
    (void)z;
    const uint32_t t = x ^ (x << 11);
    const uint32_t out = w ^ (w >> 19) ^ t ^ (t >> 8);
    return float(out & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

TEST(ParticleVertexStreamTest, SizesOfTheKinds)
{
    const struct
    {
        uint32_t kind;
        uint32_t bytes;
    } cases[] = {{0, 12}, {2, 16}, {3, 4}, {7, 8}, {10, 12}, {11, 4}, {14, 12}, {19, 12}, {26, 16}, {27, 4}, {34, 16}, {41, 12}, {44, 12}, {45, 0}, {50, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParticleStreamSize(c.kind), c.bytes) << c.kind;
}

TEST(ParticleVertexStreamTest, LayoutPutsPositionFirstAndCountsOnlyRowKindsInTheRow)
{
    const struct
    {
        std::vector<uint8_t> list;
        uint32_t stride, row;
    } cases[] = {
        {{0, 1, 3, 4, 45}, 36, 8},
        {{3, 0, 45}, 16, 0},
        {{2, 1, 0, 23, 45}, 44, 4},
        {{0, 50, 12, 45}, 16, 4},
    };
    for (const auto& c : cases)
    {
        uint32_t stride = 0, row = 0;
        ComputeParticleStreamLayout(c.list.data(), stride, row);
        EXPECT_EQ(stride, c.stride);
        EXPECT_EQ(row, c.row);
    }
}

TEST(ParticleVertexStreamTest, RandomFunctionIsTheFirstOutputOfTheSeededGenerator)
{
    for (uint32_t seed : {0u, 1u, 42u, 1068538453u, 0xFFFFFFFFu})
        EXPECT_EQ(ParticleRandomValue(seed), ReferenceRandom(seed)) << seed;
}

class ParticleStreamRowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        buffer.Reserve(32);
        buffer.Resize(1);
        buffer.size.x[0] = 0.75f;
        buffer.rotation.z[0] = 0.5f;
        buffer.lifePercent[0] = 40.0f;
        buffer.startLifetimeReciprocal[0] = 0.25f;
        buffer.randomSeed[0] = 99u;
    }
    std::vector<uint8_t> Row(const std::vector<uint8_t>& list, int32_t* slots)
    {
        uint32_t stride = 0, row = 0;
        ComputeParticleStreamLayout(list.data(), stride, row);
        std::vector<uint8_t> bytes(std::max<uint32_t>(row, 4), 0xCD);
        BuildParticleStreamRow(list.data(), bytes.data(), row, false, data, buffer, scratch, slots, false);
        return bytes;
    }
    static float At(const std::vector<uint8_t>& row, size_t byte)
    {
        float f;
        std::memcpy(&f, row.data() + byte, 4);
        return f;
    }
    ParticleBuffer buffer{kMemParticles};
    ParticleRenderData data;
    ParticleRenderScratch scratch;
};

TEST_F(ParticleStreamRowTest, PerParticleValuesAndPerVertexSlots)
{
    int32_t slots[kParticleStreamKindCount];
    // size2, custom A1 (absent), age fraction, centre (per vertex), fixed random 2, age random 1.
    const auto row = Row({kStreamSize2, kStreamCustomA1, kStreamAgeFraction, kStreamCenter, 24, kStreamAgeRandom1, kStreamEnd}, slots);
    EXPECT_EQ(At(row, 0), 0.75f);
    EXPECT_EQ(At(row, 4), 0.75f) << "y repeats x without 3D size";
    EXPECT_EQ(At(row, 8), 0.0f) << "absent custom data";
    EXPECT_FLOAT_EQ(At(row, 12), 0.4f);
    EXPECT_EQ(slots[kStreamCenter], 16);
    EXPECT_EQ(At(row, 28), ReferenceRandom(99u + 1068538453u));
    EXPECT_EQ(At(row, 32), ReferenceRandom(99u + 1068538454u));
    EXPECT_EQ(At(row, 36), ReferenceRandom(99u + 4000000u + 1068538453u));
    EXPECT_EQ(slots[kStreamPosition], kParticleStreamAbsent);
}

TEST_F(ParticleStreamRowTest, AgeRandomMovesWithAgeFixedRandomDoesNot)
{
    int32_t slots[kParticleStreamKindCount];
    const auto young = Row({kStreamFixedRandom1, kStreamAgeRandom1, kStreamEnd}, slots);
    buffer.lifePercent[0] = 41.0f;
    const auto older = Row({kStreamFixedRandom1, kStreamAgeRandom1, kStreamEnd}, slots);
    EXPECT_EQ(At(young, 0), At(older, 0));
    EXPECT_NE(At(young, 4), At(older, 4));
}

TEST_F(ParticleStreamRowTest, AnUnknownKindIsReportedAndTakesNoRoom)
{
    int32_t slots[kParticleStreamKindCount];
    LogCapture log;
    const auto row = Row({kStreamSize1, 50, kStreamRotation, kStreamEnd}, slots);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Unexpected Particle System vertex stream (50)");
    EXPECT_EQ(At(row, 4), 0.5f);
}
}
}

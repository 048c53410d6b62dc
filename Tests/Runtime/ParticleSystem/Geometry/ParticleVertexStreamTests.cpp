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
    // Each state word is seeded from the one before it, with unsigned arithmetic that wraps. The
    // first output depends on x and w alone; y and z exist only to reach w.
    const uint32_t x = s, y = 1812433253u * x + 1u, z = 1812433253u * y + 1u, w = 1812433253u * z + 1u;
    (void)y;
    (void)z;
    const uint32_t t = x ^ (x << 11);
    const uint32_t out = w ^ (w >> 19) ^ t ^ (t >> 8);
    // Keeps the low 23 bits, which a float holds exactly, and divides by 2^23, so the result is at
    // least 0 and below 1.
    return float(out & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

TEST(ParticleVertexStreamTest, SizesOfTheKinds)
{
    const struct
    {
        // Kind 45 ends a list and kind 50 is unknown; both have size 0, so neither moves the
        // streams around it.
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
        // Each list has to end in 45, as no length is passed. In the third list the sizes are 16 +
        // 12 + 12 + 4 = 44, and only the 4 bytes of kind 23 count towards the row. In the last,
        // kind 50 adds nothing and kind 12 adds 4 to both totals.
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
    // The seeds include both ends of the 32-bit range, where the multiplications wrap. The
    // comparison is exact, not approximate.
    for (uint32_t seed : {0u, 1u, 42u, 1068538453u, 0xFFFFFFFFu})
        EXPECT_EQ(ParticleRandomValue(seed), ReferenceRandom(seed)) << seed;
}

// Holds one live particle with a distinct value in each field the row reads, so a value from the
// wrong field shows up.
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
    // Lays out and builds the row for particle data in `buffer`. The 0xCD fill makes bytes that
    // were never written stand out from real zeros, and the minimum of 4 bytes keeps the pointer
    // usable when a list has no row kinds.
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
    // Missing custom data is written as 0; a skipped write would leave the 0xCD fill.
    EXPECT_EQ(At(row, 8), 0.0f) << "absent custom data";
    EXPECT_FLOAT_EQ(At(row, 12), 0.4f);
    // The centre differs between vertices, so the row only keeps 12 bytes for it and its slot
    // records where they start.
    EXPECT_EQ(slots[kStreamCenter], 16);
    EXPECT_EQ(At(row, 28), ReferenceRandom(99u + 1068538453u));
    EXPECT_EQ(At(row, 32), ReferenceRandom(99u + 1068538454u));
    // The age moves the seed by 4000000 for a `lifePercent` of 40, that is 100000 for each
    // percent, on top of the offset that the first fixed random uses.
    EXPECT_EQ(At(row, 36), ReferenceRandom(99u + 4000000u + 1068538453u));
    // A kind that is not in the list gets the absent marker instead of an offset.
    EXPECT_EQ(slots[kStreamPosition], kParticleStreamAbsent);
}

TEST_F(ParticleStreamRowTest, APerVertexKindListedAgainIsARepeatOfItsFirstPlace)
{
    int32_t slots[kParticleStreamKindCount];
    ParticleStreamRepeats repeats;
    const std::vector<uint8_t> list = {kStreamVelocity, kStreamAgeFraction, kStreamVelocity, kStreamAgeFraction, kStreamTexCoord1,
        kStreamVelocity, kStreamTexCoord1, kStreamEnd};
    uint32_t stride = 0, row = 0;
    ComputeParticleStreamLayout(list.data(), stride, row);
    // The places are velocity at 0, 16 and 40, age fraction at 12 and 28, and the texture
    // coordinate at 32 and 52, 60 bytes in all.
    ASSERT_EQ(row, 12u + 4 + 12 + 4 + 8 + 12 + 8);
    std::vector<uint8_t> bytes(row, 0xCD);
    BuildParticleStreamRow(list.data(), bytes.data(), row, false, data, buffer, scratch, slots, false, &repeats);
    // A slot keeps the first place of its kind; the later places are recorded in `repeats`.
    EXPECT_EQ(slots[kStreamVelocity], 0);
    EXPECT_EQ(slots[kStreamTexCoord1], 32);
    // Per-particle kinds are written in every place.
    EXPECT_FLOAT_EQ(At(bytes, 12), 0.4f);
    EXPECT_FLOAT_EQ(At(bytes, 28), 0.4f);
    ASSERT_EQ(repeats.count, 3u);
    // Each entry is from, to and byte count. The third velocity is copied from 0 and not from 16,
    // so no copy relies on an earlier one.
    const uint16_t expected[3][3] = {{0, 16, 12}, {0, 40, 12}, {32, 52, 8}};
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_EQ(repeats.entries[r].from, expected[r][0]) << r;
        EXPECT_EQ(repeats.entries[r].to, expected[r][1]) << r;
        EXPECT_EQ(repeats.entries[r].bytes, expected[r][2]) << r;
    }
    // Two vertices of 8 leading bytes and the row: each copy lands in its own vertex.
    std::vector<uint8_t> vertices(2 * (8 + row), 0);
    // Fills only the first velocity of each vertex, with 1 to 12 in vertex 0 and 11 to 22 in
    // vertex 1, so a copy taken from the wrong vertex would not match.
    for (size_t v = 0; v < 2; ++v)
        for (int b = 0; b < 12; ++b)
            vertices[v * (8 + row) + 8 + b] = uint8_t(10 * v + b + 1);
    CopyRepeatedParticleStreams(vertices.data(), 2, 8 + row, 8, repeats);
    for (size_t v = 0; v < 2; ++v)
    {
        const uint8_t* r = vertices.data() + v * (8 + row) + 8;
        EXPECT_EQ(std::memcmp(r, r + 16, 12), 0) << v;
        EXPECT_EQ(std::memcmp(r, r + 40, 12), 0) << v;
    }
}

TEST_F(ParticleStreamRowTest, AgeRandomMovesWithAgeFixedRandomDoesNot)
{
    int32_t slots[kParticleStreamKindCount];
    const auto young = Row({kStreamFixedRandom1, kStreamAgeRandom1, kStreamEnd}, slots);
    // Only the age changes between the two rows; the seed stays 99.
    buffer.lifePercent[0] = 41.0f;
    const auto older = Row({kStreamFixedRandom1, kStreamAgeRandom1, kStreamEnd}, slots);
    EXPECT_EQ(At(young, 0), At(older, 0));
    EXPECT_NE(At(young, 4), At(older, 4));
}

TEST_F(ParticleStreamRowTest, AnUnknownKindIsReportedAndTakesNoRoom)
{
    int32_t slots[kParticleStreamKindCount];
    // The capture has to exist before `Row` runs. `Row` walks the list twice, once for the layout
    // and once to build, yet just one message may appear.
    LogCapture log;
    const auto row = Row({kStreamSize1, 50, kStreamRotation, kStreamEnd}, slots);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Unexpected Particle System vertex stream (50)");
    // Size 1 takes bytes 0 to 3, and the rotation follows straight after it at 4, as though kind
    // 50 were not listed.
    EXPECT_EQ(At(row, 4), 0.5f);
}
}
}

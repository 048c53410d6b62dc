/*
 * Checks how PrepareMeshParticleCounts turns mesh sizes and a particle count into kept totals, an
 * index width and a drawable flag, both with and without 32-bit index support.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleMeshPreparation.h"

#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"

namespace
{
TEST(ParticleMeshPreparation, TheVertexLimitKeepsTheParticlesThatFitAndSaysHowMany)
{
    const ParticleMeshSource mesh{100, 300, false};
    orvan::test::LogCapture log;
    // Without 32-bit indices, 1000 particles of 100 vertices exceed the limit. 65535 / 100 rounds
    // down to 655 whole particles, or 65500 vertices, and the rest are dropped with one log
    // message while the draw still goes ahead.
    const ParticleMeshCounts counts = PrepareMeshParticleCounts(&mesh, 1, nullptr, 1000, false, 0);
    EXPECT_EQ(counts.keptParticles, 655u);
    EXPECT_EQ(counts.keptVertices, 65500u);
    EXPECT_EQ(counts.keptIndices, 655u * 300u);
    EXPECT_FALSE(counts.useIndex32);
    EXPECT_TRUE(counts.drawable);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("(100000 exceeds limit of 65535)"), std::string::npos) << log.Messages()[0];
}

TEST(ParticleMeshPreparation, IndexWidthFollowsTheMeshesAndTheDevice)
{
    const struct
    {
        ParticleMeshSource meshes[2];
        int meshCount;
        uint32_t particles;
        bool supports32;
        bool useIndex32;
        bool drawable;
    } cases[] = {
        {{{24, 36, false}, {}}, 1, 10, true, false, true},
        // 24 x 3000 vertices need 32-bit indices where the device has them.
        {{{24, 36, false}, {}}, 1, 3000, true, true, true},
        // A strip's triangle-list copy is 32-bit: without device support nothing is drawn.
        {{{24, 36, true}, {}}, 1, 10, false, true, false},
        {{{24, 36, false}, {8, 12, true}}, 2, 10, true, true, true},
    };
    for (const auto& c : cases)
    {
        const ParticleMeshCounts counts = PrepareMeshParticleCounts(c.meshes, c.meshCount, nullptr, c.particles, c.supports32, 0);
        EXPECT_EQ(counts.useIndex32, c.useIndex32);
        EXPECT_EQ(counts.drawable, c.drawable);
    }
    // Each particle's own mesh counts towards the totals.
    const ParticleMeshSource two[2] = {{10, 30, false}, {4, 6, false}};
    // One particle of the first mesh and two of the second give 10 + 4 + 4 = 18 vertices and 30 +
    // 6 + 6 = 42 indices.
    const uint32_t picks[3] = {0, 1, 1};
    const ParticleMeshCounts mixed = PrepareMeshParticleCounts(two, 2, picks, 3, true, 0);
    EXPECT_EQ(mixed.keptVertices, 18u);
    EXPECT_EQ(mixed.keptIndices, 42u);
}
}

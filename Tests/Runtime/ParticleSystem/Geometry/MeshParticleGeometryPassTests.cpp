// The mesh geometry pass: copies in draw order up to the vertex limit, instance records in buffer
// order with a run per mesh, the stable mesh choice and the scratch's place.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ParticleSystem/Geometry/MeshParticleGeometryPass.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Runtime/ParticleSystem/Geometry/MeshParticleTestMeshes.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

namespace
{
using orvan::test::MakeTestMesh;
using orvan::test::TestMeshSpec;

// Copies the bytes out, since an offset into a byte vector promises no alignment for float. The
// caller keeps offset + 4 within the vector; nothing here checks it.
float PassFloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

// Seeds whose mesh choice among `meshes` is `mesh`, the n-th one found.
uint32_t SeedChoosing(int meshes, uint32_t mesh, int nth)
{
    // The countdown sits behind &&, so only matching seeds use it up: with nth 1 the first match
    // lowers it to 0 and the second is returned. There is no give-up bound, so `mesh` must be a
    // number the pick can return for `meshes`.
    for (uint32_t seed = 1;; ++seed)
        if (PickParticleMesh(meshes, seed) == mesh && nth-- == 0)
            return seed;
}

// Holds one job record with its scratch and output vectors. A test calls UseParticles first, then
// fills record.meshData and perhaps a draw order, and runs the pass through RunCopies or directly.
// The record keeps plain pointers, so the particle buffer has to outlive the run.
class MeshParticlePassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are shared by the whole process, so the old value is kept here and TearDown
        // puts it back for the tests that follow. With the flag off, the 16-bit index limit
        // applies.
        m_Saved32 = GetGraphicsCaps().has32BitIndexBuffer;
        GetGraphicsCaps().has32BitIndexBuffer = false;
        record.settings.m_RenderAlignment = kAlignWorld;
        // Position takes 12 bytes and colour 4, which gives the 16 bytes per vertex used in the
        // buffer sizes and offsets below.
        const uint8_t streams[] = {kStreamPosition, kStreamColor, kStreamEnd};
        std::memcpy(record.settings.streams, streams, sizeof(streams));
    }
    void TearDown() override { GetGraphicsCaps().has32BitIndexBuffer = m_Saved32; }

    void UseParticles(orvan::test::ParticleTestBuffer& particles)
    {
        const size_t n = particles.Count();
        for (size_t i = 0; i < n; ++i)
        {
            particles->size.x[i] = 1.0f;
            particles->rotation.z[i] = 0.0f;
            // The x position and the low colour byte both carry the particle's index, so any
            // written vertex tells which particle it came from.
            particles->position.x[i] = float(i);
            particles->color[i] = 0xFF000000u | uint32_t(i);
        }
        // Pad follows the last write to the arrays; a test that changes seeds afterwards has to
        // call it again.
        particles.Pad();
        record.buffer = &*particles;
        record.modules = &modules;
        // A new scratch forgets the draw order of an earlier run, so sortEntries must be assigned
        // after this call, never before.
        scratch = ParticleRenderScratch();
    }
    // Runs the pass; returns how many indices of copies it wrote (outputs start filled with 0xFFFF;
    // all-zero triangles are the degenerate filler).
    uint32_t RunCopies(uint32_t vertexBytes, uint32_t indexSlots)
    {
        vertices.assign(vertexBytes, 0);
        indices.assign(indexSlots, 0xFFFF);
        MeshParticleGeometryPass(record, scratch, vertices.data(), indices.data());
        uint32_t copies = 0;
        // Adding 2 on the left keeps the test right for an empty vector, where size() - 2 would
        // wrap to a huge unsigned number.
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            const bool filler = indices[t] == 0 && indices[t + 1] == 0 && indices[t + 2] == 0;
            copies += (indices[t] != 0xFFFF && !filler) ? 3 : 0;
        }
        return copies;
    }

    ParticleGeometryJobRecord record;
    ParticleRenderScratch scratch;
    ParticleSystemModules modules{kMemTempAlloc};
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;

private:
    bool m_Saved32 = false;
};

TEST_F(MeshParticlePassTest, SixteenBitIndicesStopTheCopiesBeforeTheLimit)
{
    // A copy is taken only while the vertices so far stay under 65535. For 500 vertices, 131
    // copies make 65500 and a 132nd would make 66000. One copy of 65535 vertices is already too
    // many, while one of 65534 still fits.
    const struct
    {
        uint32_t meshVertices;
        uint32_t particles;
        uint32_t copies;
    } cases[] = {{500, 200, 131}, {65535, 2, 0}, {65534, 2, 1}};
    for (const auto& c : cases)
    {
        TestMeshSpec spec;
        spec.vertices = c.meshVertices;
        const auto mesh = MakeTestMesh(spec);
        orvan::test::ParticleTestBuffer particles(c.particles);
        UseParticles(particles);
        // Each case starts from empty mesh data, because SetTestMeshEntry only ever raises the
        // mesh count and leaves the totals alone.
        record.meshData = ParticleMeshData();
        orvan::test::SetTestMeshEntry(record.meshData, 0, *mesh);
        // The totals cover every particle (500 * 200 = 100000 vertices), so the early stop can
        // come only from the index width and not from the sized buffers.
        record.meshData.vertexCount = c.meshVertices * c.particles;
        record.meshData.indexCount = 3 * c.particles;
        EXPECT_EQ(RunCopies(c.meshVertices * c.particles * 16, 3 * c.particles), 3 * c.copies) << c.meshVertices;
        // With one copy the base vertex is 0 and shows nothing, and with none the unsigned
        // c.copies - 1 would wrap. For 131 copies the last base is 130 * 500 = 65000.
        if (c.copies > 1)
        {
            EXPECT_EQ(indices[3 * (c.copies - 1)], uint16_t((c.copies - 1) * c.meshVertices)) << "the last copy's base vertex";
        }
    }
}

TEST_F(MeshParticlePassTest, CopiesFollowTheDrawOrderAndStopBeforeTheSizedTotals)
{
    const auto mesh = MakeTestMesh(TestMeshSpec());
    orvan::test::ParticleTestBuffer particles(4);
    UseParticles(particles);
    orvan::test::SetTestMeshEntry(record.meshData, 0, *mesh);
    record.meshData.vertexCount = 12;
    record.meshData.indexCount = 12;
    // The first number of an entry is the particle to draw; the second is 0 throughout, so the
    // order comes from the array alone.
    ParticleSortEntry order[4] = {{3, 0.0f}, {1, 0.0f}, {2, 0.0f}, {0, 0.0f}};
    scratch.sortEntries = order;
    ASSERT_EQ(RunCopies(12 * 16, 12), 12u);
    // Copy 0 is particle 3 (vertex 0 at its position), copy 1 particle 1.
    EXPECT_EQ(PassFloatAt(vertices, 0), 3.0f);
    // Byte 48 is the first vertex of copy 1. Mesh vertex 0 lies at the origin, so the x read there
    // is the particle's own.
    EXPECT_EQ(PassFloatAt(vertices, 3 * 16), 1.0f);
    uint32_t colour;
    std::memcpy(&colour, vertices.data() + 12, 4);
    EXPECT_EQ(colour, 0xFF000003u);
    // Buffers sized for three copies take three, whatever the order asks; a walk that stops short
    // of the sized indices leaves them degenerate.
    record.meshData.vertexCount = 9;
    // Nine vertices hold three copies while the index total still says 12, so the last three slots
    // become zeros, which RunCopies does not count.
    EXPECT_EQ(RunCopies(12 * 16, 12), 9u);
    record.meshData.vertexCount = 6;
    record.meshData.indexCount = 9;
    // Six vertices hold two copies, which is 6 indices. Slots 6 to 8 are inside the sized 9 and
    // turn to zeros; slots 9 to 11 keep the 0xFFFF fill.
    EXPECT_EQ(RunCopies(12 * 16, 12), 6u);
    EXPECT_EQ(indices[6], 0u);
    EXPECT_EQ(indices[8], 0u);
    EXPECT_EQ(indices[9], 0xFFFF) << "nothing past the slice";
    // No particles: nothing written.
    orvan::test::ParticleTestBuffer none(0);
    UseParticles(none);
    // The record still carries totals of 6 vertices and 9 indices, so it is the empty particle
    // buffer that has to stop the pass.
    EXPECT_EQ(RunCopies(16, 3), 0u);
}

TEST_F(MeshParticlePassTest, InstanceRecordsRunPerMeshInBufferOrderWhateverTheDrawOrder)
{
    const auto a = MakeTestMesh(TestMeshSpec());
    const auto b = MakeTestMesh(TestMeshSpec());
    orvan::test::ParticleTestBuffer particles(6);
    UseParticles(particles);
    // Choices 0, 0, 1, 0, 0, 1 in buffer order.
    const uint32_t mesh[6] = {0, 0, 1, 0, 0, 1};
    // Counts the seeds already handed out per mesh, so particles that share a mesh still get
    // different seeds.
    int found[2] = {0, 0};
    for (int i = 0; i < 6; ++i)
        particles->randomSeed[i] = SeedChoosing(2, mesh[i], found[mesh[i]]++);
    // The seeds changed after UseParticles had padded the buffer, so it is padded once more.
    particles.Pad();
    orvan::test::SetTestMeshEntry(record.meshData, 0, *a);
    orvan::test::SetTestMeshEntry(record.meshData, 1, *b);
    record.meshData.instanced = 1;
    // These counts must agree with the choices above, four of mesh 0 and two of mesh 1. They place
    // mesh 1's run at slot 4.
    record.meshData.instanceCounts[0] = 4;
    record.meshData.instanceCounts[1] = 2;
    record.meshData.instanceStride = 56;
    // The draw order is the reverse of the buffer order. If the instanced path followed it, slot 0
    // would show particle 4 instead of 0.
    ParticleSortEntry order[8] = {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}};
    scratch.sortEntries = order;
    std::vector<uint8_t> records(6 * 56, 0xEE);
    MeshParticleGeometryPass(record, scratch, records.data(), nullptr);
    // Mesh 0 takes particles 0, 1, 3 and 4 into slots 0 to 3, then mesh 1 takes 2 and 5 into slots
    // 4 and 5.
    const float expectedParticle[6] = {0, 1, 3, 4, 2, 5};
    for (int slot = 0; slot < 6; ++slot)
    {
        const size_t at = size_t(slot) * 56;
        EXPECT_EQ(PassFloatAt(records, at + 36), expectedParticle[slot]) << "translation x of slot " << slot;
        EXPECT_EQ(PassFloatAt(records, at + 0), 1.0f) << "c0.x";
        uint32_t colour;
        std::memcpy(&colour, records.data() + at + 48, 4);
        EXPECT_EQ(colour, 0xFF000000u | uint32_t(expectedParticle[slot]));
        EXPECT_EQ(PassFloatAt(records, at + 52), 0.0f) << "no sheet: frame value 0";
    }
}

// Checks the batch pick against the single pick, seed by seed. A particle's mesh depends only on
// its seed and the mesh count, which is what lets counts and records be worked out separately and
// still agree.
TEST(MeshParticleChoice, AParticleKeepsItsMeshAndTheCountsMatchThePicks)
{
    orvan::test::ParticleTestBuffer particles(40);
    std::vector<uint32_t> picks(40);
    PickParticleMeshes(4, *particles, picks.data());
    int seen[4] = {};
    for (size_t i = 0; i < 40; ++i)
    {
        // An assert rather than an expect, because the value indexes seen[] two lines further
        // down.
        ASSERT_LT(picks[i], 4u);
        EXPECT_EQ(PickParticleMesh(4, particles->randomSeed[i]), picks[i]);
        ++seen[picks[i]];
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 0) << k;
    EXPECT_EQ(PickParticleMesh(1, 12345u), 0u);
}

TEST_F(MeshParticlePassTest, SmallCustomScratchStaysOnTheStackAndLargeOnesUseTheTemporaryHeap)
{
    // The first call comes to 1999 bytes with the 15 extra and fits; raising the second argument
    // by one no longer does. The two lines together pin the limit.
    EXPECT_TRUE(MeshParticleScratchOnStack(4, 496));  // 1984 + 15 = 1999
    EXPECT_FALSE(MeshParticleScratchOnStack(4, 497));
    EXPECT_TRUE(MeshParticleScratchOnStack(0, 0));
    EXPECT_EQ(MeshParticleScratchBytes(5, 0), 8u) << "one byte per slot at least, count rounded up";

    const auto mesh = MakeTestMesh(TestMeshSpec());
    record.settings.m_UseCustomVertexStreams = 1;
    // Position and centre are 12 bytes each, hence the 24-byte vertices below. Only the centre
    // needs a per-particle record.
    const uint8_t streams[] = {kStreamPosition, kStreamCenter, kStreamEnd};
    std::memcpy(record.settings.streams, streams, sizeof(streams));
    for (uint32_t n : {8u, 200u})
    {
        orvan::test::ParticleTestBuffer particles(n);
        UseParticles(particles);
        record.meshData = ParticleMeshData();
        orvan::test::SetTestMeshEntry(record.meshData, 0, *mesh);
        record.meshData.vertexCount = 3 * n;
        record.meshData.indexCount = 3 * n;
        vertices.assign(size_t(3 * n) * 24, 0);
        indices.assign(3 * n, 0xFFFF);
        // Created after the vectors have their size, so only what the pass itself allocates is
        // counted.
        orvan::test::AllocationCounter counter;
        MeshParticleGeometryPass(record, scratch, vertices.data(), indices.data());
        // 12 bytes a record: 8 particles fit on the stack, 200 do not.
        EXPECT_EQ(counter.Allocations(), n == 8 ? 0 : 1) << n;
        // The large case takes one block from the temporary heap, and it must be given back before
        // the pass returns.
        EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0) << n;
        // The centre stream carries the copy's translation in every vertex.
        EXPECT_EQ(PassFloatAt(vertices, size_t(3 * (n - 1) + 2) * 24 + 12), float(n - 1)) << n;
    }
}
}

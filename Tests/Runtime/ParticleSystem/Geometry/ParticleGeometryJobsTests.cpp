// The batch set-up: slices laid out as the device places them, the shared quad indices, draw
// records, the particle buffer's holders, trails in their own batch.
#include <gtest/gtest.h>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/ParticleSystem/Geometry/MeshParticleGeometryPass.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Geometry/ParticleTrailGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Runtime/ParticleSystem/Geometry/ParticleGeometryTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
// Particle i sits at (i, 0, 5), so the x found in a vertex or instance record tells which particle
// wrote it, and z = 5 shows that the position was written at all.
std::vector<TestParticle> ParticleRow(size_t count)
{
    std::vector<TestParticle> particles(count);
    for (size_t i = 0; i < count; ++i)
        particles[i].position = Vector3f(float(i), 0.0f, 5.0f);
    return particles;
}

class ParticleGeometrySetupTest : public ParticleGeometryTest
{
};

TEST_F(ParticleGeometrySetupTest, BillboardSystemsGetSlicesInDeviceOrderAndShareOneQuadList)
{
    ParticleSystem* small = AddSystemWith("small", ParticleRow(3));
    ParticleSystem* large = AddSystemWith("large", ParticleRow(10));
    TestParticleRenderer a(&small->GetGameObject());
    TestParticleRenderer b(&large->GetGameObject());
    RunBatch({&a, &b});

    // 3 → 16 vertices, 10 → 48; one quad list of 6 × 12 indices after both.
    EXPECT_EQ(a.draw.particleCount, 3u);
    EXPECT_EQ(a.draw.vertexByteOffset, 0u);
    // Vertex counts round up to a multiple of 16: 3 particles need 12 vertices and take 16, so the
    // second slice starts at 16 × 36 = 576 bytes.
    EXPECT_EQ(b.draw.vertexByteOffset, 16u * 36u);
    EXPECT_EQ(a.draw.indexByteOffset, 0u);
    // Both systems can read the same list because its indices count from the start of a system's
    // own vertex slice, not from the start of the buffer.
    EXPECT_EQ(b.draw.indexByteOffset, 0u);
    EXPECT_EQ(a.draw.geometryJobId, b.draw.geometryJobId);
    EXPECT_EQ(a.draw.vertexBuffer.buffer, b.draw.vertexBuffer.buffer);
    EXPECT_GE(a.draw.vertexBuffer.buffer->GetDesc().size, 64u * 36u);
    const auto* indices = reinterpret_cast<const uint16_t*>(Bytes(a.draw.indexBuffer, a.draw.indexByteOffset));
    // Twelve quads, not ten: the list covers the larger slice after rounding, 48 / 4. Quad 1, for
    // example, must read 4, 5, 6, 4, 6, 7, two triangles sharing the diagonal from corner 0 to
    // corner 2.
    for (uint16_t k = 0; k < 12; ++k)
    {
        const uint16_t expected[6] = {uint16_t(4 * k), uint16_t(4 * k + 1), uint16_t(4 * k + 2), uint16_t(4 * k), uint16_t(4 * k + 2), uint16_t(4 * k + 3)};
        for (int j = 0; j < 6; ++j)
            ASSERT_EQ(indices[6 * k + j], expected[j]) << "quad " << k;
    }
    // Each system's first corner sits where its first particle is (x = 0 for both, z = 5).
    EXPECT_FLOAT_EQ(FloatAt(Bytes(b.draw.vertexBuffer, b.draw.vertexByteOffset), 8), 5.0f);
    // Every job released its hold: only the systems keep their buffers.
    EXPECT_EQ(small->particles->referenceCount.load(), 1);
    EXPECT_EQ(large->particles->referenceCount.load(), 1);
}

TEST_F(ParticleGeometrySetupTest, TheSharedQuadListIsCappedAtTheReachOfSixteenBitIndices)
{
    // 70000 quads would need 280000 vertices, while a 16-bit index reaches 65536, or 16384 quads.
    // The cap applies to the index list alone; the draw record below still reports all 70000
    // particles.
    ParticleSystem* system = AddSystemWith("big", ParticleRow(70000));
    TestParticleRenderer r(&system->GetGameObject());
    RunBatch({&r});
    const auto* indices = reinterpret_cast<const uint16_t*>(Bytes(r.draw.indexBuffer, r.draw.indexByteOffset));
    // 16384 quads = 98304 indices; the last quad addresses vertex 65535.
    EXPECT_EQ(indices[98303], 65535u);
    EXPECT_GE(r.draw.indexBuffer.buffer->GetDesc().size, 98304u * 2u);
    EXPECT_EQ(r.draw.particleCount, 70000u);
}

TEST_F(ParticleGeometrySetupTest, RenderersWithoutParticlesOrDrawableMeshesGetNoJob)
{
    ParticleSystem* empty = AddSystemWith("empty", {});
    ParticleSystem* meshSystem = AddSystemWith("mesh", ParticleRow(4));
    Transform* bare = AddRoot("no system");
    TestParticleRenderer none(&empty->GetGameObject());
    TestParticleRenderer noSystem(&bare->GetGameObject());
    TestParticleRenderer mesh(&meshSystem->GetGameObject());
    mesh.settings.m_RenderMode = kRenderMesh;
    // The mesh system does have particles, so the index width is what denies it a job. It ends
    // with job id -1 and empty mesh data.
    mesh.meshNeeds32BitIndices = true;
    LogCapture log;
    RunBatch({&none, &noSystem, &mesh});
    EXPECT_EQ(none.draw.particleCount, 0u);
    EXPECT_EQ(none.draw.geometryJobId, -1);
    EXPECT_EQ(noSystem.draw.particleCount, 0u);
    EXPECT_EQ(mesh.draw.geometryJobId, -1);
    EXPECT_EQ(mesh.draw.meshData.indexCount, 0u);
    // Exactly one message also shows that the empty system and the object without a system are
    // passed over silently.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Trying to render a mesh with 32 bit indices, but only 16 bit indices are supported on this platform.");
    // A refused renderer must not leave a hold on the particle buffer, or the buffer would outlive
    // its system.
    EXPECT_EQ(meshSystem->particles->referenceCount.load(), 1);
}

TEST_F(ParticleGeometrySetupTest, RenderModeNoneStillGeneratesItsTrails)
{
    ParticleSystem* system = AddSystemWith("ribbons", ParticleRow(10));
    TrailModule& trail = system->modules->trail;
    trail.enabled = true;
    trail.mode = kTrailRibbon;
    trail.ribbonCount = 3;
    TestParticleRenderer r(&system->GetGameObject());
    r.settings.m_RenderMode = kRenderNone;
    RunBatch({&r});
    // Particle geometry and trails carry separate job ids, so -1 here says nothing about the trail
    // job. The trail slice starts at offset 0 because trails are laid out in a batch of their own.
    EXPECT_EQ(r.draw.geometryJobId, -1);
    EXPECT_EQ(r.draw.trailVertexCount, 26u);
    EXPECT_NE(r.draw.trailJobId, -1);
    EXPECT_EQ(r.draw.trailVertexByteOffset, 0u);
    EXPECT_EQ(system->particles->referenceCount.load(), 1);
}

TEST_F(ParticleGeometrySetupTest, ASystemDestroyedWhileItsJobsRunIsFreedByTheLastJob)
{
    ParticleSystem* system = AddSystemWith("doomed", ParticleRow(2000));
    TestParticleRenderer r(&system->GetGameObject());
    ParticleRenderContext context;
    context.device = &m_Device;
    ParticleGeometryRenderer* list[] = {&r};
    // Called directly rather than through RunBatch, whose results are complete on return: the
    // system has to be destroyed between the preparation and the completion.
    PrepareParticleGeometryJobs(list, 1, context);
    ParticleBuffer* buffer = system->particles;
    // Only a lower bound can be checked. The system's own hold is certain, but a worker may
    // already have finished and dropped the job's.
    EXPECT_GE(buffer->referenceCount.load(), 1);
    DestroyObjectImmediately(system);
    // The job still reads the buffer: under the sanitizers a premature free shows here.
    CompleteParticleGeometryJobs();
    // Reads corner 0 of the last particle, at vertex 4 × 1999, half a size left of x = 1999.
    // Finding it shows that the job ran through to the end of the buffer after its system was
    // gone.
    EXPECT_FLOAT_EQ(FloatAt(Bytes(r.draw.vertexBuffer, r.draw.vertexByteOffset + 36u * 4u * 1999u), 0), 1999.0f - 0.5f);
}

TEST(ParticleRenderScratchTest, SizesFollowSheetAndSorting)
{
    struct Case
    {
        uint32_t count;
        bool sheet, sorted;
        // Counts round up to a multiple of 8, so 5 particles take 8 places. The base costs 8 bytes
        // a place (64), a sheet adds 4 (32) and sorting adds 8 (64), giving 160 with both.
        size_t bytes;
    } cases[] = {{0, true, true, 0}, {5, false, false, 64}, {5, true, false, 96}, {5, false, true, 128}, {5, true, true, 160}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParticleRenderScratchSize(c.count, c.sheet, c.sorted), c.bytes) << c.count << c.sheet << c.sorted;
        ParticleRenderScratch scratch;
        // A count of zero still succeeds, with a null block and null arrays, and the free below
        // has to accept that state.
        ASSERT_TRUE(AllocateParticleRenderScratch(scratch, c.count, c.sheet, c.sorted));
        EXPECT_EQ(scratch.block == nullptr, c.bytes == 0);
        EXPECT_EQ(scratch.frames != nullptr, c.sheet && c.count > 0);
        EXPECT_EQ(scratch.sortEntries != nullptr, c.sorted && c.count > 0);
        if (scratch.sortEntries != nullptr)
        {
            // The sort entries must fit for the rounded count of 8, not just for the 5 particles,
            // without running past the block.
            EXPECT_LE(reinterpret_cast<uint8_t*>(scratch.sortEntries + 8) - static_cast<uint8_t*>(scratch.block), ptrdiff_t(c.bytes));
        }
        FreeParticleRenderScratch(scratch);
    }
}
}
}

namespace orvan::test
{
namespace
{
// Fills the mesh slice with its vertex and index counts so the test can find where it landed.
void WriteMarkedMesh(const ParticleGeometryJobRecord& record, const ParticleRenderScratch&, void* vertices, void* indices)
{
    // Covers exactly vertex count × stride bytes, so a test that finds the mark in the first and
    // last byte knows both where the slice lies and how long it is.
    std::memset(vertices, 0xAB, size_t(record.meshData.vertexCount) * record.settings.vertexStride);
    // Indices take 4 bytes in format 1 and 2 bytes otherwise; a job without an index slice passes
    // null and is skipped.
    if (indices != nullptr)
        std::memset(indices, 0xCD, size_t(record.meshData.indexCount) * (record.meshData.indexFormat == 1 ? 4 : 2));
}

TEST_F(ParticleGeometrySetupTest, MeshAndBillboardSlicesFollowEachOtherAtTheirOwnStrides)
{
    ParticleSystem* first = AddSystemWith("billboards", ParticleRow(3));
    ParticleSystem* meshes = AddSystemWith("meshes", ParticleRow(2));
    ParticleSystem* second = AddSystemWith("more billboards", ParticleRow(1));
    TestParticleRenderer a(&first->GetGameObject());
    TestParticleRenderer m(&meshes->GetGameObject());
    m.settings.m_RenderMode = kRenderMesh;
    m.meshWriter = &WriteMarkedMesh;
    TestParticleRenderer b(&second->GetGameObject());
    b.settings.m_UseCustomVertexStreams = 1;
    // Position (12 bytes) and colour (4) make a stride of 16 instead of 36; the end marker closes
    // the list.
    const uint8_t list[] = {kStreamPosition, kStreamColor, kStreamEnd};
    std::memcpy(b.settings.m_VertexStreams, list, sizeof(list));
    RunBatch({&a, &m, &b});
    // 16 × 36 bytes of billboards, then 24 mesh vertices at stride 36, then 4 vertices at stride
    // 16 from the next multiple of 16.
    EXPECT_EQ(m.draw.vertexByteOffset, 16u * 36u);
    // A slice must start at a multiple of its own stride so that its offset is a whole number of
    // vertices. Here 576 + 864 = 1440 is already 90 × 16, so rounding up adds nothing.
    EXPECT_EQ(b.draw.vertexByteOffset, (16u * 36u + 24u * 36u + 15u) / 16u * 16u);
    EXPECT_EQ(m.draw.indexByteOffset, 0u);
    // Mesh indices come first although the billboard system is first in the batch, since the
    // shared list is placed after them: 36 indices of 2 bytes are 72 bytes.
    EXPECT_EQ(a.draw.indexByteOffset, 72u) << "the quad list follows the mesh indices";
    EXPECT_EQ(m.draw.meshData.vertexCount, 24u);
    EXPECT_EQ(Bytes(m.draw.vertexBuffer, m.draw.vertexByteOffset)[0], 0xAB);
    EXPECT_EQ(Bytes(m.draw.vertexBuffer, m.draw.vertexByteOffset)[24 * 36 - 1], 0xAB);
    EXPECT_EQ(Bytes(m.draw.indexBuffer, 0)[71], 0xCD);
    const auto* quads = reinterpret_cast<const uint16_t*>(Bytes(a.draw.indexBuffer, a.draw.indexByteOffset));
    EXPECT_EQ(quads[5], 3u);
    // The billboards after the mesh start at their particle (x = 0, z = 5).
    EXPECT_FLOAT_EQ(FloatAt(Bytes(b.draw.vertexBuffer, b.draw.vertexByteOffset), 8), 5.0f);
}

TEST_F(ParticleGeometrySetupTest, InstancedMeshJobsFillTheirBlockBehindAnOpenFenceUntilTheDrawTakesIt)
{
    ParticleSystem* system = AddSystemWith("instanced", ParticleRow(3));
    TestParticleRenderer r(&system->GetGameObject());
    r.settings.m_RenderMode = kRenderMesh;
    r.settings.m_RenderAlignment = kAlignWorld;
    r.instancing = true;
    r.meshWriter = &MeshParticleGeometryPass;
    ParticleRenderContext context;
    context.device = &m_Device;
    ParticleGeometryRenderer* list[] = {&r};
    PrepareParticleGeometryJobs(list, 1, context);
    ASSERT_NE(r.draw.instanceData, nullptr);
    // One record of 56 bytes per particle: 12 matrix floats take 48, and colour and frame value
    // share the other 8.
    EXPECT_EQ(r.draw.instanceDataSize, 3u * 56u);
    // The draw's wait goes through the fence the job is behind.
    const JobFenceEntry open = QueryJobFence(r.draw.instancingJobId);
    // The count is exactly 1 whether or not a worker has already run the job, because the fence
    // stays open until the draw takes the data in the upload below.
    EXPECT_EQ(open.pending, 1);
    EXPECT_EQ(open.kind, kJobFenceComputeUpload);
    // Must come before the records are read: until this wait returns, the job may still be writing
    // them. The block itself stays allocated afterwards.
    UploadParticleInstanceData(m_Device, r.draw);
    EXPECT_EQ(QueryJobFence(r.draw.instancingJobId).pending, 0);
    // Record i: the matrix (translation x = the particle's x at 9), colour, frame value.
    const auto* records = static_cast<const uint8_t*>(r.draw.instanceData);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // The translation fills floats 9 to 11 of the matrix, so x is at byte 36 and z at byte 44
        // of a record.
        EXPECT_FLOAT_EQ(FloatAt(records, 56 * i + 36), float(i));
        EXPECT_FLOAT_EQ(FloatAt(records, 56 * i + 44), 5.0f);
    }
    // The next preparation (here: the release it makes) waits for the job and frees the block.
    ReleaseParticleInstanceData(r.draw);
    EXPECT_EQ(r.draw.instanceData, nullptr);
    EXPECT_EQ(system->particles->referenceCount.load(), 1);
}

TEST_F(ParticleGeometrySetupTest, SortModesOrderTheQuads)
{
    const struct
    {
        uint16_t sortMode;
        float firstX;
    } cases[] = {{0, 0.0f}, {1, 2.0f}, {2, 2.0f}, {3, 0.0f}};
    for (const auto& c : cases)
    {
        std::vector<TestParticle> particles = ParticleRow(3);
        // Farther along x is deeper (view depth is -x, the camera at the origin); particle 0 is the oldest.
        for (size_t i = 0; i < 3; ++i)
            particles[i].lifePercent = float(10 * (3 - i));
        ParticleSystem* system = AddSystemWith("sorted", particles);
        TestParticleRenderer r(&system->GetGameObject());
        r.settings.m_SortMode = c.sortMode;
        // The plane's dot product with a position gives -x, so the depths are 0, -1 and -2, and
        // the z of 5 that the particles share plays no part.
        r.renderData.depthPlane = Vector4f(-1.0f, 0.0f, 0.0f, 0.0f);
        RunBatch({&r});
        // Corner 0 of the first quad lies half a size left of its particle.
        EXPECT_FLOAT_EQ(FloatAt(Bytes(r.draw.vertexBuffer, r.draw.vertexByteOffset), 0) + 0.5f, c.firstX) << "sort mode " << c.sortMode;
    }
}
}
}

/*
 * Covers instanced mesh particles from their inputs to the recorded draws. Plain function tests
 * check the UV shift vector and the split of particles over meshes. The fixture tests then use a
 * recording device to follow the lifetime of the shared instance buffer and the draws made from
 * it. One buffer serves all meshes of a node, so each mesh must start reading where the previous
 * mesh's instances end, and replacing the buffer has to wait on a CPU fence.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleInstancing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderNodes.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/Graphics/MeshDeviceTest.h"

namespace
{
// Packs the sheet settings as the tests need them: tilesX from bit 0, tilesY from bit 10, the UV
// mask from bit 20, plus the sheet flag. Nothing is masked, so a tile count of 1024 or more would
// spill into the next field. Word(2, 4, 1, false) is 2 + 4096 + 1048576.
constexpr uint32_t Word(uint32_t tilesX, uint32_t tilesY, uint32_t uvMask, bool sheet)
{
    return tilesX | (tilesY << 10) | (uvMask << 20) | (sheet ? kParticleFlagSheet : 0u);
}

TEST(ParticleInstancing, UVShiftDataFollowsTheSheetAndTheMeshsCoordinates)
{
    struct Case
    {
        const char* what;
        bool enabled;
        uint32_t word;
        bool meshUVs;
        Vector4f expected;
    };
    // The expected vector holds an on/off value for set 0, the tiles across, then one over the
    // tiles across and down. A 2 by 4 sheet gives 2, 0.5, 0.25. A mask without bit 0, or a mesh
    // without coordinates, clears only the first value; a missing sheet bit or a disabled module
    // also falls back to a single tile, whatever the word says.
    const Case cases[] = {
        {"sheet animating set 0", true, Word(2, 4, 1, true), true, {1.0f, 2.0f, 0.5f, 0.25f}},
        {"set 0 not animated", true, Word(2, 4, 2, true), true, {0.0f, 2.0f, 0.5f, 0.25f}},
        {"mesh without coordinates", true, Word(4, 1, 0x3f, true), false, {0.0f, 4.0f, 0.25f, 1.0f}},
        {"sheet bit off", true, Word(2, 2, 1, false), true, {0.0f, 1.0f, 1.0f, 1.0f}},
        {"module disabled", false, Word(2, 2, 1, true), true, {0.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        const Vector4f v = ParticleUVShiftData(c.enabled, c.word, c.meshUVs);
        EXPECT_EQ(v.x, c.expected.x) << c.what;
        EXPECT_EQ(v.y, c.expected.y) << c.what;
        EXPECT_EQ(v.z, c.expected.z) << c.what;
        EXPECT_EQ(v.w, c.expected.w) << c.what;
    }
}

TEST(ParticleInstancing, ParticlesCountPerMeshWithOutOfRangePicksOnTheLast)
{
    // The 9s reveal which slots a call writes.
    uint32_t counts[4] = {9, 9, 9, 9};
    // Without a pick array all seven particles count for mesh 0.
    CountParticlesPerMesh(nullptr, 7, 1, counts);
    EXPECT_EQ(counts[0], 7u);
    // Pick 5 is past the last of three meshes and counts for mesh 2, which gets four with its own
    // three picks. Slot 0 goes from 7 to 1, so counts are reset and not added up, and slot 3 lies
    // beyond the mesh count and keeps its 9.
    const uint32_t picks[] = {0, 2, 2, 5, 1, 2};
    CountParticlesPerMesh(picks, 6, 3, counts);
    EXPECT_EQ(counts[0], 1u);
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(counts[2], 4u);
    EXPECT_EQ(counts[3], 9u);
}

// Counts the CPU fences placed and waited on, and keeps each instanced draw's base instance value.
class InstancingDevice : public orvan::test::GeometryTestDevice
{
public:
    uint32_t PlaceCpuFence() override
    {
        events.push_back("place");
        // Numbers start at 1, so the wait events can be matched to their place events.
        return ++fences;
    }
    void WaitForCpuFence(uint32_t fence) override { events.push_back("wait " + std::to_string(fence)); }
    void ApplyPropertySheet(const ShaderPropertySheet* sheet) override
    {
        FastPropertyName base;
        InitFastPropertyName(base, "orvan_BaseInstanceID");
        // A null sheet and a missing property both give -1, which keeps GetFloat from being called
        // without a valid position and records -1 as the value.
        const int position = sheet != nullptr ? sheet->FindProperty(base, kShaderPropFloat) : -1;
        baseInstances.push_back(position >= 0 ? sheet->GetFloat(position) : -1.0f);
        GeometryTestDevice::ApplyPropertySheet(sheet);
    }
    uint32_t fences = 0;
    std::vector<std::string> events;
    std::vector<float> baseInstances;
};

class ParticleInstancedDrawTest : public orvan::test::MeshDeviceTest<InstancingDevice>
{
protected:
    // Release runs on the whole array, including slots that no test initialised. The buffer may
    // also be null already, since the buffer test releases it itself. The base class tears down
    // last.
    void TearDown() override
    {
        for (MeshRenderingData& draw : draws)
            draw.Release();
        ReleaseParticleInstanceBuffer(buffer, nullptr);
        MeshDeviceTest::TearDown();
    }
    // Makes the smallest drawable mesh: three vertices with only the position channel, three
    // 16-bit indices and one submesh. The data must be complete before CreateMesh is called.
    // Vertex positions are not filled in, as the tests look only at counts and buffers.
    Mesh& Triangle()
    {
        Mesh& mesh = NewEmptyMesh();
        SharedMeshData& data = mesh.GetWritableMeshData();
        const uint32_t mask = 1u << kShaderChannelVertex;
        data.vertexData.Resize(3, mask, 0, GetMeshStreamsLayout(data.vertexData, mask, false), DefaultVertexChannelsLayout());
        const uint16_t indices[3] = {0, 1, 2};
        data.m_IndexBuffer.resize_uninitialized(sizeof(indices));
        std::memcpy(data.m_IndexBuffer.data(), indices, sizeof(indices));
        SubMesh subMesh;
        subMesh.indexCount = 3;
        subMesh.topology = kMeshTopologyTriangles;
        subMesh.vertexCount = 3;
        data.m_SubMeshes.push_back(subMesh);
        mesh.CreateMesh();
        return mesh;
    }

    ComputeBuffer* buffer = nullptr;
    MeshRenderingData draws[ParticleMeshData::kMaxMeshes];
};

TEST_F(ParticleInstancedDrawTest, TheInstanceBufferIsKeptWhileItFitsAndFreedOnlyBehindAFence)
{
    ComputeBuffer* first = EnsureParticleInstanceBuffer(buffer, 100, 68, &device);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(device.events.empty()) << "nothing to release yet";
    // 80 particles fit in the 100 already allocated, so the same buffer comes back without a
    // fence.
    EXPECT_EQ(EnsureParticleInstanceBuffer(buffer, 80, 68, &device), first);
    EXPECT_TRUE(device.events.empty());

    // More particles, then another stride: each replacement waits for the queued draws first.
    EXPECT_EQ(EnsureParticleInstanceBuffer(buffer, 101, 68, &device)->GetCount(), 101u);
    // Ten particles would fit in 101, but a different stride forces a new buffer anyway.
    EXPECT_EQ(EnsureParticleInstanceBuffer(buffer, 10, 52, &device)->GetStride(), 52u);
    EXPECT_EQ(device.events, (std::vector<std::string>{"place", "wait 1", "place", "wait 2"}));
    ReleaseParticleInstanceBuffer(buffer, &device);
    EXPECT_EQ(buffer, nullptr);
    // The release adds a third place and wait pair to the four earlier events.
    EXPECT_EQ(device.events.size(), 6u);
}

TEST_F(ParticleInstancedDrawTest, EachMeshDrawsItsInstancesAfterTheOnesBefore)
{
    Mesh& a = Triangle();
    Mesh& b = Triangle();
    draws[0].Init(a, nullptr);
    draws[1].Init(b, nullptr);
    EnsureParticleInstanceBuffer(buffer, 8, 68, &device);
    ParticleNodeRecord record;
    record.renderMode = kRenderMesh;
    record.draw.particleCount = 8;
    record.draw.meshData.instanced = 1;
    record.draw.meshData.meshCount = 2;
    // The counts add up to the eight particles: mesh 0 reads instances 0 to 2 and mesh 1 reads 3
    // to 7.
    record.draw.meshData.instanceCounts[0] = 3;
    record.draw.meshData.instanceCounts[1] = 5;
    // The record only points at the fixture's array, which TearDown releases.
    record.draw.meshData.meshDraws = draws;
    record.draw.meshData.instanceBuffer = buffer;
    RenderNode node;
    node.customData = &record;
    RenderNodeDrawRecord list;
    list.nodeIndex = 0;
    list.subMesh = 0;
    DrawParticleMeshNodes(device, &node, &list, 1, 0, 1u << kShaderChannelVertex);

    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].ranges[0].instanceCount, 3u);
    EXPECT_EQ(device.draws[0].ranges[0].firstInstance, 0u);
    EXPECT_EQ(device.draws[1].ranges[0].instanceCount, 5u);
    EXPECT_EQ(device.draws[1].ranges[0].firstInstance, 3u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 3u);
    EXPECT_EQ(device.draws[0].streams[0], a.GetMeshBuffers()->streams[0].buffer);
    EXPECT_EQ(device.draws[1].streams[0], b.GetMeshBuffers()->streams[0].buffer);
    // The shader value is the first instance plus one half, so 0 and 3 arrive as 0.5 and 3.5.
    EXPECT_EQ(device.baseInstances, (std::vector<float>{0.5f, 3.5f}));

    // Without an instance buffer the node draws nothing.
    device.draws.clear();
    record.draw.meshData.instanceBuffer = nullptr;
    DrawParticleMeshNodes(device, &node, &list, 1, 0, 1u << kShaderChannelVertex);
    EXPECT_TRUE(device.draws.empty());
}
}

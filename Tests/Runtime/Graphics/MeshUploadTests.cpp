/*
 * Runs mesh uploads on a recording device and checks the buffers, labels and draw ranges that come
 * out. UploadDevice keeps a copy of what each unreleased buffer was filled with, so a test can
 * still read the uploaded bytes after the mesh has dropped its own. MakeMesh writes a small square
 * straight into the shared mesh data, then a test uploads it through CreateMesh, UploadMeshData or
 * a draw query and compares the recorded buffers with the mesh's MeshBuffers. The streaming test
 * swaps the global async upload manager for one on the same device and puts the old one back at
 * its end. The last test needs no device and has several threads take and return upload commands
 * at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshAsyncUpload.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Graphics/MeshDeviceTest.h"
#include "Tests/Support/Graphics/SynchronousAsyncUploadManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// Keeps what every live buffer was created with and filled with; tessellation stages on demand.
class UploadDevice : public orvan::test::GeometryTestDevice
{
public:
    // Holds a copy of the bytes, not the pointer it was given, because the mesh may free its own
    // block once the upload is done.
    struct Contents
    {
        GfxBufferDesc desc;
        std::vector<uint8_t> bytes;
        std::string label;
    };
    GfxBuffer* AllocateGpuBuffer(const GfxBufferDesc& desc) override
    {
        GfxBuffer* buffer = GeometryTestDevice::AllocateGpuBuffer(desc);
        // The entry has to exist from here on: filling and labelling look the buffer up with at(),
        // which throws for an unknown key. Assigning the whole struct also clears whatever an
        // earlier buffer at the same address had recorded.
        live[buffer] = Contents{desc, {}, {}};
        return buffer;
    }
    void FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override
    {
        Contents& contents = live.at(buffer);
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // The fill call carries no byte count, so the size comes from the descriptor noted at
        // allocation; the data must be at least that long.
        contents.bytes.assign(bytes, bytes + contents.desc.size);
        GeometryTestDevice::FillNewGpuBuffer(buffer, data, flags);
    }
    // A null name is recorded as an empty string, since a std::string must not be assigned a null
    // pointer.
    void LabelBuffer(GfxBuffer* buffer, const char* name) override { live.at(buffer).label = name != nullptr ? name : ""; }
    void ReleaseGpuBuffer(GfxBuffer* buffer) override
    {
        // Dropping the entry keeps the map down to buffers not yet released, so its size tells a
        // test whether an upload left old buffers behind.
        live.erase(buffer);
        GeometryTestDevice::ReleaseGpuBuffer(buffer);
    }
    // Stage 1 reports as bound in any case, while 4 and 5 follow the switch. The draw query can
    // thus be steered to its other choice without building a real shader program.
    bool IsProgramStageBound(int stage) override { return stage == 1 || (tessellation && (stage == 4 || stage == 5)); }

    std::vector<uint16_t> Indices(GfxBuffer* buffer) const
    {
        const std::vector<uint8_t>& bytes = live.at(buffer).bytes;
        // Reads the bytes as 16-bit indices: a buffer of 20 bytes gives ten. It suits just the
        // meshes of these tests, which store two bytes per index.
        std::vector<uint16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }

    // Keyed by the device's pointer, the same one that MeshBuffers and MeshDrawBuffers hand out,
    // so tests go from a mesh to its recorded bytes directly.
    std::map<GfxBuffer*, Contents> live;
    bool tessellation = false;
};

class MeshUploadTest : public orvan::test::MeshDeviceTest<UploadDevice>
{
protected:
    // Four positions of a unit square, a colour channel when asked, and one sub-mesh over `indices`.
    Mesh* MakeMesh(const std::vector<uint16_t>& indices, int32_t topology, uint32_t extraChannels = 0)
    {
        Mesh* mesh = &NewEmptyMesh();
        SharedMeshData& data = mesh->GetWritableMeshData();
        // The position channel is in the mask whatever the caller asks for, because the square is
        // written to it below and the bounds are computed from it.
        const uint32_t mask = (1u << kShaderChannelVertex) | extraChannels;
        data.vertexData.Resize(4, mask, 0, GetMeshStreamsLayout(data.vertexData, mask, false), DefaultVertexChannelsLayout());
        // Positions are written through a stride iterator since other channels may share their
        // stream, in which case they are not 12 bytes apart.
        StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        const float square[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (size_t v = 0; v < 4; ++v)
            std::memcpy(&p[v], square[v], 12);
        // The index buffer is sized in bytes, two per index, so three indices take 6 bytes. The
        // new bytes are uninitialized until the copy that follows.
        data.m_IndexBuffer.resize_uninitialized(indices.size() * 2);
        std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
        SubMesh subMesh;
        subMesh.indexCount = uint32_t(indices.size());
        subMesh.topology = topology;
        // Covers all four vertices even if the indices name three of them, which is why the
        // triangle case below also expects a vertex count of 4.
        subMesh.vertexCount = 4;
        data.m_SubMeshes.push_back(subMesh);
        // Must come after the positions are written. CreateMesh empties a mesh whose bounds are
        // not finite, so the bounds have to be real ones before any upload.
        mesh->RecalculateBounds();
        return mesh;
    }

};
}

TEST_F(MeshUploadTest, QuadsAndStripsGetTriangleCopiesDrawnByTheStageRule)
{
    struct Case
    {
        int32_t topology;
        bool tessellation;
        std::vector<uint16_t> expectedIndices;
        DrawRangeRecord expectedRange;
    };
    // The triangle copy follows the original indices in the same buffer. Quad 0,1,2,3 adds 0,1,2
    // and 0,2,3; the strip adds 0,1,2 and its second triangle 1,2,3 turned to 2,1,3. Four 2-byte
    // indices come first, so the copy starts at byte 8 and has 6 indices. Quads use the copy
    // without tessellation and the original with it; strips do the reverse. Plain triangles get no
    // copy.
    const std::vector<Case> cases = {
        {kMeshTopologyQuads, false, {0, 1, 2, 3, 0, 1, 2, 0, 2, 3}, {kPrimitiveTriangles, 8, 6, 0, 0, 4}},
        {kMeshTopologyQuads, true, {0, 1, 2, 3, 0, 1, 2, 0, 2, 3}, {kPrimitiveQuads, 0, 4, 0, 0, 4}},
        {kMeshTopologyTriangleStrip, false, {0, 1, 2, 3, 0, 1, 2, 2, 1, 3}, {kPrimitiveTriangleStrip, 0, 4, 0, 0, 4}},
        {kMeshTopologyTriangleStrip, true, {0, 1, 2, 3, 0, 1, 2, 2, 1, 3}, {kPrimitiveTriangles, 8, 6, 0, 0, 4}},
        {kMeshTopologyTriangles, false, {0, 1, 2}, {kPrimitiveTriangles, 0, 3, 0, 0, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "topology " << c.topology << " tessellation " << c.tessellation);
        // Has to be set before the draw query below, which picks the range by the stages the
        // device reports as bound.
        device.tessellation = c.tessellation;
        Mesh* mesh = MakeMesh(c.topology == kMeshTopologyTriangles ? std::vector<uint16_t>{0, 1, 2} : std::vector<uint16_t>{0, 1, 2, 3}, c.topology);
        MeshDrawBuffers buffers;
        DrawRangeRecord range;
        // There is no CreateMesh call before this, so the query itself must bring the buffers up
        // to date; upload flags of 0 afterwards show that nothing is left pending.
        ASSERT_TRUE(GetSubMeshDrawInfo(mesh->GetBatchMesh(), 1, 0, buffers, range));
        EXPECT_EQ(mesh->GetUploadFlags(), 0);
        ASSERT_NE(buffers.indexBuffer, nullptr);
        EXPECT_EQ(device.Indices(buffers.indexBuffer), c.expectedIndices);
        EXPECT_EQ(device.live.at(buffers.indexBuffer).desc.target, uint32_t(kGfxBufferTargetIndex));
        EXPECT_EQ(range.topology, c.expectedRange.topology);
        EXPECT_EQ(range.firstIndexByte, c.expectedRange.firstIndexByte);
        EXPECT_EQ(range.indexCount, c.expectedRange.indexCount);
        EXPECT_EQ(range.vertexCount, c.expectedRange.vertexCount);
        // The stored indices stay as they were.
        EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), c.topology == kMeshTopologyTriangles ? 6u : 8u);
    }
}

TEST_F(MeshUploadTest, StripCopiesReWindOddTrianglesAndSkipDegenerateOnes)
{
    // The strip has four triangles: 0,1,2 then 1,2,2 then 2,2,3 then 2,3,4. The middle two repeat
    // an index and are skipped. The last stands at odd position 3, counting the skipped ones, so
    // its first two indices swap and it comes out as 3,2,4.
    const std::vector<uint16_t> strip = {0, 1, 2, 2, 3, 4};
    dynamic_array<uint8_t> out(kMemTempAlloc);
    // The result counts indices, not bytes or triangles: 6 here, which is two triangles and 12
    // bytes of output.
    const uint32_t written = AppendStripTriangles(reinterpret_cast<const uint8_t*>(strip.data()), 2, uint32_t(strip.size()), out);
    ASSERT_EQ(written, 6u);
    std::vector<uint16_t> indices(written);
    std::memcpy(indices.data(), out.data(), written * 2);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 4}));
    // Three indices do not make up one quad, so nothing is written and the count is 0.
    EXPECT_EQ(AppendQuadTriangles(reinterpret_cast<const uint8_t*>(strip.data()), 2, 3, out), 0u);
}

TEST_F(MeshUploadTest, NonFiniteBoundsEmptyTheMeshKeepingItsLayout)
{
    Mesh* mesh = MakeMesh({0, 1, 2}, kMeshTopologyTriangles, 1u << kShaderChannelColor);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Replaces the finite bounds that MakeMesh computed. One NaN component is enough to make the
    // upload refuse the mesh.
    mesh->SetLocalAABB(AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)));
    orvan::test::LogCapture log;
    mesh->CreateMesh();
    ASSERT_EQ(log.Count(), 1);
    const std::string message = log.Entries()[0].message;
    // The text is matched in pieces, and each piece must agree with the logged message letter for
    // letter.
    EXPECT_NE(message.find("abnormal mesh bounds"), std::string::npos);
    EXPECT_NE(message.find("+/-inifinity or NANs"), std::string::npos);
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_EQ(mesh->GetSharedMeshData().vertexData.GetVertexCount(), 0u);
    // The vertices are gone but the channel mask is not, so the mesh still knows which channels it
    // had.
    EXPECT_EQ(mesh->GetSharedMeshData().vertexData.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
    EXPECT_EQ(mesh->GetLocalAABB(), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    EXPECT_TRUE(device.live.empty());
}

TEST_F(MeshUploadTest, UploadFreesTheCpuCopyUnlessReadableSkinnedOrKept)
{
    // The first four fields are the inputs; the last two say which CPU copies must survive the
    // upload.
    struct Case
    {
        bool markNoLongerReadable;
        bool skinned;
        bool keepVertices;
        bool keepIndices;
        bool vertexBytesStay;
        bool indicesStay;
    };
    // The first row frees both copies and each later row changes one condition. Staying readable
    // or being skinned keeps vertices and indices alike, while the two keep flags act separately,
    // each on its own copy.
    const std::vector<Case> cases = {
        {true, false, false, false, false, false},
        {false, false, false, false, true, true},
        {true, true, false, false, true, true},
        {true, false, true, false, true, false},
        {true, false, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.markNoLongerReadable << c.skinned << c.keepVertices << c.keepIndices);
        // What makes a mesh skinned here is its blend weight and blend index channels; no bones or
        // poses are set.
        const uint32_t skin = c.skinned ? (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices) : 0;
        Mesh* mesh = MakeMesh({0, 1, 2}, kMeshTopologyTriangles, skin);
        mesh->m_KeepVertices = c.keepVertices;
        mesh->m_KeepIndices = c.keepIndices;
        // Created after the mesh, so the mesh's vertex block predates the count. Freeing that
        // block shows as -1, and leaving it alone shows as 0.
        orvan::test::AllocationCounter counter;
        mesh->UploadMeshData(c.markNoLongerReadable);
        EXPECT_EQ(counter.LiveBlocks(kMemVertexData), c.vertexBytesStay ? 0 : -1);
        // The readable flag follows the argument alone, even in the rows where skinning or a keep
        // flag leaves bytes on the CPU.
        EXPECT_EQ(mesh->m_IsReadable, !c.markNoLongerReadable);
        const SharedMeshData& data = mesh->GetSharedMeshData();
        EXPECT_EQ(data.vertexData.GetDataPtr() != nullptr, c.vertexBytesStay);
        EXPECT_EQ(!data.m_IndexBuffer.empty(), c.indicesStay);
        EXPECT_NE(mesh->GetMeshBuffers()->streams[0].buffer, nullptr);
        EXPECT_NE(mesh->GetMeshBuffers()->indexBuffer, nullptr);
        // A mesh without its bytes still draws from what it uploaded.
        MeshDrawBuffers buffers;
        DrawRangeRecord range;
        EXPECT_TRUE(GetSubMeshDrawInfo(mesh->GetBatchMesh(), 1, 0, buffers, range));
        EXPECT_EQ(buffers.vertexStreams[0], mesh->GetMeshBuffers()->streams[0].buffer);
        // The batch mesh offers its shared data according to the vertex bytes, not the indices:
        // with just the indices kept, the pointer is null.
        EXPECT_EQ(mesh->GetBatchMesh().GetSharedMeshData() != nullptr, c.vertexBytesStay);
    }
}

TEST_F(MeshUploadTest, EveryUploadReplacesItsBuffersAndEmptiedStreamsLoseThem)
{
    // The blend channels go to a second vertex stream, so the first upload makes three buffers:
    // two for vertices and one for indices.
    Mesh* mesh = MakeMesh({0, 1, 2}, kMeshTopologyTriangles, (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices));
    mesh->SetName("Rock");
    mesh->CreateMesh();
    // This refers to the mesh's own record and is no copy, so its checks must be finished before
    // the next CreateMesh changes it.
    const MeshBuffers& first = *mesh->GetMeshBuffers();
    ASSERT_NE(first.streams[0].buffer, nullptr);
    ASSERT_NE(first.streams[1].buffer, nullptr);
    EXPECT_EQ(device.live.size(), 3u);
    for (const auto& [buffer, contents] : device.live)
        EXPECT_EQ(contents.label, "Rock") << "every buffer carries the mesh's name";
    // With positions alone left, stream 1 has no channels, and its buffer and stride must both be
    // cleared by the next upload.
    mesh->ResizeVertices(4, 1u << kShaderChannelVertex);
    mesh->MarkModified(1u << kShaderChannelVertex, true);
    mesh->CreateMesh();
    const MeshBuffers& second = *mesh->GetMeshBuffers();
    EXPECT_NE(second.streams[0].buffer, nullptr);
    EXPECT_EQ(second.streams[1].buffer, nullptr);
    EXPECT_EQ(second.streams[1].stride, 0u);
    // One vertex and one index buffer remain. Had the second upload left any of the first three
    // unreleased, the count would be higher.
    EXPECT_EQ(device.live.size(), 2u);
    EXPECT_EQ(device.live.at(second.streams[0].buffer).desc.size, 4u * 12u);
    EXPECT_EQ(device.live.at(second.streams[0].buffer).desc.stride, 12u);
}

TEST_F(MeshUploadTest, NodeDrawInfoClampsTheSubMeshAndAppendsAdditionalStreams)
{
    Mesh* mesh = MakeMesh({0, 1, 2}, kMeshTopologyTriangles);
    // The additional mesh has positions as well as colours, but the node's own mesh still supplies
    // the first stream.
    Mesh* colours = MakeMesh({0, 1, 2}, kMeshTopologyTriangles, 1u << kShaderChannelColor);
    mesh->CreateMesh();
    colours->CreateMesh();
    MeshRenderingData node;
    node.Init(*mesh, colours);
    MeshDrawBuffers buffers;
    DrawRangeRecord range;
    // Sub-mesh 5 does not exist, so the query falls back to the last one, index 0, with its 3
    // indices.
    ASSERT_TRUE(GetSubMeshDrawInfo(buffers, range, device, node, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 5, 0));
    EXPECT_EQ(range.indexCount, 3u);
    ASSERT_GE(buffers.streamCount, 2);
    EXPECT_EQ(buffers.vertexStreams[0], mesh->GetMeshBuffers()->streams[0].buffer);
    EXPECT_EQ(buffers.vertexStreams[1], colours->GetMeshBuffers()->streams[0].buffer);
    // The node's own mesh has positions and nothing else, so this bit can come just from the
    // additional streams.
    EXPECT_NE(buffers.availableChannels & (1u << kShaderChannelColor), 0u);
    node.Release();

    // Asking the mesh directly does not clamp: with one sub-mesh, index 1 is refused where the
    // node query above accepted 5.
    DrawRangeRecord direct;
    EXPECT_FALSE(mesh->GetSubMeshDrawRange(1, false, direct));
    EXPECT_TRUE(mesh->GetSubMeshDrawRange(0, false, direct));
    EXPECT_EQ(direct.indexCount, 3u);
}

namespace
{
// A quad's positions in a resource file, and a mesh whose layout names them.
struct StreamedQuad
{
    std::string path;
    Mesh* mesh = nullptr;
};

// Builds the same mesh whether or not the file is written. With writeFile false the stream fields
// still name the path, which gives the failing case its missing file.
StreamedQuad MakeStreamedQuad(std::vector<Mesh*>& meshes, const std::string& path, bool writeFile)
{
    StreamedQuad quad;
    quad.path = path;
    quad.mesh = CreateObject<Mesh>(kMemResource);
    // The caller's list records the mesh as well, so StreamedQuad itself has nothing to release.
    meshes.push_back(quad.mesh);
    SharedMeshData& data = quad.mesh->GetWritableMeshData();
    // This allocates a vertex block as well as setting the layout. The streaming test expects
    // precisely that block to be freed.
    data.vertexData.Resize(4, 1u << kShaderChannelVertex, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    const float square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    std::memcpy(data.vertexData.GetDataPtr(), square, sizeof(square));
    if (writeFile)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // Eight zero bytes push the positions off the start of the file, so a read that ignored
        // streamOffset would bring back shifted values.
        const uint8_t header[8] = {};
        std::fwrite(header, 1, sizeof(header), file);
        std::fwrite(square, 1, sizeof(square), file);
        std::fclose(file);
    }
    // The indices are not part of the file; they stay in the mesh data and are uploaded from
    // there.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    data.m_IndexBuffer.resize_uninitialized(12);
    std::memcpy(data.m_IndexBuffer.data(), indices, 12);
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    data.m_SubMeshes.push_back(subMesh);
    quad.mesh->streamPath = core::string(path.c_str(), kMemString);
    quad.mesh->streamOffset = 8;
    // Twelve floats, so 48 bytes, counted from byte 8 of the file.
    quad.mesh->streamSize = sizeof(square);
    return quad;
}
}

TEST_F(MeshUploadTest, StreamedVertexBytesGoFromTheFileToTheDeviceOrTheMeshReportsTheFailure)
{
    orvan::test::SynchronousAsyncUploadManager manager(device);
    // The manager above is a local object, so the global pointer must be set back before the test
    // returns.
    AsyncUploadManager* previous = GetAsyncUploadManager();
    SetAsyncUploadManager(&manager);
    const std::string path = ::testing::TempDir() + "streamed-quad.bytes";
    StreamedQuad quad = MakeStreamedQuad(meshes, path, true);
    quad.mesh->SetName("Streamed");
    // Starts after the quad is built, so its vertex block is already there and losing it later
    // reads as -1.
    orvan::test::AllocationCounter counter;
    // This step issues the read, and AwakeAfterLoad below completes the upload, so the request can
    // be inspected in between.
    quad.mesh->PrepareLoadedAsset();
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].offset, 8u);
    EXPECT_EQ(manager.requests[0].readSize, 48u);
    quad.mesh->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(quad.mesh->GetSharedMeshData().vertexData.GetDataPtr(), nullptr) << "the bytes never stay on the CPU";
    EXPECT_EQ(counter.LiveBlocks(kMemVertexData), -1) << "the layout's block went and no other vertex block stayed";
    EXPECT_EQ(quad.mesh->GetSharedMeshData().vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(quad.mesh->GetUploadFlags(), 0);
    const MeshBuffers& buffers = *quad.mesh->GetMeshBuffers();
    ASSERT_NE(buffers.streams[0].buffer, nullptr);
    ASSERT_NE(buffers.indexBuffer, nullptr);
    EXPECT_EQ(device.live.at(buffers.streams[0].buffer).bytes.size(), 48u);
    float second[3];
    // Skips the first vertex's 12 bytes to reach the second, whose x is 1. Had the read begun at
    // byte 0 of the file, this float would be 0.
    std::memcpy(second, device.live.at(buffers.streams[0].buffer).bytes.data() + 12, 12);
    EXPECT_EQ(second[0], 1.0f);
    EXPECT_EQ(device.Indices(buffers.indexBuffer), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(device.live.at(buffers.streams[0].buffer).label, "Streamed");
    EXPECT_EQ(device.live.at(buffers.indexBuffer).label, "Streamed");
    MeshDrawBuffers draw;
    DrawRangeRecord range;
    EXPECT_TRUE(GetSubMeshDrawInfo(quad.mesh->GetBatchMesh(), 1, 0, draw, range));

    StreamedQuad missing = MakeStreamedQuad(meshes, ::testing::TempDir() + "no-such-streamed-file.bytes", false);
    missing.mesh->PrepareLoadedAsset();
    // Capturing starts after the request was made, so the single expected message must come from
    // AwakeAfterLoad.
    orvan::test::LogCapture log;
    missing.mesh->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed loading async data for mesh"});
    // The error carries the mesh's instance ID, which ties it to the object that failed to load.
    EXPECT_EQ(log.Entries()[0].instanceID, missing.mesh->GetInstanceID());
    EXPECT_EQ(missing.mesh->GetMeshBuffers()->streams[0].buffer, nullptr);
    SetAsyncUploadManager(previous);
    std::remove(path.c_str());
}

// Commands are taken and returned by the device thread, the read callbacks and the main thread at
// once: no command may be handed to two holders, and returned ones are reused.
TEST(MeshAsyncUploadPool, CommandsTakenOnManyThreadsAtOnceHaveOneHolderEachAndAreReused)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    // Sized before the threads start, and each thread writes to its own element, so neither vector
    // needs a lock or can reallocate under a running thread.
    std::vector<std::set<MeshAsyncUploadCommand*>> seen(kThreads);
    std::vector<int> clashes(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen, &clashes] {
            for (int round = 0; round < kRounds; ++round)
            {
                MeshAsyncUploadCommand* command = AcquireMeshAsyncUploadCommand();
                // The field serves as an owner's mark: each thread writes its own number while it
                // holds the command.
                command->fileOffset = uint32_t(t);
                // Gives the other threads a chance to run between write and check. If one of them
                // held the same command, it could replace the number and the check would count a
                // clash.
                std::this_thread::yield();
                if (command->fileOffset != uint32_t(t))
                    ++clashes[size_t(t)];
                // Noted before the release, while this thread is still the holder.
                seen[size_t(t)].insert(command);
                ReleaseMeshAsyncUploadCommand(command);
            }
        });
    // Joining makes each thread's results visible here, so the sets and counts can be read without
    // further synchronization.
    for (std::thread& thread : threads)
        thread.join();
    std::set<MeshAsyncUploadCommand*> all;
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(clashes[size_t(t)], 0) << "thread " << t;
        all.insert(seen[size_t(t)].begin(), seen[size_t(t)].end());
    }
    // Four threads times 3000 rounds make 12000 takes, yet the pointers seen must come to 32 at
    // most, which is possible just through reuse.
    EXPECT_LE(all.size(), 32u) << "with four holders at most, the start-up commands suffice";
}

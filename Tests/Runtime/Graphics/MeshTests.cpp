/*
 * Exercises Mesh through shared geometry, bounds, messages to its users, ids, stored data,
 * collision baking and edits. The fixture puts a test graphics device in place around each test
 * and owns the meshes and users created in it. A MeshUser joins a mesh's user list, and the
 * handler registered for its type records what it hears, which is how the tests check that
 * messages arrive and in what order. The storage tests write a mesh to bytes, or build an old
 * layout by hand, then read the result into another mesh and compare. Handlers are registered and
 * built once for the suite, before any test sends a message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshIDGenerator.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Graphics/FakeMeshCollisionPhysics.h"
#include "Tests/Support/Graphics/TestMeshGeometry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

namespace mesh_test
{
// An object that uses a mesh and keeps the mesh messages it hears.
class MeshUser : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(MeshUser)
public:
    // The node is constructed with this object, so a walk along the mesh's user list leads back to
    // the user.
    MeshUser(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode), node(this) {}
    ListNode<Object> node;
    std::vector<std::string> heard;
    // Set: the user leaves the mesh's list while handling a message.
    bool leaveOnMessage = false;
    // The index buffer size the user sees while told of the deletion.
    size_t indexBytesSeen = 0;
};
ORVAN_IMPLEMENT_EXTRA_CLASS(MeshUser, "MeshUser", 900170, EditorExtension::GetClassTypeStatic(), false)

void HearMeshMessage(Object* receiver, int messageIndex, MessageData& data)
{
    // The cast holds because this handler is registered for MeshUser's type and no other.
    MeshUser& user = static_cast<MeshUser&>(*receiver);
    // The message carries the mesh as a plain value that is turned back into a pointer; it is
    // tested for null before use below.
    const Mesh* mesh = reinterpret_cast<const Mesh*>(data.data);
    // Whatever is neither of the first two messages counts as the deletion. That works while
    // exactly these three are registered with this handler; a fourth would be recorded as
    // "delete".
    const char* name = messageIndex == kOnDidModifyMesh.messageIndex ? "modified"
        : messageIndex == kOnDidModifyMeshBounds.messageIndex        ? "bounds"
                                                                     : "delete";
    user.heard.emplace_back(name);
    // Looking at the geometry during the deletion message shows whether it still exists at that
    // moment. Three 16-bit indices give 6 bytes; data freed too early would give another number.
    if (mesh != nullptr && messageIndex == kOnDidModifyMeshDelete.messageIndex)
        user.indexBytesSeen = mesh->GetSharedMeshData().m_IndexBuffer.size();
    // This unlinks the very node the sender is visiting, so the walk over the users has to cope
    // with a removal in the middle.
    if (user.leaveOnMessage)
        user.node.RemoveFromList();
}

class MeshTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureObjectSystemStarted();
        MessageHandlers& handlers = GetMessageHandlers();
        const TypeDescriptor* type = MeshUser::GetClassTypeStatic();
        handlers.RegisterMessageHandler(type, kOnDidModifyMesh, &HearMeshMessage, nullptr);
        handlers.RegisterMessageHandler(type, kOnDidModifyMeshBounds, &HearMeshMessage, nullptr);
        handlers.RegisterMessageHandler(type, kOnDidModifyMeshDelete, &HearMeshMessage, GetClassType(kClassRow_Mesh));
        // Comes after the three registrations so that the built tables include them.
        handlers.Build();
    }
    void SetUp() override
    {
        // The old device is kept and put back in TearDown; otherwise the global pointer would
        // outlive the device, which is a member of this fixture.
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override { SetGfxDeviceInstance(m_Previous); }

    // Positions (Float32 x 3) and 16-bit indices in one sub-mesh per range.
    static void Fill(Mesh& mesh, const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices,
        const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
    {
        orvan::test::FillMeshGeometry(mesh, positions, indices, ranges);
    }

    // Members are destroyed in reverse order of declaration, so the users go first, then the
    // meshes, and the device last.
    orvan::test::GeometryTestDevice device;
    orvan::test::CreatedObjects<Mesh> meshes;
    orvan::test::CreatedObjects<MeshUser> users;

private:
    GfxDevice* m_Previous = nullptr;
};

// Takes a centre and half sizes, not a minimum and maximum. Box(1, 0, 2, 2, 2, 2) therefore spans
// (-1, -2, 0) to (3, 2, 4).
AABB Box(float cx, float cy, float cz, float ex, float ey, float ez)
{
    return AABB(Vector3f(cx, cy, cz), Vector3f(ex, ey, ez));
}
}
using mesh_test::Box;
using mesh_test::MeshTest;
using mesh_test::MeshUser;

TEST_F(MeshTest, EditingWorksOnACopyWhileARenderNodeHoldsTheGeometry)
{
    Mesh* mesh = meshes.Create();
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {{0, 3}});
    MeshRenderingData node;
    node.Init(*mesh, nullptr);
    // One reference is the mesh's own, the other the node's.
    EXPECT_EQ(node.sharedData->refCount.load(), 2);
    // With two holders the write has to go to a separate block. The node keeps its 3 vertices and
    // 3 * 2 = 6 index bytes, while the mesh shows the single new vertex.
    Fill(*mesh, {{5, 5, 5}}, {0}, {{0, 1}});
    EXPECT_NE(node.sharedData, &mesh->GetSharedMeshData());
    EXPECT_EQ(node.sharedData->vertexData.GetVertexCount(), 3u);
    EXPECT_EQ(node.sharedData->m_IndexBuffer.size(), 6u);
    EXPECT_EQ(mesh->GetSharedMeshData().vertexData.GetVertexCount(), 1u);
    node.Release();
    EXPECT_EQ(node.sharedData, nullptr);
    // The mesh is the sole holder of its new block; the node's release concerned the old one.
    EXPECT_EQ(mesh->GetSharedMeshData().refCount.load(), 1);
}

TEST_F(MeshTest, BoundsOfMeshAndSubMeshes)
{
    Mesh* mesh = meshes.Create();
    // Two ranges: the first covers vertices 0-2, the second is empty.
    Fill(*mesh, {{-1, 0, 0}, {3, 2, 0}, {1, -2, 4}, {10, 10, 10}}, {0, 1, 2}, {{0, 3}, {3, 0}});
    // A blend-shape delta on vertex 0 widens the mesh bounds only.
    BlendShapeVertex shapeVertex;
    shapeVertex.index = 0;
    shapeVertex.vertex = Vector3f(-3, 0, 0);
    mesh->GetBlendShapes().vertices.push_back(shapeVertex);
    mesh->RecalculateBounds();
    // All four vertices count here, even the last, which no sub-mesh uses. The delta moves vertex
    // 0 from x = -1 to -4, so x runs from -4 to 10: centre 3, half size 7. Likewise y runs from -2
    // to 10 and z from 0 to 10.
    EXPECT_EQ(mesh->GetLocalAABB(), Box(3, 4, 5, 7, 6, 5));
    const SharedMeshData& data = mesh->GetSharedMeshData();
    EXPECT_EQ(data.m_SubMeshes[0].localAABB, Box(1, 0, 2, 2, 2, 2));
    EXPECT_EQ(data.m_SubMeshes[0].firstVertex, 0u);
    EXPECT_EQ(data.m_SubMeshes[0].vertexCount, 3u);
    // A range without indices gets a zero box; a minimum and maximum that never met a point would
    // otherwise leave a meaningless one.
    EXPECT_EQ(data.m_SubMeshes[1].localAABB, Box(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(data.m_SubMeshes[1].vertexCount, 0u);

    Mesh* empty = meshes.Create();
    Fill(*empty, {}, {}, {{0, 0}});
    // The same rule holds for a mesh with no vertices at all: both the mesh box and the sub-mesh
    // box come out as zero.
    empty->RecalculateBounds();
    EXPECT_EQ(empty->GetLocalAABB(), Box(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(empty->GetSharedMeshData().m_SubMeshes[0].localAABB, Box(0, 0, 0, 0, 0, 0));
}

TEST_F(MeshTest, UsersHearBoundsAndDeletionBeforeTheDataGoes)
{
    Mesh* mesh = meshes.Create();
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {{0, 3}});
    MeshUser* leaving = users.Create();
    MeshUser* staying = users.Create();
    leaving->leaveOnMessage = true;
    mesh->AddObjectUser(leaving->node);
    mesh->AddObjectUser(staying->node);
    // One user leaves the list while it handles this message, yet the other must still be told,
    // and neither may hear it twice.
    mesh->RecalculateBounds();
    EXPECT_EQ(leaving->heard, std::vector<std::string>{"bounds"});
    EXPECT_EQ(staying->heard, std::vector<std::string>{"bounds"});
    EXPECT_FALSE(leaving->node.IsInList());

    // The user that left joins again, so that both are listed when the deletion is announced.
    mesh->AddObjectUser(leaving->node);
    leaving->leaveOnMessage = false;
    // The order inside this call matters: users are told first, while the 6 index bytes are still
    // there, and the list is emptied as well, so no node stays linked to a mesh that is going
    // away.
    mesh->CleanupBeforeDestroy();
    EXPECT_EQ(leaving->heard, (std::vector<std::string>{"bounds", "delete"}));
    EXPECT_EQ(staying->heard, (std::vector<std::string>{"bounds", "delete"}));
    EXPECT_EQ(staying->indexBytesSeen, 6u);
    EXPECT_FALSE(leaving->node.IsInList());
    EXPECT_FALSE(staying->node.IsInList());
}

TEST_F(MeshTest, MeshIDsStartAtOneAndAreReused)
{
    HandleAllocator fresh;
    // Counting from 1 leaves 0 free to mean that a mesh has no id, which is what a cleaned-up mesh
    // reports further down.
    EXPECT_EQ(fresh.Allocate(), 1u);
    EXPECT_EQ(fresh.Allocate(), 2u);

    // The engine's generator has served earlier tests, so only what follows from its state is checked.
    Mesh* first = meshes.Create();
    Mesh* second = meshes.Create();
    first->AwakeAfterLoad(kDefaultAwakeFromLoad);
    second->AwakeAfterLoad(kDefaultAwakeFromLoad);
    const uint32_t firstID = first->GetMeshID();
    const uint32_t secondID = second->GetMeshID();
    EXPECT_NE(firstID, 0u);
    EXPECT_NE(secondID, 0u);
    EXPECT_NE(secondID, firstID);
    // Waking a mesh again must keep its id. Taking a new one would lose track of the old one,
    // which could then never be handed back.
    first->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(first->GetMeshID(), firstID);
    second->CleanupBeforeDestroy();
    EXPECT_EQ(second->GetMeshID(), 0u);
    // Cleanup gave secondID back, so the next mesh to wake receives that id instead of a higher,
    // unused one.
    Mesh* third = meshes.Create();
    third->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(third->GetMeshID(), secondID);
}

TEST_F(MeshTest, MeshMetricsAndTheirError)
{
    Mesh* mesh = meshes.Create();
    mesh->SetName("Quad");
    mesh->m_MeshMetrics[1] = 2.5f;
    EXPECT_EQ(mesh->GetMeshMetric(0), 1.0f);
    EXPECT_EQ(mesh->GetMeshMetric(1), 2.5f);
    orvan::test::LogCapture log;
    // There are two metrics, at indices 0 and 1. Asking for index 2 logs an error with the index
    // and the mesh name, and returns 1.0, the same value an untouched metric has.
    EXPECT_EQ(mesh->GetMeshMetric(2), 1.0f);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid uvSetIndex 2 for GetMeshMetric on Quad"});
}

TEST_F(MeshTest, BinaryRoundTripKeepsEveryStoredField)
{
    Mesh* mesh = meshes.Create();
    mesh->SetName("Shape");
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3}, {{0, 3}, {3, 3}});
    mesh->GetWritableMeshData().m_SubMeshes[1].topology = kMeshTopologyLines;
    // Runs before the blend-shape delta is added, so the stored box covers the plain vertices. The
    // read must bring back this box as it was stored.
    mesh->RecalculateBounds();
    BlendShapeData& shapes = mesh->GetBlendShapes();
    BlendShapeVertex shapeVertex;
    shapeVertex.index = 2;
    shapeVertex.vertex = Vector3f(0, 0, 1);
    shapes.vertices.push_back(shapeVertex);
    MeshBlendShape frame;
    frame.vertexCount = 1;
    frame.hasNormals = true;
    shapes.shapes.push_back(frame);
    MeshBlendShapeChannel channel;
    // Channel, frame and delta refer to one another by position and count: this channel has one
    // frame, and that frame has one delta, which belongs to vertex 2.
    channel.name = "Smile";
    channel.nameHash = 77;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    Matrix4x4f bind;
    bind.SetIdentity();
    mesh->GetWritableMeshData().m_BindPose.push_back(bind);
    mesh->m_BoneNameHashes.push_back(5);
    mesh->m_RootBoneNameHash = 9;
    // These flags and numbers are set apart from one another so that a field that is skipped or
    // swapped in the read shows up in the comparison.
    mesh->m_IsReadable = false;
    mesh->m_KeepIndices = true;
    mesh->m_MeshUsageFlags = 24;
    mesh->m_MeshMetrics[0] = 0.5f;
    mesh->streamPath = "archive:/mesh.resS";
    mesh->streamOffset = 64;

    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*mesh);
    Mesh* read = meshes.Create();
    orvan::test::MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    // Ending exactly at the last byte shows that reader and writer agree on the length of the
    // data.
    EXPECT_EQ(reader.Position(), bytes.size());
    // Writing the copy again compares all stored fields at once; the checks after it name a few of
    // them, so that a failure is easier to place.
    EXPECT_EQ(orvan::test::WrittenBytes(*read), bytes);
    EXPECT_STREQ(read->GetName(), "Shape");
    const SharedMeshData& data = read->GetSharedMeshData();
    ASSERT_EQ(data.m_SubMeshes.size(), 2u);
    EXPECT_EQ(data.m_SubMeshes[1].topology, kMeshTopologyLines);
    EXPECT_EQ(data.m_SubMeshes[1].localAABB, mesh->GetSharedMeshData().m_SubMeshes[1].localAABB);
    EXPECT_EQ(read->GetLocalAABB(), mesh->GetLocalAABB());
    EXPECT_EQ(read->GetBlendShapes().channels.at(0).name, core::string("Smile"));
    EXPECT_TRUE(read->GetBlendShapes().shapes[0].hasNormals);
    EXPECT_EQ(read->streamPath, core::string("archive:/mesh.resS"));
    // Geometry that was just read has not reached the device yet, so both vertices and indices are
    // marked for upload.
    EXPECT_EQ(read->GetUploadFlags(), kMeshVerticesDirty | kMeshIndicesDirty);

    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(*mesh, "Mesh"));
    // The binary form carries no names, so this order is the byte layout itself. Adding, removing
    // or moving a field here changes how stored meshes are read. The two metrics are stored as two
    // separate fields, not as an array.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name", "m_SubMeshes", "m_Shapes", "m_BindPose", "m_BoneNameHashes",
                          "m_RootBoneNameHash", "m_MeshCompression", "m_IsReadable", "m_KeepVertices", "m_KeepIndices",
                          "m_IndexFormat", "m_IndexBuffer", "m_VertexData", "m_CompressedMesh", "m_LocalAABB", "m_MeshUsageFlags",
                          "m_BakedConvexCollisionMesh", "m_BakedTriangleCollisionMesh", "m_MeshMetrics[0]", "m_MeshMetrics[1]",
                          "m_StreamData"}));
}

namespace mesh_test
{
// Bytes of a stored mesh with baked convex bytes spliced in (the two baked vectors sit 28 bytes
// before the end: count, count, two metrics, offset, size, empty path).
std::vector<uint8_t> WithBakedConvexBytes(std::vector<uint8_t> bytes, const std::string& baked)
{
    // Holds as long as both baked vectors and the stream path are empty in the input; a path with
    // characters would push the counts further from the end.
    const size_t at = bytes.size() - 28;
    // Room for the count and for the payload rounded up to a multiple of 4: "HULL" needs 4 + 4 = 8
    // bytes, a payload of five would need 4 + 8 = 12. The zero fill doubles as the padding.
    std::vector<uint8_t> insert(4 + (baked.size() + 3) / 4 * 4, 0);
    const int32_t count = int32_t(baked.size());
    std::memcpy(insert.data(), &count, 4);
    std::memcpy(insert.data() + 4, baked.data(), baked.size());
    // The empty vector's count is taken out first, since the inserted block brings its own. What
    // follows keeps its order and just moves back.
    bytes.erase(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
    bytes.insert(bytes.begin() + long(at), insert.begin(), insert.end());
    return bytes;
}
}

TEST_F(MeshTest, BakedCollisionBytesGoToThePhysicsModuleAndAreNeverWritten)
{
    orvan::test::FakeMeshCollisionPhysics physics;
    Mesh* mesh = meshes.Create();
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {{0, 3}});
    // The mesh asks for both kinds of collision mesh, but the stored bytes below supply the convex
    // one alone.
    mesh->m_MeshUsageFlags = kMeshUsageConvexCollision | kMeshUsageTriangleCollision;
    const std::vector<uint8_t> plain = orvan::test::WrittenBytes(*mesh);
    const std::vector<uint8_t> baked = mesh_test::WithBakedConvexBytes(plain, "HULL");

    Mesh* read = meshes.Create();
    orvan::test::MemoryReadTransfer reader(baked);
    read->TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    // Reading passes the baked bytes on at once and cooks nothing.
    EXPECT_EQ(physics.calls, std::vector<std::string>{"baked 1 HULL"});
    // Preparation builds only the missing triangle mesh.
    read->PrepareLoadedAsset();
    EXPECT_EQ(physics.calls, (std::vector<std::string>{"baked 1 HULL", "cook 0 14"}));
    // Although the mesh now holds both physics meshes, writing it gives the same bytes as before
    // the splice, so the baked bytes do not survive a save.
    EXPECT_EQ(orvan::test::WrittenBytes(*read), plain);
    // Cleanup releases both physics meshes, the one made from baked bytes and the cooked one.
    read->CleanupBeforeDestroy();
    EXPECT_EQ(physics.calls, (std::vector<std::string>{"baked 1 HULL", "cook 0 14", "release 0", "release 1"}));
}

TEST_F(MeshTest, LoadedRangesAreCheckedAgainstIndicesAndVertices)
{
    Mesh* mesh = meshes.Create();
    mesh->SetName("Damaged");
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 7, 0, 1}, {{0, 3}, {3, 1}, {0, 3}, {4, 9}});
    // Range 1 indexes vertex 7 of 3; range 2 starts past the indices; range 3 runs past their end.
    mesh->GetWritableMeshData().m_SubMeshes[2].firstByte = 12;
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*mesh);
    Mesh* read = meshes.Create();
    orvan::test::LogCapture log;
    orvan::test::MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    // Only the vertex that is out of range is reported. The two ranges that do not fit the index
    // buffer are shortened without a message.
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Mesh 'Damaged': submesh 1 indexes vertex 7 but the mesh has 3 vertices; the submesh is emptied"});
    const dynamic_array<SubMesh>& ranges = read->GetSharedMeshData().m_SubMeshes;
    EXPECT_EQ(ranges[0].indexCount, 3u);
    EXPECT_EQ(ranges[1].indexCount, 0u);
    EXPECT_EQ(ranges[1].vertexCount, 0u);
    // The range begins at byte 12, which is the end of six 16-bit indices, so nothing is left for
    // it. Its index pointer is null instead of pointing just past the buffer.
    EXPECT_EQ(ranges[2].indexCount, 0u);
    EXPECT_EQ(read->GetSubMeshIndexPointer(2), nullptr);
    // Cut to the two whole indices left after byte 8.
    EXPECT_EQ(ranges[3].indexCount, 2u);
    // Bounds must also work on the repaired ranges; an emptied one gets the zero box.
    read->RecalculateBounds();
    EXPECT_EQ(ranges[2].localAABB, Box(0, 0, 0, 0, 0, 0));
}

TEST_F(MeshTest, ACompressionLevelReadsTheGeometryFromThePackedVectors)
{
    Mesh* mesh = meshes.Create();
    mesh->SetName("Packed");
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {{0, 3}});
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*mesh);
    // m_MeshCompression follows the name (4 + 8 bytes), the sub-mesh vector (4 + 48), three empty
    // blend-shape vectors, the weights, the bind poses, the bone hashes (4 each) and the root hash.
    const size_t compressionAt = 12 + 52 + 16 + 4 + 4 + 4;
    // The offset adds up to 92. The check stops the test if that byte is not the 0 of an
    // uncompressed mesh, which could happen if a field before it changed size.
    ASSERT_EQ(bytes[compressionAt], 0);
    bytes[compressionAt] = 2;
    {
        // The level says the geometry is in the (here empty) packed vectors, not in the plain data.
        Mesh* read = meshes.Create();
        orvan::test::MemoryReadTransfer reader(bytes);
        read->TransferRead(reader);
        // The three plain vertices are still in the stream, but the level decides where geometry
        // comes from. Empty packed vectors give an empty mesh, not an error.
        EXPECT_FALSE(reader.HadError());
        EXPECT_EQ(read->m_MeshCompression, 2);
        EXPECT_EQ(read->GetSharedMeshData().vertexData.GetVertexCount(), 0u);
        EXPECT_TRUE(read->GetSharedMeshData().m_IndexBuffer.empty());
    }
    {
        // A copy made with the uncompressed option carries the real data whatever the level.
        Mesh* read = meshes.Create();
        orvan::test::MemoryReadTransfer reader(bytes, kTransferDontCompressMesh);
        read->TransferRead(reader);
        EXPECT_EQ(read->GetSharedMeshData().vertexData.GetVertexCount(), 3u);
    }
}

TEST_F(MeshTest, ConvertingReadOfTheOwnLayoutMatchesTheBinaryRead)
{
    Mesh* mesh = meshes.Create();
    mesh->SetName("Stored");
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3}, {{0, 3}, {3, 3}});
    mesh->RecalculateBounds();
    MeshBlendShapeChannel channel;
    channel.name = "Blink";
    channel.frameCount = 1;
    mesh->GetBlendShapes().channels.push_back(channel);
    Matrix4x4f bind;
    bind.SetTranslate(Vector3f(1, 2, 3));
    mesh->GetWritableMeshData().m_BindPose.push_back(bind);
    mesh->m_MeshMetrics[1] = 3.0f;
    mesh->streamPath = "resource";
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*mesh);
    Mesh* converted = meshes.Create();
    // This path matches fields by walking the type tree, while the binary read goes straight
    // through the bytes. The tree is the mesh's own, so nothing needs converting and both paths
    // must give the same mesh.
    orvan::test::ReadThroughTypeTree(*converted, orvan::test::OwnTypeTree(*mesh, "Mesh"), bytes, "Mesh");
    EXPECT_EQ(orvan::test::WrittenBytes(*converted), bytes);
    EXPECT_EQ(converted->GetBlendShapes().channels.at(0).name, core::string("Blink"));
    // The matrix is stored column by column, so the translation (1, 2, 3) sits in elements 12 to
    // 14 and element 12 is its x.
    EXPECT_EQ(converted->GetSharedMeshData().m_BindPose[0][12], 1.0f);
}

TEST_F(MeshTest, ASubMeshStoredAtVersionOneReadsItsStripFlagAsTopology)
{
    using orvan::test::WrittenTypeTreeNode;
    // A node gives type, name, byte size and depth, with -1 for a size that varies. The true marks
    // the array, and the final 1 on SubMesh is the stored version, which is what selects the old
    // meaning of the third field.
    std::vector<WrittenTypeTreeNode> nodes = {{"Mesh", "Base", -1, 0}, {"vector", "m_SubMeshes", -1, 1}, {"Array", "Array", -1, 2, true},
        {"int", "size", 4, 3}, {"SubMesh", "data", 24, 3, false, 1}};
    for (const char* field : {"firstByte", "indexCount", "isTriStrip", "baseVertex", "firstVertex", "vertexCount"})
        nodes.push_back({"unsigned int", field, 4, 4});
    std::vector<uint8_t> bytes;
    // The words are a count of 2 and then six per sub-mesh in field order: 0, 6, 1, 0, 0, 4 and 0,
    // 3, 0, 0, 0, 3. The third word of each is the strip flag, 1 for the first and 0 for the
    // second.
    for (uint32_t v : {2u, 0u, 6u, 1u, 0u, 0u, 4u, 0u, 3u, 0u, 0u, 0u, 3u})
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
    Mesh* mesh = meshes.Create();
    orvan::test::ReadThroughTypeTree(*mesh, orvan::test::BuildTypeTree(nodes), bytes, "Mesh");
    const dynamic_array<SubMesh>& ranges = mesh->GetSharedMeshData().m_SubMeshes;
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].topology, kMeshTopologyTriangleStrip);
    EXPECT_EQ(ranges[1].topology, kMeshTopologyTriangles);
}

namespace mesh_test
{
using orvan::test::WrittenTypeTreeNode;

// Appends one vector field to a tree listed parent first: the vector at depth 1, its array at 2,
// the size and the element at 3, the element's fields at 4. Nesting follows from order and depth,
// so the pushes must stay in this order. Fields are taken to be 4 bytes, so elementSize must be
// four times their number, as 12 is for x, y and z.
void AddVectorOf(std::vector<WrittenTypeTreeNode>& nodes, const char* name, const char* elementType, int32_t elementSize,
    const std::vector<std::pair<const char*, const char*>>& fields)
{
    nodes.push_back({"vector", name, -1, 1});
    nodes.push_back({"Array", "Array", -1, 2, true});
    nodes.push_back({"int", "size", 4, 3});
    nodes.push_back({elementType, "data", elementSize, 3});
    for (const auto& [type, field] : fields)
        nodes.push_back({type, field, 4, 4});
}

void PutWords(std::vector<uint8_t>& bytes, std::initializer_list<float> values)
{
    for (float v : values)
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
}

// Serves for bone indices too, since both are 32-bit integers.
void PutCount(std::vector<uint8_t>& bytes, int32_t count)
{
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&count), reinterpret_cast<uint8_t*>(&count) + 4);
}

// A stored mesh of the given version with m_Vertices (3), m_UV (2 entries) and an m_Skin list.
std::pair<TypeTree, std::vector<uint8_t>> OldMesh(int16_t version, int skinCount)
{
    // The version belongs to the root node, so it applies to the mesh as a whole.
    std::vector<WrittenTypeTreeNode> nodes = {{"Mesh", "Base", -1, 0, false, version}};
    AddVectorOf(nodes, "m_Vertices", "Vector3f", 12, {{"float", "x"}, {"float", "y"}, {"float", "z"}});
    AddVectorOf(nodes, "m_UV", "Vector2f", 8, {{"float", "x"}, {"float", "y"}});
    AddVectorOf(nodes, "m_Skin", "BoneWeights4", 32,
        {{"float", "weight[0]"}, {"float", "weight[1]"}, {"float", "weight[2]"}, {"float", "weight[3]"}, {"int", "boneIndex[0]"},
            {"int", "boneIndex[1]"}, {"int", "boneIndex[2]"}, {"int", "boneIndex[3]"}});
    std::vector<uint8_t> bytes;
    PutCount(bytes, 3);
    PutWords(bytes, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    // Two entries for three vertices, on purpose: the last vertex has no stored UV, and the test
    // checks what it gets.
    PutCount(bytes, 2);
    PutWords(bytes, {0.25f, 0.5f, 0.75f, 1});
    PutCount(bytes, skinCount);
    for (int r = 0; r < skinCount; ++r)
    {
        // An entry is 32 bytes, four weights and then four bone indices. It puts full weight on
        // its first bone, whose index is the entry's own number.
        PutWords(bytes, {1, 0, 0, 0});
        for (int32_t bone : {r, 0, 0, 0})
            PutCount(bytes, bone);
    }
    return {orvan::test::BuildTypeTree(nodes), bytes};
}
}

TEST_F(MeshTest, OldMeshesBuildTheirVertexDataFromSeparateArraysAndTheirSkin)
{
    // Three skin entries match the three positions, so the skin is kept.
    auto [tree, bytes] = mesh_test::OldMesh(5, 3);
    Mesh* mesh = meshes.Create();
    orvan::test::ReadThroughTypeTree(*mesh, tree, bytes, "Mesh");
    const VertexData& data = mesh->GetSharedMeshData().vertexData;
    ASSERT_EQ(data.GetVertexCount(), 3u);
    EXPECT_TRUE(data.HasChannel(kShaderChannelVertex));
    EXPECT_TRUE(data.HasChannel(kShaderChannelTexCoord0));
    EXPECT_FALSE(data.HasChannel(kShaderChannelNormal));
    EXPECT_TRUE(data.HasChannel(kShaderChannelBlendWeights));
    // The iterator steps from vertex to vertex and yields the first float there; taking its
    // address gives access to the remaining components.
    StrideIterator<const float> uv = data.MakeStrideIterator<const float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    EXPECT_EQ((&uv[1])[0], 0.75f);
    // The vertex beyond the two stored UVs reads as zero.
    EXPECT_EQ((&uv[2])[0], 0.0f);
    StrideIterator<const float> p = data.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    EXPECT_EQ((&p[2])[1], 1.0f);

    // A skin list that does not match the vertices is dropped with an error.
    auto [tree8, bytes8] = mesh_test::OldMesh(8, 2);
    Mesh* mismatched = meshes.Create();
    // The mesh already has three vertices when it meets a skin list of two entries.
    Fill(*mismatched, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {{0, 3}});
    orvan::test::LogCapture log;
    orvan::test::ReadThroughTypeTree(*mismatched, tree8, bytes8, "Mesh");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Serialized bone weights have unexpected size"});
    // The list is dropped as a whole: no weights channel is added, so no vertex ends up with half
    // a skin.
    EXPECT_FALSE(mismatched->GetSharedMeshData().vertexData.HasChannel(kShaderChannelBlendWeights));
}

namespace mesh_test
{
// Native edits: positions fewer than the indices use are refused; a new vertex count also
// recalculates the bounds; every visible change marks the collision data and tells the users.
TEST_F(MeshTest, EditsTellTheUsersAndRefuseTooFewPositions)
{
    orvan::test::FakeMeshCollisionPhysics physics;
    Mesh* mesh = meshes.Create();
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {{0, 3}});
    // Built physics meshes are what a change makes stale.
    const uint8_t baked[4] = {'H', 'U', 'L', 'L'};
    mesh->GetCollisionData().CreateFromBakedBytes(kPhysicsMeshConvex, baked, sizeof(baked));
    ASSERT_NE(mesh->GetCollisionData().convexMesh, nullptr);
    MeshUser* user = users.Create();
    mesh->AddObjectUser(user->node);
    // Cleared after the physics mesh is built, so that a set flag below can come only from the
    // edits.
    mesh->GetCollisionData().changed = false;

    orvan::test::LogCapture log;
    const Vector3f two[2] = {{0, 0, 0}, {1, 1, 1}};
    // The triangles use vertices 0 to 2, so at least three positions are needed. The refusal comes
    // before anything changes: no message is sent and the collision data stays unmarked.
    EXPECT_FALSE(mesh->SetVertices(two, 2));
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{
        "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."}));
    EXPECT_EQ(log.Entries()[0].instanceID, mesh->GetInstanceID());
    EXPECT_TRUE(user->heard.empty());
    EXPECT_FALSE(mesh->GetCollisionData().changed);

    const Vector3f four[4] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 0}};
    EXPECT_TRUE(mesh->SetVertices(four, 4));
    // Going from 3 to 4 vertices sends the change first and the new bounds second. The new box
    // spans (0, 0, 0) to (2, 4, 0), so its centre is (1, 2, 0).
    EXPECT_EQ(user->heard, (std::vector<std::string>{"modified", "bounds"}));
    EXPECT_TRUE(mesh->GetCollisionData().changed);
    EXPECT_EQ(mesh->GetSharedMeshData().vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetLocalAABB().m_Center, Vector3f(1, 2, 0));
    // The same count keeps the bounds as they are.
    EXPECT_TRUE(mesh->SetVertices(four, 4));
    // One more "modified" and no "bounds": 2 + 1 = 3.
    EXPECT_EQ(user->heard.size(), 3u);

    mesh->GetCollisionData().changed = false;
    // Normals play no part in the collision shape, so a change to them alone leaves the physics
    // meshes valid.
    mesh->MarkModified(1u << kShaderChannelNormal, false);
    EXPECT_FALSE(mesh->GetCollisionData().changed);
    // No vertex channel is named this time; the second argument alone is enough to make the
    // collision data stale.
    mesh->MarkModified(0, true);
    EXPECT_TRUE(mesh->GetCollisionData().changed);
    // Both calls told the user, including the one that left the collision data alone: 3 + 2 = 5.
    EXPECT_EQ(user->heard.size(), 5u);
    EXPECT_EQ(mesh->GetUploadFlags(), kMeshVerticesDirty | kMeshIndicesDirty);
}

TEST_F(MeshTest, SubMeshCountsIndexCountsAndClearing)
{
    Mesh* mesh = meshes.Create();
    Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2}, {{0, 3}, {3, 3}});
    // Dropping the second range also cuts its three indices from the buffer, so 12 bytes become 6.
    mesh->SetSubMeshCount(1, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 6u);
    // Added ranges are empty and start at the end of the buffer, which is byte 6 here.
    mesh->SetSubMeshCount(3, false);
    ASSERT_EQ(mesh->GetSubMeshCount(), 3);
    EXPECT_EQ(mesh->GetSharedMeshData().m_SubMeshes[2].firstByte, 6u);
    EXPECT_EQ(mesh->GetSharedMeshData().m_SubMeshes[2].indexCount, 0u);
    // The argument counts indices while the buffer counts bytes: five 16-bit indices take 10.
    mesh->SetIndexCount(5);
    EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 10u);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    MeshUser* user = users.Create();
    // The user joins after the edits above, so its list holds what happens from here on.
    mesh->AddObjectUser(user->node);
    struct Case
    {
        bool keepLayout;
        uint32_t mask;
    };
    for (const Case c : {Case{true, mask}, Case{false, 0u}})
    {
        // Brings back six vertices and both channels on each pass, because the Clear of the pass
        // before took the vertices away.
        mesh->ResizeVertices(6, mask);
        EXPECT_EQ(mesh->GetSharedMeshData().vertexData.GetVertexCount(), 6u);
        EXPECT_EQ(mesh->GetSharedMeshData().vertexData.GetChannelMask(), mask);
        mesh->Clear(c.keepLayout);
        EXPECT_EQ(mesh->GetSubMeshCount(), 0);
        EXPECT_TRUE(mesh->GetSharedMeshData().m_IndexBuffer.empty());
        EXPECT_EQ(mesh->GetSharedMeshData().vertexData.GetVertexCount(), 0u);
        EXPECT_EQ(mesh->GetSharedMeshData().vertexData.GetChannelMask(), c.keepLayout ? c.mask : 0u);
    }
    // One message per Clear. ResizeVertices tells the users nothing, and clearing sends no
    // separate message about bounds.
    EXPECT_EQ(user->heard, (std::vector<std::string>{"modified", "modified"}));
    // Asking for no sub-meshes on a mesh that has none is accepted and leaves it as it is.
    mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0);
}
}

TEST_F(MeshTest, ClearingGeometryARenderNodeHoldsEmptiesTheMeshAloneAndKeepsWhatClearingKeeps)
{
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    struct Case
    {
        const char* what;
        bool held;
        bool keepLayout;
        uint32_t vertices;
        uint32_t maskAfter;
    };
    const Case cases[] = {
        {"held, layout kept", true, true, 6, mask},
        {"held, layout dropped", true, false, 6, 0u},
        {"held, no vertices: the layout stays", true, false, 0, mask},
        {"alone, layout kept", false, true, 6, mask},
        {"alone, layout dropped", false, false, 6, 0u},
        {"alone, no vertices: the layout stays", false, false, 0, mask},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* mesh = meshes.Create();
        Fill(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {{0, 3}});
        // With a count of 0 this still sets the channel mask, which gives a layout without data.
        // Clear then finds no vertices to remove and leaves that layout alone, even when it is
        // told to drop it.
        mesh->ResizeVertices(c.vertices, mask);
        SharedMeshData& before = mesh->GetWritableMeshData();
        Matrix4x4f pose;
        pose.SetIdentity();
        // The bind pose and the index format are what Clear must carry over. They are set here so
        // that the checks can see them survive, both when the block is emptied in place and when
        // the mesh moves to a new one.
        before.m_BindPose.push_back(pose);
        before.indexFormat = kMeshIndexFormat32;
        MeshRenderingData node;
        // The node's reference makes the block shared, so Clear may not empty it and has to give
        // the mesh another one.
        if (c.held)
            node.Init(*mesh, nullptr);
        mesh->Clear(c.keepLayout);
        const SharedMeshData& after = mesh->GetSharedMeshData();
        // The mesh ends as the sole holder in both situations: its old block was never shared, or
        // the new one belongs to it alone.
        EXPECT_EQ(after.refCount.load(), 1);
        EXPECT_EQ(after.vertexData.GetVertexCount(), 0u);
        EXPECT_EQ(after.vertexData.GetChannelMask(), c.maskAfter);
        EXPECT_EQ(after.vertexData.GetDataPtr(), nullptr);
        EXPECT_TRUE(after.m_IndexBuffer.empty());
        EXPECT_EQ(mesh->GetSubMeshCount(), 0);
        EXPECT_EQ(after.m_BindPose.size(), 1u);
        EXPECT_EQ(after.indexFormat, kMeshIndexFormat32);
        if (!c.held)
            continue;
        // The node still draws what it was given.
        EXPECT_NE(node.sharedData, &after);
        EXPECT_EQ(node.sharedData->vertexData.GetVertexCount(), c.vertices);
        EXPECT_EQ(node.sharedData->m_IndexBuffer.size(), 6u);
        EXPECT_EQ(node.sharedData->m_SubMeshes.size(), 1u);
        // Gives back the node's reference to the old block before the next case starts.
        node.Release();
    }
}

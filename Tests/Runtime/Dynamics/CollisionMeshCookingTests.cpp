// Meshes to collision meshes: the write stream's growth and reads, merging coincident vertices (a cube's 24
// corners give 8), extraction with its not-readable error, the cooking options and transform modes, the four convex
// failure texts, cooked bytes and meshes made from them (counts that are not positive refused), height fields, the
// physics settings' fast cooker, the mesh-side cache, and the module interface's shape descriptions and body state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Dynamics/CollisionMeshCooking.h"
#include "Runtime/Dynamics/ColliderShapeDescriptions.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/RemoveCoincidentVertices.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Graphics/TestMeshGeometry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The 24 corners of a cube drawn face by face (4 per face, positions shared between faces) and its 36 indices.
void CubeFaces(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices)
{
    // Faces come in the order -x, +x, -y, +y, -z, +z. Each cube corner lies on three faces, so its
    // position is written three times: 3 axes * 2 sides * 4 corners = 24 vertices with 8 distinct
    // positions.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            // Taken before the four corners are appended, so it is the index of this face's first
            // vertex: 0, 4, 8 and so on up to 20.
            const uint16_t base = static_cast<uint16_t>(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                float p[3];
                // The face's own axis is fixed and the other two follow it cyclically. For axis 1
                // the side goes to y, bit 0 of the corner to z and bit 1 to x, so corner 1 of the
                // -y face is (-1, -1, 1).
                p[axis] = side;
                p[(axis + 1) % 3] = corner & 1 ? 1.0f : -1.0f;
                p[(axis + 2) % 3] = corner & 2 ? 1.0f : -1.0f;
                positions.emplace_back(p[0], p[1], p[2]);
            }
            // Two triangles share the diagonal from corner 0 to corner 3. The index order does not
            // depend on the side, so both faces of an axis wind the same way.
            for (uint16_t i : {0, 1, 3, 0, 3, 2})
                indices.push_back(static_cast<uint16_t>(base + i));
        }
}

// Puts a geometry test device in place of the global one for the length of a test and owns the
// meshes the test makes, so that tests can fill and cook meshes without deleting them.
class CookingTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        ColliderTest::SetUp();
        m_PreviousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override
    {
        // The meshes go while the test device is still current. Only then does the previous device
        // come back, and the base fixture is taken down last, the reverse of SetUp.
        for (Mesh* mesh : meshes)
            DeleteObject(mesh);
        SetGfxDeviceInstance(m_PreviousDevice);
        ColliderTest::TearDown();
    }
    // The reference stays good until TearDown. The vector holds pointers, so making more meshes
    // does not move the earlier ones.
    Mesh& MakeMesh(const char* name, const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
    {
        Mesh* mesh = CreateObject<Mesh>(kMemResource);
        meshes.push_back(mesh);
        mesh->SetName(name);
        // A single range starts at index 0 and covers the whole index list; for an empty mesh that
        // is {0, 0}.
        orvan::test::FillMeshGeometry(*mesh, positions, indices, {{0, uint32_t(indices.size())}});
        return *mesh;
    }
    Mesh& Cube(const char* name = "Cube")
    {
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        CubeFaces(positions, indices);
        return MakeMesh(name, positions, indices);
    }
    static Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }

    orvan::test::GeometryTestDevice device;
    std::vector<Mesh*> meshes;

private:
    GfxDevice* m_PreviousDevice = nullptr;
};

TEST(CollisionMeshStream, GrowsByAtLeastAPageAndReadsBackOnlyWhatWasWritten)
{
    // Created before the stream, so the count checked below takes in the stream's construction as
    // well as both writes.
    orvan::test::AllocationCounter counter;
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    EXPECT_EQ(stream.GetSize(), 0u);
    const std::vector<uint8_t> ten(10, 7), large(5000, 9);
    // Twice 10 is 20, less than the smallest growth of 4096, so the first write adds 4096 bytes.
    // The second needs 5010 bytes in all, which do not fit, and adds 2 * 5000, for a size of
    // 14096.
    EXPECT_EQ(stream.write(ten.data(), 10), 10u);
    EXPECT_EQ(stream.GetSize(), 4096u);
    EXPECT_EQ(stream.write(large.data(), 5000), 5000u);
    EXPECT_EQ(stream.GetSize(), 4096u + 10000u) << "a large write grows by twice its size";
    EXPECT_EQ(counter.Allocations(kMemTempAlloc), 2);
    EXPECT_EQ(stream.GetWrittenLength(), 5010u);
    // Larger than the stream's whole size of 14096, so a read that ran to the allocated size
    // instead of the written length would show up in the returned count.
    std::vector<uint8_t> back(20000, 0);
    EXPECT_EQ(stream.read(back.data(), 20000), 5010u) << "an owned stream stops at its written length";
    // Byte 9 is the last of the first write and byte 10 the first of the second: growing kept the
    // old contents, and the new bytes follow them without a gap.
    EXPECT_EQ(back[9], 7);
    EXPECT_EQ(back[10], 9);
    // The read position now stands at the written length, so even a single byte gives 0.
    EXPECT_EQ(stream.read(back.data(), 1), 0u);

    // A lent buffer reads to its size and never grows.
    uint8_t lent[4] = {1, 2, 3, 4};
    MemoryStream over(lent, 4, kMemPhysics);
    uint8_t two[8] = {};
    EXPECT_EQ(over.read(two, 8), 4u);
    EXPECT_EQ(two[3], 4);
    // Eight bytes do not fit in the four lent ones. The result is 0 and not a partial count of 4.
    EXPECT_EQ(over.write(two, 8), 0u);
}

TEST(CoincidentVertices, ACubesTwentyFourCornersBecomeEightInFirstSeenOrder)
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices16;
    CubeFaces(positions, indices16);
    dynamic_array<Vector3f> vertices(kMemTest);
    // Copied because the merge rewrites its vertex and index arrays in place, while the checks
    // below still need the original positions and indices.
    for (const Vector3f& p : positions)
        vertices.push_back(p);
    dynamic_array<uint32_t> indices(kMemTest);
    for (uint16_t i : indices16)
        indices.push_back(i);
    dynamic_array<uint32_t> remap(kMemTest);
    ASSERT_TRUE(RemoveCoincidentVertices(vertices, indices, remap));
    ASSERT_EQ(vertices.size(), 8u);
    ASSERT_EQ(remap.size(), 24u);
    // The remap has one entry per original vertex, holding its new index. The two x faces already
    // show all eight positions, so vertices 0 to 7 keep their numbers; vertex 9, at (-1, -1, 1),
    // repeats vertex 2 and maps to 2.
    EXPECT_EQ(remap[0], 0u);
    for (size_t v = 0; v < 24; ++v)
    {
        // Asserted, not just expected, because the value is used as an index into the shortened
        // vertex array on the next lines.
        ASSERT_LT(remap[v], 8u);
        EXPECT_EQ(vertices[remap[v]].x, positions[v].x);
        EXPECT_EQ(vertices[remap[v]].z, positions[v].z);
    }
    // Merging renumbers the indices but removes none: all 36 remain, each one the remap of its old
    // value.
    for (size_t i = 0; i < 36; ++i)
        EXPECT_EQ(indices[i], remap[indices16[i]]);

    // The hash leaves out the sign bit, so 0 and -0 meet in one bucket and, equal as floats, merge.
    dynamic_array<Vector3f> signedZero(kMemTest);
    signedZero.push_back(Vector3f(0.0f, 1.0f, 0.0f));
    signedZero.push_back(Vector3f(-0.0f, 1.0f, 0.0f));
    dynamic_array<uint32_t> two(kMemTest);
    two.push_back(1);
    two.push_back(0);
    EXPECT_TRUE(RemoveCoincidentVertices(signedZero, two, remap));
    EXPECT_EQ(signedZero.size(), 1u);
    // Nothing merged leaves the arrays as they were and gives the identity.
    dynamic_array<Vector3f> apart(kMemTest);
    apart.push_back(Vector3f(0.0f, 1.0f, 0.0f));
    // Merging asks for exact equality and has no tolerance. The z values 0 and 1e-7 are different
    // floats, so these two points stay apart.
    apart.push_back(Vector3f(0.0f, 1.0f, 1e-7f));
    // The merge above rewrote both indices to 0, so they are set again before the array is used a
    // second time.
    two[0] = 1;
    two[1] = 0;
    // False means that nothing was merged, not that the call failed; the remap is filled in either
    // case.
    EXPECT_FALSE(RemoveCoincidentVertices(apart, two, remap));
    EXPECT_EQ(apart.size(), 2u);
    EXPECT_EQ(remap[1], 1u);
    EXPECT_EQ(two[0], 1u);
}

TEST_F(CookingTest, ExtractionMergesUnlessAskedNotToAndRefusesUnreadableMeshes)
{
    Mesh& cube = Cube();
    dynamic_array<Vector3f> vertices(kMemTest);
    dynamic_array<uint32_t> indices(kMemTest), remap(kMemTest);
    ASSERT_TRUE(ExtractCollisionMeshData(cube, vertices, indices, remap, false));
    EXPECT_EQ(vertices.size(), 8u);
    EXPECT_EQ(indices.size(), 36u);
    // The arrays still hold the first result. Getting 24 and not 8 + 24 = 32 shows that extraction
    // replaces their contents instead of appending.
    ASSERT_TRUE(ExtractCollisionMeshData(cube, vertices, indices, remap, true));
    EXPECT_EQ(vertices.size(), 24u);

    // The module's options: 0x8 keeps the 24.
    for (auto [options, expected] : {std::pair{14, 24u}, std::pair{6, 8u}})
    {
        // 14 is 8 + 4 + 2 and 6 is 4 + 2, so the two runs differ in that one bit and the vertex
        // count can be put down to it.
        void* made = GetPhysicsInterface()->CreatePhysXMeshWithOptions(cube, false, options, Identity(), 0);
        ASSERT_NE(made, nullptr) << options;
        // The void pointer goes to CookedObject first and to the mesh type second. A static_cast
        // from void* adjusts nothing, so it has to name the type the pointer was made from; the
        // second cast then applies any base offset.
        EXPECT_EQ(static_cast<physkit::TriangleMesh*>(static_cast<physkit::CookedObject*>(made))->getNbVertices(), expected) << options;
        GetPhysicsInterface()->ReleaseTriangleMesh(made);
    }
    // The cooking object is shared, so flags left behind by one call's options would also apply to
    // the next mesh cooked.
    EXPECT_EQ(GetPhysXSDK().cooking->getParams().meshPreprocessParams, 0u) << "the parameters come back after the call";

    Mesh& empty = MakeMesh("Empty", {}, {});
    orvan::test::LogCapture log;
    // A mesh without geometry fails quietly: the caller gets false and the log stays empty, unlike
    // the unreadable mesh below.
    EXPECT_FALSE(ExtractCollisionMeshData(empty, vertices, indices, remap, false));
    EXPECT_EQ(log.Count(), 0u);
    // The same cube was extracted successfully above, so the flag alone accounts for the refusal.
    cube.m_IsReadable = false;
    EXPECT_FALSE(ExtractCollisionMeshData(cube, vertices, indices, remap, false));
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"CollisionMeshData couldn't be created because the mesh has been marked as "
                                                          "non-accessible. Mesh asset path \"\" Mesh name \"Cube\""}));
    EXPECT_EQ(log.Entries()[0].instanceID, cube.GetInstanceID());
    EXPECT_EQ(GetPhysicsInterface()->CreatePhysXMeshWithOptions(cube, true, 14, Identity(), 0), nullptr);
}

TEST_F(CookingTest, TransformModesMoveThePointsAndBitFourFlipsTheTriangles)
{
    Mesh& cube = Cube();
    Matrix4x4f doubled = Identity();
    // Only x is scaled. Mode 1 applies the matrix, so a corner's x goes from 1 to 2 in size; mode
    // 0, further down, ignores the same matrix and leaves it at 1.
    doubled.Get(0, 0) = 2.0f;
    void* hull = CreatePhysXMesh(cube, true, doubled, 1, false);
    ASSERT_NE(hull, nullptr);
    const auto* convex = static_cast<physkit::ConvexMesh*>(static_cast<physkit::CookedObject*>(hull));
    // The absolute value is taken because the check does not rely on which corner the hull lists
    // first: x may be 2 or -2.
    EXPECT_FLOAT_EQ(std::fabs(convex->getVertices()[0].x), 2.0f);
    ReleaseCookedObject(hull);
    void* untouched = CreatePhysXMesh(cube, true, doubled, 0, false);
    EXPECT_FLOAT_EQ(std::fabs(static_cast<physkit::ConvexMesh*>(static_cast<physkit::CookedObject*>(untouched))->getVertices()[0].x), 1.0f);
    ReleaseCookedObject(untouched);

    void* plain = CreatePhysXMesh(cube, false, Identity(), 1, false);
    // Exchanging the last two corners of a triangle reverses its winding and with it its normal:
    // (0, 1, 3) becomes (0, 3, 1). The first corner stays where it is.
    void* flipped = CreatePhysXMesh(cube, false, Identity(), kTransformFlipNormals, false);
    const uint32_t* a = static_cast<physkit::TriangleMesh*>(static_cast<physkit::CookedObject*>(plain))->getTriangles();
    const uint32_t* b = static_cast<physkit::TriangleMesh*>(static_cast<physkit::CookedObject*>(flipped))->getTriangles();
    EXPECT_EQ(a[1], b[2]);
    EXPECT_EQ(a[2], b[1]);
    // Released only after the last use of the two triangle pointers, which were obtained from
    // these meshes.
    ReleaseCookedObject(plain);
    ReleaseCookedObject(flipped);
}

TEST_F(CookingTest, FailedConvexCookingNamesTheMeshAndLeavesNoBytes)
{
    // All four points lie in the plane z = 0, so they enclose no volume and no hull can be built
    // from them.
    Mesh& flat = MakeMesh("Flat", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2});
    orvan::test::LogCapture log;
    dynamic_array<uint8_t> bytes(kMemTest);
    // A leftover byte is put in first, so that the empty array afterwards proves that a failed
    // cook clears its output and does not merely leave it unwritten.
    bytes.push_back(1);
    GetPhysicsInterface()->CookMeshToBytes(flat, true, 0, 0, bytes);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Failed to create Convex Mesh from source mesh \"Flat\". Couldn't pick 4 vertices "
                                                          "that don't form a single zero-area triangle."}));
    EXPECT_EQ(log.Entries()[0].instanceID, flat.GetInstanceID());
    // Direct creation says nothing of its own.
    log.Clear();
    EXPECT_EQ(CreatePhysXMesh(flat, true, Identity(), 0, false), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(CookingTest, CookedBytesMakeTheMeshAgainAndBadCountsMakeNone)
{
    Mesh& cube = Cube();
    dynamic_array<uint8_t> bytes(kMemTest);
    GetPhysicsInterface()->CookMeshToBytes(cube, true, 0, 0, bytes);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(GetPhysXSDK().cooking->getParams().targetPlatform, physkit::CookingPlatform::eARM) << "restored after cooking";
    IPhysics& physics = *GetPhysicsInterface();
    void* hull = physics.CreatePhysXMeshFromBytes(true, bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_NE(hull, nullptr);
    // The hull read back from the bytes has the cube's 8 distinct corners, although the source
    // mesh has 24 vertices.
    EXPECT_EQ(static_cast<physkit::ConvexMesh*>(static_cast<physkit::CookedObject*>(hull))->getNbVertices(), 8u);
    physics.ReleaseConvexMesh(hull);
    orvan::test::LogCapture log;
    // The data pointer is good in each round, so only the count can cause the refusal. The count
    // is signed: taken as an unsigned 32-bit size, -1 would be 4294967295 bytes.
    for (int32_t count : {0, -1, -2147483647})
        EXPECT_EQ(physics.CreatePhysXMeshFromBytes(true, bytes.data(), count), nullptr) << count;
    EXPECT_EQ(log.Count(), 0u) << "refused before the kit reads anything";
    // The first argument has to match the kind of mesh the bytes were cooked as; a hull's bytes
    // are not accepted as a triangle mesh.
    EXPECT_EQ(physics.CreatePhysXMeshFromBytes(false, bytes.data(), static_cast<int32_t>(bytes.size())), nullptr) << "convex bytes";
    EXPECT_EQ(physics.CreatePhysXMeshFromBytes(true, bytes.data(), static_cast<int32_t>(bytes.size()) - 4), nullptr) << "cut short";
    // The kit's own reports, one per refused stream.
    EXPECT_EQ(log.Count(), 2u);

    physkit::HeightFieldSample samples[4];
    physkit::HeightFieldDesc desc;
    // Two rows by two columns is a single cell and needs 2 * 2 = 4 samples, the count given to the
    // sample data below.
    desc.nbRows = desc.nbColumns = 2;
    desc.samples = physkit::BoundedData{4, sizeof(physkit::HeightFieldSample), samples};
    void* field = physics.CreateHeightField(&desc);
    ASSERT_NE(field, nullptr);
    physics.ReleasePhysXObject(field);
    EXPECT_EQ(physics.CreateHeightField(nullptr), nullptr);
}

TEST_F(CookingTest, TheSettingsOwnAFastCookerOnlyWhileTheKitRuns)
{
    // This cooker belongs to the settings, so the test does not release it, unlike the one it
    // makes for itself at the end.
    physkit::Cooking* cooker = InstallSettings().GetFastCooker();
    ASSERT_NE(cooker, nullptr);
    const physkit::CookingParams& params = cooker->getParams();
    // The shared cooking object reads eARM in the test above while this one reads eXENON: the two
    // keep separate parameters.
    EXPECT_EQ(params.targetPlatform, physkit::CookingPlatform::eXENON);
    EXPECT_EQ(params.meshCookingHint, physkit::MeshCookingHint::eCOOKING_PERFORMANCE);
    EXPECT_EQ(params.midphase, physkit::MeshMidPhase::eDEFAULT);
    EXPECT_EQ(params.gaussMapLimit, 32u);
    EXPECT_FLOAT_EQ(params.areaTestEpsilon, 0.06f);

    orvan::test::LogCapture log;
    // A copy of a live pointer, so that null afterwards shows the failing call overwriting its
    // output. The settings' own pointer is not touched.
    physkit::Cooking* none = cooker;
    CreateFastCooker(none, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Could not initialize FastCooker because PxFoundation is null."}));
    physkit::Cooking* made = nullptr;
    CreateFastCooker(made, GetPhysXSDK().foundation);
    ASSERT_NE(made, nullptr);
    // Takes the address of the pointer so that it can also set it to null, leaving the caller no
    // pointer to a released cooker.
    ReleaseCooker(&made);
    EXPECT_EQ(made, nullptr);
}

TEST_F(CookingTest, TheMeshCacheBuildsWhatTheUsageFlagsAskForAndReleasesIt)
{
    Mesh& cube = Cube();
    MeshCollisionData& cache = cube.GetCollisionData();
    cache.Prepare(cube, kMeshUsageTriangleCollision);
    ASSERT_NE(cache.triangleMesh, nullptr);
    EXPECT_EQ(cache.convexMesh, nullptr);
    void* first = cache.triangleMesh;
    // The usage flags combine as bits. The triangle mesh is asked for again, and its unchanged
    // address shows that it was kept, not cooked a second time.
    cache.Prepare(cube, kMeshUsageTriangleCollision | kMeshUsageConvexCollision);
    EXPECT_EQ(cache.triangleMesh, first) << "only the missing one is built";
    ASSERT_NE(cache.convexMesh, nullptr);
    cache.MarkChanged();
    EXPECT_TRUE(cache.changed);
    cache.Release();
    EXPECT_EQ(cache.triangleMesh, nullptr);
    EXPECT_EQ(cache.convexMesh, nullptr);
}

TEST_F(CookingTest, ShapeDescriptionsFollowTheTransform)
{
    // A sphere of radius 0.5 under scale (2, 1, 1): size 2 in every direction.
    Transform& t = MakeObject("Ball", nullptr, Vector3f(1.0f, 2.0f, 3.0f), Vector3f(2.0f, 1.0f, 1.0f));
    SphereCollider& sphere = AddSphere(t, 0.5f, Vector3f(0.0f, 1.0f, 0.0f));
    t.GetGameObject().Activate();
    ColliderShapeDescription description;
    IPhysics& physics = *GetPhysicsInterface();
    ASSERT_TRUE(physics.DescribeColliderShape(&sphere, description));
    EXPECT_EQ(description.collider, &sphere);
    EXPECT_EQ(description.kind, kColliderShapeSphere);
    // The size is a diameter, 2 * 0.5, times the largest scale factor, 2. That is why z is also 2
    // although the scale along z is 1.
    EXPECT_FLOAT_EQ(description.size.x, 2.0f);
    EXPECT_FLOAT_EQ(description.size.z, 2.0f);
    // The transform's y of 2 plus the sphere's centre offset of 1 at a y scale of 1.
    EXPECT_FLOAT_EQ(description.position.y, 3.0f);
    EXPECT_EQ(description.mesh, nullptr);
    EXPECT_FALSE(physics.DescribeColliderShape(nullptr, description));
    EXPECT_FALSE(physics.DescribeColliderShape(&t, description)) << "not a collider";

    // A capsule along x, height 4, radius 1 at unit scale: (2, 4, 2), turned so its y runs along x.
    Transform& plain = MakeObject("Capsule");
    DescribeCapsuleShape(plain, Vector3f(0, 0, 0), 1.0f, 4.0f, 0, description);
    EXPECT_EQ(description.kind, kColliderShapeCapsule);
    EXPECT_FLOAT_EQ(description.size.x, 2.0f);
    EXPECT_FLOAT_EQ(description.size.y, 4.0f);
    EXPECT_FLOAT_EQ(description.size.z, 2.0f);
    const Quaternionf q = description.rotation;
    // y turned by q: (1 - 2(x^2 + z^2)) etc.; its x component is 2(xy - wz).
    EXPECT_NEAR(2.0f * (q.x * q.y - q.w * q.z), 1.0f, 1e-6f);
    // A box of size (1, 2, 3) under unit scale keeps it.
    BoxSizeWarning warning;
    DescribeBoxShape(plain, Vector3f(0, 0, 0), Vector3f(1, 2, 3), false, 0, warning, description);
    EXPECT_EQ(description.kind, kColliderShapeBox);
    EXPECT_FLOAT_EQ(description.size.z, 3.0f);
}

TEST_F(CookingTest, BodyStateRoundTripsAndCollidersInChildrenLeaveDisabledOnesOut)
{
    // Three vectors of 3 floats and a quaternion of 4 make 13 floats, 13 * 4 = 52 bytes. An added
    // field or padding would break this.
    EXPECT_EQ(sizeof(PhysicsBodyState), 52u);
    Transform& holder = MakeObject("Holder");
    Rigidbody& body = Add<Rigidbody>(holder);
    body.SetUseGravity(false);
    AddSphere(holder);
    Transform& a = MakeObject("A", &holder);
    SphereCollider& off = AddSphere(a);
    Transform& b = MakeObject("B", &holder);
    AddSphere(b);
    holder.GetGameObject().Activate();
    off.SetEnabled(false);

    IPhysics& physics = *GetPhysicsInterface();
    PhysicsBodyState state{Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(4, 0, 0), Vector3f(0, 0, 5)};
    physics.SetBodyState(body, state);
    // Zeroed first, so the non-zero values checked below can only have come from the call.
    PhysicsBodyState read{};
    physics.GetBodyState(body, read);
    EXPECT_EQ(read.position.y, 2.0f);
    EXPECT_EQ(read.velocity.x, 4.0f);
    EXPECT_EQ(read.angularVelocity.z, 5.0f);
    EXPECT_EQ(physics.GetBodyVelocity(body).x, 4.0f);
    EXPECT_FALSE(physics.IsBodyKinematic(body));

    dynamic_array<Orvan::Component*> colliders(kMemTest);
    // The third argument lets disabled colliders in. Without it the result is the holder's own
    // sphere and B's, so the search includes the object it starts from; with it, A's disabled
    // sphere makes 3.
    physics.GetCollidersInChildren(holder.GetGameObject(), false, false, colliders);
    EXPECT_EQ(colliders.size(), 2u);
    // Emptied so that the next count belongs to the second call alone, whether or not the function
    // appends.
    colliders.clear();
    physics.GetCollidersInChildren(holder.GetGameObject(), false, true, colliders);
    EXPECT_EQ(colliders.size(), 3u);

    // An object outside any loaded scene is in the default scene.
    EXPECT_EQ(physics.GetPhysicsSceneOf(holder.GetGameObject()), physics.GetDefaultPhysicsScene());
    EXPECT_TRUE(physics.IsDefaultPhysicsScene(physics.GetDefaultPhysicsScene()));
    // Scenes are passed as integer handles. One made here has to be released by its maker.
    const int32_t made = physics.CreatePhysicsScene();
    EXPECT_FALSE(physics.IsDefaultPhysicsScene(made));
    physics.ReleasePhysicsScene(made);
    physics.SetAutoSyncTransforms(true);
    EXPECT_TRUE(physics.GetAutoSyncTransforms());
}
}

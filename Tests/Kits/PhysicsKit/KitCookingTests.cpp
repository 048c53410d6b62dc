// Mesh cooking of the kit: convex hulls and their three failure conditions, cleaned triangle meshes with the remap
// table and flipped winding, refused indices, meshes read back from the kit's own bytes (damaged, short or foreign
// bytes give null with a report), height fields, and reference counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Tests/Kits/PhysicsKit/KitTestHosts.h"

namespace
{
using namespace physkit;

// Takes cooked bytes in memory. Its counterpart ByteSource plays them back, so a test can cook
// into one, copy or damage the bytes, and load them through the other without a file.
class ByteSink final : public OutputStream
{
public:
    uint32_t write(const void* source, uint32_t count) override
    {
        const auto* from = static_cast<const uint8_t*>(source);
        bytes.insert(bytes.end(), from, from + count);
        // Returning the full count reports a complete write; this sink has no short-write case.
        return count;
    }
    std::vector<uint8_t> bytes;
};

// Plays a byte vector back as a stream. It owns its copy, so a test can build several sources from
// one sink, each starting at position 0.
class ByteSource final : public InputStream
{
public:
    explicit ByteSource(std::vector<uint8_t> data) : bytes(std::move(data)) {}
    uint32_t read(void* destination, uint32_t count) override
    {
        // The read is cut to what is left, so position never passes bytes.size() and this unsigned
        // subtraction cannot wrap. At the end n is 0 and the caller sees a short read.
        const size_t n = std::min<size_t>(count, bytes.size() - position);
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (n > 0)
            std::memcpy(destination, bytes.data() + position, n);
        position += n;
        return static_cast<uint32_t>(n);
    }
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

// Adds a cooking object to the base fixture. It is built on the base's foundation, so it is made
// after KitTest::SetUp and released before KitTest::TearDown.
class KitCookingTest : public test::KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        cooking = CreateCooking(kPhysicsVersion, *foundation, CookingParams(TolerancesScale()));
        ASSERT_NE(cooking, nullptr);
    }
    void TearDown() override
    {
        cooking->release();
        KitTest::TearDown();
    }
    // The descriptor only points into the caller's vector, which must stay alive and unresized
    // until the cooking call returns.
    static ConvexMeshDesc Convex(const std::vector<Vec3>& points)
    {
        ConvexMeshDesc desc;
        desc.points = BoundedData{static_cast<uint32_t>(points.size()), sizeof(Vec3), points.data()};
        desc.flags = static_cast<uint16_t>(ConvexFlag::eCOMPUTE_CONVEX);
        return desc;
    }
    // The descriptor borrows both vectors. A braced index list in the call still works, because
    // the temporary vector lives to the end of the full expression, which includes the cooking
    // call.
    static TriangleMeshDesc Triangles(const std::vector<Vec3>& points, const std::vector<uint32_t>& indices, bool flip = false)
    {
        TriangleMeshDesc desc;
        desc.points = BoundedData{static_cast<uint32_t>(points.size()), sizeof(Vec3), points.data()};
        // The count is in triangles and the stride covers three indices: 12 indices give 4
        // triangles, 12 bytes apart.
        desc.triangles = BoundedData{static_cast<uint32_t>(indices.size() / 3), 3 * sizeof(uint32_t), indices.data()};
        desc.flags = flip ? static_cast<uint16_t>(MeshFlag::eFLIPNORMALS) : uint16_t(0);
        return desc;
    }
    static std::vector<Vec3> Cube()
    {
        std::vector<Vec3> points;
        // The three low bits of i choose the signs of x, y and z: i = 5 (binary 101) gives (1, -1,
        // 1).
        for (int i = 0; i < 8; ++i)
            points.emplace_back(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        // An inner point the hull leaves out.
        points.emplace_back(0.0f, 0.0f, 0.0f);
        return points;
    }
    Cooking* cooking = nullptr;
};

TEST_F(KitCookingTest, ACubesHullHasItsEightCornersAndSixFacesAndReadsBack)
{
    ByteSink sink;
    // Starts at the opposite of the expected result, so the check below passes only if cooking
    // really writes it.
    ConvexMeshCookingResult condition = ConvexMeshCookingResult::eFAILURE;
    const std::vector<Vec3> cube = Cube();
    ASSERT_TRUE(cooking->cookConvexMesh(Convex(cube), sink, &condition));
    EXPECT_EQ(condition, ConvexMeshCookingResult::eSUCCESS);
    ByteSource source(sink.bytes);
    ConvexMesh* mesh = physics->createConvexMesh(source);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    EXPECT_EQ(mesh->getNbPolygons(), 6u);
    EXPECT_EQ(source.position, sink.bytes.size()) << "every cooked byte read, no more";
    // The inner point has x = 0, so it would fail here if it had been kept as a vertex.
    for (uint32_t i = 0; i < mesh->getNbVertices(); ++i)
        EXPECT_FLOAT_EQ(std::fabs(mesh->getVertices()[i].x), 1.0f);
    // A new mesh holds one reference for its creator. After this call it takes two releases to let
    // it go, and the mesh must not be touched after the second.
    mesh->acquireReference();
    EXPECT_EQ(mesh->getReferenceCount(), 2u);
    mesh->release();
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    mesh->release();
}

TEST_F(KitCookingTest, HullsThatCannotBeMadeSayWhy)
{
    std::vector<Vec3> ball;
    // A finely divided sphere: far more than 256 faces.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 40; ++j)
        {
            // The half step keeps the rings off the poles, where all 40 points of a ring would
            // fall together. The result is 800 distinct points; even if each flat patch between
            // two rings counts as one face, 19 bands of 40 plus two caps make 762.
            const float theta = 3.14159265f * (i + 0.5f) / 20.0f, phi = 6.2831853f * j / 40.0f;
            ball.emplace_back(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        }
    struct Case
    {
        const char* name;
        std::vector<Vec3> points;
        ConvexMeshCookingResult expected;
    };
    const Case cases[] = {
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, ConvexMeshCookingResult::eZERO_AREA_TEST_FAILED},
        {"four coplanar points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, ConvexMeshCookingResult::eZERO_AREA_TEST_FAILED},
        {"collinear points", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, ConvexMeshCookingResult::eZERO_AREA_TEST_FAILED},
        {"one point many times", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, ConvexMeshCookingResult::eZERO_AREA_TEST_FAILED},
        {"a fine sphere", ball, ConvexMeshCookingResult::ePOLYGONS_LIMIT_REACHED},
    };
    for (const Case& c : cases)
    {
        ByteSink sink;
        // Starts at success, so a failure that left the condition unwritten would show up as a
        // mismatch.
        ConvexMeshCookingResult condition = ConvexMeshCookingResult::eSUCCESS;
        EXPECT_FALSE(cooking->cookConvexMesh(Convex(c.points), sink, &condition)) << c.name;
        EXPECT_EQ(condition, c.expected) << c.name;
        // Direct creation has to refuse the same input as cooking to a stream. It returns null, so
        // there is nothing to release.
        EXPECT_EQ(cooking->createConvexMesh(Convex(c.points), physics->getPhysicsInsertionCallback()), nullptr) << c.name;
    }
}

TEST_F(KitCookingTest, TriangleMeshesDropDegenerateTrianglesKeepTheirSourcesAndFlipWhenAsked)
{
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Triangle 1 repeats an index, triangle 3 has no area (its corners lie on a line).
    const std::vector<uint32_t> indices = {0, 1, 2, 1, 1, 3, 1, 3, 2, 0, 0, 0};
    TriangleMesh* mesh = cooking->createTriangleMesh(Triangles(points, indices), physics->getPhysicsInsertionCallback());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNbTriangles(), 2u);
    // The remap table goes from a kept triangle to its source number: 0 to 0, and 1 to 2. It is
    // asserted first because the next lines read through it.
    ASSERT_NE(mesh->getTrianglesRemap(), nullptr);
    EXPECT_EQ(mesh->getTrianglesRemap()[0], 0u);
    EXPECT_EQ(mesh->getTrianglesRemap()[1], 2u);
    // Entry 4 is the middle corner of the second kept triangle, (1,3,2), which shows that its
    // corner order was not changed.
    EXPECT_EQ(mesh->getTriangles()[4], 3u);
    mesh->release();

    TriangleMesh* flipped = cooking->createTriangleMesh(Triangles(points, {0, 1, 2}, true), physics->getPhysicsInsertionCallback());
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(flipped->getTriangles(), flipped->getTriangles() + 3), (std::vector<uint32_t>{0, 2, 1}));
    flipped->release();

    // Cleaning off keeps every triangle; the remap table can be left out.
    CookingParams params = cooking->getParams();
    // Parameters belong to the cooking object and hold for later calls until set again. That is
    // why the cleaned and flipped meshes are made before this point.
    params.meshPreprocessParams = kMeshPreprocessDisableCleanMesh;
    params.suppressTriangleMeshRemapTable = true;
    cooking->setParams(params);
    TriangleMesh* raw = cooking->createTriangleMesh(Triangles(points, indices), physics->getPhysicsInsertionCallback());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->getNbTriangles(), 4u);
    EXPECT_EQ(raw->getTrianglesRemap(), nullptr);
    raw->release();

    // An index past the points is refused with a report.
    ByteSink sink;
    // With four points the highest valid index is 3, so 4 is the first one out of range.
    EXPECT_FALSE(cooking->cookTriangleMesh(Triangles(points, {0, 1, 4}), sink));
    EXPECT_FALSE(errors.codes.empty());
}

TEST_F(KitCookingTest, OnlyWholeUndamagedBytesOfTheRightKindMakeAMesh)
{
    ByteSink sink;
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(cooking->cookTriangleMesh(Triangles(points, {0, 1, 2}), sink));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badMagic = sink.bytes;
    // Inverting all the bits makes sure that the byte differs, whatever it held.
    badMagic[0] ^= 0xFF;
    std::vector<uint8_t> badIndex = sink.bytes;
    // The first index, just after the header and the three points.
    const uint32_t outside = 7;
    // The 24-byte header and three points of 12 bytes put the first index at byte 60. The mesh has
    // points 0 to 2, so 7 is out of range. A change to the cooked layout means changing these
    // offsets too.
    std::memcpy(badIndex.data() + 24 + 36, &outside, 4);
    std::vector<uint8_t> hugeCount = sink.bytes;
    const uint32_t huge = 0xFFFFFFFFu;
    // At 12 bytes a point this count gives a size that does not fit in 32 bits, so the case also
    // covers readers that multiply before they compare.
    std::memcpy(hugeCount.data() + 12, &huge, 4);
    const Case cases[] = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(sink.bytes.begin(), sink.bytes.begin() + 24)},
        {"cut short", std::vector<uint8_t>(sink.bytes.begin(), sink.bytes.end() - 1)},
        {"foreign magic", badMagic},
        {"index past the points", badIndex},
        {"huge vertex count", hugeCount},
    };
    for (const Case& c : cases)
    {
        ByteSource source(c.bytes);
        // Cleared for each case, so that a report left by an earlier one cannot satisfy the check.
        errors.codes.clear();
        EXPECT_EQ(physics->createTriangleMesh(source), nullptr) << c.name;
        EXPECT_FALSE(errors.codes.empty()) << c.name;
        EXPECT_LE(source.position, c.bytes.size()) << c.name;
    }
    // Triangle bytes are no convex mesh.
    ByteSource triangles(sink.bytes);
    EXPECT_EQ(physics->createConvexMesh(triangles), nullptr);
    // The control case: the same bytes, undamaged and read from the start by a fresh source, do
    // load. The refusals above therefore come from the damage.
    ByteSource whole(sink.bytes);
    TriangleMesh* mesh = physics->createTriangleMesh(whole);
    ASSERT_NE(mesh, nullptr);
    mesh->release();
}

TEST_F(KitCookingTest, HeightFieldsNeedTwoByTwoSamples)
{
    HeightFieldSample samples[6];
    for (int i = 0; i < 6; ++i)
        samples[i].height = static_cast<int16_t>(i * 10);
    HeightFieldDesc desc;
    desc.nbRows = 2;
    desc.nbColumns = 3;
    desc.samples = BoundedData{6, sizeof(HeightFieldSample), samples};
    HeightField* field = cooking->createHeightField(desc, physics->getPhysicsInsertionCallback());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getKind(), GeometryType::eHEIGHTFIELD);
    // Row 1, column 2 is the last of the six samples, number 5, with height 5 * 10 = 50.
    EXPECT_EQ(field->getHeight(1, 2), 50.0f);
    // Only rows 0 and 1 exist. Asking for row 2 gives 0 instead of reading past the samples.
    EXPECT_EQ(field->getHeight(2, 0), 0.0f);
    field->release();
    desc.nbRows = 1;
    EXPECT_EQ(cooking->createHeightField(desc, physics->getPhysicsInsertionCallback()), nullptr);
}
}

// The stored forms of the rigid body and the colliders: field order, meta flags and versions,
// round trips through both reads, and the upgrades of older layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Geometry/Polygon2DTransfer.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// Exercises stored forms without starting the physics module, so no bodies or shapes are
// simulated. SetUp runs the polygon collider's class initialisation itself, once for each test.
class Physics2DComponentTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        PolygonCollider2D::InitializeClass();
    }
};

// Skips the root at index 0 and matches direct fields only. The result points into the tree and is
// valid as long as the tree is; it is null when no field has the name, so callers should look up
// names they know are stored.
const TypeTreeNode* FindTopLevel(const TypeTree& tree, const char* name)
{
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        if (tree.m_Nodes[i].m_Level == 1 && std::string(tree.GetFieldName(tree.m_Nodes[i])) == name)
            return &tree.m_Nodes[i];
    return nullptr;
}

TEST_F(Physics2DComponentTransferTest, TheRigidBodyStoresItsFieldsInOrderWithItsMetaFlags)
{
    orvan::test::CreatedObjects<Rigidbody2D> objects;
    Rigidbody2D& body = *objects.Create();
    body.Reset();
    body.SetMass(3.0f);
    body.SetSleepingMode(Rigidbody2D::kStartAsleep);
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(body, objects, "Rigidbody2D");
    // Reference 12, type 4, three bools padded to 4, four floats, reference 12, four ints.
    EXPECT_EQ(bytes.size(), 12u + 4 + 4 + 16 + 12 + 16);
    const TypeTree tree = orvan::test::OwnTypeTree(body, "Rigidbody2D");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 4);
    const std::vector<std::string> expected = {"m_GameObject", "m_BodyType", "m_Simulated", "m_UseFullKinematicContacts",
        "m_UseAutoMass", "m_Mass", "m_LinearDrag", "m_AngularDrag", "m_GravityScale", "m_Material", "m_Interpolate",
        "m_SleepingMode", "m_CollisionDetection", "m_Constraints"};
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree), expected);
    // Of the two bits in the mask, the body type has the upper one only, while the constraints
    // have both.
    EXPECT_EQ(FindTopLevel(tree, "m_BodyType")->m_MetaFlag & 0xC00000u, 0x800000u);
    EXPECT_EQ(FindTopLevel(tree, "m_Constraints")->m_MetaFlag & 0xC00000u, 0xC00000u);
}

TEST_F(Physics2DComponentTransferTest, OlderRigidBodiesTakeTheirKinematicAndFixedAngleBools)
{
    // One stored object holding a body type and one old bool, with the body type and constraints
    // expected after the read.
    struct Case
    {
        int16_t version;
        const char* boolName;
        bool value;
        int32_t bodyType;
        int32_t constraints;
    };
    // Version 3 turns m_IsKinematic into a body type, and false replaces the stored static type
    // with dynamic. Version 4 ignores the same bool, so static stays. Likewise m_FixedAngle
    // becomes a frozen rotation at version 1 and is ignored at version 2. The m_FixedAngle rows
    // hold no m_IsKinematic, so their body type stays static too.
    const Case cases[] = {
        {3, "m_IsKinematic", true, Rigidbody2D::kKinematic, 0},
        {3, "m_IsKinematic", false, Rigidbody2D::kDynamic, 0},
        {4, "m_IsKinematic", true, Rigidbody2D::kStatic, 0},
        {1, "m_FixedAngle", true, Rigidbody2D::kStatic, Rigidbody2D::kFreezeRotation},
        {2, "m_FixedAngle", true, Rigidbody2D::kStatic, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.boolName) + " version " + std::to_string(c.version));
        orvan::test::CreatedObjects<Rigidbody2D> objects;
        Rigidbody2D& body = *objects.Create();
        body.Reset();
        // A stored static body, so an upgrade that does not apply shows.
        std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("Rigidbody2D");
        // The version on the root node is what the read sees as the layout version of the object.
        nodes[0].version = c.version;
        orvan::test::AddValueNode(nodes, 1, "int", "m_BodyType", 4);
        orvan::test::AddValueNode(nodes, 1, "bool", c.boolName, 1);
        orvan::test::FinishTree(nodes);
        // Four bytes for the body type, one for the bool, and three of padding that stay zero.
        std::vector<uint8_t> bytes(8, 0);
        const int32_t stored = Rigidbody2D::kStatic;
        std::memcpy(bytes.data(), &stored, 4);
        bytes[4] = c.value ? 1 : 0;
        orvan::test::StoredObject object(nodes, bytes);
        // The converting read finds fields by name. What the small tree lacks keeps its value from
        // Reset, which is why the constraints are 0 in rows where no upgrade sets them.
        orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { body.TransferConvertingRead(t); }, "Rigidbody2D");
        EXPECT_EQ(body.GetBodyType(), c.bodyType);
        EXPECT_EQ(body.GetConstraints(), c.constraints);
    }
}

TEST_F(Physics2DComponentTransferTest, CollidersStoreTheBaseFieldsThenTheirOwn)
{
    orvan::test::CreatedObjects<BoxCollider2D> boxes;
    BoxCollider2D& box = *boxes.Create();
    box.Reset();
    box.SetSize(Vector2f(2.0f, 3.0f));
    box.SetEdgeRadius(0.5f);
    orvan::test::ExpectRoundTrips(box, boxes, "BoxCollider2D");
    // The collider base ends at m_Offset. The two sprite tiling fields come next, and the box's
    // size and edge radius close the list.
    const std::vector<std::string> boxFields = {"m_GameObject", "m_Enabled", "m_Density", "m_Material", "m_IsTrigger",
        "m_UsedByEffector", "m_UsedByComposite", "m_Offset", "m_SpriteTilingProperty", "m_AutoTiling", "m_Size", "m_EdgeRadius"};
    const TypeTree boxTree = orvan::test::OwnTypeTree(box, "BoxCollider2D");
    EXPECT_EQ(orvan::test::TopLevelFieldNames(boxTree), boxFields);
    EXPECT_EQ(boxTree.m_Nodes[0].m_Version, 2);

    orvan::test::CreatedObjects<CircleCollider2D> circles;
    CircleCollider2D& circle = *circles.Create();
    circle.Reset();
    circle.SetRadius(2.0f);
    orvan::test::ExpectRoundTrips(circle, circles, "CircleCollider2D");
    EXPECT_EQ(orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(circle, "CircleCollider2D")).back(), "m_Radius");

    orvan::test::CreatedObjects<PolygonCollider2D> polygons;
    PolygonCollider2D& polygon = *polygons.Create();
    polygon.Reset();
    // The polygon now holds one path with five points, which is the outline the copy below has to
    // get back.
    polygon.ResetWithContext();
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(polygon, polygons, "PolygonCollider2D");
    EXPECT_EQ(orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(polygon, "PolygonCollider2D")).back(), "m_Points");
    PolygonCollider2D& copy = *polygons.Create();
    orvan::test::ReadThroughTypeTree(copy, orvan::test::OwnTypeTree(polygon, "PolygonCollider2D"), bytes, "PolygonCollider2D");
    // Stops the test here if the path is missing, because GetPath(0) on the next line needs one.
    ASSERT_EQ(copy.GetPoints().GetPathCount(), 1u);
    EXPECT_EQ(copy.GetPoints().GetPath(0).size(), 5u);
}

TEST_F(Physics2DComponentTransferTest, AVersionOneCircleReadsItsCentreAsTheOffset)
{
    orvan::test::CreatedObjects<CircleCollider2D> objects;
    CircleCollider2D& circle = *objects.Create();
    circle.Reset();
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("CircleCollider2D");
    nodes[0].version = 1;
    orvan::test::AddValueNode(nodes, 1, "float", "m_Radius", 4);
    orvan::test::AddValueNode(nodes, 1, "Vector2f", "m_Center", 8);
    // Level 2 makes x and y children of m_Center, whose size of 8 is the sum of theirs.
    orvan::test::AddValueNode(nodes, 2, "float", "x", 4);
    orvan::test::AddValueNode(nodes, 2, "float", "y", 4);
    orvan::test::FinishTree(nodes);
    // Follows the order of the nodes: the radius first, then the centre's x and y. All are floats,
    // so no padding is needed.
    const float values[3] = {0.75f, 1.0f, 2.0f};
    std::vector<uint8_t> bytes(sizeof(values));
    std::memcpy(bytes.data(), values, sizeof(values));
    orvan::test::StoredObject object(nodes, bytes);
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { circle.TransferConvertingRead(t); }, "CircleCollider2D");
    EXPECT_EQ(circle.GetRadius(), 0.75f);
    EXPECT_EQ(circle.GetOffset(), Vector2f(1.0f, 2.0f));
}

TEST_F(Physics2DComponentTransferTest, APolygonStoredUnderTheOldNameReadsItsPoints)
{
    orvan::test::CreatedObjects<PolygonCollider2D> objects;
    PolygonCollider2D& source = *objects.Create();
    source.Reset();
    source.ResetWithContext();
    // The same layout with the outline under its former name.
    const TypeTree oldTree = orvan::test::DescribedTypeTree("PolygonCollider2D", [&](TypeTreeBuilderTransfer& builder) {
        // The qualified call describes the Collider2D part alone; the rest is then laid out by
        // hand in the order the polygon stores it.
        source.Collider2D::TransferTypeTree(builder);
        // These locals lend the builder their types. A type tree describes a layout, so their
        // values do not matter.
        SpriteTilingProperty tiling;
        bool autoTiling = false;
        builder.Transfer(tiling, "m_SpriteTilingProperty");
        builder.Transfer(autoTiling, "m_AutoTiling");
        // Pads after the bool, as the real layout does, so that the outline starts at the same
        // offset as in the written bytes.
        builder.Align();
        builder.SetVersion(1);
        // The polygon's nodes are described between BeginField and EndField so that they become
        // children of m_Poly.
        builder.BeginField("m_Poly", "Polygon2D", &source.GetPoints(), 0);
        TransferPolygon2DTypeTree(source.GetPoints(), builder);
        builder.EndField();
    });
    PolygonCollider2D& copy = *objects.Create();
    copy.Reset();
    // Bytes written in today's layout can be read with the old tree because the two agree in field
    // order and size. If the polygon's layout changes, the tree above has to change with it, or
    // the bytes will be read at wrong offsets.
    orvan::test::ReadThroughTypeTree(copy, oldTree, orvan::test::WrittenBytes(source), "PolygonCollider2D");
    ASSERT_EQ(copy.GetPoints().GetPathCount(), 1u);
    EXPECT_EQ(copy.GetPoints().GetPath(0).size(), 5u);
}
}

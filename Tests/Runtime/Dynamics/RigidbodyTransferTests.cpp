// The body's stored form and the checks that need no physics scene: field order, sizes and meta flags,
// the upgrade of the first layout, the mass limits and the rotation test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// Compares what a body stores and reads back with exact bytes, field order and flags, and checks
// its mass and rotation limits. The fixture starts the object system, then creates and resets one
// body for each test. Stored data takes two paths: bytes and type tree written by the body itself,
// or a tree and buffer built by hand to stand for an older layout. Either way a read fills a body
// and its getters are compared.
class RigidbodyTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        body = objects.Create();
        body->Reset();
    }
    orvan::test::CreatedObjects<Rigidbody> objects;
    Rigidbody* body = nullptr;
};

TEST_F(RigidbodyTransferTest, TheBodyStoresItsFieldsInOrderWithItsMetaFlags)
{
    body->SetMass(3.0f);
    body->SetDrag(0.5f);
    body->SetConstraints(Rigidbody::kFreezePositionY | Rigidbody::kFreezeRotationZ);
    body->SetCollisionDetectionMode(2);
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*body, objects, "Rigidbody");
    // Reference 12, three floats, three bytes padded to 4, two ints.
    EXPECT_EQ(bytes.size(), 12u + 12 + 4 + 8);
    const TypeTree tree = orvan::test::OwnTypeTree(*body, "Rigidbody");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 2);
    const std::vector<std::string> expected = {"m_GameObject", "m_Mass", "m_Drag", "m_AngularDrag", "m_UseGravity", "m_IsKinematic",
        "m_Interpolate", "m_Constraints", "m_CollisionDetection"};
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree), expected);
    EXPECT_EQ(std::string(tree.GetTypeName(*orvan::test::FindTopLevelField(tree, "m_Interpolate"))), "UInt8");
    // The mask picks out three flag bits and the whole masked value is compared, so an extra bit
    // among them fails as surely as a lacking one: constraints carry all three, collision
    // detection just 0x800000, the mass none.
    EXPECT_EQ(orvan::test::FindTopLevelField(tree, "m_Constraints")->m_MetaFlag & 0xC00001u, 0xC00001u);
    EXPECT_EQ(orvan::test::FindTopLevelField(tree, "m_CollisionDetection")->m_MetaFlag & 0xC00001u, 0x800000u);
    EXPECT_EQ(orvan::test::FindTopLevelField(tree, "m_Mass")->m_MetaFlag & 0xC00001u, 0u);
}

// The first layout froze every rotation axis with one bool; later layouts ignore a stray one.
TEST_F(RigidbodyTransferTest, TheFirstLayoutsFreezeRotationBoolBecomesTheRotationConstraints)
{
    struct Case
    {
        int16_t version;
        bool hasBool;
        bool value;
        int32_t constraints;
    };
    // The stored constraints are kFreezePositionX in each row. Version 1 drops them: a true bool
    // gives kFreezeRotation alone, not the two combined, and a false or absent bool gives 0.
    // Version 2 keeps kFreezePositionX although the bool is true.
    const Case cases[] = {
        {1, true, true, Rigidbody::kFreezeRotation},
        {1, true, false, 0},
        {1, false, false, 0},
        {2, true, true, Rigidbody::kFreezePositionX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version) + (c.hasBool ? " with the bool" : " without it"));
        // The body is shared by the rows, so the reset keeps one row's constraints from deciding
        // the next.
        body->Reset();
        std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("Rigidbody");
        nodes[0].version = c.version;
        orvan::test::AddValueNode(nodes, 1, "int", "m_Constraints", 4);
        if (c.hasBool)
            orvan::test::AddValueNode(nodes, 1, "bool", "m_FreezeRotation", 1);
        orvan::test::FinishTree(nodes);
        // The buffer must follow the node order above: the int in bytes 0 to 3, then the bool in
        // byte 4 when its node was added.
        std::vector<uint8_t> bytes(c.hasBool ? 5 : 4, 0);
        const int32_t stored = Rigidbody::kFreezePositionX;
        std::memcpy(bytes.data(), &stored, 4);
        if (c.hasBool)
            bytes[4] = c.value ? 1 : 0;
        orvan::test::StoredObject object(nodes, bytes);
        orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { body->TransferConvertingRead(t); }, "Rigidbody");
        EXPECT_EQ(body->GetConstraints(), c.constraints);
    }
}

TEST_F(RigidbodyTransferTest, TheMassStaysWithinItsLimits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float given;
        float stored;
    };
    // NaN has to end at the lower limit too; the exact comparison would fail if it were stored,
    // since NaN equals nothing.
    const Case cases[] = {{0.0f, 1e-7f}, {-5.0f, 1e-7f}, {2e9f, 1e9f}, {nan, 1e-7f}, {30.0f, 30.0f}};
    for (const Case& c : cases)
    {
        body->SetMass(c.given);
        EXPECT_EQ(body->GetMass(), c.stored) << c.given;
    }
    // A stored mass at or below the lower limit (NaN too) is raised by the consistency check.
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*body);
    for (const float stored : {0.0f, -1.0f, nan})
    {
        // The mass sits at offset 12, right after the 12-byte GameObject reference; a field added
        // before it would move it.
        std::memcpy(bytes.data() + 12, &stored, 4);
        Rigidbody& read = *objects.Create();
        orvan::test::ReadThroughTypeTree(read, orvan::test::OwnTypeTree(*body, "Rigidbody"), bytes, "Rigidbody");
        read.CheckConsistency();
        EXPECT_EQ(read.GetMass(), 1e-7f) << stored;
    }
}

TEST_F(RigidbodyTransferTest, OnlyFiniteRotationsWithinAHundredthOfUnitLengthAreValid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Quaternionf q;
        bool valid;
    };
    // The tolerance is on the length, not its square: 1.005 is accepted although its square,
    // 1.010025, is more than 0.01 from 1. 1.02 and 0.985 are off by 0.02 and 0.015. The last row
    // has 0.36 + 0.64 = 1.
    const Case cases[] = {
        {Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), true},
        {Quaternionf(0.0f, 0.0f, 0.0f, 1.005f), true},
        {Quaternionf(0.0f, 0.0f, 0.0f, 1.02f), false},
        {Quaternionf(0.0f, 0.0f, 0.0f, 0.985f), false},
        {Quaternionf(nan, 0.0f, 0.0f, 1.0f), false},
        {Quaternionf(0.0f, inf, 0.0f, 1.0f), false},
        {Quaternionf(0.6f, 0.0f, 0.0f, 0.8f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rigidbody::IsValidRotation(c.q), c.valid) << c.q.x << " " << c.q.y << " " << c.q.z << " " << c.q.w;
}
}

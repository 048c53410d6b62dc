/*
 * Checks the physics settings object on its own, without a running physics world. The fixture
 * starts the object system, creates one manager and resets it, so each test begins from the
 * defaults. The tests then follow the layer collision matrix through its pair setter and the whole
 * object through its stored form, where sizes and field positions are fixed numbers that change
 * with any added field.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
class PhysicsManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        manager = objects.Create();
        manager->Reset();
    }

    orvan::test::CreatedObjects<PhysicsManager> objects;
    PhysicsManager* manager = nullptr;
};

TEST_F(PhysicsManagerTest, ResetGivesTheDefaults)
{
    orvan::test::ExpectGlobalManagerSlot<PhysicsManager>(kPhysicsManagerIndex);
    EXPECT_EQ(manager->GetGravity().y, -9.81f);
    EXPECT_EQ(manager->GetBounceThreshold(), 2.0f);
    EXPECT_EQ(manager->GetDefaultSolverIterations(), 6);
    EXPECT_EQ(manager->GetDefaultSolverVelocityIterations(), 1);
    EXPECT_EQ(manager->GetWorldBounds().m_Extent.value.x, 250.0f);
    const dynamic_array<uint32_t>& matrix = manager->GetLayerCollisionMatrix();
    // 32 rows of 32 bits, one row for each layer. A set bit means that the two layers collide, so
    // the default lets all pairs collide.
    EXPECT_EQ(std::vector<uint32_t>(matrix.begin(), matrix.end()), std::vector<uint32_t>(32, 0xFFFFFFFFu));
}

TEST_F(PhysicsManagerTest, TheLayerPairSetterWritesBothRowsAndRefusesALayerOutOfRange)
{
    manager->SetIgnoreLayerCollision(3, 5, true);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(3, 5));
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(3, 4));
    // The pair is given in the other order. Ignoring 3 and 5 cleared bit 5 of row 3 and bit 3 of
    // row 5, and both must be set again for the matrix to equal the default.
    manager->SetIgnoreLayerCollision(5, 3, false);
    const dynamic_array<uint32_t>& matrix = manager->GetLayerCollisionMatrix();
    EXPECT_EQ(std::vector<uint32_t>(matrix.begin(), matrix.end()), std::vector<uint32_t>(32, 0xFFFFFFFFu));
    // The values just outside 0 to 31, once above in the first place and once below in the second,
    // so both arguments are checked.
    for (auto [a, b] : {std::pair{32, 0}, std::pair{0, -1}})
    {
        orvan::test::LogCapture log;
        manager->SetIgnoreLayerCollision(a, b, true);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"layer numbers must be between 0 and 31"});
    }
    // The matrix is a reference to the manager's own array, so this reads it after the refused
    // calls.
    EXPECT_EQ(std::vector<uint32_t>(matrix.begin(), matrix.end()), std::vector<uint32_t>(32, 0xFFFFFFFFu));
}

TEST_F(PhysicsManagerTest, StoredFormRoundTripsWithItsFlags)
{
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*manager, objects, "PhysicsManager");
    // Up to the matrix 12 + 12 + 20 + 4 + 12; the matrix 4 + 128; four flags 4; two ints 8,
    // bounds 24, two ints 8, two flags with nothing after them.
    EXPECT_EQ(bytes.size(), 60u + 132 + 4 + 8 + 24 + 8 + 2);
    TypeTree tree = orvan::test::OwnTypeTree(*manager, "PhysicsManager");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 10);
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    ASSERT_EQ(fields.size(), 25u);
    EXPECT_EQ(fields[13], "m_LayerCollisionMatrix");
    EXPECT_EQ(fields[24], "m_EnableUnifiedHeightmaps");
    // Node 0 is the object itself, so the search begins at 1. Level 1 holds its direct fields, and
    // the nodes nested in them are passed over.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const std::string name = tree.GetFieldName(tree.m_Nodes[i]);
        if (tree.m_Nodes[i].m_Level != 1)
            continue;
        if (name == "m_LayerCollisionMatrix")
        {
            EXPECT_NE(tree.m_Nodes[i].m_MetaFlag & kHiddenFieldFlag, 0u);
        }
        if (name == "m_ClothInterCollisionSettingsToggle")
        {
            EXPECT_NE(tree.m_Nodes[i].m_MetaFlag & 0x800000u, 0u);
        }
    }
}
}

#include "Runtime/Physics2D/Physics2DSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/SerializedFileWriter.h"

namespace
{
class Physics2DSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        Physics2DSettings::InitializeClass();
        settings = objects.Create();
    }

    // Reads a stored object of the given version that holds only the given float and bool fields.
    void ReadStored(int16_t version, const char* floatName, float floatValue, const char* boolName, bool boolValue)
    {
        std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("Physics2DSettings");
        nodes[0].version = version;
        orvan::test::AddValueNode(nodes, 1, "float", floatName, 4);
        orvan::test::AddValueNode(nodes, 1, "bool", boolName, 1);
        orvan::test::FinishTree(nodes);
        std::vector<uint8_t> bytes(8, 0);
        std::memcpy(bytes.data(), &floatValue, 4);
        bytes[4] = boolValue ? 1 : 0;
        orvan::test::StoredObject stored(nodes, bytes);
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { settings->TransferConvertingRead(t); }, "Physics2DSettings");
    }

    orvan::test::CreatedObjects<Physics2DSettings> objects;
    Physics2DSettings* settings = nullptr;
};

TEST_F(Physics2DSettingsTest, ResetGivesTheDefaultsAndAFullLayerMatrix)
{
    orvan::test::ExpectGlobalManagerSlot<Physics2DSettings>(kPhysics2DSettingsIndex);
    settings->Reset();
    EXPECT_EQ(settings->GetGravity().y, -9.81f);
    EXPECT_EQ(settings->GetVelocityIterations(), 8);
    EXPECT_EQ(settings->GetPositionIterations(), 3);
    EXPECT_EQ(settings->GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(settings->GetJobOptions().m_NewContactsPerJob, 30);
    EXPECT_EQ(settings->GetJobOptions().m_IslandSolverBodyCostScale, 1);
    EXPECT_TRUE(settings->GetQueriesHitTriggers());
    EXPECT_FALSE(settings->GetAutoSyncTransforms());
    const dynamic_array<uint32_t>& matrix = settings->GetLayerCollisionMatrix();
    EXPECT_EQ(std::vector<uint32_t>(matrix.begin(), matrix.end()), std::vector<uint32_t>(32, 0xFFFFFFFFu));
}

TEST_F(Physics2DSettingsTest, StoredFormRoundTripsInFieldOrder)
{
    settings->Reset();
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*settings, objects, "Physics2DSettings");
    // Gravity 8, reference 12, 2 ints, 11 floats, job options 4 + 15 * 4, 6 flags padded to 8,
    // then the matrix: count and 32 rows.
    EXPECT_EQ(bytes.size(), 8u + 12 + 8 + 44 + 64 + 8 + 4 + 128);
    TypeTree tree = orvan::test::OwnTypeTree(*settings, "Physics2DSettings");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 4);
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    ASSERT_EQ(fields.size(), 23u);
    EXPECT_EQ(fields[0], "m_Gravity");
    EXPECT_EQ(fields[15], "m_JobOptions");
    EXPECT_EQ(fields[16], "m_AutoSimulation");
    EXPECT_EQ(fields[22], "m_LayerCollisionMatrix");
}

TEST_F(Physics2DSettingsTest, OlderDataIsReadUnderItsFormerNamesAndLayout)
{
    struct Case
    {
        int16_t version;
        const char* floatName;
        const char* boolName;
        bool autoSyncTransforms;
    };
    const Case cases[] = {
        {3, "m_MinPenetrationForPenalty", "m_RaycastsHitTriggers", true},
        {4, "m_MinPenetrationForPenalty", "m_RaycastsHitTriggers", false},
        {3, "m_DefaultContactOffset", "m_AutoSyncTransforms", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.boolName) + " version " + std::to_string(c.version));
        Physics2DSettings* fresh = objects.Create();
        settings = fresh;
        ReadStored(c.version, c.floatName, 0.5f, c.boolName, false);
        EXPECT_EQ(settings->GetDefaultContactOffset(), 0.5f);
        EXPECT_EQ(settings->GetAutoSyncTransforms(), c.autoSyncTransforms);
        EXPECT_EQ(settings->GetQueriesHitTriggers(), std::string(c.boolName) != "m_RaycastsHitTriggers");
    }
}
}

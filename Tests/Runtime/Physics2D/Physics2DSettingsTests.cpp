/*
 * Follows Physics2DSettings from stored bytes to the solver tuning. Small type trees and byte
 * buffers are built by hand or patched, read into a settings object, put through CheckConsistency
 * and published with ApplySolverTuning, and the tests look at the result after one or more of
 * these steps. The order matters, because a read alone keeps values that are out of range. The
 * tuning returned by GetPhysics2DTuning is shared by all settings objects, so a test that changes
 * it has to put the defaults back.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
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
        // The float takes four bytes, the bool one, and the last three are padding.
        std::vector<uint8_t> bytes(8, 0);
        std::memcpy(bytes.data(), &floatValue, 4);
        bytes[4] = boolValue ? 1 : 0;
        orvan::test::StoredObject stored(nodes, bytes);
        // Fields that are not in the tree keep the value they had. Neither Reset nor
        // CheckConsistency runs here, so callers see the effect of the read alone.
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { settings->TransferConvertingRead(t); }, "Physics2DSettings");
    }

    orvan::test::CreatedObjects<Physics2DSettings> objects;
    // The object under test, new for each test. ReadStored reads into whatever this points at, so
    // a test can redirect it to another object.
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
    // One row per layer with all 32 bits set, so each layer collides with all layers, itself
    // included.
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
    // Gravity, the reference, 2 ints and 11 floats fill indices 0 to 14, which puts the job
    // options at 15. The six flags take 16 to 21 and the matrix is last.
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
    // Version 3 data without an auto sync flag reads as on, while version 4 data without one stays
    // off. In the last row the flag is stored as false, and that wins over the version 3 default.
    const Case cases[] = {
        {3, "m_MinPenetrationForPenalty", "m_RaycastsHitTriggers", true},
        {4, "m_MinPenetrationForPenalty", "m_RaycastsHitTriggers", false},
        {3, "m_DefaultContactOffset", "m_AutoSyncTransforms", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.boolName) + " version " + std::to_string(c.version));
        // A read leaves absent fields alone, so reusing one object would carry auto sync from the
        // first row into the second.
        Physics2DSettings* fresh = objects.Create();
        settings = fresh;
        ReadStored(c.version, c.floatName, 0.5f, c.boolName, false);
        EXPECT_EQ(settings->GetDefaultContactOffset(), 0.5f);
        EXPECT_EQ(settings->GetAutoSyncTransforms(), c.autoSyncTransforms);
        // The stored bool is false in all rows. Under the old raycast name it must turn the
        // trigger queries off; in the last row it belongs to another field, so they stay on.
        EXPECT_EQ(settings->GetQueriesHitTriggers(), std::string(c.boolName) != "m_RaycastsHitTriggers");
    }
}
}

namespace
{
TEST_F(Physics2DSettingsTest, CheckConsistencyClampsCountsAndTolerances)
{
    struct Case
    {
        const char* field;
        size_t offset;  // in the stored form
        bool isInt;
        // Kept as a float for int fields too and converted before it is written; the numbers used
        // here convert exactly.
        float stored;
        float expected;
        // Picks the value to compare, from the settings or from the tuning, and returns it as a
        // float so that one table serves both kinds of field.
        float (*read)(const Physics2DSettings&, const Physics2DTuning&);
    };
    // Offsets follow the stored layout: gravity 8 and the reference 12 put the first int at 20,
    // and the floats start at 28, so the eleventh is at 28 + 40 = 68. Job options start at 72 with
    // 4 bytes of flags, so their ints start at 76 and the fifteenth is at 76 + 56 = 132.
    const Case cases[] = {
        {"m_VelocityIterations", 20, true, 0, 1, [](const Physics2DSettings& s, const Physics2DTuning&) { return float(s.GetVelocityIterations()); }},
        {"m_PositionIterations", 24, true, -4, 1, [](const Physics2DSettings& s, const Physics2DTuning&) { return float(s.GetPositionIterations()); }},
        {"m_BaumgarteScale", 48, false, -1, 0.0001f, [](const Physics2DSettings&, const Physics2DTuning& t) { return t.baumgarte; }},
        {"m_TimeToSleep", 56, false, 2e6f, 1e6f, [](const Physics2DSettings&, const Physics2DTuning& t) { return t.timeToSleep; }},
        {"m_DefaultContactOffset", 68, false, 5, 1.0f, [](const Physics2DSettings&, const Physics2DTuning& t) { return t.contactOffset; }},
        {"m_DefaultContactOffset", 68, false, 0, 0.0001f, [](const Physics2DSettings&, const Physics2DTuning& t) { return t.contactOffset; }},
        {"m_NewContactsPerJob", 80, true, 0, 1, [](const Physics2DSettings&, const Physics2DTuning& t) { return float(t.jobOptions.m_NewContactsPerJob); }},
        {"m_IslandSolverContactsPerJob", 132, true, 2e6f, 1e6f,
            [](const Physics2DSettings&, const Physics2DTuning& t) { return float(t.jobOptions.m_IslandSolverContactsPerJob); }},
    };
    settings->Reset();
    // Each case patches four bytes in a copy of these, so the field under test is the only one out
    // of range.
    const std::vector<uint8_t> defaults = orvan::test::WrittenBytes(*settings);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.stored));
        std::vector<uint8_t> bytes = defaults;
        const int32_t asInt = static_cast<int32_t>(c.stored);
        std::memcpy(bytes.data() + c.offset, c.isInt ? static_cast<const void*>(&asInt) : static_cast<const void*>(&c.stored), 4);
        Physics2DSettings* loaded = objects.Create();
        orvan::test::MemoryReadTransfer reader(bytes);
        loaded->TransferRead(reader);
        // Has to come between the read and the tuning: the read takes the bad value as it is, and
        // ApplySolverTuning publishes what the object then holds.
        loaded->CheckConsistency();
        loaded->ApplySolverTuning();
        EXPECT_EQ(c.read(*loaded, GetPhysics2DTuning()), c.expected);
    }
    // The last case left its clamped value in the shared tuning. This object still has its
    // defaults, so applying it puts them back for other tests.
    settings->ApplySolverTuning();
}

TEST_F(Physics2DSettingsTest, ASavedMatrixWithTooFewRowsGetsTheMissingRowsAsCollidingWithEverything)
{
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("Physics2DSettings");
    nodes[0].version = 4;
    orvan::test::AddArrayNode(nodes, 1, "vector", "m_LayerCollisionMatrix", "unsigned int", 4);
    orvan::test::FinishTree(nodes);
    // Two rows: layer 0 ignores layer 1.
    const uint32_t rows[] = {2, 0xFFFFFFFDu, 0xFFFFFFFFu};
    std::vector<uint8_t> bytes(sizeof(rows));
    std::memcpy(bytes.data(), rows, sizeof(rows));
    orvan::test::StoredObject stored(nodes, bytes);
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { settings->TransferConvertingRead(t); }, "Physics2DSettings");
    // The read keeps the saved count; it is CheckConsistency that adds the other 30 rows.
    ASSERT_EQ(settings->GetLayerCollisionMatrix().size(), 2u);
    settings->CheckConsistency();
    ASSERT_EQ(settings->GetLayerCollisionMatrix().size(), 32u);
    // The first layer picks the row and the second the bit. Row 0 lacks bit 1 but row 1 has bit 0,
    // so the answer depends on the order of the layers, and the check does not mirror one row into
    // the other.
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(0, 1));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(1, 0));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(31, 31));
}

TEST_F(Physics2DSettingsTest, LayerNumbersOutsideTheMatrixAreAnErrorAndCollide)
{
    settings->Reset();
    // Strides of 7 and 5 give 35 pairs spread over the matrix, up to layers 28 and 30.
    for (int a = 0; a < 32; a += 7)
        for (int b = 0; b < 32; b += 5)
            EXPECT_FALSE(settings->GetIgnoreLayerCollision(a, b)) << a << " " << b;
    // One number just past the top as the second layer, and one just below zero as the first, so
    // both arguments and both ends are covered.
    const std::pair<int, int> bad[] = {{3, 32}, {-1, 0}};
    for (const auto& [a, b] : bad)
    {
        // Made anew for each pair, so the log holds that pair's message alone.
        orvan::test::LogCapture log;
        EXPECT_FALSE(settings->GetIgnoreLayerCollision(a, b));
        // Must stop the test on a mismatch, since the next line reads the first log entry.
        ASSERT_EQ(log.Messages(), std::vector<std::string>{"Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"});
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    }
}

TEST_F(Physics2DSettingsTest, TuningTakesAnglesInRadiansAndSquaresTheStepLimits)
{
    settings->Reset();
    // A reference to the shared tuning, not a copy. No ApplySolverTuning is called in this test,
    // so the defaults have to be in the tuning by this point.
    const Physics2DTuning& tuning = GetPhysics2DTuning();
    // Degrees times pi / 180: 8 degrees is about 0.1396. The comparison is exact, so the settings
    // must do the conversion in float with the same factor.
    EXPECT_EQ(tuning.maxAngularCorrection, 8.0f * 0.017453292f);
    EXPECT_EQ(tuning.maxRotation, 360.0f * 0.017453292f);
    EXPECT_EQ(tuning.maxRotationSquared, tuning.maxRotation * tuning.maxRotation);
    // The square of a step limit of 100.
    EXPECT_EQ(tuning.maxTranslationSquared, 10000.0f);
    EXPECT_EQ(tuning.angularSleepTolerance, 2.0f * 0.017453292f);
    EXPECT_EQ(tuning.toiBaumgarte, 0.75f);
    EXPECT_EQ(tuning.jobOptions.m_InterpolationPosesPerJob, 100);
}
}

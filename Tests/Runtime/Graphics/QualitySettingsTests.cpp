#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

class QualitySettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        settings = Create();
        settings->Reset();
    }
    QualitySettings* Create() { return objects.Create(); }
    static std::vector<uint8_t> Written(QualitySettings& source) { return orvan::test::WrittenBytes(source); }

    orvan::test::CreatedObjects<QualitySettings> objects;
    QualitySettings* settings = nullptr;
};

TEST_F(QualitySettingsTest, ResetGivesSixLevelsWithUltraCurrent)
{
    const dynamic_array<QualitySetting>& levels = settings->GetQualitySettings();
    ASSERT_EQ(levels.size(), 6u);
    const char* names[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    const int32_t budgets[] = {4, 16, 64, 256, 1024, 4096};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(levels[i].name.c_str(), names[i]);
        EXPECT_EQ(levels[i].particleRaycastBudget, budgets[i]);
    }
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    EXPECT_EQ(levels[5].shadowCascades, 4);
    EXPECT_FLOAT_EQ(levels[5].shadowDistance, 150.0f);
    EXPECT_FLOAT_EQ(levels[0].shadowCascade4Split.value.z, 0.46666667f);
    EXPECT_TRUE(levels[3].softVegetation);
    EXPECT_FALSE(levels[3].softParticles);
}

TEST_F(QualitySettingsTest, BinaryAndConvertingReadsRoundTrip)
{
    const std::vector<uint8_t> bytes = Written(*settings);
    EXPECT_EQ(bytes.size() % 4, 0u);
    QualitySettings* binary = Create();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(Written(*binary), bytes);

    TypeTree tree = orvan::test::DescribedTypeTree("QualitySettings", [&](TypeTreeBuilderTransfer& b) { settings->TransferTypeTree(b); });
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_CurrentQuality", "m_QualitySettings", "m_StrippedMaximumLODLevel"}));
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 5);

    orvan::test::StoredObject stored(tree, bytes);
    QualitySettings* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "QualitySettings");
    EXPECT_EQ(Written(*converted), bytes);
}
}

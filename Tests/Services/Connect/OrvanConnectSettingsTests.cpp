/*
 * Checks the connect settings object: its defaults, the exact bytes it is stored as, what Reset
 * clears and how switching one service on or off affects another. The fixture starts the object
 * system and creates a fresh settings object for each test; the services inside it are reached
 * through getters and point back to it as their owner. A separate fixture with files on disk
 * covers the lookup of an older analytics user id.
 */
#include "Services/Connect/OrvanConnectSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Runtime/Files/FilesFixture.h"

namespace
{
using orvan::test::MemoryReadTransfer;

class OrvanConnectSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before Create, which makes an object of that system.
        EnsureObjectSystemStarted();
        settings = objects.Create();
    }

    orvan::test::CreatedObjects<OrvanConnectSettings> objects;
    OrvanConnectSettings* settings = nullptr;
};

TEST_F(OrvanConnectSettingsTest, ANewObjectHasServicesOffAndStartupDefaults)
{
    orvan::test::ExpectGlobalManagerSlot<OrvanConnectSettings>(kOrvanConnectSettingsIndex);
    EXPECT_FALSE(settings->IsEnabled());
    EXPECT_TRUE(settings->GetAnalyticsSettings().m_InitializeOnStartup);
    EXPECT_TRUE(settings->GetAdsSettings().m_InitializeOnStartup);
    EXPECT_EQ(settings->GetCrashReportingSettings().m_LogBufferSize, 10u);
    EXPECT_TRUE(settings->GetEventUrl().empty());
}

// Stored form of {enabled, test mode, URLs "o", "e", "c", init mode 2, crash URL "x" on with 64,
// purchasing on, analytics on, ads on with game "g", performance reporting on}.
std::vector<uint8_t> StoredSettings()
{
    // Numbers and string lengths take four bytes, lowest byte first, and flags one byte each.
    // Zeros fill up to the next multiple of four, so "o" is stored as 1, 0, 0, 0, 'o', 0, 0, 0.
    return {1, 1, 0, 0,                       //
            1, 0, 0, 0, 'o', 0, 0, 0,         //
            1, 0, 0, 0, 'e', 0, 0, 0,         //
            1, 0, 0, 0, 'c', 0, 0, 0,         //
            2, 0, 0, 0,                       //
            1, 0, 0, 0, 'x', 0, 0, 0, 1, 0, 0, 0, 64, 0, 0, 0, //
            1, 1, 0, 0,                       //
            1, 1, 0, 0,                       //
            1, 0, 1, 0, 1, 0, 0, 0, 'g', 0, 0, 0, //
            1, 0, 0, 0};
}

TEST_F(OrvanConnectSettingsTest, StoredFormReadsInOrderAndResetKeepsTheEndpoints)
{
    const std::vector<uint8_t> bytes = StoredSettings();
    MemoryReadTransfer reader(bytes);
    settings->TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    // Every byte must be used up; a field read with the wrong size or left out would end at
    // another position.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_TRUE(settings->IsEnabled());
    EXPECT_STREQ(settings->GetConfigUrl().c_str(), "c");
    EXPECT_EQ(settings->GetTestInitMode(), 2);
    EXPECT_STREQ(settings->GetCrashReportingSettings().m_EventUrl.c_str(), "x");
    EXPECT_EQ(settings->GetCrashReportingSettings().m_LogBufferSize, 64u);
    EXPECT_TRUE(settings->GetPurchasingSettings().m_TestMode);
    // True on a new object, so the false can only come from the stored bytes.
    EXPECT_FALSE(settings->GetAdsSettings().m_InitializeOnStartup);
    EXPECT_STREQ(settings->GetAdsSettings().m_GameId.c_str(), "g");
    EXPECT_TRUE(settings->GetPerformanceReportingSettings().m_Enabled);
    // Writing must use the same order and padding as reading, so the bytes come back identical.
    EXPECT_EQ(orvan::test::WrittenBytes(*settings), bytes);
    orvan::test::ExpectRoundTrips(*settings, objects, "OrvanConnectSettings");

    // Switches, init mode, game id and log buffer size return to their defaults, the buffer from
    // 64 to 10, while the four URLs stay.
    settings->Reset();
    EXPECT_FALSE(settings->IsEnabled());
    EXPECT_EQ(settings->GetTestInitMode(), 0);
    EXPECT_STREQ(settings->GetEventOldUrl().c_str(), "o");
    EXPECT_STREQ(settings->GetEventUrl().c_str(), "e");
    EXPECT_STREQ(settings->GetConfigUrl().c_str(), "c");
    EXPECT_STREQ(settings->GetCrashReportingSettings().m_EventUrl.c_str(), "x");
    EXPECT_EQ(settings->GetCrashReportingSettings().m_LogBufferSize, 10u);
    EXPECT_TRUE(settings->GetAdsSettings().m_GameId.empty());
    EXPECT_FALSE(settings->GetPerformanceReportingSettings().m_Enabled);
}
}

namespace
{
TEST_F(OrvanConnectSettingsTest, PurchasingNeedsAnalytics)
{
    OrvanAnalyticsSettings& analytics = settings->GetAnalyticsSettings();
    OrvanPurchasingSettings& purchasing = settings->GetPurchasingSettings();
    purchasing.SetEnabled(true);
    EXPECT_TRUE(analytics.m_Enabled);    // enabling purchasing turned analytics on
    analytics.SetEnabled(false);
    EXPECT_FALSE(purchasing.m_Enabled);    // and disabling analytics turns purchasing off
    // Ads do not depend on analytics: switching them on leaves analytics off, unlike purchasing
    // above.
    settings->GetAdsSettings().SetEnabled(true);
    EXPECT_FALSE(analytics.m_Enabled);
    settings->GetAdsSettings().m_GameId = core::string("1234");
    EXPECT_STREQ(settings->GetAdsSettings().GetGameId(8).c_str(), "1234");
    // With only m_GameId set, the argument makes no difference: 8 and -1 give the same id.
    EXPECT_STREQ(settings->GetAdsSettings().GetGameId(-1).c_str(), "1234");
    ASSERT_EQ(settings->GetServices().size(), 5u);
    EXPECT_EQ(settings->GetServices()[2], &analytics);
    // The owner pointer is a service's way back to the object that holds the other services.
    for (BaseConnectSettings* service : settings->GetServices())
        EXPECT_EQ(service->owner, settings);
}

// Adds nothing to the file fixture, but gives the test a suite name of its own.
class LegacyAnalyticsUserId : public orvan::test::FilesFixture
{
};

TEST_F(LegacyAnalyticsUserId, ReadFromTheFirstValuesFileThatExists)
{
    const core::string root(temp.Path().string().c_str());
    // With no values file at all the id is empty.
    EXPECT_TRUE(GetLegacyAnalyticsUserId(root, core::string("proj")).empty());
    temp.WriteFile("Orvan/proj/Cloud/Analytics/values", "{\"appid\":\"x\",\"userid\":\"second\"}");
    EXPECT_STREQ(GetLegacyAnalyticsUserId(root, core::string("proj")).c_str(), "second");
    // This path is tried before the one under Cloud, so "abc" now wins although the other file
    // still exists.
    temp.WriteFile("Orvan/proj/Analytics/values", "{\"userid\":\"abc\",\"sessionid\":\"7\"}");
    EXPECT_STREQ(GetLegacyAnalyticsUserId(root, core::string("proj")).c_str(), "abc");
    // The first file that exists decides: without a userid in it the result is empty, and the
    // "second" in the other file is not used.
    temp.WriteFile("Orvan/proj/Analytics/values", "{\"sessionid\":\"7\"}");
    EXPECT_TRUE(GetLegacyAnalyticsUserId(root, core::string("proj")).empty());
    // The id is cut out of the text without full JSON parsing: if the closing quote is missing, it
    // runs to the end of the file.
    temp.WriteFile("Orvan/proj/Analytics/values", "{\"userid\":\"unterminated");
    EXPECT_STREQ(GetLegacyAnalyticsUserId(root, core::string("proj")).c_str(), "unterminated");
}
}

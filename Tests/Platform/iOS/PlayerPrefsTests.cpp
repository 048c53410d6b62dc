// Player preferences over the app's user defaults: key mapping, kinds, persistence and clearing.
#include <gtest/gtest.h>

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Sandbox.h"
#include "Host/UIKit/StandardUserDefaults.h"
#include "Platform/iOS/PlayerPrefs.h"
#include "Tests/Support/TempFolder.h"

namespace
{
class PlayerPrefs : public testing::Test
{
protected:
    void SetUp() override { UseHome(m_Root / "home"); }
    void TearDown() override
    {
        // Written out while the folder still exists, so switching stores later writes nothing here.
        FlushPlayerPrefs();
        host::foundation::SetHomeFolder(std::nullopt);
    }
    static void UseHome(const std::filesystem::path& home) { host::foundation::SetHomeFolder(home); }

    orvan::test::TempFolder m_Root;
};

TEST_F(PlayerPrefs, ValuesAreReadBackOnlyAsTheKindTheyWereStoredAs)
{
    auto defaults = host::uikit::StandardUserDefaults();
    ASSERT_TRUE(PrefsSetInt("level@2", 7));
    ASSERT_TRUE(PrefsSetString("name", "Ada"));
    defaults->SetFloat("volume", 0.5f);
    defaults->SetDouble("ratio", 2.0);
    defaults->SetBool("muted", true);
    defaults->SetInteger("huge", 5000000000LL);

    EXPECT_TRUE(defaults->ObjectForKey("level_2").has_value());
    EXPECT_FALSE(defaults->ObjectForKey("level@2").has_value());
    struct Row
    {
        const char* key;
        int asInt;
        const char* asString;
        bool present;
    };
    const Row rows[] = {
        {"level@2", 7, "-", true},
        {"level_2", 7, "-", true},
        {"name", -1, "Ada", true},
        {"volume", -1, "-", true},
        {"ratio", -1, "-", true},
        {"muted", 1, "-", true},
        {"huge", int(5000000000LL), "-", true},
        {"missing", -1, "-", false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(PrefsGetInt(row.key, -1), row.asInt) << row.key;
        EXPECT_EQ(PrefsGetString(row.key, "-"), row.asString) << row.key;
        EXPECT_EQ(PrefsHasKey(row.key), row.present) << row.key;
    }
}

TEST_F(PlayerPrefs, FlushedValuesSurviveARestartAndEachHomeKeepsItsOwn)
{
    PrefsSetInt("best@score", 1200);
    PrefsSetString("player", "Bo");
    ASSERT_TRUE(FlushPlayerPrefs());

    // Another sandbox sees none of it.
    UseHome(m_Root / "other");
    EXPECT_FALSE(PrefsHasKey("best@score"));
    PrefsSetInt("best@score", 5);
    FlushPlayerPrefs();

    // Back in the first sandbox the store is opened afresh from its file.
    UseHome(m_Root / "home");
    EXPECT_EQ(PrefsGetInt("best@score", 0), 1200);
    EXPECT_EQ(PrefsGetString("player", ""), "Bo");
}

TEST_F(PlayerPrefs, DeleteAllEmptiesTheAppDomainButKeepsTheDevicesLanguages)
{
    PrefsSetInt("coins", 3);
    host::uikit::StandardUserDefaults()->SetString("written.elsewhere", "x");
    FlushPlayerPrefs();

    PrefsDeleteAll();
    EXPECT_FALSE(PrefsHasKey("coins"));
    EXPECT_FALSE(PrefsHasKey("written.elsewhere"));
    EXPECT_TRUE(PrefsHasKey("AppleLanguages"));
    ASSERT_TRUE(FlushPlayerPrefs());

    UseHome(m_Root / "other");
    UseHome(m_Root / "home");
    EXPECT_EQ(PrefsGetInt("coins", -1), -1);
    EXPECT_FALSE(PrefsHasKey("written.elsewhere"));
}
}

namespace
{
TEST_F(PlayerPrefs, AFlushThatCannotWriteReportsFailure)
{
    // A home that is a file: nothing can be written beneath it.
    UseHome(m_Root.WriteFile("not-a-folder", "x"));
    PrefsSetInt("coins", 1);
    host::foundation::LogCaptureScope log;
    EXPECT_FALSE(FlushPlayerPrefs());
    EXPECT_EQ(PrefsGetInt("coins", 0), 1) << "the value is kept for a later flush";
    UseHome(m_Root / "home");
    EXPECT_FALSE(PrefsHasKey("coins"));
    // Once at the flush, once more when the store is let go for the next home.
    const std::string file =
        host::foundation::UserDefaults::FileForBundle(m_Root / "not-a-folder", host::foundation::MainBundle()->Identifier());
    const std::string expected = "Could not write '" + file + "': Not a directory";
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{expected, expected}));
}
}

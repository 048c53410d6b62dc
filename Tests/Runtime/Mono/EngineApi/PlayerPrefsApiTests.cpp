// Scripts' preferences over a store of their own: defaults for missing keys, values read back after a write and
// gone after DeleteAll, and a refused write raised as PlayerPrefsException.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Managed/Engine/CoreModule/PlayerPrefs.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using Managed::OrvanEngine::PlayerPrefs;
using Managed::System::String;
using zorbel::Ref;

// The store's callbacks capture nothing and work on these globals, which lets a test inspect what
// was stored without going through PlayerPrefs. They outlive a single test, so SetUp has to reset
// them.
std::map<std::string, int32_t> gPrefsInts;
std::map<std::string, std::string> gPrefsStrings;
// While true, both setters return false before touching the maps. Reads and DeleteAll do not look
// at it.
bool gPrefsRefuse = false;

// Copies by length, not up to a terminator, so text with a zero character inside stays whole. It
// serves for stored values as well as keys.
std::string PrefsKey(const core::string& text)
{
    return std::string(text.data(), text.size());
}

// Integers and strings are kept in separate maps, so one key may hold a value of each kind. A
// setter reports success by returning true, and a getter returns the caller's fallback when its
// own map lacks the key.
PreferenceStore PrefsStore()
{
    PreferenceStore store;
    store.setPreferenceInt = [](const core::string& key, int32_t value) {
        if (gPrefsRefuse)
            return false;
        gPrefsInts[PrefsKey(key)] = value;
        return true;
    };
    store.setPreferenceString = [](const core::string& key, const core::string& value) {
        if (gPrefsRefuse)
            return false;
        gPrefsStrings[PrefsKey(key)] = PrefsKey(value);
        return true;
    };
    store.getPreferenceInt = [](const core::string& key, int32_t fallback) {
        const auto found = gPrefsInts.find(PrefsKey(key));
        return found != gPrefsInts.end() ? found->second : fallback;
    };
    store.getPreferenceString = [](const core::string& key, const core::string& fallback) {
        const auto found = gPrefsStrings.find(PrefsKey(key));
        return found != gPrefsStrings.end() ? core::string(found->second.data(), found->second.size()) : fallback;
    };
    store.deleteAllPreferences = [] {
        gPrefsInts.clear();
        gPrefsStrings.clear();
    };
    return store;
}

class PlayerPrefsApiTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        gPrefsInts.clear();
        gPrefsStrings.clear();
        gPrefsRefuse = false;
        // Installed last, when the maps are empty and writes are accepted again, so a test begins
        // with no preferences.
        SetPreferenceStore(PrefsStore());
    }
    void TearDown() override
    {
        // An empty store replaces this one before the base class tears down, so these callbacks do
        // not stay installed after the test.
        SetPreferenceStore(PreferenceStore{});
        BindingTest::TearDown();
    }
};

TEST_F(PlayerPrefsApiTest, MissingKeysGiveTheDefaultAndWrittenValuesComeBackUntilDeleteAll)
{
    Ref<String> score = String::FromUtf8("score");
    EXPECT_EQ(PlayerPrefs::GetInt(score), 0);
    // Asking with a default does not store it: the read above gave 0, and this one gives 7 for the
    // same missing key.
    EXPECT_EQ(PlayerPrefs::GetInt(score, 7), 7);
    PlayerPrefs::SetInt(score, -12);
    EXPECT_EQ(PlayerPrefs::GetInt(score), -12);
    PlayerPrefs::SetString(String::FromUtf8("name"), String::FromUtf8("Ada"));
    EXPECT_EQ(PlayerPrefs::GetString(String::FromUtf8("name"), String::FromUtf8("none"))->ToUtf8(), "Ada");

    PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::GetInt(score, 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString(String::FromUtf8("name"), String::FromUtf8("none"))->ToUtf8(), "none");
}

TEST_F(PlayerPrefsApiTest, ARefusedWriteRaisesAndKeepsTheStoredValue)
{
    // This write must come before the refusal is switched on, so that there is an old value to
    // keep.
    PlayerPrefs::SetInt(String::FromUtf8("score"), 3);
    gPrefsRefuse = true;
    const std::string refused = std::string("PlayerPrefsException: ") + PlayerPrefs::kRefusedWriteMessage;
    EXPECT_EQ(Raised([] { PlayerPrefs::SetInt(String::FromUtf8("score"), 4); }), refused);
    EXPECT_EQ(Raised([] { PlayerPrefs::SetString(String::FromUtf8("name"), String::FromUtf8("Ada")); }), refused);
    // Had the refused write reached the map, this would read 4. The string map is checked directly
    // below, where a missing entry cannot be mistaken for a default.
    EXPECT_EQ(PlayerPrefs::GetInt(String::FromUtf8("score")), 3);
    EXPECT_TRUE(gPrefsStrings.empty());
}
}  // namespace

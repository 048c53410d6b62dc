// The player-preference script calls over the platform's preference store.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/Bindings/PlayerPrefsCallbacks.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Zorbel/InternalCall.h"

namespace
{
using Managed::System::String;

using TrySetInt = bool(String*, int32_t);
using TrySetString = bool(String*, String*);
using GetInt = int32_t(String*, int32_t);
using GetString = String*(String*, String*);
using DeleteAll = void();

// A store that keeps ints and strings apart, as the platform's does, and journals what it is asked.
std::map<std::string, int32_t> gInts;
// A key sits in at most one of the two maps, because each setter erases it from the other.
std::map<std::string, std::string> gStrings;
// Records the order of deletions, flushes and listener calls. Setting and getting values leaves no
// entry.
std::vector<std::string> gJournal;

// Copies by pointer and length, so the text does not have to end in a zero byte.
std::string Text(const core::string& text)
{
    return std::string(text.data(), text.size());
}

// The lambdas capture nothing and work on the globals above, so a test can look at the contents
// directly after a script call.
PreferenceStore FakeStore()
{
    PreferenceStore store;
    store.setPreferenceInt = [](const core::string& key, int32_t value) {
        gStrings.erase(Text(key));
        gInts[Text(key)] = value;
        return true;
    };
    store.setPreferenceString = [](const core::string& key, const core::string& value) {
        gInts.erase(Text(key));
        gStrings[Text(key)] = Text(value);
        return true;
    };
    // A key held as a string is simply not found here, so the caller gets the fallback; strings
    // are looked up in the same way.
    store.getPreferenceInt = [](const core::string& key, int32_t fallback) {
        const auto found = gInts.find(Text(key));
        return found != gInts.end() ? found->second : fallback;
    };
    store.getPreferenceString = [](const core::string& key, const core::string& fallback) {
        const auto found = gStrings.find(Text(key));
        return found != gStrings.end() ? core::string(found->second.data(), found->second.size()) : fallback;
    };
    store.deleteAllPreferences = [] {
        gJournal.push_back("delete");
        gInts.clear();
        gStrings.clear();
    };
    store.flushPlayerPrefs = [] { gJournal.push_back("flush"); };
    return store;
}

// Listens to the delete-all callbacks, which call it with false before the deletion and true after
// it.
void Notified(bool deleted)
{
    gJournal.push_back(deleted ? "after" : "before");
}

class PlayerPrefsBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The maps and the journal are globals that outlive a test, so each one starts by emptying
        // them.
        gInts.clear();
        gStrings.clear();
        gJournal.clear();
        // The calls are fetched by their registered names and invoked through raw function
        // pointers, so each signature declared above must match the registered function.
        setInt = ZORBEL_ICALL(TrySetInt, "OrvanEngine.PlayerPrefs::TrySetInt");
        setString = ZORBEL_ICALL(TrySetString, "OrvanEngine.PlayerPrefs::TrySetSetString");
        getInt = ZORBEL_ICALL(GetInt, "OrvanEngine.PlayerPrefs::GetInt");
        getString = ZORBEL_ICALL(GetString, "OrvanEngine.PlayerPrefs::GetString");
        deleteAll = ZORBEL_ICALL(DeleteAll, "OrvanEngine.PlayerPrefs::DeleteAll");
    }
    void TearDown() override
    {
        // The store and the callback list are global. An empty store and an unregistered listener
        // keep this fixture out of later tests, including after tests that never registered one.
        SetPreferenceStore(PreferenceStore{});
        GetPlayerPrefsDeleteAllCallbacks().Unregister(&Notified);
        BindingTest::TearDown();
    }

    // Marks a null answer as "<null>", so that it cannot pass for an empty string.
    std::string GetStringOf(const char* key, String* fallback)
    {
        String* answer = getString(String::FromUtf8(key).Get(), fallback);
        return answer != nullptr ? answer->ToUtf8() : "<null>";
    }

    TrySetInt* setInt = nullptr;
    TrySetString* setString = nullptr;
    GetInt* getInt = nullptr;
    GetString* getString = nullptr;
    DeleteAll* deleteAll = nullptr;
};

TEST_F(PlayerPrefsBindingTest, ValuesGoThroughTheStoreAndComeBackOnlyAsTheirOwnKind)
{
    SetPreferenceStore(FakeStore());
    // The limits of the type, 0 and -1 must come back unchanged, and none equals the fallback of
    // 7, so a failed read cannot look like a success.
    for (const int32_t value : {0, -1, INT32_MIN, INT32_MAX})
    {
        EXPECT_TRUE(setInt(String::FromUtf8("score").Get(), value));
        EXPECT_EQ(getInt(String::FromUtf8("score").Get(), 7), value);
    }
    EXPECT_TRUE(setString(String::FromUtf8("name").Get(), String::FromUtf8("Ad\u00e9").Get()));
    EXPECT_TRUE(setString(String::FromUtf8("empty").Get(), String::FromUtf8("").Get()));

    // A value of the other kind counts as missing: reading the string "name" as an int gives 7,
    // and the int "score" as a string gives "none".
    EXPECT_EQ(getInt(String::FromUtf8("name").Get(), 7), 7);
    EXPECT_EQ(GetStringOf("score", String::FromUtf8("none").Get()), "none");
    EXPECT_EQ(GetStringOf("name", String::FromUtf8("none").Get()), "Ad\u00e9");
    // A stored empty string is a value, so it wins over the fallback.
    EXPECT_EQ(GetStringOf("empty", String::FromUtf8("none").Get()), "");
    // With a null fallback and no such key, the script gets an empty string and not null.
    EXPECT_EQ(GetStringOf("missing", nullptr), "");
}

TEST_F(PlayerPrefsBindingTest, DeleteAllTellsTheListenersAroundTheDeletionThenFlushes)
{
    SetPreferenceStore(FakeStore());
    ASSERT_TRUE(GetPlayerPrefsDeleteAllCallbacks().Register(&Notified));
    setInt(String::FromUtf8("score").Get(), 3);

    deleteAll();
    // The whole journal is compared, so an extra or repeated step fails as well as a wrong order.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"before", "delete", "after", "flush"}));
    EXPECT_TRUE(gInts.empty());
}

// No store is installed in this test. Writes report false, reads fall back, and nothing raises.
TEST_F(PlayerPrefsBindingTest, WithoutAStoreWritesAreRefusedAndReadsGiveTheDefault)
{
    ASSERT_TRUE(GetPlayerPrefsDeleteAllCallbacks().Register(&Notified));
    EXPECT_FALSE(setInt(String::FromUtf8("score").Get(), 3));
    EXPECT_FALSE(setString(String::FromUtf8("name").Get(), String::FromUtf8("Ada").Get()));
    EXPECT_EQ(getInt(String::FromUtf8("score").Get(), 7), 7);
    EXPECT_EQ(GetStringOf("name", String::FromUtf8("none").Get()), "none");
    deleteAll();
    // The listeners still hear both sides of the call even though there is no store to delete
    // from.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"before", "after"}));
}
}

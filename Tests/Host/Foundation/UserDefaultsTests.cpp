/*
 * Checks that preferences look in an app domain before a supplied global one, and that they
 * survive the trip through a property list file. The tests work in temporary folders, change
 * values through UserDefaults and, where the file matters, call Synchronize to write it. The
 * result is then read through a second instance or straight from disk. The later tests put damaged
 * content or a folder in the way and check three things together: the log text, what Synchronize
 * returns and the bytes left behind. A LogCaptureScope has to be alive before the call whose
 * message is checked.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Plist.h"
#include "Host/Foundation/UserDefaults.h"
#include "Tests/Support/TempFolder.h"

using namespace host::foundation;

namespace
{
// Exactly two keys, which the count at the end of the removal test relies on.
PlistValue::Dictionary GlobalDomain()
{
    return {{"AppleLanguages", PlistValue::MakeArray({PlistValue::String("en-GB")})},
            {"AppleLocale", PlistValue::String("en_GB")}};
}

// What an integer read of a stored value gives: only integer-coded numbers count.
int64_t ReadAsInteger(const UserDefaults& defaults, const std::string& key, int64_t fallback)
{
    auto value = defaults.ObjectForKey(key);
    if (!value)
        return fallback;
    // The type code decides, not the text of the value: Float(2.5f) reloads as 'd' and
    // String("12") has code 0, so both give the fallback instead of 2 or 12.
    char code = value->NumberTypeCode();
    return code == 'q' ? value->AsInteger() : code == 'c' ? int64_t(value->AsBool()) : fallback;
}
}

TEST(HostUserDefaults, StoredKindsSurviveAWriteAndAFreshLoad)
{
    orvan::test::TempFolder home;
    auto file = UserDefaults::FileForBundle(home.Path(), "com.orvan.test");
    EXPECT_EQ(file, home / "Library/Preferences/com.orvan.test.plist");
    struct Case
    {
        const char* key;
        PlistValue stored;
        // 0 stands for a value that is not a number.
        char codeAfterReload;
        // -1 is the fallback passed in the loop below, so it means the value does not count as an
        // integer; the stored integer is -7 to keep the two apart.
        int64_t asInteger;
    };
    // The float goes in as 'f' and comes back as 'd', because a property list has one kind of real
    // number and no single-precision one.
    const Case cases[] = {
        {"bool", PlistValue::Bool(true), 'c', 1},
        {"int", PlistValue::Integer(-7), 'q', -7},
        {"float", PlistValue::Float(2.5f), 'd', -1},
        {"double", PlistValue::Double(3.25), 'd', -1},
        {"string", PlistValue::String("12"), 0, -1},
    };
    {
        // This instance ends with the block, so the reloaded one can get the values only from the
        // file.
        UserDefaults defaults(file, GlobalDomain());
        for (const auto& c : cases)
            defaults.SetObject(c.key, c.stored);
        EXPECT_EQ(defaults.ObjectForKey("float")->NumberTypeCode(), 'f') << "kind kept before the write";
        ASSERT_TRUE(defaults.Synchronize());
    }
    UserDefaults reloaded(file, GlobalDomain());
    for (const auto& c : cases)
    {
        auto value = reloaded.ObjectForKey(c.key);
        ASSERT_TRUE(value.has_value()) << c.key;
        EXPECT_EQ(value->NumberTypeCode(), c.codeAfterReload) << c.key;
        EXPECT_EQ(ReadAsInteger(reloaded, c.key, -1), c.asInteger) << c.key;
    }
    // 3.25 has an exact binary form, so plain equality holds after the trip through text.
    EXPECT_EQ(reloaded.ObjectForKey("double")->AsDouble(), 3.25);
    EXPECT_EQ(*reloaded.ObjectForKey("string")->AsString(), "12");
}

TEST(HostUserDefaults, RemovingEverythingVisibleKeepsTheGlobalDomain)
{
    orvan::test::TempFolder home;
    UserDefaults defaults(home / "prefs.plist", GlobalDomain());
    defaults.SetInteger("score", 10);
    defaults.SetString("AppleLocale", "fr_FR");
    EXPECT_EQ(*defaults.ObjectForKey("AppleLocale")->AsString(), "fr_FR") << "the app domain is looked at first";

    // The walk also meets keys that exist only in the global domain, such as AppleLanguages.
    // Removing those must leave the global entry alone, and removing AppleLocale takes away only
    // the app's "fr_FR" and uncovers "en_GB".
    for (const auto& [key, value] : defaults.DictionaryRepresentation())
        defaults.RemoveObjectForKey(key);

    EXPECT_FALSE(defaults.ObjectForKey("score").has_value());
    EXPECT_EQ(*defaults.ObjectForKey("AppleLocale")->AsString(), "en_GB");
    ASSERT_TRUE(defaults.ObjectForKey("AppleLanguages").has_value());
    // The two keys of GlobalDomain are left; "score" had no global value behind it.
    EXPECT_EQ(defaults.DictionaryRepresentation().size(), 2u);
}

namespace
{
// Reads in binary so that the comparison is byte for byte. A file that can't be opened gives an
// empty string, which does not match the non-empty texts used here.
std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ends inside the second value, after "a" is already complete, so a reader that applied entries as
// it went would leave a = 1 behind.
const std::string kCutOffPlist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"
                                 "<integer>1</integer><key>b</key><integer>";
}

TEST(HostUserDefaults, ADamagedFileIsReportedNothingHalfAppliedAndItsBytesKept)
{
    orvan::test::TempFolder home;
    // The first text is broken XML; the second is a well-formed list whose root is an array
    // instead of a dictionary. Both must take the same path.
    for (const std::string& text : {kCutOffPlist, std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")})
    {
        auto file = home.WriteFile("prefs.plist", text);
        // Has to come before the constructor, which loads the file and logs.
        LogCaptureScope log;
        UserDefaults defaults(file, {});
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Preferences file '" + file.string() +
                                                           "' is not a valid XML property list dictionary; kept as '" +
                                                           file.string() + ".damaged', starting with empty preferences"});
        EXPECT_TRUE(defaults.DictionaryRepresentation().empty());
        EXPECT_EQ(Contents(home / "prefs.plist.damaged"), text);

        // Saving the new preferences no longer costs the old bytes.
        defaults.SetInteger("level", 1);
        ASSERT_TRUE(defaults.Synchronize());
        EXPECT_EQ(ReadPlistFile(file).value->Find("level")->AsInteger(), 1);
        EXPECT_EQ(Contents(home / "prefs.plist.damaged"), text);
        // Only the new file is removed. The ".damaged" one stays, so the second round also checks
        // that a later damaged file takes the place of an earlier one.
        std::filesystem::remove(file);
    }
}

TEST(HostUserDefaults, ADamagedFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    orvan::test::TempFolder home;
    auto file = home.WriteFile("prefs.plist", kCutOffPlist);
    // A folder with something in it where the damaged file would go blocks the rename.
    std::filesystem::create_directories(home / "prefs.plist.damaged" / "blocker");
    LogCaptureScope log;
    UserDefaults defaults(file, {});
    ASSERT_EQ(log.Messages().size(), 1u);
    // rfind with position 0 matches only at the start. The reason in the brackets is left out of
    // the comparison, so only the fixed part of the message is pinned.
    EXPECT_EQ(log.Messages()[0].rfind("Preferences file '" + file.string() +
                                          "' is not a valid XML property list dictionary and could not be set aside (",
                                      0),
              0u)
        << log.Messages()[0];
    defaults.SetInteger("level", 1);
    // The failed load is remembered: a write here would replace the only copy of the damaged
    // bytes.
    EXPECT_FALSE(defaults.Synchronize());
    EXPECT_EQ(log.Messages().back(), "Preferences not saved: '" + file.string() + "' could not be loaded and is kept as it was");
    EXPECT_EQ(Contents(file), kCutOffPlist);
    EXPECT_EQ(defaults.ObjectForKey("level")->AsInteger(), 1) << "the run keeps its preferences in memory";
}

TEST(HostUserDefaults, AFailedWriteKeepsTheChangesPendingAndTheOldFileWhole)
{
    orvan::test::TempFolder home;
    auto file = home / "prefs.plist";
    UserDefaults defaults(file, {});
    defaults.SetInteger("level", 3);
    ASSERT_TRUE(defaults.Synchronize());

    // A folder in the way of the temporary file's rename makes the write fail.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    std::filesystem::create_directory(file / "blocker");
    // A value other than the 3 already saved, so that the final read shows which write reached the
    // disk.
    defaults.SetInteger("level", 4);
    {
        LogCaptureScope log;
        EXPECT_FALSE(defaults.Synchronize());
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].rfind("Could not write '" + file.string() + "'", 0), 0u);
    }
    // Nothing is set between clearing the way and the retry, so the 4 read back can only come from
    // the change left pending by the failed write.
    std::filesystem::remove_all(file);
    EXPECT_TRUE(defaults.Synchronize()) << "still dirty, so the retry writes";
    EXPECT_EQ(ReadPlistFile(file).value->Find("level")->AsInteger(), 4);
}

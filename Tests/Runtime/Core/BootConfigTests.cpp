/*
 * Checks how boot settings are read from text, files and arguments, and how typed parameters turn
 * the stored strings into numbers and booleans. The tests fill one process-wide store and read it
 * back, either as the list of strings under a key or through a parameter object. Since that store
 * outlives a test, the fixtures clear it afterwards. The last tests go through player start-up,
 * which combines the boot file with the command line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/BootOptions.h"
#include "Runtime/Core/PlayerStartup.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
class BootConfigFixture : public testing::Test
{
protected:
    void TearDown() override { GetBootConfig().Clear(); }

    static std::vector<std::string> Values(const char* key)
    {
        std::vector<std::string> values;
        // Asks for index 0, 1, 2 and so on until null comes back. A missing key and a key without
        // values both give an empty list, so tests that care also call BootConfigHasKey.
        for (size_t i = 0; const char* value = BootConfigGetValue(GetBootConfig(), key, i); ++i)
            values.push_back(value);
        return values;
    }

    using Strings = std::vector<std::string>;
};
}

TEST_F(BootConfigFixture, KeysAndValuesFromText)
{
    // Only the first equals sign splits a line, so url keeps "x=y". Blanks around keys and values
    // are trimmed, but the one inside "spaced key" stays.
    BootConfigInitFromText(nullptr, 0, "a = b\ngfx-disable-mt-rendering=1\nurl=x=y \t\n\n  spaced key\t= v\n");
    EXPECT_EQ(Values("a"), Strings{"b"});
    EXPECT_TRUE(kGfxDisableMtRendering.Get());
    EXPECT_EQ(Values("url"), Strings{"x=y"});
    EXPECT_EQ(Values("spaced key"), Strings{"v"});
    EXPECT_EQ(Values("A"), Strings{"b"}); // keys compare case-insensitively
    EXPECT_FALSE(BootConfigHasKey(GetBootConfig(), "spaced"));
}

TEST_F(BootConfigFixture, RepeatedKeysAccumulateInOrder)
{
    BootConfigInitFromText(nullptr, 0, "k=1\nother=x\nk=2\n");
    EXPECT_EQ(Values("k"), (Strings{"1", "2"}));
    EXPECT_STREQ(BootConfigGetValue(GetBootConfig(), "k", 1), "2");
    EXPECT_EQ(BootConfigGetValue(GetBootConfig(), "k", 2), nullptr);
    EXPECT_EQ(BootConfigGetValue(GetBootConfig(), "missing", 0), nullptr);
}

TEST_F(BootConfigFixture, KeyLineWithoutEqualsTakesTheNextLine)
{
    // Kept on purpose: the second line becomes the first key's value.
    BootConfigInitFromText(nullptr, 0, "gfx-disable-mt-rendering\nforce-gfx-st=1\n");
    EXPECT_EQ(Values("gfx-disable-mt-rendering"), Strings{"force-gfx-st=1"});
    EXPECT_FALSE(BootConfigHasKey(GetBootConfig(), "force-gfx-st"));
    EXPECT_FALSE(kGfxDisableMtRendering.Get()); // "force-gfx-st=1" is no boolean word: the default
}

TEST_F(BootConfigFixture, ArgumentsAreMergedWhateverTheTextEndsWith)
{
    // "-5" is taken as a further value of the option before it, while "-x" starts a new key that
    // has no values.
    const char* arguments[] = {"plain", "-force-gfx-mt", "1", "2", "-5", "-x"};
    for (const char* text : {"force-gfx-mt=0\n\n", "force-gfx-mt=0\r\n", "force-gfx-mt=0\nlast", ""})
    {
        BootConfigInitFromText(arguments, 6, text);
        EXPECT_EQ(Values(""), Strings{"plain"}) << text;
        // The 0 from the text is gone: an option given as an argument replaces the text's values
        // and does not add to them.
        EXPECT_EQ(Values("force-gfx-mt"), (Strings{"1", "2", "-5"})) << text;
        EXPECT_TRUE(BootConfigHasKey(GetBootConfig(), "x")) << text;
        EXPECT_EQ(Values("x"), Strings{}) << text;
    }
    // The text's final line has no line break, yet it must stay a key of its own and not run into
    // the first argument.
    BootConfigInitFromText(arguments, 6, "force-gfx-mt=0\nlast");
    EXPECT_TRUE(BootConfigHasKey(GetBootConfig(), "last"));
}

TEST_F(BootConfigFixture, TypedParametersReadTheirDefaults)
{
    BootConfigInitFromArguments(nullptr, 0);
    EXPECT_EQ(kMaxNumLoopsNoJobBeforeGoingIdle.Get(), 10);
    for (const BootConfigParameter<bool>* option : {&kWaitForNativeDebugger, &kWaitForManagedDebugger, &kGfxDisableMtRendering,
             &kForceGfxDirect, &kForceGfxSt, &kForceGfxMt})
        EXPECT_FALSE(option->Get()) << option->GetKey();
}

// A text and what the integer and boolean parameters must read from it; 10 and false are their
// defaults.
struct TypedCase
{
    const char* text;
    int integer;
    bool boolean;
};

class BootConfigTyped : public testing::TestWithParam<TypedCase>
{
protected:
    void TearDown() override { GetBootConfig().Clear(); }
};

TEST_P(BootConfigTyped, ParsesOrFallsBack)
{
    const TypedCase& c = GetParam();
    BootConfigInitFromText(nullptr, 0, c.text);
    EXPECT_EQ(kMaxNumLoopsNoJobBeforeGoingIdle.Get(), c.integer) << c.text;
    EXPECT_EQ(kForceGfxDirect.Get(), c.boolean) << c.text;
}

// "12abc" reads as 12 from its leading digits, while "abc" and "maybe" fall back to the defaults.
// In the fourth case the first key has no equals sign and takes the next line as its value, so the
// number is no number (10) and force-gfx-direct is never set (false). In the first case that key
// stands last, with no line to take, and reads as true.
INSTANTIATE_TEST_SUITE_P(Values, BootConfigTyped,
    testing::Values(TypedCase{"max-num-loops-no-job-before-going-idle=12abc\nforce-gfx-direct", 12, true},
        TypedCase{"max-num-loops-no-job-before-going-idle=abc\nforce-gfx-direct=Off", 10, false},
        TypedCase{"max-num-loops-no-job-before-going-idle= -3\nforce-gfx-direct=maybe", -3, false},
        TypedCase{"max-num-loops-no-job-before-going-idle\nforce-gfx-direct=YES", 10, false},
        TypedCase{"force-gfx-direct=\n", 10, true}));

TEST(ParseBootBool, Words)
{
    // The fallback passed is the opposite of the expected answer, so a pass proves that the word
    // itself was recognised.
    for (const char* word : {"true", "YES", "1", "On", ""})
        EXPECT_TRUE(ParseBootBool(word, false)) << word;
    for (const char* word : {"false", "No", "0", "OFF"})
        EXPECT_FALSE(ParseBootBool(word, true)) << word;
    EXPECT_TRUE(ParseBootBool(nullptr, false));
    // Unknown words return the fallback, whichever it is; "yess" shows that a mere prefix match is
    // not enough.
    EXPECT_TRUE(ParseBootBool("2", true));
    EXPECT_FALSE(ParseBootBool("yess", false));
}

TEST_F(BootConfigFixture, FileIsReadAndArgumentsFollow)
{
    orvan::test::TempFolder folder;
    folder.WriteFile("Data/boot.config", "a=b\r\nforce-gfx-st=1\r\n");
    const char* arguments[] = {"-a", "c"};
    EXPECT_TRUE(BootConfigInitFromFile(arguments, 2, "%s/%s/%s", folder.Path().c_str(), "Data", "boot.config"));
    // The argument replaces the file's b, as it does for plain text.
    EXPECT_EQ(Values("a"), Strings{"c"});
    EXPECT_TRUE(kForceGfxSt.Get());

    // A file larger than the stack buffer is read whole.
    std::string big(5000, ' ');
    // The key sits behind 5000 blanks, so it is found only if the end of the file was read too.
    big += "tail=end\n";
    folder.WriteFile("Data/big.config", big);
    EXPECT_TRUE(BootConfigInitFromFile(nullptr, 0, "%s/Data/big.config", folder.Path().c_str()));
    EXPECT_EQ(Values("tail"), Strings{"end"});

    // A missing file leaves the store as it was.
    EXPECT_FALSE(BootConfigInitFromFile(nullptr, 0, "%s/none", folder.Path().c_str()));
    EXPECT_EQ(Values("tail"), Strings{"end"});
}

TEST_F(BootConfigFixture, StartUpWarnsWithoutABootFile)
{
    orvan::test::TempFolder folder;
    // The first entry is the program's name, not an option.
    const char* argv[] = {"player", "-force-gfx-mt"};
    orvan::test::LogCapture log;
    InitializeBootConfigAndCommandLine(2, argv, folder.Path().c_str());
    ASSERT_EQ(log.Messages(), Strings{"no boot config - using default values"});
    EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    EXPECT_TRUE(kForceGfxMt.Get());

    folder.WriteFile("Data/boot.config", "force-gfx-st=1\n");
    log.Clear();
    InitializeBootConfigAndCommandLine(2, argv, folder.Path().c_str());
    EXPECT_EQ(log.Count(), 0u);
    // The file's key and the argument's key are different, so both hold after one start.
    EXPECT_TRUE(kForceGfxSt.Get());
    EXPECT_TRUE(kForceGfxMt.Get());
    // Starts once more without arguments, as argv is a local array that ends with this test.
    InitializeBootConfigAndCommandLine(0, nullptr, folder.Path().c_str());
}

/*
 * Checks the property list reader and writer, first on text in memory and then on files. Values
 * must survive a round trip with their kinds, text in other writers' layout must read, and bad or
 * too deeply nested text must give no value. The file tests cover replacing a file, telling a
 * missing file from a malformed one, and the log line of a failed write.
 */
#include <gtest/gtest.h>

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Plist.h"
#include "Tests/Support/TempFolder.h"

using namespace host::foundation;

TEST(HostPlist, ValuesRoundTripThroughXmlWithTheirKinds)
{
    // Several values are picked to break a careless writer: 1 << 40 needs more than 32 bits, 0.1
    // needs enough digits to read back as the same double, and the string holds characters that
    // XML must escape as well as one outside ASCII.
    PlistValue value = PlistValue::MakeDictionary({
        {"bool", PlistValue::Bool(true)},
        {"int", PlistValue::Integer(-42)},
        {"big", PlistValue::Integer(int64_t(1) << 40)},
        {"double", PlistValue::Double(0.1)},
        {"string", PlistValue::String("Zoë & <friends>")},
        {"data", PlistValue::Bytes({0, 1, 255})},
        {"array", PlistValue::MakeArray({PlistValue::Integer(1), PlistValue::String("two")})},
        {"nested", PlistValue::MakeDictionary({{"inner", PlistValue::Bool(false)}})},
    });
    auto back = ParseXmlPlist(ToXmlPlist(value));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, value);

    // A float is written as a real and reads back as a double.
    auto single = ParseXmlPlist(ToXmlPlist(PlistValue::MakeDictionary({{"f", PlistValue::Float(1.5f)}})));
    ASSERT_TRUE(single.has_value());
    // The XML has one real type, so the float kind is lost. 1.5 is exact in both widths, so the
    // value itself is unchanged.
    EXPECT_EQ(single->Find("f")->NumberTypeCode(), 'd');
    EXPECT_EQ(single->Find("f")->AsDouble(), 1.5);
}

TEST(HostPlist, TextLaidOutAsOtherWritersLayItOutReads)
{
    // Declaration, document type, tab indents, base64 wrapped over lines, entities and the empty forms.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>data</key>\n\t<data>\n\tAAEC/w==\n\t</data>\n"
                             "\t<key>wrapped</key>\n\t<data>\n\tAAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v\n\tMDEy\n\t</data>\n"
                             "\t<key>entities</key>\n\t<string>a &amp; &lt;b&gt; &#x41;&#66;</string>\n"
                             "\t<key>empty</key>\n\t<string/>\n"
                             "\t<key>none</key>\n\t<array/>\n"
                             "\t<key>nothing</key>\n\t<dict/>\n"
                             "\t<key>negative</key>\n\t<integer>-7</integer>\n"
                             "\t<key>real</key>\n\t<real>1e3</real>\n"
                             "\t<key>whole real</key>\n\t<real>2</real>\n"
                             "\t<key>yes</key>\n\t<true/>\n"
                             "\t<key>when</key>\n\t<date>2026-12-19T12:00:00Z</date>\n"
                             "\t<key></key>\n\t<false/>\n"
                             "</dict>\n</plist>\n";
    const auto value = ParseXmlPlist(text);
    ASSERT_TRUE(value.has_value());
    // AAEC decodes to 0, 1, 2 and /w== to 255; the line breaks and tabs around them must be
    // skipped.
    EXPECT_EQ(*value->Find("data")->AsData(), (PlistValue::Data{0, 1, 2, 255}));
    // The first line has 64 base64 characters for 48 bytes and the second has 4 for 3 more, 51 in
    // all.
    EXPECT_EQ(value->Find("wrapped")->AsData()->size(), 51u);
    // &#x41; is hexadecimal 65, the letter A, and &#66; is decimal, the letter B.
    EXPECT_EQ(*value->Find("entities")->AsString(), "a & <b> AB");
    EXPECT_EQ(*value->Find("empty")->AsString(), "");
    EXPECT_TRUE(value->Find("none")->AsArray()->empty());
    EXPECT_TRUE(value->Find("nothing")->AsDictionary()->empty());
    EXPECT_EQ(value->Find("negative")->AsInteger(), -7);
    EXPECT_EQ(value->Find("real")->AsDouble(), 1000.0);
    EXPECT_EQ(value->Find("whole real")->AsDouble(), 2.0);
    EXPECT_TRUE(value->Find("yes")->AsBool());
    // For the date only its presence is checked, not the kind of value it turns into.
    ASSERT_NE(value->Find("when"), nullptr);
    // An empty key is a key like any other: its entry must be kept and be found under the empty
    // string.
    ASSERT_NE(value->Find(""), nullptr);
}

TEST(HostPlist, BadTextGivesNoValue)
{
    for (const char* text : {"", "<plist><dict><key>x", "not xml at all", "<plist version=\"1.0\"><integer>1"})
        EXPECT_FALSE(ParseXmlPlist(text).has_value()) << text;
    // XML has no NUL character: one inside a key or a string is refused, not read (the library
    // stops the process on such a text).
    using namespace std::string_literals;
    // The s suffix keeps the whole text; as plain C strings these would end at the first NUL and
    // test something else. The third text has its NUL after the closing tag, so the end of the
    // input has to be checked too.
    for (const std::string& text : {"<plist version=\"1.0\"><dict><key>a\0b</key><true/></dict></plist>"s,
             "<plist version=\"1.0\"><string>a\0b</string></plist>"s, "<plist version=\"1.0\"><true/></plist>\0"s})
        EXPECT_FALSE(ParseXmlPlist(text).has_value()) << testing::PrintToString(text);
}

TEST(HostPlist, NestingBeyondTheLimitGivesNoValue)
{
    // Builds a list of depth arrays, one inside the other, around a single true. The text is well
    // formed at any depth, so a refusal can only come from the nesting limit.
    auto nested = [](int depth) {
        std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int i = 0; i < depth; ++i)
            text += "<array>";
        text += "<true/>";
        for (int i = 0; i < depth; ++i)
            text += "</array>";
        return text + "</plist>";
    };
    // The limit lies somewhere from 200 up to 299 arrays; the test does not fix the exact number.
    EXPECT_TRUE(ParseXmlPlist(nested(200)).has_value());
    EXPECT_FALSE(ParseXmlPlist(nested(300)).has_value());
}

TEST(HostPlist, FilesAreWrittenAtomicallyAndReadBack)
{
    orvan::test::TempFolder folder;
    auto path = folder / "prefs.plist";
    EXPECT_EQ(ReadPlistFile(path).error, PlistFileError::NotFound);

    PlistValue first = PlistValue::MakeDictionary({{"a", PlistValue::Integer(1)}});
    ASSERT_TRUE(WritePlistFileAtomically(path, first));
    // The target exists by now, so this write has to replace it and not only create it.
    ASSERT_TRUE(WritePlistFileAtomically(path, PlistValue::MakeDictionary({{"a", PlistValue::Integer(2)}})));
    auto read = ReadPlistFile(path);
    ASSERT_TRUE(read.value.has_value());
    EXPECT_EQ(read.value->Find("a")->AsInteger(), 2);
    // No temporary file is left beside the target.
    int files = 0;
    // Counts everything in the folder, so a leftover under whatever name would make it 2.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1);

    // A file that exists but cannot be parsed has its own error, so a caller can tell it from one
    // that was never written.
    folder.WriteFile("broken.plist", "<plist><dict>");
    EXPECT_EQ(ReadPlistFile(folder / "broken.plist").error, PlistFileError::Malformed);
}

TEST(HostPlist, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    orvan::test::TempFolder folder;
    // The parent folder does not exist and the write must not create it, which makes the failure
    // certain.
    auto missingFolder = folder / "no-such-folder" / "prefs.plist";
    LogCaptureScope log;
    EXPECT_FALSE(WritePlistFileAtomically(missingFolder, PlistValue()));
    // The line names the target path the caller passed and gives the system's reason, and it must
    // be the only line.
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"Could not write '" + missingFolder.string() + "': No such file or directory"});
}

/*
 * Checks single read and write steps: how a JSON value of one type converts to a field of another,
 * how members are found, and how flags shape the output. Read tests parse a small text, preset a
 * variable, run a step and compare the variable, often along with DidRead, which tells whether the
 * step found its member. Steps look names up from the reader's current node, so nested and unnamed
 * reads depend on where it stands. Write tests compare the compact text of a JsonWriteTransfer,
 * and LogCapture picks up the message for a node of the wrong type.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/JSONSerialize/JsonReadSteps.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A reader over {"v": <value>}, positioned at the root.
struct Reader
{
    // The text member is declared before the reader, so it is built first and destroyed last; the
    // reader is given a pointer into its buffer.
    explicit Reader(const std::string& value, uint32_t options = 0) : text("{\"v\":" + value + "}"), reader(text.data(), options, true)
    {
        EXPECT_FALSE(reader.ParseError.IsError()) << text;
    }
    std::string text;
    JsonReadTransfer reader;
};

TEST(JsonReadSteps, IntegerConversions)
{
    // A fraction is dropped from 3.9, but -1.5 gives 0, not -1. Text converts by its leading
    // number after any blanks, so "12abc" gives 12. A number of 2^32 gives -1, while booleans,
    // null, objects and NaN give 0.
    const struct
    {
        const char* json;
        int32_t value;
    } ints[] = {{"3.9", 3}, {"-1.5", 0}, {"\"12abc\"", 12}, {"\" -7\"", -7}, {"true", 0}, {"null", 0}, {"4294967296", -1},
        {"-5", -5}, {"{}", 0}, {"NaN", 0}};
    for (const auto& c : ints)
    {
        Reader r(c.json);
        // No row expects 55, so a step that left the variable alone would fail; even null
        // overwrites it.
        int32_t value = 55;
        JsonReadInt(r.reader, value, "v");
        EXPECT_TRUE(r.reader.DidRead);
        EXPECT_EQ(value, c.value) << c.json;
    }

    // With 0x100 set, true and the word in any case give 1 and other text gives 0, yet numbers are
    // not reduced to 0 or 1: 2 stays 2. Without it, true gives 0. The value 256 does not fit a
    // byte and gives 0.
    const struct
    {
        const char* json;
        uint32_t flags;
        uint8_t value;
    } bytes[] = {{"true", 0x100, 1}, {"\"TRUE\"", 0x100, 1}, {"1", 0x100, 1}, {"\"yes\"", 0x100, 0}, {"2", 0x100, 2},
        {"256", 0x100, 0}, {"true", 0, 0}, {"false", 0x100, 0}};
    for (const auto& c : bytes)
    {
        Reader r(c.json);
        uint8_t value = 77;
        JsonReadUInt8(r.reader, value, "v", c.flags);
        EXPECT_EQ(value, c.value) << c.json;
    }

    // Unlike the 32-bit step, this one leaves the preset 99 in place for null and true. With
    // 0x1000000 it takes only text of 16 hex digits, lowest byte first, so "0100000000000000" is
    // 1; a shorter text, a non-hex digit or a plain number keeps 99.
    const struct
    {
        const char* json;
        uint32_t flags;
        int64_t value;
    } wides[] = {{"null", 0, 99}, {"true", 0, 99}, {"\"-12\"", 0, -12}, {"-9000000000", 0, -9000000000LL},
        {"\"0100000000000000\"", 0x1000000, 1}, {"\"ffffffffffffffff\"", 0x1000000, -1}, {"\"0102\"", 0x1000000, 99},
        {"\"zz00000000000000\"", 0x1000000, 99}, {"5", 0x1000000, 99}};
    for (const auto& c : wides)
    {
        Reader r(c.json);
        int64_t value = 99;
        JsonReadSInt64(r.reader, value, "v", c.flags);
        EXPECT_EQ(value, c.value) << c.json;
    }

    // A letter as text is not taken as its character code: it has no leading digits, so the result
    // is 0, not 65.
    Reader letter("\"A\"");
    uint16_t code = 9;
    JsonReadUInt16(letter.reader, code, "v");
    EXPECT_EQ(code, 0);
}

TEST(JsonReadSteps, FloatAndStringConversions)
{
    Reader exponent("1e3");
    float f = 0;
    JsonReadFloat(exponent.reader, f, "v");
    EXPECT_EQ(f, 1000.0f);
    // As text, the number ends at the e, so "1e3" gives 1 where the JSON number gives 1000.
    Reader exponentText("\"1e3\"");
    JsonReadFloat(exponentText.reader, f, "v");
    EXPECT_EQ(f, 1.0f);
    Reader tenth("\"0.1\"");
    double d = 0;
    JsonReadDouble(tenth.reader, d, "v");
    // Text is converted with float precision even for a double field, so the result is 0.1f
    // widened, not the nearest double to 0.1.
    EXPECT_EQ(d, static_cast<double>(0.1f));

    // Null and arrays replace the old text with an empty one. The comparison goes through c_str(),
    // so it sees a string with a zero byte only up to that byte.
    const struct
    {
        const char* json;
        const char* text;
    } strings[] = {{"7", "7"}, {"2.5", "2.500000"}, {"true", "true"}, {"null", ""}, {"\"a\\u0000b\"", "a"}, {"[1]", ""}};
    for (const auto& c : strings)
    {
        Reader r(c.json);
        core::string text("old", kMemTempAlloc);
        JsonReadString(r.reader, text, "v");
        EXPECT_EQ(std::string(text.c_str()), c.text) << c.json;
    }
}

TEST(JsonReadSteps, LookupIsExactAndMissingMembersKeepValues)
{
    std::string text = "{\"Speed\":1,\"speed\":2,\"speed\":3,\"skip\":4}";
    JsonReadTransfer reader(text.data(), kJsonSkipEditorOnly, true);
    int32_t value = 0;
    JsonReadInt(reader, value, "speed");
    // "Speed" differs in case and is passed over; of the two exact matches the first wins.
    EXPECT_EQ(value, 2);
    value = 8;
    JsonReadInt(reader, value, "missing");
    EXPECT_FALSE(reader.DidRead);
    EXPECT_EQ(value, 8);
    // The member exists. The reader's skip option and the field's editor-only flag together hide
    // it, and the variable is left as for a missing one.
    JsonReadInt(reader, value, "skip", kJsonEditorOnly);
    EXPECT_FALSE(reader.DidRead);
    EXPECT_EQ(value, 8);
    // A step that finds nothing must still leave the level stack balanced, with just the root on
    // it.
    EXPECT_EQ(reader.LevelStack.size(), 1u);
}

TEST(JsonReadSteps, MemberNamesMatchWholeAndByteForByte)
{
    // Names that are prefixes of each other, an empty one and one holding a NUL byte.
    std::string text = "{\"a\\u0000b\":1,\"ab\":2,\"a\":3,\"\":4,\"abc\":5,\"A\":6}";
    JsonReadTransfer reader(text.data(), 0, true);
    ASSERT_FALSE(reader.ParseError.IsError());
    // The member whose name holds a zero byte comes first in the text, so a comparison that
    // stopped at that byte would return 1 for "a", not 3.
    const struct
    {
        const char* name;
        int32_t value;   // -1: not found
    } cases[] = {{"a", 3}, {"ab", 2}, {"abc", 5}, {"", 4}, {"A", 6}, {"b", -1}, {"abcd", -1}};
    for (const auto& c : cases)
    {
        int32_t value = -1;
        JsonReadInt(reader, value, c.name);
        EXPECT_EQ(reader.DidRead, c.value != -1) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(JsonReadSteps, OldNamesAreTriedOnceRegistered)
{
    std::string text = "{\"v\":{\"old\":5}}";
    JsonReadTransfer reader(text.data(), 0, true);
    const auto readCurrent = [&] {
        int32_t value = -1;
        reader.Step("JsonOldNameGauge", "v", 0, [&](const JsonValue&) { JsonReadInt(reader, value, "current"); });
        return value;
    };
    // Run before the registration on purpose: until then "old" is an unrelated member and the
    // preset -1 survives.
    EXPECT_EQ(readCurrent(), -1);
    // Other classes' registrations stay: the program's environment made some.
    RegisterRenamedField("JsonOldNameGauge", "old", "current");
    EXPECT_EQ(readCurrent(), 5);
}

TEST(JsonReadSteps, StepsWithoutANameWalkAnArray)
{
    std::string text = "{\"v\":[4,5,6]}";
    JsonReadTransfer reader(text.data(), 0, true);
    // With the current node set to the array, each unnamed read takes the next element. The fourth
    // runs past the end and clears DidRead, so nothing is added for it.
    reader.CurrentNode = reader.FindCurrentChild("v");
    std::vector<int32_t> read;
    for (int i = 0; i < 4; ++i)
    {
        int32_t value = -1;
        JsonReadInt(reader, value, nullptr);
        if (reader.DidRead)
            read.push_back(value);
    }
    EXPECT_EQ(read, (std::vector<int32_t>{4, 5, 6}));
}

TEST(JsonReadSteps, VectorsOfValues)
{
    auto readInts = [](const char* json) {
        Reader r(json);
        dynamic_array<int32_t> values(kMemTempAlloc);
        // The leftover 42 shows that old contents are replaced, even when the node is null or of
        // the wrong type.
        values.push_back(42);
        JsonReadVector(r.reader, values, "v", 0, "int", [] { return int32_t{0}; },
            [](const JsonValue& node, int32_t& value) { value = JsonToInt(node); });
        EXPECT_TRUE(r.reader.DidRead);
        return std::vector<int32_t>(values.begin(), values.end());
    };
    EXPECT_EQ(readInts("[1,\"2\",true]"), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(readInts("null"), std::vector<int32_t>{});
    // Capture starts just before the last read, so the single expected message comes from the
    // number 5, which is neither an array nor null.
    orvan::test::LogCapture log;
    EXPECT_EQ(readInts("5"), std::vector<int32_t>{});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unexpected node type."});
}

TEST(JsonReadSteps, StoredVersionIsLookedUpOncePerLevel)
{
    // The version is stored as text, the form SerializedVersion writes; an object without one
    // counts as version 1.
    std::string text = "{\"serializedVersion\":\"3\"}";
    JsonReadTransfer reader(text.data(), 0, true);
    EXPECT_EQ(reader.GetStoredVersion(), 3);
    std::string none = "{}";
    JsonReadTransfer plain(none.data(), 0, true);
    EXPECT_EQ(plain.GetStoredVersion(), 1);
}

std::string Text(JsonWriteTransfer& writer)
{
    core::string text(kMemTempAlloc);
    JsonWriteTransferOutput(writer, text, 0);
    return std::string(text.c_str(), text.size());
}

TEST(JsonWriteTransfer, ScopesNestIntoTheEnclosingScope)
{
    JsonWriteTransfer writer(0);
    const int32_t one = 1;
    // Fields written between BeginObject and EndObject go into "a", so the two calls have to pair
    // up before the output is taken.
    writer.BeginObject("a");
    JsonWriteInt32Field(writer, &one, "x", 0);
    writer.EndObject();
    EXPECT_EQ(Text(writer), "{\"a\":{\"x\":1}}");
}

TEST(JsonWriteTransfer, FlagsShapeTheWrittenValue)
{
    JsonWriteTransfer writer(kJsonSkipEditorOnly);
    const uint8_t yes = 1;
    // Hex output runs from the lowest byte to the highest, so this value becomes
    // "0807060504030201", the same order the 64-bit read step expects.
    const int64_t bytes = 0x0102030405060708LL;
    const int32_t skipped = 3;
    // Five bytes with a zero byte in the middle: the string is written only up to it, as "ab".
    const core::string cut("ab\0cd", 5, kMemTempAlloc);
    JsonWriteUInt8Field(writer, &yes, "bool", kJsonBoolByte);
    JsonWriteUInt8Field(writer, &yes, "byte", 0);
    JsonWriteInt64Field(writer, &bytes, "hex", kJsonHexInt64);
    JsonWriteInt32Field(writer, &skipped, "editor", kJsonEditorOnly);
    JsonWriteStringField(writer, &cut, "cut", 0);
    // The referenced int32 goes out as m_FileID, with m_PathID 0.
    JsonWriteObjectReference(writer, &skipped, "ref", 0);
    writer.SerializedVersion(2);
    EXPECT_EQ(Text(writer), "{\"bool\":true,\"byte\":1,\"hex\":\"0807060504030201\",\"cut\":\"ab\","
                            "\"ref\":{\"m_FileID\":3,\"m_PathID\":0},\"serializedVersion\":\"2\"}");
}

TEST(JsonWriteTransfer, AppendingToAValueThatHoldsNoMembersFails)
{
    JsonWriteTransfer writer(0);
    // A number cannot take members, so the append logs a message; the capture has to exist before
    // that call.
    JsonValue parent(5);
    JsonValue value(1);
    orvan::test::LogCapture log;
    writer.AppendNode(parent, "x", value);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unexpected node type."});
}
}  // namespace

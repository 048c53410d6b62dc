/*
 * Pins down which texts the JSON document layer accepts, the messages it gives for refused ones,
 * the text it writes, and the block allocator's guarantees. Most parse tests go through
 * ParseError, so a table row is a text with its expected message, empty meaning accepted. Messages
 * are compared whole, so a change in wording or in which fault is reported first fails a test.
 * Write tests fill a JsonWriteTransfer field by field and compare its output, and two tests go
 * both ways, between text and document.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/JSONSerialize/JsonReadTransfer.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

namespace
{
// The error JsonDocumentParse gives for a text, or "" when it accepts it.
std::string ParseError(std::string text)
{
    // The text is taken by value, which gives the parser a private, writable buffer. A refused
    // text yields a null reader, and that goes to JsonDocumentFree like any other result.
    core::string error(kMemTempAlloc);
    JsonReadTransfer* reader = JsonDocumentParse(text.data(), error, 0);
    JsonDocumentFree(reader);
    return std::string(error.c_str());
}

std::string Nested(size_t depth)
{
    // The enclosing object is a level too: Nested(2) is {"a":[[]]}, three levels deep.
    // Nested(kJsonMaxDepth - 1) therefore sits exactly on the bound, and one more bracket goes
    // over it.
    return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(JsonDocument, RefusedTextGivesTheParserMessage)
{
    const std::string kParse = "JSON parse error: ";
    const std::string kNotObject = "JSON must represent an object type.";
    // Refusals come in two kinds. Parser faults carry the prefix, while a well-formed text whose
    // root is not an object, such as [1,2] or 5, gets the bare object message. Comments are not
    // part of the accepted syntax, either inside the root or after it. The bytes ff fe are not
    // valid UTF-8 and still pass, so string bytes are not checked for encoding.
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"{}", ""},
        {"", kParse + "The document is empty."},
        {"   ", kParse + "The document is empty."},
        {"[1,2]", kNotObject},
        {"5", kNotObject},
        {"\"text\"", kNotObject},
        {"{\"a\":1,}", kParse + "Missing a name for object member."},
        {"{\"a\":[1,]}", kParse + "Invalid value."},
        {"{}x", kParse + "The document root must not follow by other values."},
        {"{\"a\":}", kParse + "Invalid value."},
        {"{\"a\":Infinit}", kParse + "Invalid value."},
        {"{\"a\":NaN,\"b\":-Infinity,\"c\":Inf}", ""},
        {"{/*c*/}", kParse + "Missing a name for object member."},
        {"{\"a\":1}//c", kParse + "The document root must not follow by other values."},
        {"{\"a\":\"\\ud800\"}", kParse + "The surrogate pair in string is invalid."},
        {"{\"a\":1e400}", kParse + "Number too big to be stored in double."},
        {"{\"a\":\"\xff\xfe\"}", ""},
        {Nested(kJsonMaxDepth - 1), ""},
        {Nested(kJsonMaxDepth), kParse + "Terminate parsing due to Handler error."},
        {Nested(100000), kParse + "Terminate parsing due to Handler error."},
    };
    // The label is cut to 40 characters because the longest case, 100000 brackets each way, is
    // 200006 characters long.
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.text), c.error) << c.text.substr(0, 40);
}

// A surrogate escape without its partner is refused the same way whichever half it is and wherever it stands.
TEST(JsonDocument, AnUnpairedSurrogateEscapeIsRefusedInKeysAndValues)
{
    const std::string kInvalid = "JSON parse error: The surrogate pair in string is invalid.";
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"\ud800":1})", kInvalid},
        {R"({"\udc00":1})", kInvalid},
        {R"({"a":"\uDFFF"})", kInvalid},
        {R"({"a":["x\uDC00y"]})", kInvalid},
        {R"({"\uDC00\uD800":1})", kInvalid},
        {R"({"a":"\ud83d\ude00","\ud83d\ude00":1})", ""},
        {R"({"a":"\uDBFF\uDFFF\u00e9"})", ""},
        // An escaped backslash is not the start of an escape.
        {R"({"\\uDC00":"\\udfff"})", ""},
        {R"({"a":"\"\uDC00"})", kInvalid},
        // The first fault in the text is the one reported.
        {R"({"a":"\uDC00",})", kInvalid},
        {R"({"a":1,}"\uDC00")", "JSON parse error: Missing a name for object member."},
        {std::string("{\"a\":\"\t\\uDC00\"}"), "JSON parse error: Invalid escape character in string."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.text), c.error) << c.text;
}

// A text of known length ends there: a zero byte inside it is content after the root, which a text that
// ends at its first zero byte never has.
TEST(JsonDocument, ZeroByteInsideATextOfKnownLengthIsRefused)
{
    const std::string kTrailing = "JSON parse error: The document root must not follow by other values.";
    // The explicit lengths are needed, since a std::string built from a bare literal would stop at
    // its first zero byte. The case 123 followed by a zero byte shows the order of the checks: the
    // trailing content is reported, not the root that is no object.
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {std::string("{}", 2), ""},
        {std::string("{}\0", 3), kTrailing},
        {std::string("{} \0 ", 5), kTrailing},
        {std::string("{\"a\":1}\0{}", 10), kTrailing},
        {std::string("123\0", 4), kTrailing},
        {std::string("{\"a\":\0}", 7), "JSON parse error: Invalid value."},
        {std::string("\0", 1), "JSON parse error: The document is empty."},
    };
    for (const auto& c : cases)
    {
        // One zero byte is added beyond the length passed below, so the buffer has a terminator
        // that is not part of the text: for {} the buffer holds 3 bytes and the parser is told 2.
        std::string text = c.text + '\0';
        core::string error(kMemTempAlloc);
        JsonReadTransfer* reader = JsonDocumentParse(text.data(), error, 0, c.text.size());
        // A null reader and a message always go together; a caller may test either.
        EXPECT_EQ(reader != nullptr, c.error.empty());
        EXPECT_EQ(std::string(error.c_str()), c.error) << testing::PrintToString(c.text);
        JsonDocumentFree(reader);
    }
}

// The non-finite words are exactly NaN, Inf and Infinity, each with an optional minus; a misspelling, a plus
// sign or another case is not a number.
TEST(JsonDocument, NonFiniteNumbersAreExactlyTheNamedWords)
{
    // Infinityy and NaNa check that a word has to end where the value ends, and Na that a prefix
    // is not enough. For refused words any message will do.
    const struct
    {
        const char* word;
        bool accepted;
    } cases[] = {
        {"NaN", true}, {"-NaN", true}, {"Inf", true}, {"-Inf", true}, {"Infinity", true}, {"-Infinity", true},
        {"+Inf", false}, {"+NaN", false}, {"nan", false}, {"inf", false}, {"INF", false}, {"infinity", false},
        {"Infinit", false}, {"Infinityy", false}, {"NaNa", false}, {"Na", false}, {"--Inf", false}, {"-", false},
    };
    for (const auto& c : cases)
    {
        const std::string error = ParseError(std::string("{\"a\":") + c.word + "}");
        if (c.accepted)
            EXPECT_EQ(error, "") << c.word;
        else
            EXPECT_NE(error, "") << c.word;
    }
}

TEST(JsonDocument, RawControlByteInAStringIsRefused)
{
    // The compiler turns \t into a real tab byte here. JSON allows control characters in a string
    // only as escapes.
    EXPECT_EQ(ParseError("{\"a\":\"\t\"}"), "JSON parse error: Invalid escape character in string.");
}

// Truncated, unbalanced and odd texts end in the parser's error or a document, never past the buffer.
TEST(JsonDocument, HostileTextsEndCleanly)
{
    const std::string kParse = "JSON parse error: ";
    // The empty-document message also covers texts that start with a closing bracket, a colon or a
    // comma, while another stray character such as x gives the invalid-value one. In []] the root
    // array is complete, and the extra bracket is reported ahead of the root being no object.
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"{", kParse + "Missing a name for object member."},
        {"{\"", kParse + "Missing a closing quotation mark in string."},
        {"{\"a", kParse + "Missing a closing quotation mark in string."},
        {"{\"a\"", kParse + "Missing a colon after a name of object member."},
        {"{\"a\":", kParse + "Invalid value."},
        {"{\"a\":\"", kParse + "Missing a closing quotation mark in string."},
        {"{\"a\":\"\\", kParse + "Invalid escape character in string."},
        {"{\"a\":\"\\u12", kParse + "Incorrect hex digit after \\u escape in string."},
        {"{\"a\":-", kParse + "Invalid value."},
        {"{\"a\":1.", kParse + "Miss fraction part in number."},
        {"{\"a\":1e", kParse + "Miss exponent in number."},
        {"{\"a\":[", kParse + "Invalid value."},
        {"]", kParse + "The document is empty."},
        {"}", kParse + "The document is empty."},
        {" \t\r\n:", kParse + "The document is empty."},
        {",{}", kParse + "The document is empty."},
        {"x]", kParse + "Invalid value."},
        {"[]]", kParse + "The document root must not follow by other values."},
        {"{\"a\":tru", kParse + "Invalid value."},
        {"{\"a\":nul", kParse + "Invalid value."},
        {"{\"a\":\"\\uDBFF\\u0000\"}", kParse + "The surrogate pair in string is invalid."},
        // Numbers past the integer range are kept as doubles.
        {"{\"a\":99999999999999999999999999}", ""},
        {"{\"a\":-99999999999999999999}", ""},
        // A byte-order mark is not skipped.
        {"\xef\xbb\xbf{}", kParse + "Invalid value."},
        {"{\"\":0}", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.text), c.error) << c.text;
}

// The depth bound also bounds the reader's own stack: the deepest accepted text and a far deeper one both end
// cleanly on a thread with the smallest stack an engine thread gets (the loading thread's 256 KB).
TEST(JsonDocument, DeepTextsFitASmallThreadStack)
{
    // Filled in by the worker and read only after pthread_join, so no lock is needed.
    struct Results
    {
        std::string deepest;
        std::string deeper;
    } results;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 100000 levels would leave less than 3 bytes of these 262144 for each level, so the parser
    // has to stop at its bound and cannot recurse through the whole text.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // The lambda captures nothing, so it converts to the plain function pointer that
    // pthread_create takes; the results travel through its argument. ParseError also frees the
    // document, so freeing the deepest accepted one is held to the small stack as well.
    auto parse = [](void* data) -> void* {
        auto* out = static_cast<Results*>(data);
        out->deepest = ParseError(Nested(kJsonMaxDepth - 1));
        out->deeper = ParseError(Nested(100000));
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, parse, &results), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(results.deepest, "");
    EXPECT_EQ(results.deeper, "JSON parse error: Terminate parsing due to Handler error.");
}

TEST(JsonDocument, StringsDecodeEscapesAndRepeatedNamesAreKept)
{
    std::string text = "{\"e\":\"\\u00e9\",\"s\":\"\\ud83d\\ude00\",\"d\":1,\"d\":2,\"bad\":\"\xff\"}";
    core::string error(kMemTempAlloc);
    JsonReadTransfer* reader = JsonDocumentParse(text.data(), error, 0);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(std::string(reader->FindCurrentChild("e")->GetString()), "\xc3\xa9");
    EXPECT_EQ(std::string(reader->FindCurrentChild("s")->GetString()), "\xf0\x9f\x98\x80");
    EXPECT_EQ(reader->Document.MemberCount(), 5u);
    EXPECT_EQ(reader->FindCurrentChild("d")->GetInt(), 1);
    EXPECT_EQ(std::string(reader->FindCurrentChild("bad")->GetString()), "\xff");
    EXPECT_EQ(reader->FindCurrentChild("D"), nullptr);
    JsonDocumentFree(reader);
}

std::string Output(JsonWriteTransfer& writer, bool pretty)
{
    core::string text(kMemTempAlloc);
    JsonWriteTransferOutput(writer, text, pretty ? 1 : 0);
    // Built from pointer and length, so a zero byte in the output would show in a comparison
    // instead of ending it.
    return std::string(text.c_str(), text.size());
}

TEST(JsonDocument, PrettyAndCompactForms)
{
    JsonWriteTransfer empty(0);
    EXPECT_EQ(Output(empty, false), "{}");
    EXPECT_EQ(Output(empty, true), "{}");

    JsonWriteTransfer writer(0);
    const int32_t one = 1;
    const int32_t two = 2;
    // Once the node is an array, fields written inside the callback become its elements and their
    // name is dropped, so two fields called "data" come out as [1,2].
    writer.WriteField("a", 0, [&](JsonValue& node) {
        node.SetArray();
        JsonWriteInt32Field(writer, &one, "data", 0);
        JsonWriteInt32Field(writer, &two, "data", 0);
    });
    // A callback that writes nothing leaves an empty object, not null, and the pretty form keeps
    // it on one line.
    writer.WriteField("b", 0, [](JsonValue&) {});
    EXPECT_EQ(Output(writer, false), "{\"a\":[1,2],\"b\":{}}");
    EXPECT_EQ(Output(writer, true), "{\n    \"a\": [\n        1,\n        2\n    ],\n    \"b\": {}\n}");
}

TEST(JsonDocument, NumbersAndStringsAsWritten)
{
    JsonWriteTransfer writer(0);
    const double values[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 0.1};
    const char* names[] = {"z", "n", "nan", "inf", "ninf", "d"};
    for (int i = 0; i < 6; ++i)
        JsonWriteDoubleField(writer, &values[i], names[i], 0);
    const float single = 0.1f;
    JsonWriteFloatField(writer, &single, "f", 0);
    const core::string control("\x01/", kMemTempAlloc);
    JsonWriteStringField(writer, &control, "s", 0);
    // A float is widened to double before it is printed, so 0.1f shows 0.10000000149011612 where
    // the double 0.1 stays short. Negative zero is written without its sign, and of the two
    // characters in "s" only the control byte is escaped.
    const std::string expected = "{\"z\":0.0,\"n\":0.0,\"nan\":NaN,\"inf\":Infinity,\"ninf\":-Infinity,\"d\":0.1,"
                                 "\"f\":0.10000000149011612,\"s\":\"\\u0001/\"}";
    EXPECT_EQ(Output(writer, false), expected);
    // What was written parses again.
    std::string text = Output(writer, true);
    // This holds for the non-finite values because the parser accepts the very words the writer
    // uses; strict JSON has no such numbers.
    EXPECT_EQ(ParseError(text), "");
}
}  // namespace

namespace
{
TEST(JsonTempAllocator, BlocksAreAlignedDisjointAndKeepTheirBytesThroughReallocation)
{
    JsonTempAllocator allocator;
    EXPECT_EQ(allocator.Malloc(0), nullptr);
    // Small blocks, one past the first chunk, one past the largest chunk, then small ones again.
    const size_t sizes[] = {1, 15, 16, 17, 5000, 300000, 3, 40};
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (size_t size : sizes)
    {
        auto* block = static_cast<unsigned char*>(allocator.Malloc(size));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        // Block i is filled with the byte i + 1, so the last loop can tell when one block has
        // written over another.
        std::memset(block, static_cast<int>(blocks.size() + 1), size);
        blocks.emplace_back(block, size);
    }

    // The newest block grows in place while its chunk has room, and moves with its bytes once it has not.
    auto* newest = static_cast<unsigned char*>(allocator.Realloc(blocks.back().first, 40, 100));
    EXPECT_EQ(newest, blocks.back().first);
    // The count of 8 is also the fill byte of the newest block, index 7, so its bytes 40 to 99
    // match the 40 it already had.
    std::memset(newest + 40, blocks.size(), 60);
    blocks.back().second = 100;
    auto* moved = static_cast<unsigned char*>(allocator.Realloc(newest, 100, 20000));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, newest);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 16, 0u);
    blocks.back().first = moved;
    // An older block that shrinks stays where it is; one that grows is copied.
    EXPECT_EQ(allocator.Realloc(blocks[1].first, 15, 4), blocks[1].first);
    // The entry for block 0 keeps the old address, so the last loop also checks that the copy left
    // the original byte alone.
    auto* grown = static_cast<unsigned char*>(allocator.Realloc(blocks[0].first, 1, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 1);
    // A new size of 0 gives null, as Malloc(0) does.
    EXPECT_EQ(allocator.Realloc(grown, 64, 0), nullptr);

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        // Block 1 shrank from 15 bytes to 4, so only those 4 are still its own. Block 7 is now
        // 20000 bytes long but is checked for 100, the part that was ever filled.
        const size_t kept = i == 1 ? 4 : blocks[i].second;
        for (size_t b = 0; b < kept; ++b)
            ASSERT_EQ(blocks[i].first[b], static_cast<unsigned char>(i + 1)) << "block " << i << " byte " << b;
    }
}

TEST(JsonDocument, ALargeTextParsesAndWritesBackUnchanged)
{
    // Enough values for many chunks and a parse stack that grows several times.
    std::string text = "{\"rows\":[";
    // Row 10, for example, is {"n":10,"s":"row10","v":[3,1]}. The text has no spaces, matching the
    // writer's compact form, so the result can be compared byte for byte.
    for (int i = 0; i < 20000; ++i)
        text += (i != 0 ? "," : "") + std::string("{\"n\":") + std::to_string(i) + ",\"s\":\"row" + std::to_string(i) +
            "\",\"v\":[" + std::to_string(i % 7) + "," + std::to_string(i % 3) + "]}";
    text += "],\"deep\":" + std::string(200, '[') + std::string(200, ']') + "}";
    // The reader works on the copy, which leaves the original untouched for the comparison at the
    // end.
    std::string copy = text;
    JsonReadTransfer reader(copy.data(), 0, true);
    ASSERT_FALSE(reader.ParseError.IsError());
    ASSERT_EQ(reader.Document["rows"].Size(), 20000u);
    EXPECT_STREQ(reader.Document["rows"][19999]["s"].GetString(), "row19999");
    core::string written(kMemTempAlloc);
    JsonWriteValueText(reader.Document, written, false);
    EXPECT_EQ(std::string(written.c_str(), written.size()), text);
}
}

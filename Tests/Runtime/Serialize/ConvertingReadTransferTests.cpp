/*
 * Covers reading stored objects whose type tree differs from the fields the code asks for. Each
 * test builds a tree of nodes and matching bytes, wraps them in a StoredObject, and lets ReadAs
 * run a callback that requests fields by name and type. The transfer looks each name up among the
 * stored children, works out its position, and then reads it, converts it, or leaves the caller's
 * variable alone. Fields opened by BeginField are closed by EndField, and the cursor kept between
 * them is why request order, repeated names and nested structures get their own cases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
namespace
{
// Both fields take four bytes whatever type name the first one is given, so the bytes from Ints
// fit every variant.
std::vector<WrittenTypeTreeNode> TwoIntLayout(const char* first, const char* firstType, const char* second)
{
    std::vector<WrittenTypeTreeNode> tree = RootNode("Foo");
    AddValueNode(tree, 1, firstType, first, 4);
    AddValueNode(tree, 1, "int", second, 4);
    FinishTree(tree);
    return tree;
}

std::vector<uint8_t> Ints(std::initializer_list<int32_t> values, bool bigEndian = false)
{
    SerializedByteWriter out(bigEndian);
    for (int32_t value : values)
        out.WriteInt32(value);
    return out.Bytes();
}

class ConvertingReadTransferTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

TEST_F(ConvertingReadTransferTest, AddedFieldsKeepTheirDefaultsAndOthersAreRead)
{
    StoredObject object(TwoIntLayout("x", "int", "y"), Ints({11, 22}));
    int32_t x = 0, y = 0, added = 77;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        // The absent "z" is asked for between two stored fields: a failed lookup must neither
        // change its variable nor disturb the search for "y".
        t.TransferValue(x, "x", "int");
        t.TransferValue(added, "z", "int");
        t.TransferValue(y, "y", "int");
    });
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);
    EXPECT_EQ(added, 77);
}

TEST_F(ConvertingReadTransferTest, FieldsAskedInReverseOrderAreFound)
{
    StoredObject object(TwoIntLayout("x", "int", "y"), Ints({11, 22}));
    int32_t x = 0, y = 0;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        // After "y" is matched, "x" lies behind the cursor, so the search has to wrap round to the
        // start of the children.
        t.TransferValue(y, "y", "int");
        t.TransferValue(x, "x", "int");
    });
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);
}

// Out of stored order the children are found by name: a repeated name resolves onward from the
// last match first, positions account for variable-size fields in between, and each structure
// finds its own children even when an earlier one at the same depth was read out of order.
TEST_F(ConvertingReadTransferTest, ScrambledReadsFindTheSameFieldsAsTheStoredOrderWalk)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "int", "a", 4);
    AddStringNode(nodes, 1, "text");
    AddValueNode(nodes, 1, "int", "dup", 4);
    AddValueNode(nodes, 1, "int", "b", 4);
    AddValueNode(nodes, 1, "int", "dup", 4);
    AddValueNode(nodes, 1, "Pair", "first", 8);
    AddValueNode(nodes, 2, "int", "x", 4);
    AddValueNode(nodes, 2, "int", "y", 4);
    // This pair stores its members the other way round from "first". A child index remembered from
    // one pair would pick the wrong member in the other.
    AddValueNode(nodes, 1, "Pair", "second", 8);
    AddValueNode(nodes, 2, "int", "y", 4);
    AddValueNode(nodes, 2, "int", "x", 4);
    FinishTree(nodes);
    SerializedByteWriter data;
    data.WriteInt32(1);
    data.WriteLengthString("hello");
    // In stored order: dup 3, b 4, dup 5, then first.x 10, first.y 11, second.y 20 and second.x
    // 21.
    for (int32_t value : {3, 4, 5, 10, 11, 20, 21})
        data.WriteInt32(value);
    StoredObject object(nodes, data.Bytes());

    std::vector<std::string> seen;
    const auto read = [&](ConvertingReadTransfer& t, const char* name) {
        // A name that is not found would leave -1 in the list.
        int32_t value = -1;
        t.TransferValue(value, name, "int");
        seen.push_back(std::string(name) + "=" + std::to_string(value));
    };
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        // After "b", the next "dup" onward is the one holding 5, and asking again starts at that
        // match and gives 5 once more. Reading "a" moves the cursor back to the front, so the last
        // "dup" finds the earlier one, holding 3.
        for (const char* name : {"b", "dup", "dup", "a", "dup"})
            read(t, name);
        core::string text;
        ASSERT_EQ(t.BeginField("text", "string"), 1);
        EXPECT_TRUE(TransferStringConvertingRead(text, t));
        t.EndField();
        seen.push_back(std::string("text=") + text.c_str());
        // Each pair is read against its stored order.
        for (const char* pair : {"second", "first"})
        {
            ASSERT_EQ(t.BeginField(pair, "Pair"), 2);
            const bool second = std::string(pair) == "second";
            // Asks for the later stored member first, so each pair is read backwards and its
            // second lookup has to wrap.
            read(t, second ? "x" : "y");
            read(t, second ? "y" : "x");
            t.EndField();
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"b=4", "dup=5", "dup=5", "a=1", "dup=3", "text=hello", "x=21", "y=20", "y=11", "x=10"}));
}

// The result tells the caller how to go on: 2 or 1 when the types match, -1 when they differ, 0
// when the name is absent. The plain int gives 2, the string 1. Any result but 0 opens the field
// and needs an EndField; after 0 there is nothing to close, which is why the last request has
// none.
TEST_F(ConvertingReadTransferTest, BeginFieldResults)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "int", "plain", 4);
    AddValueNode(nodes, 1, "UInt8", "aligned", 1, 0x4000);
    AddStringNode(nodes, 1, "text");
    FinishTree(nodes);
    StoredObject object(nodes, Ints({1, 2, 0}));
    ReadAs(object, [](ConvertingReadTransfer& t) {
        ConvertingReadTransfer::ConversionFunction conversion = nullptr;
        EXPECT_EQ(t.BeginField("plain", "int", conversion, 0), 2);
        t.EndField();
        EXPECT_EQ(t.BeginField("aligned", "UInt8", conversion, 0), 1);
        t.EndField();
        EXPECT_EQ(t.BeginField("text", "string", conversion, 0), 1);
        t.EndField();
        EXPECT_EQ(t.BeginField("plain", "float", conversion, 0), -1);
        EXPECT_NE(conversion, nullptr);
        t.EndField();
        EXPECT_EQ(t.BeginField("plain", "Vector3f", conversion, 0), -1);
        // The pointer still held the int to float converter from the request before, so null here
        // shows that BeginField overwrites it when no converter exists.
        EXPECT_EQ(conversion, nullptr);
        t.EndField();
        // With 1 as the last argument the differing type name is accepted and the field opens as
        // if it matched.
        EXPECT_EQ(t.BeginField("plain", "Vector3f", conversion, 1), 2);
        t.EndField();
        EXPECT_EQ(t.BeginField("missing", "int", conversion, 0), 0);
    });
}

TEST_F(ConvertingReadTransferTest, RetypedFieldsAreConvertedWhenAConverterExists)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "int", "asFloat", 4);
    AddValueNode(nodes, 1, "SInt64", "wide", 8);
    FinishTree(nodes);
    SerializedByteWriter data;
    data.WriteInt32(3);
    data.WriteInt64(5);
    StoredObject object(nodes, data.Bytes());
    float asFloat = 0.f;
    int32_t wide = -9;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        t.TransferValue(asFloat, "asFloat", "float");
        t.TransferValue(wide, "wide", "int");
    });
    EXPECT_EQ(asFloat, 3.f);
    // No converter leads from SInt64 to int, so the variable keeps its -9 instead of taking a
    // truncated 5.
    EXPECT_EQ(wide, -9);
}

TEST_F(ConvertingReadTransferTest, IntegerAndClassConversions)
{
    struct Case
    {
        const char* stored;
        std::vector<uint8_t> bytes;
        const char* wanted;
        uint64_t expected;     // the wanted value's bits
        size_t wantedSize;
    };
    // Widening follows the stored type's sign: the bytes FE FF become -2 from SInt16 but 65534
    // from UInt16. Narrowing keeps the low bits, so 0x80000001 becomes 1. An int turns into a bool
    // by testing for nonzero, 5 giving 1, whereas a stored bool of 2 reaches an int unchanged as
    // 2.
    const Case cases[] = {
        {"UInt8", {200}, "SInt8", 0xC8, 1},
        {"SInt8", {0xFF}, "UInt64", ~0ull, 8},
        {"int", {5, 0, 0, 0}, "bool", 1, 1},
        {"bool", {2}, "int", 2, 4},
        {"SInt16", {0xFE, 0xFF}, "int", 0xFFFFFFFEu, 4},
        {"UInt16", {0xFE, 0xFF}, "int", 0xFFFEu, 4},
        {"unsigned int", {1, 0, 0, 0x80}, "SInt16", 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.stored) + " to " + c.wanted);
        std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
        AddValueNode(nodes, 1, c.stored, "v", static_cast<int32_t>(c.bytes.size()));
        StoredObject object(nodes, c.bytes);
        uint64_t value = 0;
        ReadAs(object, [&](ConvertingReadTransfer& t) {
            ConvertingReadTransfer::ConversionFunction conversion = nullptr;
            ASSERT_EQ(t.BeginField("v", c.wanted, conversion, 0), -1);
            ASSERT_NE(conversion, nullptr);
            // The converter reads from the field that is open at this moment, so it has to run
            // before EndField.
            conversion(&value, t);
            t.EndField();
        });
        // Compares just the bytes of the wanted type, for example 0xFFFF for two. Eight bytes are
        // handled apart because shifting a 64-bit value by 64 is undefined.
        const uint64_t mask = c.wantedSize == 8 ? ~0ull : (1ull << (8 * c.wantedSize)) - 1;
        EXPECT_EQ(value & mask, c.expected);
    }

    // Class IDs become type descriptors; all ones of the stored width is none.
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "int", "type", 4);
    AddValueNode(nodes, 1, "UInt16", "none", 2);
    // The ID 4 is stored in four bytes and "none" in two, so FF FF is already all ones for its
    // width.
    StoredObject object(nodes, {4, 0, 0, 0, 0xFF, 0xFF});
    const TypeDescriptor* type = nullptr;
    // Starts as a real type so that the null checked below must have been written by the read.
    const TypeDescriptor* none = GetClassType(kClassRow_Object);
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        t.TransferValue(type, "type", "Type*");
        t.TransferValue(none, "none", "Type*");
    });
    EXPECT_EQ(type, GetClassType(kClassRow_Transform));
    EXPECT_EQ(none, nullptr);
}

TEST_F(ConvertingReadTransferTest, BigEndianValuesAreByteReversedBeforeConversion)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "UInt16", "v", 2);
    AddValueNode(nodes, 1, "UInt16", "w", 2);
    // The bytes 01 02 mean 0x0102 = 258 in this order, and 513 if left unreversed. Field "w" is
    // also widened to int, so the swap must act on the two stored bytes; swapping the four widened
    // ones would give another number.
    StoredObject object(nodes, {0x01, 0x02, 0x01, 0x02}, true);
    uint16_t v = 0;
    int32_t w = 0;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        t.TransferValue(v, "v", "UInt16");
        t.TransferValue(w, "w", "int");
    });
    EXPECT_EQ(v, 258);
    EXPECT_EQ(w, 258);
}

TEST_F(ConvertingReadTransferTest, RenamedFieldsAreFoundUnderTheirFormerName)
{
    StoredObject before(TwoIntLayout("m_Old", "int", "y"), Ints({11, 22}));
    int32_t value = 0;
    ReadAs(before, [&](ConvertingReadTransfer& t) { t.TransferValue(value, "m_New", "int"); });
    // Nothing links the two names yet, so the field counts as absent and the variable keeps its 0.
    EXPECT_EQ(value, 0);

    // The renaming is tied to the type name "Foo", which other tests here use as well, so it is
    // cleared again once the read is done.
    RegisterRenamedField("Foo", "m_Old", "m_New");
    StoredObject after(TwoIntLayout("m_Old", "int", "y"), Ints({11, 22}));
    ReadAs(after, [&](ConvertingReadTransfer& t) { t.TransferValue(value, "m_New", "int"); });
    ClearRenamedFields();
    EXPECT_EQ(value, 11);
}

// A field's own former names, as a script field's attributes give them.
struct FormerNameListFixture
{
    std::vector<std::string> names;
    // The result refers back to this fixture through the owner pointer, so the fixture must
    // outlive it. The callback is handed a stored name and answers whether it is one of the former
    // names; the reader gets no list to walk.
    FormerFieldNames View() const
    {
        return FormerFieldNames{this, [](const void* owner, const char* stored) {
            for (const std::string& name : static_cast<const FormerNameListFixture*>(owner)->names)
                if (name == stored)
                    return true;
            return false;
        }};
    }
};

TEST_F(ConvertingReadTransferTest, AFieldsOwnFormerNamesFillItAndTheCurrentNameWins)
{
    const FormerNameListFixture former{{"oldA", "oldB"}};
    // The first stored field holds 11 and the second 22, so the expected number tells which of
    // them was chosen.
    const struct
    {
        const char* first;
        const char* second;
        int32_t expected;
    } cases[] = {
        {"oldA", "y", 11},        // stored under a former name only
        {"y", "oldB", 22},        // the other former name, after an unrelated field
        {"oldA", "value", 22},    // both stored: the current name wins though stored later
        {"value", "oldB", 11},
        {"oldA", "oldB", 11},     // two former names: the first stored
        {"other", "y", -1},       // neither: the value is kept
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + "," + c.second);
        StoredObject object(TwoIntLayout(c.first, "int", c.second), Ints({11, 22}));
        int32_t value = -1, y = 0;
        ReadAs(object, [&](ConvertingReadTransfer& t) {
            ConvertingReadTransfer::ConversionFunction conversion = nullptr;
            const int found = t.BeginFieldFormerlyNamed("value", former.View(), "int", conversion, 0);
            if (found > 0)
                t.ReadValue(value);
            // A field that was found must be closed even when it was not read, while an absent one
            // was never opened. A missing or extra EndField would upset the lookup of "y" that
            // follows.
            if (found != ConvertingReadTransfer::kFieldAbsent)
                t.EndField();
            // The names belong to that one field: another field asked for plainly does not see them.
            t.TransferValue(y, "y", "int");
        });
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(y, std::string(c.first) == "y" ? 11 : std::string(c.second) == "y" ? 22 : 0);
    }
}

TEST_F(ConvertingReadTransferTest, AFormerNameStoredWithAnotherTypeIsConverted)
{
    const FormerNameListFixture former{{"oldA"}};
    // -3 is written as the four bytes FD FF FF FF; the first two alone are -3 as an SInt16, so the
    // converter gives the same number.
    StoredObject object(TwoIntLayout("oldA", "SInt16", "y"), Ints({-3, 22}));
    int32_t value = 0;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        ConvertingReadTransfer::ConversionFunction conversion = nullptr;
        ASSERT_EQ(t.BeginFieldFormerlyNamed("value", former.View(), "int", conversion, 0), ConvertingReadTransfer::kFieldNeedsConversion);
        ASSERT_NE(conversion, nullptr);
        conversion(&value, t);
        t.EndField();
    });
    EXPECT_EQ(value, -3);
}

TEST_F(ConvertingReadTransferTest, ArrayOfStringsIsWalkedElementByElement)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddContainerNode(nodes, 1, "vector", "names");
    // The container takes depth 1 and its inner array depth 2, so the element node belongs at
    // depth 3.
    AddStringNode(nodes, 3, "data");
    AddValueNode(nodes, 1, "int", "after", 4);
    FinishTree(nodes);
    SerializedByteWriter data;
    data.WriteInt32(3);
    data.WriteLengthString("a");
    data.WriteLengthString("bcdef");
    data.WriteLengthString("");
    data.WriteInt32(99);
    StoredObject object(nodes, data.Bytes());
    std::vector<std::string> names;
    int32_t after = 0;
    const size_t end = ReadAs(object, [&](ConvertingReadTransfer& t) {
        ASSERT_EQ(t.BeginField("names", "vector"), 1);
        int32_t count = 0;
        ASSERT_TRUE(t.BeginArray("Array", "Array", count));
        ASSERT_EQ(count, 3);
        for (int32_t i = 0; i < count; ++i)
        {
            // The index must be set before the element is opened. The strings have 1, 5 and 0
            // characters, so an element's position follows from the ones before it and not from a
            // fixed stride.
            t.SetArrayElementIndex(i);
            ASSERT_EQ(t.BeginField("data", "string"), 1);
            core::string text;
            EXPECT_TRUE(TransferStringConvertingRead(text, t));
            names.emplace_back(text.c_str());
            t.EndField();
        }
        t.EndArray();
        t.EndField();
        t.TransferValue(after, "after", "int");
    });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "bcdef", ""}));
    EXPECT_EQ(after, 99);
    // The end position equals the data size, so the walk consumed all elements and the field
    // behind them with nothing left over.
    EXPECT_EQ(end, data.Size());
}

TEST_F(ConvertingReadTransferTest, AWrongRootNameIsLoggedAndReadingGoesOn)
{
    StoredObject object(TwoIntLayout("x", "int", "y"), Ints({11, 22}));
    LogCapture log;
    int32_t y = 0;
    // Opens the root by hand, since the test needs to pass a name that differs from the stored
    // one.
    object.transfer.BeginField("Other", "Foo", true);
    object.transfer.TransferValue(y, "y", "int");
    object.transfer.EndField();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"name != m_OldBaseType.Name()"});
    EXPECT_EQ(y, 22);
}

TEST_F(ConvertingReadTransferTest, SkippingHostileCountsEndsPromptly)
{
    // A skipped field: an array of strings whose stored count is huge, or negative. Skipping it
    // must neither loop for billions of steps nor move before the field.
    for (int32_t count : {0x7FFFFFFF, -5})
    {
        SCOPED_TRACE(count);
        std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
        AddContainerNode(nodes, 1, "vector", "names");
        AddStringNode(nodes, 3, "data");
        AddValueNode(nodes, 1, "int", "after", 4);
        FinishTree(nodes);
        SerializedByteWriter data;
        data.WriteInt32(count);
        // The string's length prefix, 1, lies directly behind the count. It is the value "after"
        // picks up when the array is taken as empty.
        data.WriteLengthString("a");
        data.WriteInt32(99);
        StoredObject object(nodes, data.Bytes());
        LogCapture log;
        int32_t after = -1;
        ReadAs(object, [&](ConvertingReadTransfer& t) { t.TransferValue(after, "after", "int"); });
        if (count < 0)
        {
            // Counted as empty: "after" is read right behind the count.
            EXPECT_EQ(after, static_cast<int32_t>(1));
            EXPECT_EQ(log.Count(), 0u);
        }
        else
        {
            // The skip stops at the end of the object: "after" cannot be placed and reads as zero,
            // and the read past the object is reported (past the data and past the window).
            EXPECT_EQ(after, 0);
            EXPECT_EQ(log.Messages(), std::vector<std::string>(2, orvan::test::CorruptedFileMessage("MemoryStream")));
        }
    }

    // Elements that take no bytes at all: an element structure without fields.
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddContainerNode(nodes, 1, "vector", "empty");
    AddValueNode(nodes, 3, "Nothing", "data", -1);
    AddValueNode(nodes, 1, "int", "after", 4);
    // Elements of no size leave "after" directly behind the count, at byte 4. Skipping has to
    // arrive there without stepping through two billion elements, and the bounds of the object
    // cannot end such a loop because the position does not move.
    StoredObject object(nodes, Ints({0x7FFFFFFF, 42}));
    int32_t after = 0;
    ReadAs(object, [&](ConvertingReadTransfer& t) { t.TransferValue(after, "after", "int"); });
    EXPECT_EQ(after, 42);
}
}
}

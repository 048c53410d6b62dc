/*
 * Checks how managed objects are written to, read from and described for the binary format. Write,
 * Read and Describe all go through TransferManagedObject and differ only in the transfer they
 * pass, so the three must agree on field order, padding and null handling. Expected streams are
 * assembled by hand with Bytes rather than taken from the writer, so an error made alike in
 * writing and reading still shows. Further tests cover damaged streams, fixed buffers, callbacks
 * and the type tree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{
using namespace SerializationFixtures;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

// Expected streams, built by hand.
struct Bytes
{
    std::vector<uint8_t> data;

    Bytes& Raw(std::initializer_list<uint8_t> bytes)
    {
        data.insert(data.end(), bytes);
        return *this;
    }
    // Copies the value's memory as it is, so the width comes from T. Integer literals need the
    // type spelled out: Put<int16_t>(1) adds 2 bytes, while Put(1) would add 4.
    template<class T>
    Bytes& Put(T value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        data.insert(data.end(), p, p + sizeof(T));
        return *this;
    }
    // Fills with zeros up to the next multiple of 4, counted from the start of the stream: 5 bytes
    // become 8, and 8 stay 8.
    Bytes& Pad()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};

// Runs the managed constructor too, so fields start with the defaults of their class.
template<class T>
T* New()
{
    return static_cast<T*>(NewScriptingObjectAndConstruct(&T::StaticClass()));
}

template<class T>
std::vector<uint8_t> Write(T* instance, uint32_t options = 0)
{
    MemoryWriteTransfer transfer(options);
    TransferManagedObject(transfer, instance, &T::StaticClass(), nullptr);
    return transfer.Bytes();
}

template<class T>
void Read(T* instance, const std::vector<uint8_t>& bytes, uint32_t options = 0)
{
    MemoryReadTransfer transfer(bytes, options);
    TransferManagedObject(transfer, instance, &T::StaticClass(), nullptr);
}

// Fields need a parent node, so the Base root is opened before the transfer and closed after it.
// Paths used with FindChildByPath start below that root.
template<class T>
TypeTree Describe(T* instance)
{
    TypeTree tree;
    tree.Reset();
    TypeTreeBuilderTransfer transfer(tree, 0);
    transfer.BeginField("Base", T::StaticClass().name, nullptr, 0);
    TransferManagedObject(transfer, instance, &T::StaticClass(), nullptr);
    transfer.EndField();
    return tree;
}

class ManagedBinaryTransferTests : public testing::Test
{
protected:
    ScopedMonoManager m_Manager;

    // Leaves name, entry, entries and target unset on purpose, so that one object covers null
    // handling for a string, a nested class, an array and a reference.
    static Everything* MakeEverything()
    {
        Everything* e = New<Everything>();
        e->flag = true;
        e->count = 7;
        e->position = {1, 2, 3};
        e->tint = {1, 2, 3, 4};
        e->transform = {};
        e->transform.m00 = 1;
        e->transform.m10 = 2;
        e->transform.m20 = 3;
        e->transform.m30 = 4;
        e->shorts = Array<int16_t>::New(3);
        e->shorts->Data()[0] = 1;
        e->shorts->Data()[1] = 2;
        e->shorts->Data()[2] = 3;
        e->weights = Ref<List<float>>(static_cast<List<float>*>(NewScriptingObjectAndConstruct(&List<float>::StaticClass())));
        // Five items are added and the last two removed, which leaves a count of 3 over a backing
        // array with room for more. A writer that used the array's length would store too many
        // items.
        for (float w : {1.5f, 2.5f, 3.5f, 4.5f, 5.5f})
            e->weights->Add(w);
        e->weights->RemoveAt(4);
        e->weights->RemoveAt(3);
        e->big = -2;
        e->precise = 0.5;
        e->letter = u'A';
        e->small = 200;
        e->suit = Suit::Spades;
        e->pair = {5, 6};
        e->pairs = Array<Pair>::New(1);
        e->pairs->Data()[0] = {1, 2};
        e->names = Array<Ref<String>>::New(2);
        e->names->Data()[0] = String::FromUtf8("abc");
        e->names->Data()[1] = String::FromUtf8("");
        return e;
    }

    // Lists the fields in the order they are transferred; a field added to Everything needs its
    // bytes here at the same place. Values narrower than 4 bytes are padded, and so is the end of
    // an array, but not its single elements. The whole stream is 216 bytes long.
    static std::vector<uint8_t> EverythingBytes()
    {
        Bytes b;
        b.Raw({1}).Pad();                               // flag
        b.Put<int32_t>(7);                              // count
        b.Put<int32_t>(0);                              // name: null is an empty string
        b.Put(1.0f).Put(2.0f).Put(3.0f);                // position
        b.Raw({1, 2, 3, 4});                            // tint
        for (int row = 0; row < 4; ++row)               // transform, row by row: column 0 is (1, 2, 3, 4)
            b.Put(static_cast<float>(row + 1)).Put(0.0f).Put(0.0f).Put(0.0f);
        // The count takes 4 bytes and the three shorts 6, so 2 bytes of padding follow.
        b.Put<int32_t>(3).Put<int16_t>(1).Put<int16_t>(2).Put<int16_t>(3).Pad();   // shorts
        b.Put<int32_t>(3).Put(1.5f).Put(2.5f).Put(3.5f);                           // weights: size, not capacity
        b.Put<int64_t>(-2);
        b.Put(0.5);
        b.Put<uint16_t>('A').Pad();
        b.Raw({200}).Pad();
        b.Put<int32_t>(1);                              // suit
        b.Put<int32_t>(0).Put(0.0f).Put(0.0f).Put(0.0f);   // entry: a new default instance
        b.Put<int32_t>(5).Put<int32_t>(6);              // pair
        b.Put<int32_t>(0);                              // entries: null is count 0
        b.Put<int32_t>(1).Put<int32_t>(1).Put<int32_t>(2);   // pairs
        b.Put<int32_t>(2).Put<int32_t>(3).Raw({'a', 'b', 'c'}).Pad().Put<int32_t>(0);   // names
        b.Put<int32_t>(0).Put<int64_t>(0);              // target: null
        return b.data;
    }
};

// Writing is not free of side effects on the source object: a null nested class field is filled
// in, while a null array is only written as count 0.
TEST_F(ManagedBinaryTransferTests, WriteProducesTheHandComputedStream)
{
    Everything* e = MakeEverything();
    EXPECT_EQ(Write(e), EverythingBytes());
    // The null nested class got a default instance; the null array stayed null.
    EXPECT_TRUE(zorbel::Ref<Entry>(e->entry));
    EXPECT_FALSE(e->entries);
}

// Null does not survive the round trip for strings and arrays: name comes back as an empty string
// and entries as an empty array. Both forms have the same bytes, which is why the final write
// still matches.
TEST_F(ManagedBinaryTransferTests, ReadRestoresEveryFieldFromTheStream)
{
    Everything* e = New<Everything>();
    Read(e, EverythingBytes());
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, 7);
    ASSERT_TRUE(e->name);
    EXPECT_EQ(e->name->ToUtf8(), "");
    EXPECT_EQ(e->position.z, 3.0f);
    EXPECT_EQ(std::memcmp(&e->tint, "\x01\x02\x03\x04", 4), 0);
    EXPECT_EQ(e->transform.m00, 1.0f);
    EXPECT_EQ(e->transform.m30, 4.0f);
    // Row 0, column 1. With m30 being 4 this tells rows from columns; a transposed read would put
    // 2 here.
    EXPECT_EQ(e->transform.m01, 0.0f);
    ASSERT_TRUE(e->shorts);
    EXPECT_EQ(e->shorts->Length(), 3);
    EXPECT_EQ(e->shorts->Data()[2], 3);
    ASSERT_TRUE(e->weights);   // a null list becomes a new list holding the stored items
    EXPECT_EQ(e->weights->get_Count(), 3);
    EXPECT_EQ(e->weights->get_Item(2), 3.5f);
    EXPECT_EQ(e->big, -2);
    EXPECT_EQ(e->precise, 0.5);
    EXPECT_EQ(e->letter, u'A');
    EXPECT_EQ(e->small, 200);
    EXPECT_EQ(e->suit, Suit::Spades);
    ASSERT_TRUE(e->entry);
    EXPECT_EQ(e->pair.second, 6);
    ASSERT_TRUE(e->entries);
    EXPECT_EQ(e->entries->Length(), 0);
    ASSERT_TRUE(e->pairs);
    EXPECT_EQ(e->pairs->Data()[0].second, 2);
    ASSERT_TRUE(e->names);
    EXPECT_EQ(e->names->Data()[0]->ToUtf8(), "abc");
    EXPECT_FALSE(e->target);
    // Reading what was read gives the same bytes.
    EXPECT_EQ(Write(e), EverythingBytes());
}

// An array whose length equals the stored count is kept and filled in place, so other references
// to it see the new values. With another count the field gets a new array.
TEST_F(ManagedBinaryTransferTests, StoredCountDecidesWhetherTheArrayIsReplaced)
{
    IntArrayHost* host = New<IntArrayHost>();
    host->values = Array<int32_t>::New(3);
    const auto before = host->values.Get();
    const struct
    {
        int32_t count;
        bool same;
    } cases[] = {{3, true}, {2, false}, {0, false}};
    for (const auto& c : cases)
    {
        // Puts the original 3-element array back, since the case before may have replaced it.
        host->values = Ref<Array<int32_t>>(before);
        Bytes b;
        b.Put<int32_t>(c.count);
        // Elements are 10, 11, 12 and so on, so the last one is 9 + count, for example 12 with a
        // count of 3.
        for (int32_t i = 0; i < c.count; ++i)
            b.Put<int32_t>(10 + i);
        b.Put<int32_t>(0);
        Read(host, b.data);
        ASSERT_TRUE(host->values);
        EXPECT_EQ(host->values.Get() == before, c.same) << c.count;
        EXPECT_EQ(host->values->Length(), c.count);
        // With a count of 0 there is no last element and the index would be -1.
        if (c.count > 0)
        {
            EXPECT_EQ(host->values->Data()[c.count - 1], 9 + c.count);
        }
    }
}

// The count claims 2147483647 ints, about 8 GB, while 4 bytes are left in the stream. The read
// must fail on that comparison, leave the field null and report the file exactly once.
TEST_F(ManagedBinaryTransferTests, HostileCountFailsTheReadBeforeAllocating)
{
    IntArrayHost* host = New<IntArrayHost>();
    Bytes b;
    b.Put<int32_t>(0x7fffffff).Put<int32_t>(1);
    orvan::test::LogCapture log;
    Read(host, b.data);
    EXPECT_FALSE(host->values);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")});
}

// A stream that ends inside the object leaves fields read from the wrong bytes before the end was found: the
// object takes its class's defaults instead, and the file is reported.
TEST_F(ManagedBinaryTransferTests, AReadThatRunsOutOfTheStreamLeavesTheClassDefaults)
{
    const std::vector<uint8_t> whole = EverythingBytes();
    // The defaults are compared as a stream, which covers all transferred fields at once.
    const std::vector<uint8_t> defaults = Write(New<Everything>());
    // The cuts fall early, midway and at the very end of the 216 bytes: 8 leaves only flag and
    // count, 108 ends right after the item count of weights, and 215 lacks just the last byte of
    // target.
    for (const size_t cut : {size_t{8}, whole.size() / 2, whole.size() - 1})
    {
        SCOPED_TRACE(cut);
        // Starts from a filled object, so values that were there before the read must give way to
        // the defaults as well.
        Everything* e = MakeEverything();
        orvan::test::LogCapture log;
        Read(e, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        const std::vector<std::string> messages = log.Messages();
        ASSERT_FALSE(messages.empty());
        // Only the first message is fixed; a cut stream may cause more than one.
        EXPECT_EQ(messages.front(), orvan::test::CorruptedFileMessage("MemoryStream"));
        EXPECT_EQ(Write(e), defaults);
    }
}

// A scriptable object keeps what was read: a new one to take the defaults from would make a native object of its
// own, and say so.
TEST_F(ManagedBinaryTransferTests, AScriptableObjectWhoseReadRunsOutMakesNoObjectOfItsOwn)
{
    auto* settings = static_cast<StoredSettings*>(NewScriptingObject(&StoredSettings::StaticClass()));
    orvan::test::LogCapture log;
    Read(settings, Bytes().Raw({1, 2}).data);
    const std::vector<std::string> messages = log.Messages();
    ASSERT_FALSE(messages.empty());
    // Builds as many copies of the expected text as there are messages, so the number is free but
    // a message of another kind, such as one about creating an object, fails the test.
    EXPECT_EQ(messages, std::vector<std::string>(messages.size(), orvan::test::CorruptedFileMessage("MemoryStream")));
}

// The buffer has room for 4 ints. Of 6 stored values the first 4 are kept; with 2 stored, the
// other 2 slots keep what they held.
TEST_F(ManagedBinaryTransferTests, FixedBufferTakesAtMostItsCapacity)
{
    const struct
    {
        std::vector<int32_t> stored;
        std::vector<int32_t> expected;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {{7, 8}, {7, 8, -1, -1}},
    };
    for (const auto& c : cases)
    {
        BufferHost* host = New<BufferHost>();
        // FixedElementField is the first element of the inline buffer, so its address serves as
        // the start of an array of 4.
        int32_t* values = &host->buffer.values.FixedElementField;
        // The marker -1 shows which slots the read left alone.
        for (int i = 0; i < 4; ++i)
            values[i] = -1;
        Bytes b;
        b.Put<int32_t>(static_cast<int32_t>(c.stored.size()));
        for (int32_t v : c.stored)
            b.Put(v);
        Read(host, b.data);
        EXPECT_EQ(std::vector<int32_t>(values, values + 4), c.expected);
    }

    BufferHost* host = New<BufferHost>();
    int32_t* values = &host->buffer.values.FixedElementField;
    for (int i = 0; i < 4; ++i)
        values[i] = i + 1;
    // A write has no record of how many slots are in use, so it stores the full capacity of 4 as
    // the count, followed by all four values.
    EXPECT_EQ(Write(host), Bytes().Put<int32_t>(4).Put<int32_t>(1).Put<int32_t>(2).Put<int32_t>(3).Put<int32_t>(4).data);
}

// Writing runs the before callback and reading the after callback, each once and never the other
// one. The clone flag turns both off.
TEST_F(ManagedBinaryTransferTests, CallbacksRunOncePerTransferUnlessCloning)
{
    Recorder* recorder = New<Recorder>();
    recorder->number = 9;
    const std::vector<uint8_t> bytes = Write(recorder);
    EXPECT_EQ(recorder->beforeCalls, 1);
    EXPECT_EQ(recorder->afterCalls, 0);

    Recorder* copy = New<Recorder>();
    Read(copy, bytes);
    EXPECT_EQ(copy->beforeCalls, 0);
    EXPECT_EQ(copy->afterCalls, 1);
    EXPECT_EQ(copy->numberSeenAfter, 9);   // after the fields were read

    Recorder* cloned = New<Recorder>();
    Read(cloned, bytes, kCloneReadFlag);
    Write(cloned, kCloneReadFlag);
    // Describe passes no clone flag, so the zero below also means that building a type tree runs
    // no callbacks.
    Describe(cloned);
    EXPECT_EQ(cloned->beforeCalls + cloned->afterCalls, 0);
    // The clone flag affects the callbacks only; the field itself is still read.
    EXPECT_EQ(cloned->number, 9);
}

TEST_F(ManagedBinaryTransferTests, ADerivedOneArgumentEventFieldReadsBackWhatWasWritten)
{
    namespace Events = Managed::OrvanEngine::Events;
    NoticeHolder* source = New<NoticeHolder>();
    Ref<Events::StoredCall> call = zorbel::New<Events::StoredCall>();
    call->methodName = String::FromUtf8("Show");
    call->mode = Events::StoredCallMode::StringArgument;
    call->arguments->stringArgument = String::FromUtf8("hello");
    source->notice->storedCallGroup->calls->Add(call);
    // Comes after the event in the stream, so if the event were read with too many or too few
    // bytes this value would come back wrong.
    source->after = 41;
    const std::vector<uint8_t> bytes = Write(source);

    NoticeHolder* copy = New<NoticeHolder>();
    orvan::test::LogCapture log;
    // Uses the transfer directly instead of Read, because the error state and the position have to
    // be checked afterwards.
    MemoryReadTransfer transfer(bytes);
    TransferManagedObject(transfer, copy, &NoticeHolder::StaticClass(), nullptr);
    EXPECT_FALSE(transfer.HadError());
    // Reading must use up the stream to its last byte; leftover bytes would mean that writing and
    // reading disagree on the layout.
    EXPECT_EQ(transfer.Position(), bytes.size());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    EXPECT_EQ(copy->after, 41);
    ASSERT_TRUE(copy->notice);
    ASSERT_EQ(copy->notice->storedCallGroup->calls->get_Count(), 1);
    Ref<Events::StoredCall> back = copy->notice->storedCallGroup->calls->get_Item(0);
    EXPECT_EQ(back->methodName->ToUtf8(), "Show");
    EXPECT_EQ(back->mode, Events::StoredCallMode::StringArgument);
    EXPECT_EQ(back->arguments->stringArgument->ToUtf8(), "hello");
}

TEST_F(ManagedBinaryTransferTests, TypeTreeDescribesEachFieldInItsForm)
{
    Everything* e = New<Everything>();
    const TypeTree tree = Describe(e);
    const TypeTreeIterator root = tree.Root();
    struct Expected
    {
        const char* path;
        const char* type;
        // Size in bytes, or -1 where the node has no fixed size, as with strings, arrays and
        // classes that contain them. The 12 of position is three floats, that of target a 4-byte
        // and an 8-byte number.
        int32_t size;
        // Bits that must be set; others may be set too. The flag row needs both 0x100 and 0x4000,
        // while 0 checks nothing.
        uint32_t setFlags;
        int16_t version;
    };
    const Expected cases[] = {
        {"flag", "UInt8", 1, 0x100 | 0x4000, 1},
        {"count", "int", 4, 0, 1},
        {"name", "string", -1, 0x8000, 1},
        {"name.Array", "Array", -1, 0x4000, 1},
        {"name.Array.data", "char", 1, 0, 1},
        {"position", "Vector3f", 12, 0x200000, 1},
        {"tint", "ColorRGBA", 4, 0, 2},
        {"tint.rgba", "unsigned int", 4, 1, 1},
        {"transform.e10", "float", 4, 0, 1},
        {"shorts", "vector", -1, 0x4000, 1},
        {"shorts.Array", "Array", -1, 0x4000, 1},
        {"shorts.Array.data", "SInt16", 2, 0, 1},
        {"letter", "UInt16", 2, 0x2000000 | 0x4000, 1},
        {"entry", "Entry", -1, 0, 1},
        {"entry.position", "Vector3f", 12, 0, 1},
        {"entries", "Entry", -1, 0, 1},
        {"entries.Array.data", "Entry", -1, 0, 1},
        {"entries.Array.data.label", "string", -1, 0, 1},
        {"names.Array.data", "string", -1, 0, 1},
        {"target", "PPtr<$Object>", 12, 0, 1},
        {"target.m_PathID", "SInt64", 8, 0, 1},
    };
    for (const Expected& c : cases)
    {
        const TypeTreeIterator node = root.FindChildByPath(c.path);
        // A path that is not found gives an iterator that tests false; stopping here keeps the
        // lines below from using it.
        ASSERT_TRUE(node) << c.path;
        EXPECT_STREQ(node.Type(), c.type) << c.path;
        EXPECT_EQ(node.GetNode().m_ByteSize, c.size) << c.path;
        EXPECT_EQ(node.GetNode().m_MetaFlag & c.setFlags, c.setFlags) << c.path;
        EXPECT_EQ(node.GetNode().m_Version, c.version) << c.path;
    }
    // Arrays of nested objects and references never align.
    EXPECT_EQ(root.FindChildByPath("entries.Array").GetNode().m_MetaFlag & 0x4000, 0u);
    // The alignment bit belongs to the Array node, not to its elements. Set on the element it
    // would ask for padding after each short, but the shorts are stored close together and padded
    // once at the end.
    EXPECT_EQ(root.FindChildByPath("shorts.Array.data").GetNode().m_MetaFlag & 0x4000, 0u);
    EXPECT_EQ(root.FindChildByPath("target").GetNode().m_MetaFlag & 0x4000, 0u);
    // Describing fills a null nested class field.
    EXPECT_TRUE(e->entry);
}

// A fixed buffer looks like any array of ints in the tree, so the 0x8000000 bit on its node is
// what marks it as a buffer.
TEST_F(ManagedBinaryTransferTests, FixedBufferHasTheArrayFormWithItsOwnFlag)
{
    const TypeTree tree = Describe(New<BufferHost>());
    const TypeTreeIterator buffer = tree.Root().FindChildByPath("buffer.values");
    ASSERT_TRUE(buffer);
    EXPECT_STREQ(buffer.Type(), "vector");
    EXPECT_EQ(buffer.GetNode().m_MetaFlag & 0x8000000, 0x8000000u);
    EXPECT_STREQ(buffer.FindChildByPath("Array.data").Type(), "int");
}
}

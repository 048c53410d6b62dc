// The stored sub-emitter list: its bytes, the clamps after every transfer kind, reads into longer
// and shorter lists, damaged counts, and the type-tree read.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
// The module is taken by non-const reference because writing also changes it: the entries come
// back clamped, while the returned bytes hold the values from before the clamp.
std::vector<uint8_t> WriteSubModule(SubModule& module)
{
    orvan::test::MemoryWriteTransfer writer;
    module.Transfer(static_cast<StreamWriteTransfer&>(writer));
    return writer.Bytes();
}

// The list's bytes after the enabled byte and its padding.
std::vector<uint8_t> ListBytes(const std::vector<uint8_t>& module) { return std::vector<uint8_t>(module.begin() + 4, module.end()); }

// One stored entry: the emitter reference fills bytes 0 to 11, then type, properties and
// probability take four bytes each, which makes 24. Only the first four bytes of the reference are
// set and the other eight stay zero, so a null emitter is the one reference the tests build with
// it.
std::vector<uint8_t> EntryBytes(int32_t emitter, int32_t type, int32_t properties, float probability)
{
    std::vector<uint8_t> out(24, 0);
    std::memcpy(out.data(), &emitter, 4);
    std::memcpy(out.data() + 12, &type, 4);
    std::memcpy(out.data() + 16, &properties, 4);
    std::memcpy(out.data() + 20, &probability, 4);
    return out;
}

// The count is written as given and is not taken from the number of entries, so a test can store a
// count that disagrees with the bytes behind it.
std::vector<uint8_t> ModuleBytes(int32_t count, const std::vector<std::vector<uint8_t>>& entries)
{
    // The enabled byte is 1 and three bytes pad it to four; the count then sits at offset 4 and
    // the entries start at offset 8.
    std::vector<uint8_t> out = {1, 0, 0, 0};
    out.resize(8);
    std::memcpy(out.data() + 4, &count, 4);
    for (const std::vector<uint8_t>& e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}
}

TEST(SubEmitterList, NewEntriesAndGrowth)
{
    SubModule module(kMemTempAlloc);
    // Sizing the list this way reserves exactly what was asked for, so the list is full at two
    // entries and the push further down has to grow it.
    module.subEmitters.resize_initialized(2, true);
    EXPECT_EQ(module.subEmitters.capacity(), 2u);
    for (const SubEmitterData& e : module.subEmitters)
    {
        EXPECT_EQ(e.emitter, 0);
        EXPECT_EQ(e.type, 0);
        EXPECT_EQ(e.properties, 0u);
        // The probability starts at 1 and not at 0, so an entry that was merely zero-filled would
        // fail here.
        EXPECT_EQ(e.emitProbability, 1.0f);
    }
    // A push into a full list doubles the capacity: 2 becomes 4, although only three entries are
    // held.
    module.subEmitters.push_back(SubEmitterData{});
    EXPECT_EQ(module.subEmitters.capacity(), 4u);
}

TEST(SubEmitterList, OneNewEntryIsTheTwentyEightByteFixture)
{
    SubModule module(kMemTempAlloc);
    module.subEmitters.push_back(SubEmitterData{});
    const std::vector<uint8_t> list = ListBytes(WriteSubModule(module));
    // Four bytes of count and 24 of entry. The count 1 is little-endian, so its low byte comes
    // first; the probability 1.0f is 0x3F800000 in the last four bytes, which puts 0x80 at offset
    // 26 and 0x3F at 27.
    std::vector<uint8_t> expected(28, 0);
    expected[0] = 0x01;
    expected[26] = 0x80;
    expected[27] = 0x3F;
    EXPECT_EQ(list, expected);
}

// The write stores the values held; every transfer that touches an entry clamps it afterwards.
TEST(SubEmitterList, TypeAndProbabilityAreClampedAfterEveryTransferKind)
{
    struct Case
    {
        int32_t type;
        float probability;
        int32_t clampedType;
        float clampedProbability;
    };
    // One case above both ranges, one below both and one inside them. Types are limited to 0 to 4
    // and probabilities to 0 to 1, so 7 becomes 4 and -0.2 becomes 0, while 3 and 0.5 must pass
    // unchanged.
    const Case cases[] = {{7, 1.5f, 4, 1.0f}, {-1, -0.2f, 0, 0.0f}, {3, 0.5f, 3, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SubModule source(kMemTempAlloc);
        source.subEmitters.push_back(SubEmitterData{0, c.type, 0, c.probability});
        const std::vector<uint8_t> bytes = WriteSubModule(source);
        // The bytes must still show the unclamped type and probability. This also means the read
        // below receives out-of-range values and has to clamp them itself.
        EXPECT_EQ(ListBytes(bytes), ListBytes(ModuleBytes(1, {EntryBytes(0, c.type, 0, c.probability)})));
        EXPECT_EQ(source.subEmitters[0].type, c.clampedType);
        EXPECT_EQ(source.subEmitters[0].emitProbability, c.clampedProbability);

        SubModule binary(kMemTempAlloc);
        orvan::test::MemoryReadTransfer reader(bytes);
        binary.Transfer(static_cast<StreamReadTransfer&>(reader));
        ASSERT_EQ(binary.subEmitters.size(), 1u);
        EXPECT_EQ(binary.subEmitters[0].type, c.clampedType);
        EXPECT_EQ(binary.subEmitters[0].emitProbability, c.clampedProbability);

        // The remap goes through no stream, so the entry is transferred directly, starting again
        // from the unclamped values.
        SubEmitterData remapped{0, c.type, 0, c.probability};
        ReferenceRemapTransfer remap(0, nullptr, false);
        remapped.Transfer(remap);
        EXPECT_EQ(remapped.type, c.clampedType);
        EXPECT_EQ(remapped.emitProbability, c.clampedProbability);
    }
}

TEST(SubEmitterList, ABinaryReadResizesToTheStoredCount)
{
    const std::vector<uint8_t> bytes =
        ModuleBytes(3, {EntryBytes(0, 2, 1, 0.25f), EntryBytes(0, 1, 2, 0.5f), EntryBytes(0, 3, 4, 0.75f)});
    // Five entries have to shrink to three and an empty list has to grow to three.
    for (size_t before : {size_t(5), size_t(0)})
    {
        SCOPED_TRACE(before);
        SubModule module(kMemTempAlloc);
        // The entries already there differ from the stored ones in type, properties and
        // probability, so one left unread would show in the checks below.
        for (size_t i = 0; i < before; ++i)
            module.subEmitters.push_back(SubEmitterData{0, 4, 0x1F, 0.1f});
        orvan::test::MemoryReadTransfer reader(bytes);
        module.Transfer(static_cast<StreamReadTransfer&>(reader));
        EXPECT_FALSE(reader.HadError());
        ASSERT_EQ(module.subEmitters.size(), 3u);
        EXPECT_EQ(module.subEmitters[0].type, 2);
        EXPECT_EQ(module.subEmitters[1].properties, 2u);
        EXPECT_EQ(module.subEmitters[2].emitProbability, 0.75f);
    }
}

// A count the bytes left cannot hold (or a negative one) marks the stream damaged and leaves the
// list as it was.
TEST(SubEmitterList, ACountLargerThanTheStreamIsRejected)
{
    // The stream holds one entry of 24 bytes. A count of 2 would need 48, -1 is no count at all,
    // and 0x7FFFFFFF times 24 wraps to -24 in 32 bits, so a size check done in that width would
    // let it through.
    for (int32_t count : {2, -1, 0x7FFFFFFF})
    {
        SCOPED_TRACE(count);
        orvan::test::LogCapture log;
        SubModule module(kMemTempAlloc);
        // Type 4 differs from the stored type 2, which lets the last check tell a list left alone
        // from one that was partly read.
        module.subEmitters.push_back(SubEmitterData{0, 4, 0, 0.5f});
        orvan::test::MemoryReadTransfer reader(ModuleBytes(count, {EntryBytes(0, 2, 1, 0.25f)}));
        module.Transfer(static_cast<StreamReadTransfer&>(reader));
        EXPECT_TRUE(reader.HadError());
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_NE(log.Messages()[0].find("is corrupted"), std::string::npos);
        ASSERT_EQ(module.subEmitters.size(), 1u);
        EXPECT_EQ(module.subEmitters[0].type, 4);
    }
}

// The type tree describes the bytes the write produced; a stored module without the list keeps
// the list.
TEST(SubEmitterList, TheConvertingReadFollowsTheTypeTree)
{
    SubModule source(kMemTempAlloc);
    source.enabled = true;
    source.subEmitters.push_back(SubEmitterData{0, 2, 0x1F, 0.5f});
    source.subEmitters.push_back(SubEmitterData{0, 1, 3, 0.25f});
    const std::vector<uint8_t> bytes = WriteSubModule(source);
    // The tree comes from the same Transfer method that wrote the bytes, so the two agree on order
    // and sizes. The entries are within their ranges, so the clamp in the earlier write did not
    // alter them.
    const TypeTree tree = orvan::test::DescribedTypeTree("SubModule", [&](TypeTreeBuilderTransfer& t) { source.Transfer(t); });
    orvan::test::StoredObject object(tree, bytes);
    SubModule converted(kMemTempAlloc);
    // Four entries against two stored ones: the converting read must also shrink the list.
    for (int i = 0; i < 4; ++i)
        converted.subEmitters.push_back(SubEmitterData{0, 4, 0, 0.1f});
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { converted.Transfer(t); }, "SubModule");
    ASSERT_EQ(converted.subEmitters.size(), 2u);
    EXPECT_EQ(converted.subEmitters[0].type, 2);
    EXPECT_EQ(converted.subEmitters[0].properties, 0x1Fu);
    EXPECT_EQ(converted.subEmitters[1].emitProbability, 0.25f);

    // Only "enabled" stored, at the module's current version.
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("SubModule");
    nodes[0].version = 2;
    orvan::test::AddValueNode(nodes, 1, "bool", "enabled", 1);
    orvan::test::FinishTree(nodes);
    orvan::test::StoredObject bare(nodes, std::vector<uint8_t>{1});
    // The same module is read into again, so it still holds the two entries from the first read.
    // The missing field must leave them in place and not empty the list.
    orvan::test::ReadAs(bare, [&](ConvertingReadTransfer& t) { converted.Transfer(t); }, "SubModule");
    EXPECT_EQ(converted.subEmitters.size(), 2u);
    EXPECT_TRUE(converted.enabled);
}

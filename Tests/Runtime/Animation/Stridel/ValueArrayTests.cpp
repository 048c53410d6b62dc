// Value arrays: layout and defaults from a constant, copies and masked copies, mask algebra, look-up
// and remapping, and the stored forms checked against hand-computed bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Animation/Stridel/ValueArrayTransfer.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using namespace stridel;

// A constant over caller-owned records.
struct ConstantOf
{
    std::vector<ValueConstant> records;
    ValueArrayConstant constant;

    // The constant points into this object's own vector, so it is filled only after the records
    // have been moved in. A copy of the struct would still point at the records of the original.
    explicit ConstantOf(std::vector<ValueConstant> values) : records(std::move(values))
    {
        constant.m_Count = static_cast<uint32_t>(records.size());
        constant.m_ValueArray = records.data();
    }
};

// Arrays are not tracked here. A test destroys what it creates from the heap, while arrays made
// from a chained or in-place allocator are not destroyed by hand.
class ValueArrayTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
    memory::HeapAllocator heap{kMemAnimation};
};

TEST_F(ValueArrayTest, OneBlockLaidOutByGroupWithTheDefaults)
{
    // The trigger shares the bool group, so bool 0, trigger 1 and bool 2 make a bool count of 3.
    // The last four records carry codes that belong to no group and must add nothing to the
    // layout.
    ConstantOf c({{10, kPositionType, 0}, {11, kQuaternionType, 0}, {12, kScaleType, 0}, {13, kFloatType, 0}, {14, kIntType, 0},
        {15, kBoolType, 0}, {16, kTriggerType, 1}, {17, kBoolType, 2}, {18, 0, 0}, {19, 2, 0}, {20, 5, 0}, {21, kUnsetType, 0}});
    // Started after the constant is built, so the allocations of its vector are not counted.
    orvan::test::AllocationCounter counter;
    ValueArray* values = CreateValueArray(&c.constant, heap);
    EXPECT_EQ(counter.Allocations(), 1);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values) % 64, 0u);
    EXPECT_EQ(values->m_PositionCount, 1u);
    EXPECT_EQ(values->m_QuaternionCount, 1u);
    EXPECT_EQ(values->m_ScaleCount, 1u);
    EXPECT_EQ(values->m_FloatCount, 1u);
    EXPECT_EQ(values->m_IntCount, 1u);
    EXPECT_EQ(values->m_BoolCount, 3u);

    // The groups follow the header without gaps. Position, quaternion and scale take 16 bytes
    // each, as a scale is stored with four components too, then the float and the int take 4 each:
    // 48, 52 and finally 56 for the bools.
    const auto* base = reinterpret_cast<const uint8_t*>(values);
    const size_t header = sizeof(ValueArray);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_PositionValues.Get()), base + header);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_QuaternionValues.Get()), base + header + 16);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_ScaleValues.Get()), base + header + 32);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_FloatValues.Get()), base + header + 48);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(values->m_IntValues.Get()), base + header + 52);
    EXPECT_EQ(values->m_BoolValues.Get(), base + header + 56);

    const float4 p = values->m_PositionValues[0], q = values->m_QuaternionValues[0], s = values->m_ScaleValues[0];
    EXPECT_EQ(std::vector<float>({p.x, p.y, p.z, p.w}), std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>({q.x, q.y, q.z, q.w}), std::vector<float>({0, 0, 0, 1}));
    // The default scale is one on the three axes, with 0 in the unused fourth component.
    EXPECT_EQ(std::vector<float>({s.x, s.y, s.z, s.w}), std::vector<float>({1, 1, 1, 0}));
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    EXPECT_EQ(values->m_BoolValues[2], 0);
    DestroyValueArray(values, heap);

    // Codes outside the groups alone: only the header.
    ConstantOf none({{1, 0, 0}, {2, 2, 0}, {3, 5, 0}, {4, kUnsetType, 0}});
    alignas(64) uint8_t block[sizeof(ValueArray)];
    // The block has room for the header alone, so a creation that asked for space for any group
    // would not fit. The array lives in this local buffer and is therefore not destroyed through
    // the heap.
    memory::InPlaceAllocator exact(block, sizeof(block));
    ValueArray* empty = CreateValueArray(&none.constant, exact);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_PositionCount + empty->m_BoolCount + empty->m_FloatCount, 0u);
    // A group without values has a null pointer, not one to the end of the header.
    EXPECT_EQ(empty->m_FloatValues.Get(), nullptr);
}

TEST_F(ValueArrayTest, CopiesTakeTheSmallerCountAndMaskedCopiesOnlyFlaggedValues)
{
    ConstantOf small({{1, kFloatType, 0}, {2, kFloatType, 1}, {3, kBoolType, 0}});
    ConstantOf large({{1, kFloatType, 0}, {2, kFloatType, 1}, {3, kFloatType, 2}, {4, kBoolType, 0}, {5, kBoolType, 1}});
    ValueArray* source = CreateValueArray(&small.constant, heap);
    ValueArray* destination = CreateValueArray(&large.constant, heap);
    source->m_FloatValues[0] = 1.0f;
    source->m_FloatValues[1] = 2.0f;
    source->m_BoolValues[0] = 1;
    // These two lie beyond the source's counts of two floats and one bool, so they must survive
    // the plain copy.
    destination->m_FloatValues[2] = 9.0f;
    destination->m_BoolValues[1] = 1;
    ValueArrayCopy(source, destination);
    EXPECT_EQ(destination->m_FloatValues[0], 1.0f);
    EXPECT_EQ(destination->m_FloatValues[1], 2.0f);
    EXPECT_EQ(destination->m_FloatValues[2], 9.0f);
    EXPECT_EQ(destination->m_BoolValues[0], 1);
    EXPECT_EQ(destination->m_BoolValues[1], 1);

    ValueArray* other = CreateValueArray(&large.constant, heap);
    ValueArrayMask* mask = CreateValueArrayMask(&large.constant, heap);
    // The loop below writes three floats, so the count is checked first.
    ASSERT_EQ(mask->m_FloatCount, 3u);
    for (int i = 0; i < 3; ++i)
        other->m_FloatValues[i] = 5.0f + i;
    other->m_BoolValues[1] = 0;
    // Only float 1 is flagged, and a new mask starts clear. Of the candidates 5, 6 and 7, just the
    // 6 may arrive.
    mask->m_FloatValues[1] = 1;
    ValueArrayCopyMasked(other, destination, mask);
    EXPECT_EQ(destination->m_FloatValues[0], 1.0f);
    EXPECT_EQ(destination->m_FloatValues[1], 6.0f);
    EXPECT_EQ(destination->m_FloatValues[2], 9.0f);
    // Bools are not masked values.
    EXPECT_EQ(destination->m_BoolValues[1], 1);

    DestroyValueArrayMask(mask, heap);
    DestroyValueArray(other, heap);
    DestroyValueArray(destination, heap);
    DestroyValueArray(source, heap);
}

TEST_F(ValueArrayTest, MaskAlgebraOverEveryGroup)
{
    ConstantOf c({{1, kPositionType, 0}, {2, kQuaternionType, 0}, {3, kScaleType, 0}, {4, kFloatType, 0}, {5, kIntType, 0}});
    ValueArrayMask* a = CreateValueArrayMask(&c.constant, heap);
    ValueArrayMask* b = CreateValueArrayMask(&c.constant, heap);
    // Shows the flags as digits in the order position, quaternion, scale, float, int. A flag
    // holding anything but 0 or 1 gives a different character, so an inversion that flipped all
    // bits of a byte, turning 0 into 255, would be noticed.
    auto flags = [](const ValueArrayMask* m) {
        return std::string{char('0' + m->m_PositionValues[0]), char('0' + m->m_QuaternionValues[0]), char('0' + m->m_ScaleValues[0]),
            char('0' + m->m_FloatValues[0]), char('0' + m->m_IntValues[0])};
    };
    EXPECT_EQ(flags(a), "00000");
    b->m_QuaternionValues[0] = 1;
    b->m_IntValues[0] = 1;
    // The first mask is the source and the second is changed, an order the And and Copy calls
    // below share.
    OrValueArrayMask(b, a);
    EXPECT_EQ(flags(a), "01001");
    InvertValueArrayMask(a);
    EXPECT_EQ(flags(a), "10110");
    SetValueArrayMask(b, true);
    b->m_PositionValues[0] = 0;
    // b is 01111 at this point, so 10110 and 01111 leave 00110.
    AndValueArrayMask(b, a);
    EXPECT_EQ(flags(a), "00110");
    CopyValueArrayMask(b, a);
    EXPECT_EQ(flags(a), "01111");
    ClearFloatMask(a);
    EXPECT_EQ(flags(a), "01101");
    ClearValueArrayMask(a);
    EXPECT_EQ(flags(a), "00000");
    // The indices are position, quaternion and scale, with -1 skipping the quaternion. Float and
    // int flags are outside its reach.
    SetTransformMask(0, -1, 0, a, true);
    EXPECT_EQ(flags(a), "10100");

    ValueArrayWeight* weights = CreateValueArrayWeight(&c.constant, heap);
    ASSERT_EQ(weights->m_FloatCount, 1u);
    ASSERT_EQ(weights->m_IntCount, 1u);
    // The float weights come before the int weights in the block.
    EXPECT_EQ(weights->m_FloatValues.Get() + 1, weights->m_IntValues.Get());
    // Non-zero values are written first so that the clearing has something to remove.
    weights->m_FloatValues[0] = 0.5f;
    weights->m_PositionValues[0] = 0.25f;
    ClearValueArrayWeight(weights);
    EXPECT_EQ(weights->m_FloatValues[0], 0.0f);
    EXPECT_EQ(weights->m_PositionValues[0], 0.0f);
    DestroyValueArrayWeight(weights, heap);
    DestroyValueArrayMask(b, heap);
    DestroyValueArrayMask(a, heap);
}

// Clearing a mask zeroes each group's flags and nothing around them, whatever a group's length (the short ones are
// cleared by overlapping stores).
TEST_F(ValueArrayTest, ClearingAMaskZeroesExactlyEachGroupsFlags)
{
    // Wide enough that a store running up to sixteen bytes past a group hits guard bytes instead
    // of flags that are due to become zero anyway, where it would go unnoticed.
    constexpr size_t kGuard = 16;
    // The lengths sit on and around 4, 8 and 16, and 33 goes past two blocks of sixteen. Zero
    // checks that an empty group causes no write at all.
    for (uint32_t count : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 33u})
    {
        SCOPED_TRACE(testing::Message() << count << " flags a group");
        // The five groups one after another, each of its own length, with guard bytes before, between and after.
        const uint32_t counts[5] = {count, count + 1, count == 0 ? 0u : count - 1, 2 * count, count + 3};
        std::vector<uint8_t> block(kGuard);
        // Offsets rather than pointers, because each resize may move the bytes. For a count of 1
        // the group lengths are 1, 2, 0, 2 and 4, and the groups start at 16, 33, 51, 67 and 85.
        size_t starts[5];
        for (int g = 0; g < 5; ++g)
        {
            starts[g] = block.size();
            block.resize(block.size() + counts[g] + kGuard, 0xAA);
        }
        // The leading guard was created as zeros, so the whole block is filled once more. Without
        // this, a write before the first group would not show.
        std::fill(block.begin(), block.end(), uint8_t{0xAA});
        // The mask is put together by hand over the guarded block, once its size is final, since a
        // created mask would have no guard bytes around its groups.
        ValueArrayMask mask;
        mask.m_PositionCount = counts[0];
        mask.m_PositionValues = block.data() + starts[0];
        mask.m_QuaternionCount = counts[1];
        mask.m_QuaternionValues = block.data() + starts[1];
        mask.m_ScaleCount = counts[2];
        mask.m_ScaleValues = block.data() + starts[2];
        mask.m_FloatCount = counts[3];
        mask.m_FloatValues = block.data() + starts[3];
        mask.m_IntCount = counts[4];
        mask.m_IntValues = block.data() + starts[4];
        ClearValueArrayMask(&mask);
        // The whole block is compared, so a flag that was missed and a guard byte that was
        // overwritten both fail the test.
        std::vector<uint8_t> expected(block.size(), 0xAA);
        for (int g = 0; g < 5; ++g)
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(starts[g]), counts[g], uint8_t{0});
        EXPECT_EQ(block, expected);
    }
}

TEST_F(ValueArrayTest, LookUpAndRemappingSkipWhatDoesNotMatch)
{
    ConstantOf source({{7, kFloatType, 0}, {7, kIntType, 0}, {8, kFloatType, 1}, {9, kPositionType, 0}});
    // The result is a position in the constant, not an index within a group. Id 7 occurs twice and
    // the first record wins. Id 9 gives 3, although it is position 0 of its own group.
    EXPECT_EQ(FindValueIndex(&source.constant, 7), 0);
    EXPECT_EQ(FindValueIndex(&source.constant, 9), 3);
    EXPECT_EQ(FindValueIndex(&source.constant, 5), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 7), -1);

    // Destination: a float fed from source position 2, an int whose source is a float (types
    // differ), a float with no source, a position, and a float whose group index lies beyond its group.
    ConstantOf destination({{1, kFloatType, 0}, {2, kIntType, 0}, {3, kFloatType, 1}, {4, kPositionType, 0}, {5, kFloatType, 7}});
    ValueArray* from = CreateValueArray(&source.constant, heap);
    ValueArray* to = CreateValueArray(&destination.constant, heap);
    from->m_FloatValues[0] = 1.0f;
    from->m_FloatValues[1] = 2.0f;
    from->m_PositionValues[0] = {4.0f, 5.0f, 6.0f, 0.0f};
    // The 42 here and the -1 below mark values that the first map must leave alone.
    to->m_IntValues[0] = 42;
    to->m_FloatValues[1] = -1.0f;
    // Indexed by destination record and holding a source record, or -1 for none. Entry 0 names
    // source record 2, which is float 1 of its group, so the 2.0 arrives. The ids of the two
    // constants differ and play no part. The last entry has a valid source, but is skipped because
    // its destination index 7 is outside the group.
    const int32_t map[] = {2, 0, -1, 3, 0};
    CopyValuesByMap(&source.constant, from, &destination.constant, to, map);
    EXPECT_EQ(to->m_FloatValues[0], 2.0f);
    EXPECT_EQ(to->m_IntValues[0], 42);
    EXPECT_EQ(to->m_FloatValues[1], -1.0f);
    EXPECT_EQ(to->m_PositionValues[0].z, 6.0f);

    // By source position: source 0 → destination 2, source 3 → destination 3, a map entry past the end is skipped.
    to->m_PositionValues[0] = {};
    // Here the map is indexed by source record and holds a destination record. The 17 exceeds the
    // five destination records.
    const int32_t sourceMap[] = {2, -1, 17, 3};
    CopyValuesBySourceMap(&source.constant, from, &destination.constant, to, sourceMap);
    EXPECT_EQ(to->m_FloatValues[1], 1.0f);
    EXPECT_EQ(to->m_PositionValues[0].y, 5.0f);
    DestroyValueArray(to, heap);
    DestroyValueArray(from, heap);
}

// A position (1, 2, 3) and a bool true: counts and values, the fourth component not stored,
// padding after the bool.
std::vector<uint8_t> PositionAndBoolBytes()
{
    std::vector<uint8_t> bytes;
    // Writes the lowest byte first, so 0x3F800000, the float 1.0, becomes 00 00 80 3F.
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The position count, followed by just three floats. An empty group still stores its count,
    // which gives the four zero words before the bool count.
    word(1);
    word(0x3F800000);
    word(0x40000000);
    word(0x40400000);
    word(0);
    word(0);
    word(0);
    word(0);
    word(1);
    bytes.push_back(1);
    // One bool after nine words makes 37 bytes, and three zeros bring the total to 40, a multiple
    // of four.
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

TEST_F(ValueArrayTest, TheBinaryStreamMatchesTheHandComputedBytesAndReadsBack)
{
    ConstantOf c({{1, kPositionType, 0}, {2, kBoolType, 0}});
    ValueArray* values = CreateValueArray(&c.constant, heap);
    // The 7 in the fourth component must not appear in the stream, as the expected bytes have no
    // room for it.
    values->m_PositionValues[0] = {1.0f, 2.0f, 3.0f, 7.0f};
    values->m_BoolValues[0] = 1;
    orvan::test::MemoryWriteTransfer writer;
    TransferValueArrayBinaryWrite(*values, writer);
    EXPECT_EQ(writer.Bytes(), PositionAndBoolBytes());

    // Read into an empty array: the groups are placed from the allocator; the fourth component keeps
    // the (0, 0, 0, 0) fill.
    memory::ChainedAllocator chain(4096, kMemAnimation);
    // A null constant gives an array without groups, so whatever it holds after the read came from
    // the stream.
    ValueArray* read = CreateValueArray(nullptr, chain);
    orvan::test::MemoryReadTransfer reader(PositionAndBoolBytes());
    EXPECT_TRUE(TransferValueArrayBinaryRead(*read, reader, chain));
    ASSERT_EQ(read->m_PositionCount, 1u);
    const float4 p = read->m_PositionValues[0];
    EXPECT_EQ(std::vector<float>({p.x, p.y, p.z, p.w}), std::vector<float>({1, 2, 3, 0}));
    ASSERT_EQ(read->m_BoolCount, 1u);
    EXPECT_EQ(read->m_BoolValues[0], 1);
    EXPECT_EQ(read->m_QuaternionCount, 0u);
    // The reader must end at byte 40, which includes the padding after the bool. Stopping at 37
    // would misplace whatever is read next.
    EXPECT_EQ(reader.Position(), PositionAndBoolBytes().size());

    // A count larger than the stream holds fails the read instead of allocating.
    std::vector<uint8_t> damaged = PositionAndBoolBytes();
    // Changes the position count from 1 to 0xFFFF = 65535. At 12 bytes each that would need 786420
    // bytes, while only 36 follow the count.
    damaged[0] = 0xFF;
    damaged[1] = 0xFF;
    ValueArray* other = CreateValueArray(nullptr, chain);
    {
        // The capture lives only in this block, so the single expected error is counted for the
        // damaged read alone.
        orvan::test::LogCapture log;
        orvan::test::MemoryReadTransfer damagedReader(damaged);
        EXPECT_FALSE(TransferValueArrayBinaryRead(*other, damagedReader, chain));
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    }
    // After the failure the group still counts as empty, so no count is left without values behind
    // it.
    EXPECT_EQ(other->m_PositionCount, 0u);
    DestroyValueArray(values, heap);
}

TEST_F(ValueArrayTest, TheTypeTreeDescribesSixVectorsAndTheConvertingReadFollowsIt)
{
    ConstantOf c({{1, kPositionType, 0}, {2, kBoolType, 0}});
    ValueArray* values = CreateValueArray(&c.constant, heap);
    TypeTree tree = orvan::test::DescribedTypeTree("ValueArray", [&](TypeTreeBuilderTransfer& t) { TransferValueArrayTypeTree(*values, t); });
    std::vector<std::string> described;
    // Node 0 is the root that stands for the array itself, so the listing starts at its first
    // child.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        char flags[16];
        // Keeps only the two flag bits that this test checks. Other bits may be set on a node
        // without changing the text compared below.
        std::snprintf(flags, sizeof(flags), "%x", node.m_MetaFlag & 0x204000);
        described.push_back(std::to_string(node.m_Level) + " " + tree.GetTypeName(node) + " " + tree.GetFieldName(node) + " " + flags);
    }
    const std::vector<std::string> expectedHead = {"1 vector m_PositionValues 0", "2 Array Array 0", "3 int size 0",
        "3 float3 data 200000", "4 float x 200000", "4 float y 200000", "4 float z 200000", "1 vector m_QuaternionValues 0"};
    // Guards the iterator arithmetic that follows: neither the eight leading nor the four trailing
    // entries may reach outside the vector.
    ASSERT_GE(described.size(), expectedHead.size());
    EXPECT_EQ(std::vector<std::string>(described.begin(), described.begin() + expectedHead.size()), expectedHead);
    const std::vector<std::string> expectedTail = {"1 vector m_BoolValues 4000", "2 Array Array 4000", "3 int size 0", "3 bool data 0"};
    EXPECT_EQ(std::vector<std::string>(described.end() - 4, described.end()), expectedTail);

    // The stored bytes read by name through that tree, into an array that had no groups.
    orvan::test::StoredObject stored(std::move(tree), PositionAndBoolBytes());
    memory::ChainedAllocator chain(4096, kMemAnimation);
    ValueArray* read = CreateValueArray(nullptr, chain);
    // The tree describes an element as a float3, so the read supplies x, y and z only, and the
    // fourth component has to come from the zero fill of the newly placed group.
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { TransferValueArrayConvertingRead(*read, t, chain); }, "ValueArray");
    ASSERT_EQ(read->m_PositionCount, 1u);
    EXPECT_EQ(read->m_PositionValues[0].z, 3.0f);
    EXPECT_EQ(read->m_PositionValues[0].w, 0.0f);
    ASSERT_EQ(read->m_BoolCount, 1u);
    EXPECT_EQ(read->m_BoolValues[0], 1);
    DestroyValueArray(values, heap);
}

TEST_F(ValueArrayTest, TheBlobFormReadsInPlaceAfterAByteCopy)
{
    ConstantOf c({{1, kPositionType, 0}, {2, kFloatType, 0}, {3, kFloatType, 1}, {4, kBoolType, 0}});
    ValueArray* values = CreateValueArray(&c.constant, heap);
    values->m_PositionValues[0] = {1.0f, 2.0f, 3.0f, 0.0f};
    values->m_FloatValues[0] = 0.25f;
    values->m_FloatValues[1] = -4.0f;
    values->m_BoolValues[0] = 1;
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    // Unlike the stream, which stores 12 bytes for a position, the blob keeps the in-memory 16
    // including the fourth component.
    TransferValueArrayBlob(*values, writer);
    // Header 96, the position at 96, two floats at 112, the bool at 120.
    ASSERT_EQ(blob.size(), 121u);
    // Aligned to 16 for the float4 values that are read directly from it. Its 128 bytes suffice
    // because the size has just been asserted to be 121.
    alignas(16) uint8_t copy[128] = {};
    std::memcpy(copy, blob.data(), blob.size());
    // The copied bytes are used as an array with nothing patched, although they now lie at another
    // address. The group pointers therefore have to hold up after a plain memcpy.
    const auto* read = reinterpret_cast<const ValueArray*>(copy);
    EXPECT_EQ(read->m_PositionCount, 1u);
    EXPECT_EQ(read->m_PositionValues[0].y, 2.0f);
    EXPECT_EQ(read->m_QuaternionCount, 0u);
    // An empty group must read back as null from the blob as well, not as an address inside the
    // copy.
    EXPECT_EQ(read->m_QuaternionValues.Get(), nullptr);
    ASSERT_EQ(read->m_FloatCount, 2u);
    EXPECT_EQ(read->m_FloatValues[1], -4.0f);
    EXPECT_EQ(read->m_BoolValues[0], 1);
    DestroyValueArray(values, heap);
}
}

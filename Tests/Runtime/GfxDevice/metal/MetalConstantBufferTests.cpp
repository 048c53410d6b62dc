/*
 * Tests how constant bytes are laid out, written and bound, using a state built on the device's
 * scratch buffer whose binds go to a recording callback. Entries are added for a stage and index,
 * then written, then bound; once bound, a real change moves the layout to fresh space instead of
 * overwriting bytes already handed out. Most checks compare the slot's position and state with the
 * binds recorded so far. The last test sends a packed parameter stream through a GPU program into
 * the same state and checks the converted bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Host/Metal/Buffer.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr int32_t kDrawCallInfoName = 900;
constexpr int32_t kGlobalsName = 7;

// The size fills the upper 32 bits and the name the lower, so Key(7, 128) is 0x0000008000000007
// and one name with two sizes gives two keys. Without the cast to uint32_t a negative name would
// be sign-extended over the size.
uint64_t Key(int32_t name, uint32_t size) { return (uint64_t{size} << 32) | static_cast<uint32_t>(name); }

struct Binding
{
    int stage;
    int index;
    uint32_t buffer;
    uint64_t offset;
};

class MetalConstantBufferTest : public orvan::test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        MetalConstantBufferState::SpecialNames names;
        names.drawCallInfo = kDrawCallInfoName;
        // The state keeps the address of `bindings` as the callback's context, so the vector has
        // to outlive it. ResetForFrame comes before the first entry is added.
        state = std::make_unique<MetalConstantBufferState>(device->GetScratchBuffer(), names, &Record, &bindings);
        state->ResetForFrame();
    }
    void TearDown() override
    {
        // Dropped ahead of the base teardown, because the state was built on the device's scratch
        // buffer.
        state.reset();
        MetalDeviceTest::TearDown();
    }
    // Static, so that it can be passed as a plain function pointer; the fixture's list arrives
    // through `context`. It notes the buffer's id rather than the shared pointer, so the record
    // keeps no buffer alive.
    static void Record(void* context, int stage, int index, const std::shared_ptr<host::metal::Buffer>& buffer, uint64_t offset)
    {
        static_cast<std::vector<Binding>*>(context)->push_back({stage, index, buffer->Id(), offset});
    }

    std::vector<Binding> bindings;
    std::unique_ptr<MetalConstantBufferState> state;
};

TEST_F(MetalConstantBufferTest, UnchangedSmallWritesMoveNothingAndChangesCopyTheLayoutOnward)
{
    // The last two arguments are the stage and the index within it, as the recorded binds show.
    // Adding the same key for stage 2 returns the same entry with a second place to bind it.
    const int globals = state->AddEntry(Key(kGlobalsName, 128), 128, false, 1, 0);
    EXPECT_EQ(state->AddEntry(Key(kGlobalsName, 128), 128, false, 2, 3), globals);  // shared by both stages
    const int other = state->AddEntry(Key(kGlobalsName, 64), 64, false, 2, 1);      // same name, another size
    EXPECT_NE(other, globals);
    std::vector<uint8_t> bytes(128, 7);
    EXPECT_TRUE(state->WriteEntry(globals, 0, bytes.data(), 64));
    EXPECT_TRUE(state->WriteEntry(other, 0, bytes.data(), 64));
    // Held by reference, so the later checks see the slot as it is then. The layout is 128 + 64 =
    // 192 bytes: the entry shared by two stages takes up space once.
    const MetalConstantBufferState::Slot& slot = state->GetSlot(0);
    EXPECT_EQ(slot.layoutSize, 192u);
    state->BindAll();
    // Two binds for the shared entry, one per stage, and one for the other entry, which starts
    // right after the first one's 128 bytes.
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].stage, 1);
    EXPECT_EQ(bindings[1].stage, 2);
    EXPECT_EQ(bindings[1].index, 3);
    EXPECT_EQ(bindings[2].offset - bindings[0].offset, 128u);
    const uint32_t position = slot.writePosition;

    // Bound: the same 64 bytes again move nothing.
    EXPECT_FALSE(state->WriteEntry(globals, 0, bytes.data(), 64));
    EXPECT_EQ(slot.writePosition, position);
    EXPECT_EQ(slot.state, MetalConstantBufferState::kSlotBound);
    // 65 identical bytes are not compared: the layout moves on, carrying what was written.
    EXPECT_TRUE(state->WriteEntry(globals, 0, bytes.data(), 65));
    // The step is the whole 192-byte layout, not the 65 bytes written. The other entry was not
    // touched by this write, so its 64 bytes are there only if they were copied along.
    EXPECT_EQ(slot.writePosition, position + 192);
    EXPECT_EQ(std::memcmp(state->EntryBytes(other), bytes.data(), 64), 0);
    EXPECT_EQ(slot.state, MetalConstantBufferState::kSlotWritten);
    // A write past the entry's end is refused, once with a message.
    orvan::test::LogCapture log;
    // The first write would end at 32 + 64 = 96 in an entry of 64 bytes; the second is a single
    // byte, but it starts past the end.
    EXPECT_FALSE(state->WriteEntry(other, 32, bytes.data(), 64));
    EXPECT_FALSE(state->WriteEntry(other, 65, bytes.data(), 1));
    EXPECT_NE(log.ConsoleText().find("Metal: constant buffer write of 64 bytes at 32 is outside its 64 bytes, skipped"), std::string::npos);
}

TEST_F(MetalConstantBufferTest, BlocksFitTheLayoutAndACommitSendsWritesToANewBlock)
{
    const int big = state->AddEntry(Key(kGlobalsName, 300000), 300000, false, 1, 0);
    uint8_t value = 1;
    EXPECT_TRUE(state->WriteEntry(big, 0, &value, 1));
    // 524288 is the next power of two above 300000; 262144 would not hold the entry.
    EXPECT_EQ(state->GetSlot(0).blockSize, 524288u);

    state->BeginProgramBinding();
    const int small = state->AddEntry(Key(kGlobalsName, 16), 16, false, 1, 0);
    EXPECT_TRUE(state->WriteEntry(small, 0, &value, 1));
    state->BindAll();
    // Holding the old buffer keeps its address from being reused, so the pointer comparison below
    // can be relied on.
    const std::shared_ptr<host::metal::Buffer> before = state->GetSlot(0).buffer;
    const uint32_t offset = state->GetSlot(0).blockOffset;
    state->PrepareForCommit();
    value = 2;
    EXPECT_TRUE(state->WriteEntry(small, 0, &value, 1));
    // The new block may lie in another buffer or elsewhere in the same one, so either difference
    // is enough. Writing starts again at its beginning.
    EXPECT_TRUE(state->GetSlot(0).buffer != before || state->GetSlot(0).blockOffset != offset);
    EXPECT_EQ(state->GetSlot(0).writePosition, 0u);
    EXPECT_EQ(state->GetSlot(0).blockSize, MetalConstantBufferState::kBlockSize);
}

TEST_F(MetalConstantBufferTest, PerDrawInformationCountsAtLeastOneInstance)
{
    const int info = state->AddEntry(Key(kDrawCallInfoName, 16), 16, false, 1, 5);
    // The name given to the state in SetUp is what sends this entry to slot 4; the entries under
    // the globals name are found in slot 0.
    EXPECT_EQ(state->GetEntries()[info].slot, 4);
    // The instance count of 0 is stored as 1, giving the words 3, 1, 0. This call also binds by
    // itself, with no BindAll.
    state->SetDrawCallInfo(3, 0);
    uint32_t stored[4] = {};
    std::memcpy(stored, state->EntryBytes(info), sizeof(stored));
    EXPECT_EQ(stored[0], 3u);
    EXPECT_EQ(stored[1], 1u);
    EXPECT_EQ(stored[2], 0u);
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0].index, 5);
    // The same information again binds nothing new.
    state->SetDrawCallInfo(3, 1);
    EXPECT_EQ(bindings.size(), 1u);
    state->SetDrawCallInfo(4, 2);
    EXPECT_EQ(bindings.size(), 2u);
    // Lost bindings are sent again.
    state->MarkNeedsRebind();
    EXPECT_EQ(state->GetSlot(4).state, MetalConstantBufferState::kSlotNeedsRebind);
}

TEST_F(MetalConstantBufferTest, ARestoredSnapshotGivesBackTheSavedValues)
{
    const int globals = state->AddEntry(Key(kGlobalsName, 64), 64, false, 1, 0);
    const float saved[4] = {1, 2, 3, 4};
    state->WriteEntry(globals, 0, saved, sizeof(saved));
    // Bound before the snapshot, so the write of nines goes to fresh space and Restore has to lead
    // back to the earlier bytes.
    state->BindAll();
    const MetalConstantBufferState::SnapshotData snapshot = state->Snapshot();
    const float changed[4] = {9, 9, 9, 9};
    state->WriteEntry(globals, 0, changed, sizeof(changed));
    state->Restore(snapshot);
    // The entry's address is asked for again after Restore, since the layout may have moved.
    EXPECT_EQ(std::memcmp(state->EntryBytes(globals), saved, sizeof(saved)), 0);
}
}

namespace
{
void AppendRaw(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}
void AppendU32(std::vector<uint8_t>& out, uint32_t word) { AppendRaw(out, &word, 4); }

TEST_F(MetalConstantBufferTest, AProgramsValuesLandConvertedAtTheirOffsets)
{
    ProgramParameterSet parameters;
    ProgramConstantBufferInfo globals;
    globals.name = kGlobalsName;
    globals.size = 160;
    globals.bindPoint = 0;
    // `index` is the value's byte offset in the buffer, and an array size of 0 means a single
    // value. The results below show type 0 stored as float, 1 as integer and 3 as half.
    auto value = [](int32_t index, int32_t type, uint8_t columns, int32_t array, bool matrix) {
        ProgramValueParam v;
        v.index = index;
        v.typeCode = type;
        v.columns = columns;
        v.rows = matrix ? 4 : 1;
        v.arraySize = array;
        v.isMatrix = matrix;
        return v;
    };
    globals.values = {value(0, 1, 1, 0, false), value(16, 3, 4, 0, false), value(32, 0, 2, 2, false), value(128, 0, 4, 2, false),
                      value(64, 0, 4, 0, true)};
    // The list order matches these counts: one scalar, then three vectors, then the matrix. That
    // is why the matrix at offset 64 stands after the vector array at 128.
    globals.floatCount = 1;
    globals.vectorCount = 3;
    parameters.constantBuffers.push_back(globals);
    const int entry = state->AddEntry(globals.Identity(), 160, false, 1, 0);

    std::vector<uint8_t> stream;
    AppendU32(stream, kPackedGroupEnd);  // no loose values
    const float integer = -2.75f;
    // A header holds the value's position in the list in the low 16 bits and its element count in
    // the high 16. Position 2 with two elements is 0x00020002.
    AppendU32(stream, 0 | 1u << 16);
    AppendRaw(stream, &integer, 4);
    const float half[4] = {1, -2, 0.5f, 0};
    AppendU32(stream, 1 | 1u << 16);
    AppendRaw(stream, half, 16);
    // Each two-column element takes four floats in the stream. The 99s are filler that must not
    // reach the buffer, where 1, 2, 3, 4 lie together in bytes 32 to 47.
    const float pairs[8] = {1, 2, 99, 99, 3, 4, 99, 99};
    AppendU32(stream, 2 | 2u << 16);
    AppendRaw(stream, pairs, 32);
    // Four-column vectors lie back to back in the stream as in the buffer.
    const float quads[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    AppendU32(stream, 3 | 2u << 16);
    AppendRaw(stream, quads, 32);
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    AppendU32(stream, 4 | 1u << 16);
    AppendRaw(stream, matrix, 64);
    AppendU32(stream, kPackedGroupEnd);
    AppendU32(stream, 0);                  // textures
    AppendU32(stream, kPackedBuffersEnd);  // buffers
    AppendU32(stream, 0);                  // samplers

    GpuProgramMetal program(device->MakeProgramContext());
    ASSERT_TRUE(program.ApplyParameters(parameters, stream.data(), stream.data() + stream.size(), *state, MetalParameterBinder{}));
    const uint8_t* bytes = state->EntryBytes(entry);
    int32_t storedInteger = 0;
    std::memcpy(&storedInteger, bytes, 4);
    // The conversion cuts towards zero: -2.75 becomes -2, not -3.
    EXPECT_EQ(storedInteger, -2);
    uint16_t halves[4] = {};
    std::memcpy(halves, bytes + 16, 8);
    // As half floats, 1 is 0x3C00, -2 is 0xC000 and 0.5 is 0x3800.
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0xC000);
    EXPECT_EQ(halves[2], 0x3800);
    float packed[4] = {};
    std::memcpy(packed, bytes + 32, 16);
    EXPECT_EQ((std::vector<float>(packed, packed + 4)), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(std::memcmp(bytes + 64, matrix, 64), 0);
    EXPECT_EQ(std::memcmp(bytes + 128, quads, 32), 0);
    // Untouched bytes stay zero: nothing beyond the converted values is written.
    EXPECT_EQ(bytes[4], 0);
    // The integer ends at byte 4 and the four halves at 16 + 8 = 24, so these are the first bytes
    // after each.
    EXPECT_EQ(bytes[24], 0);
    // Values below 2000 bytes convert on the stack: applying them again allocates nothing.
    {
        // The first ApplyParameters ran outside the counter, so the repeated call alone is
        // measured.
        orvan::test::AllocationCounter counter;
        ASSERT_TRUE(program.ApplyParameters(parameters, stream.data(), stream.data() + stream.size(), *state, MetalParameterBinder{}));
        EXPECT_EQ(counter.Allocations(), 0);
    }
    // A stream cut short is refused.
    EXPECT_FALSE(program.ApplyParameters(parameters, stream.data(), stream.data() + 10, *state, MetalParameterBinder{}));
}
}

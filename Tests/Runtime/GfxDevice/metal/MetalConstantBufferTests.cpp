#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Host/Metal/Buffer.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr int32_t kDrawCallInfoName = 900;
constexpr int32_t kGlobalsName = 7;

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
        state = std::make_unique<MetalConstantBufferState>(device->GetScratchBuffer(), names, &Record, &bindings);
        state->ResetForFrame();
    }
    void TearDown() override
    {
        state.reset();
        MetalDeviceTest::TearDown();
    }
    static void Record(void* context, int stage, int index, const std::shared_ptr<host::metal::Buffer>& buffer, uint64_t offset)
    {
        static_cast<std::vector<Binding>*>(context)->push_back({stage, index, buffer->Id(), offset});
    }

    std::vector<Binding> bindings;
    std::unique_ptr<MetalConstantBufferState> state;
};

TEST_F(MetalConstantBufferTest, UnchangedSmallWritesMoveNothingAndChangesCopyTheLayoutOnward)
{
    const int globals = state->AddEntry(Key(kGlobalsName, 128), 128, false, 1, 0);
    EXPECT_EQ(state->AddEntry(Key(kGlobalsName, 128), 128, false, 2, 3), globals);  // shared by both stages
    const int other = state->AddEntry(Key(kGlobalsName, 64), 64, false, 2, 1);      // same name, another size
    EXPECT_NE(other, globals);
    std::vector<uint8_t> bytes(128, 7);
    EXPECT_TRUE(state->WriteEntry(globals, 0, bytes.data(), 64));
    EXPECT_TRUE(state->WriteEntry(other, 0, bytes.data(), 64));
    const MetalConstantBufferState::Slot& slot = state->GetSlot(0);
    EXPECT_EQ(slot.layoutSize, 192u);
    state->BindAll();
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
    EXPECT_EQ(slot.writePosition, position + 192);
    EXPECT_EQ(std::memcmp(state->EntryBytes(other), bytes.data(), 64), 0);
    EXPECT_EQ(slot.state, MetalConstantBufferState::kSlotWritten);
    // A write past the entry's end is refused, once with a message.
    orvan::test::LogCapture log;
    EXPECT_FALSE(state->WriteEntry(other, 32, bytes.data(), 64));
    EXPECT_FALSE(state->WriteEntry(other, 65, bytes.data(), 1));
    EXPECT_NE(log.ConsoleText().find("Metal: constant buffer write of 64 bytes at 32 is outside its 64 bytes, skipped"), std::string::npos);
}

TEST_F(MetalConstantBufferTest, BlocksFitTheLayoutAndACommitSendsWritesToANewBlock)
{
    const int big = state->AddEntry(Key(kGlobalsName, 300000), 300000, false, 1, 0);
    uint8_t value = 1;
    EXPECT_TRUE(state->WriteEntry(big, 0, &value, 1));
    EXPECT_EQ(state->GetSlot(0).blockSize, 524288u);

    state->BeginProgramBinding();
    const int small = state->AddEntry(Key(kGlobalsName, 16), 16, false, 1, 0);
    EXPECT_TRUE(state->WriteEntry(small, 0, &value, 1));
    state->BindAll();
    const std::shared_ptr<host::metal::Buffer> before = state->GetSlot(0).buffer;
    const uint32_t offset = state->GetSlot(0).blockOffset;
    state->PrepareForCommit();
    value = 2;
    EXPECT_TRUE(state->WriteEntry(small, 0, &value, 1));
    EXPECT_TRUE(state->GetSlot(0).buffer != before || state->GetSlot(0).blockOffset != offset);
    EXPECT_EQ(state->GetSlot(0).writePosition, 0u);
    EXPECT_EQ(state->GetSlot(0).blockSize, MetalConstantBufferState::kBlockSize);
}

TEST_F(MetalConstantBufferTest, PerDrawInformationCountsAtLeastOneInstance)
{
    const int info = state->AddEntry(Key(kDrawCallInfoName, 16), 16, false, 1, 5);
    EXPECT_EQ(state->GetEntries()[info].slot, 4);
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
    state->BindAll();
    const MetalConstantBufferState::SnapshotData snapshot = state->Snapshot();
    const float changed[4] = {9, 9, 9, 9};
    state->WriteEntry(globals, 0, changed, sizeof(changed));
    state->Restore(snapshot);
    EXPECT_EQ(std::memcmp(state->EntryBytes(globals), saved, sizeof(saved)), 0);
}
}

// Recording into a command buffer: the stream bytes each call writes, the side lists that carry the objects,
// the growth of the stream, and the references Clear and Copy take and drop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakeScriptingHandles.h"

namespace
{
namespace cbrec
{
// Owns the single reference that Create returns and drops it at scope end, so a failed ASSERT that
// leaves the test early still releases the buffer. Pass `buffer.buffer` on to helpers and don't
// copy this struct, since each copy would release the same reference again.
struct BufferReference
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    ~BufferReference() { buffer->Release(); }
    RenderingCommandBuffer* operator->() { return buffer; }
};

// Views the whole stream as 32-bit words, alignment padding included, so a word index times 4 is a
// byte offset. A tail shorter than four bytes is dropped by the division.
std::vector<uint32_t> StreamWords(const RenderingCommandBuffer& buffer)
{
    std::vector<uint32_t> words(buffer.Stream().Size() / 4);
    std::memcpy(words.data(), buffer.Stream().Data(), words.size() * 4);
    return words;
}

// Gives the float's exact bit pattern, so that floats can stand beside integers in one list of
// expected words; 1.5f becomes 0x3FC00000.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// `offset` is where the payload begins, not its kind word: 4 for the first command if its payload
// is 4-aligned, 8 if it is 8-aligned. The bytes are copied out, so Payload has to be trivially
// copyable. Nothing checks the offset against the stream size.
template<class Payload>
Payload PayloadAt(const RenderingCommandBuffer& buffer, size_t offset)
{
    Payload payload;
    std::memcpy(&payload, buffer.Stream().Data() + offset, sizeof(payload));
    return payload;
}

// Turns the engine array into a std::vector, which gtest can compare with an expected list and
// print on failure.
std::vector<int32_t> Ids(const dynamic_array<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kUnitScale[2] = {1, 1};
const float kNoOffset[2] = {0, 0};
}

TEST(RenderingCommandBufferTest, ANewBufferIsEmptyNamedAndOnTheGraphicsQueue)
{
    cbrec::BufferReference buffer;
    EXPECT_EQ(buffer->GetName(), "Unnamed command buffer");
    EXPECT_EQ(buffer->GetQueueKind(), 3);
    EXPECT_TRUE(buffer->IsDirty());
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_EQ(buffer->Stream().Size(), 0u);
    // Space is reserved before anything is recorded. The growth test below counts its commands
    // from this 256 and from the step of 8192.
    EXPECT_EQ(buffer->Stream().Capacity(), 256u);
    EXPECT_EQ(buffer->Stream().GrowthStep(), 8192u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer->Stream().Data()) % 64, 0u);
}

TEST(RenderingCommandBufferTest, CommandsAreTheirKindThenTheirPayloadWithObjectsInSideLists)
{
    cbrec::BufferReference buffer;
    buffer->SetGlobalFloat(7, 1.5f);
    buffer->ReleaseTemporaryRT(9);
    buffer->Blit(CommandTargetIdentifier{kUnusedTargetType, -1, 55}, CommandTargetIdentifier{2, -1, 0}, 0, -1, cbrec::kUnitScale, cbrec::kNoOffset);
    buffer->SetGlobalTexture(3, CommandTargetIdentifier{-1, 12, 77});
    const float vector[4] = {1, 2, 3, 4};
    buffer->SetGlobalVector(5, vector);

    // Minus one as an unsigned word, the way a name ID or target type of -1 reads back from the
    // stream.
    const uint32_t m1 = 0xFFFFFFFFu;
    // Objects appear as indices into the side lists, not as IDs. The blit source 55 is texture 0,
    // so the later 77 becomes texture 1, the third word of SetGlobalTexture. In the blit,
    // 0x0000FFFF holds the pass -1 in its low 16 bits, with the upper half zero.
    const std::vector<uint32_t> expected = {
        25, 7, cbrec::Bits(1.5f),                                                                   // SetGlobalFloat
        24, 9,                                                                                      // ReleaseTemporaryRT
        21, 20, m1, 0, 2, m1, 0, 0, 0x0000FFFFu, cbrec::Bits(1), cbrec::Bits(1), 0, 0,              // Blit
        28, 3, 1, m1, 12,                                                                           // SetGlobalTexture
        26, 5, cbrec::Bits(1), cbrec::Bits(2), cbrec::Bits(3), cbrec::Bits(4),                      // SetGlobalVector
    };
    EXPECT_EQ(cbrec::StreamWords(*buffer.buffer), expected);
    EXPECT_EQ(cbrec::Ids(buffer->TextureIDs()), (std::vector<int32_t>{55, 77}));
    EXPECT_EQ(cbrec::Ids(buffer->RenderTargetIDs()), (std::vector<int32_t>{0}));
    // The blit was given material 0, yet it still takes a slot, so the index in its payload points
    // at a real entry holding 0.
    EXPECT_EQ(cbrec::Ids(buffer->MaterialIDs()), (std::vector<int32_t>{0}));
}

TEST(RenderingCommandBufferTest, PayloadsStartAtTheirAlignmentAfterTheKind)
{
    // One byte, then an 8-aligned payload, then a 4-aligned one, so that both kinds of padding
    // occur. The byte ends at 5, which moves the next kind up to 8; that kind ends at 12, which
    // moves its payload up to 16.
    cbrec::BufferReference buffer;
    const uint8_t invert = 1;
    ASSERT_TRUE(buffer->AppendCommand(CommandKind::SetInvertCulling, &invert, 1));
    const uint64_t callback[2] = {0x1122334455667788ull, 4};
    ASSERT_TRUE(buffer->AppendCommand(CommandKind::IssuePluginCallback, callback, sizeof(callback)));
    buffer->SetGlobalFloat(1, 2.0f);
    // Kind 47 at 0, its byte at 4; kind 37 at 8, its 8-aligned payload at 16; kind 25 at 32, its payload at 36.
    const uint8_t* bytes = buffer->Stream().Data();
    EXPECT_EQ(bytes[4], 1);
    uint32_t kind;
    std::memcpy(&kind, bytes + 8, 4);
    EXPECT_EQ(kind, 37u);
    uint64_t pointer;
    std::memcpy(&pointer, bytes + 16, 8);
    EXPECT_EQ(pointer, callback[0]);
    std::memcpy(&kind, bytes + 32, 4);
    EXPECT_EQ(kind, 25u);
    // The last payload starts at 36 and is two words long. The size ends there, with no padding
    // added after the final command.
    EXPECT_EQ(buffer->Stream().Size(), 44u);
}

TEST(RenderingCommandBufferTest, TheStreamGrowsByTheStepOrByTheWriteWhenThatIsLarger)
{
    {
        cbrec::BufferReference buffer;
        // Each SetGlobalFloat takes 12 bytes: kind, name and value. Twenty-one of them fill 252 of
        // the 256 bytes, and the next needs 264, which forces the first growth.
        for (int i = 0; i < 21; ++i)
            buffer->SetGlobalFloat(i, 0.0f);
        EXPECT_EQ(buffer->Stream().Capacity(), 256u);
        buffer->SetGlobalFloat(21, 0.0f);
        EXPECT_EQ(buffer->Stream().Capacity(), 256u + 8192u);
        EXPECT_EQ(buffer->Stream().Size(), 22u * 12u);
        std::vector<uint32_t> words = cbrec::StreamWords(*buffer.buffer);
        EXPECT_EQ(words[21 * 3 + 1], 21u) << "what was written before the growth is kept";
    }
    {
        cbrec::BufferReference buffer;
        // The payload is larger than the 8192 step, so the capacity rises by the 10000 bytes of
        // that write instead. The kind word already fitted in the initial 256 and does not count
        // towards the growth.
        std::vector<uint8_t> values(10000, 0xAB);
        ASSERT_TRUE(buffer->AppendCommand(CommandKind::SetGlobalFloatArray, values.data(), values.size()));
        EXPECT_EQ(buffer->Stream().Capacity(), 256u + 10000u);
        EXPECT_EQ(buffer->Stream().Size(), 4u + 10000u);
    }
}

TEST(RenderingCommandBufferTest, TemporaryTargetsRecordTheirDescription)
{
    // Depth bits of zero or less give class 0, 1 and 16 give class 1, 17 and 24 give class 2. The
    // flags start from 0xA2: readWrite 0 or 2 adds 0x4, randomWrite adds 0x10 and dynamicScale
    // adds 0x400. So {17, 0, true, true} yields 0xA2 + 0x4 + 0x10 + 0x400 = 0x4B6.
    const struct
    {
        int32_t depthBits;
        int32_t readWrite;
        bool randomWrite;
        bool dynamicScale;
        int32_t depthClass;
        int32_t flags;
    } cases[] = {
        {0, 0, false, false, 0, 0xA6},
        {-8, 1, false, false, 0, 0xA2},
        {1, 2, true, false, 1, 0xB6},
        {16, 1, false, true, 1, 0x4A2},
        {17, 0, true, true, 2, 0x4B6},
        {24, 1, true, false, 2, 0xB2},
    };
    for (const auto& c : cases)
    {
        cbrec::BufferReference buffer;
        buffer->GetTemporaryRT(TemporaryTargetRequest{42, 64, 32, c.depthBits, 1, 7, c.readWrite, 2, c.randomWrite, 3, c.dynamicScale});
        // Stops the test before PayloadAt copies 56 bytes out of a stream that might be shorter.
        ASSERT_EQ(buffer->Stream().Size(), 4u + 56u);
        const auto payload = cbrec::PayloadAt<GetTemporaryRTPayload>(*buffer.buffer, 4);
        const RecordedTextureDesc& d = payload.desc;
        EXPECT_EQ(payload.nameID, 42);
        // Collected into one vector so that a mismatch prints the whole description. Volume depth
        // 1, dimension 2, shadow sampling 2 and stereo usage 0 are not part of the request; the
        // recorder fills them in.
        const std::vector<int32_t> fields = {d.width, d.height, d.antiAliasing, d.volumeDepth, d.colorFormat, d.depthClass, d.dimension,
            d.shadowSamplingMode, d.stereoUsage, d.flags, d.memoryless};
        EXPECT_EQ(fields, (std::vector<int32_t>{64, 32, 2, 1, 7, c.depthClass, 2, 2, 0, c.flags, 3})) << c.depthBits;
        EXPECT_EQ(payload.filterMode, 1);
        EXPECT_EQ(payload.useDeviceStereo, 1);
    }
}

TEST(RenderingCommandBufferTest, SeveralTargetsFillTheirSlotsAndRefuseCountsADeviceCannotTake)
{
    cbrec::BufferReference buffer;
    const CommandTargetIdentifier colors[2] = {{0, -1, 31}, {-4, 17, 0}};
    // Null load and store arrays are accepted and recorded as 0 in all eight slots, while the
    // depth actions 2 and 3 are passed as values and must survive.
    ASSERT_TRUE(buffer->SetRenderTargets(2, colors, nullptr, nullptr, CommandTargetIdentifier{2, -1, 0}, 2, 3, 0, -1, 0));
    auto payload = cbrec::PayloadAt<SetRenderTargetMultiPayload>(*buffer.buffer, 4);
    EXPECT_EQ(payload.colorCount, 2);
    EXPECT_EQ(payload.colorListIndex[0], 0);
    EXPECT_EQ(payload.colorListIndex[1], 1);
    EXPECT_EQ(payload.colorNameID[1], 17);
    EXPECT_EQ(payload.colorType[1], -4);
    // Slots past the colour count are filled explicitly, with the unused type and name -1, so a
    // slot left at zero would fail here.
    EXPECT_EQ(payload.colorType[2], kUnusedTargetType);
    EXPECT_EQ(payload.colorNameID[7], -1);
    EXPECT_EQ(payload.depthListIndex, 2);
    EXPECT_EQ(payload.depthType, 2);
    EXPECT_EQ(payload.cubemapFace, -1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(payload.colorLoad[i] | payload.colorStore[i], 0) << i;
    EXPECT_EQ(payload.depthLoad, 2);
    EXPECT_EQ(payload.depthStore, 3);
    // Each target takes an entry, even one identified by name with ID 0. Colours go first and
    // depth last, hence the depth index 2 after two colours.
    EXPECT_EQ(cbrec::Ids(buffer->RenderTargetIDs()), (std::vector<int32_t>{31, 0, 0}));

    const int32_t loads[2] = {2, 1};
    const int32_t stores[2] = {3, 0};
    ASSERT_TRUE(buffer->SetRenderTargets(2, colors, loads, stores, CommandTargetIdentifier{}, 0, 0, 0, -1, 0));
    // The second payload follows the first kind word, its 144-byte payload and the second kind
    // word, at byte 152.
    payload = cbrec::PayloadAt<SetRenderTargetMultiPayload>(*buffer.buffer, 4 + 144 + 4);
    EXPECT_EQ(payload.colorLoad[1], 1);
    EXPECT_EQ(payload.colorStore[0], 3);

    const size_t recorded = buffer->Stream().Size();
    // Nine entries, so that the count of 9 describes a real array and is refused only for
    // exceeding the eight slots of the payload.
    CommandTargetIdentifier many[9] = {};
    for (int32_t count : {0, 9})
    {
        // A new capture for each count, so that exactly one error is required from each refusal
        // and not a total over both.
        orvan::test::LogCapture log;
        EXPECT_FALSE(buffer->SetRenderTargets(count, many, nullptr, nullptr, CommandTargetIdentifier{}, 0, 0, 0, -1, 0));
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u) << count;
    }
    // A refused call must leave no trace: no kind word without its payload, and no side list
    // entry. The six targets are the two accepted calls with two colours and one depth each, a
    // default depth included.
    EXPECT_EQ(buffer->Stream().Size(), recorded);
    EXPECT_EQ(buffer->RenderTargetIDs().size(), 6u);
}

// Gives each test a fresh property block and drops the fixture's reference afterwards. Recorded
// draws work on copies, so tests may change m_Block after recording.
class RecordedSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Block = ORVAN_NEW(ShaderPropertySheet, kMemRenderer, kMemRenderer); }
    void TearDown() override { m_Block->Release(); }
    ShaderPropertySheet* m_Block = nullptr;
};

TEST_F(RecordedSheetTest, DrawMeshKeepsItsOwnCopyOfTheBlockAndADrawRecord)
{
    cbrec::BufferReference buffer;
    const FastPropertyName tint{3};
    m_Block->SetFloat(tint, 0.25f);
    buffer->DrawMesh(cbrec::kIdentity, 101, 202, 0x10002, 3, m_Block);
    buffer->DrawMesh(cbrec::kIdentity, 103, 0, 1, -1, nullptr);
    // Changed after recording on purpose: a buffer that kept the caller's block instead of a copy
    // would now read 0.75.
    m_Block->SetFloat(tint, 0.75f);

    ASSERT_EQ(buffer->PropertySheets().size(), 1u);
    const ShaderPropertySheet& copy = *buffer->PropertySheets()[0];
    EXPECT_NE(&copy, m_Block);
    EXPECT_EQ(copy.GetFloat(copy.FindProperty(tint, kShaderPropFloat)), 0.25f);

    const auto first = cbrec::PayloadAt<DrawMeshPayload>(*buffer.buffer, 4);
    EXPECT_EQ(first.matrix[15], 1.0f);
    EXPECT_EQ(first.materialIndex, 0);
    // 0x10002 keeps only its low 16 bits, 0x0002.
    EXPECT_EQ(first.submesh, 2) << "truncated to 16 bits";
    EXPECT_EQ(first.shaderPass, 3);
    EXPECT_EQ(first.sheetIndex, 0);
    EXPECT_EQ(first.drawRecordIndex, 0);
    // The first draw takes 4 + 80 bytes, so the second payload starts at 88.
    const auto second = cbrec::PayloadAt<DrawMeshPayload>(*buffer.buffer, 4 + 80 + 4);
    // A missing block is stored as -1 and adds no sheet, whereas the missing material 0 still
    // takes slot 1 in the material list.
    EXPECT_EQ(second.sheetIndex, -1);
    EXPECT_EQ(second.materialIndex, 1);
    EXPECT_EQ(second.shaderPass, -1);
    EXPECT_EQ(second.drawRecordIndex, 1);

    EXPECT_EQ(cbrec::Ids(buffer->MaterialIDs()), (std::vector<int32_t>{202, 0}));
    ASSERT_EQ(buffer->DrawRecords().size(), 2u);
    const CommandDrawRecord& record = buffer->DrawRecords()[1];
    EXPECT_EQ(record.rendererInstanceID, 0);
    EXPECT_EQ(record.meshInstanceID, 103);
    EXPECT_EQ(record.materialIndex, 1);
    EXPECT_EQ(record.flags, 0);
}

TEST_F(RecordedSheetTest, ClearStartsOverAndKeepsTheNameAndQueue)
{
    cbrec::BufferReference buffer;
    buffer->SetName("Grab");
    buffer->SetQueueKind(1);
    buffer->DrawMesh(cbrec::kIdentity, 1, 2, 0, 0, m_Block);
    buffer->Blit(CommandTargetIdentifier{}, CommandTargetIdentifier{}, 0, 0, cbrec::kUnitScale, cbrec::kNoOffset);
    // A new buffer is already dirty, so the flag has to be lowered first for the check after Clear
    // to prove anything.
    buffer->SetDirty(false);
    buffer->Clear();
    EXPECT_EQ(buffer->Stream().Size(), 0u);
    EXPECT_TRUE(buffer->PropertySheets().empty());
    EXPECT_TRUE(buffer->DrawRecords().empty());
    EXPECT_TRUE(buffer->TextureIDs().empty() && buffer->MaterialIDs().empty() && buffer->RenderTargetIDs().empty());
    EXPECT_TRUE(buffer->IsDirty());
    EXPECT_EQ(buffer->GetName(), "Grab");
    EXPECT_EQ(buffer->GetQueueKind(), 1);

    // Recording again shows that the indices restart at 0 together with the emptied lists. An
    // index carried over from before Clear would point past the end of its list.
    buffer->DrawMesh(cbrec::kIdentity, 1, 2, 0, 0, m_Block);
    const auto payload = cbrec::PayloadAt<DrawMeshPayload>(*buffer.buffer, 4);
    EXPECT_EQ(payload.materialIndex, 0);
    EXPECT_EQ(payload.sheetIndex, 0);
    EXPECT_EQ(payload.drawRecordIndex, 0);
    EXPECT_EQ(buffer->Stream().Size(), 84u);
}

TEST_F(RecordedSheetTest, ACopySharesTheSheetsWithAReferenceOfItsOwn)
{
    cbrec::BufferReference buffer;
    buffer->SetName("Outline");
    buffer->SetQueueKind(1);
    buffer->DrawMesh(cbrec::kIdentity, 1, 2, 0, 0, m_Block);
    buffer->SetGlobalFloat(4, 1.0f);
    ShaderPropertySheet* sheet = buffer->PropertySheets()[0];
    // Only the buffer holds the copied sheet at this point, which makes the later counts of 2 and
    // 1 attributable to Copy and Clear alone.
    EXPECT_EQ(sheet->GetRefCount(), 1);

    RenderingCommandBuffer* copy = buffer->Copy();
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(cbrec::StreamWords(*copy), cbrec::StreamWords(*buffer.buffer));
    EXPECT_EQ(copy->Stream().Capacity(), buffer->Stream().Capacity());
    EXPECT_EQ(copy->GetName(), "Outline");
    // The queue kind is not carried over: the source was set to 1, but the copy has the 3 of a new
    // buffer. The name is carried over.
    EXPECT_EQ(copy->GetQueueKind(), 3);
    EXPECT_EQ(cbrec::Ids(copy->MaterialIDs()), cbrec::Ids(buffer->MaterialIDs()));
    ASSERT_EQ(copy->PropertySheets().size(), 1u);
    EXPECT_EQ(copy->PropertySheets()[0], sheet);
    EXPECT_EQ(sheet->GetRefCount(), 2);

    // Clearing the copy drops just the reference it took itself, so the count goes from 2 back to
    // 1 and the source can still replay its draw.
    copy->Clear();
    EXPECT_EQ(sheet->GetRefCount(), 1) << "the buffer copied from still holds its sheet";
    copy->Release();
    EXPECT_EQ(buffer->PropertySheets()[0], sheet);
}

TEST(RenderingCommandBufferTest, ReadbacksWriteTheirPayloadsAndKeepTheirCallbacksUntilCleared)
{
    // Declared before the buffer and therefore destroyed after it, so the handle bookkeeping still
    // exists when the buffer lets go of its callbacks, even if an ASSERT ends the test early.
    FakeScriptingHandles handles;
    FakeWrapper bufferDone;
    FakeWrapper textureDone;
    // Made-up addresses, compared as pointer values and not backed by objects. Recording therefore
    // must not dereference the buffer or the texture.
    const auto* computeBuffer = reinterpret_cast<const ComputeBuffer*>(uintptr_t(0x1000));
    const auto* texture = reinterpret_cast<const Texture*>(uintptr_t(0x2000));
    cbrec::BufferReference buffer;
    buffer->RequestAsyncReadback(computeBuffer, 64, 16, &bufferDone);
    buffer->RequestAsyncReadback(texture, 1, 2, 3, 4, 5, 6, 7, 4, &textureDone);
    buffer->RequestAsyncReadback(computeBuffer, 8, 0, nullptr);
    // Kind words at 0, 32 and 88; payloads 8-aligned after them: 24 bytes, then 48 with the callback at 40.
    ASSERT_EQ(buffer->Stream().Size(), 8u + 24u + 8u + 48u + 8u + 24u);
    const std::vector<uint32_t> words = cbrec::StreamWords(*buffer.buffer);
    EXPECT_EQ(words[0], 48u);
    EXPECT_EQ(words[8], 49u);
    EXPECT_EQ(words[22], 48u);
    const auto first = cbrec::PayloadAt<RequestBufferReadbackPayload>(*buffer.buffer, 8);
    EXPECT_EQ(first.buffer, computeBuffer);
    EXPECT_EQ(first.size, 64u);
    EXPECT_EQ(first.offset, 16u);
    EXPECT_EQ(first.callback, &bufferDone);
    // Words 12 to 19 are bytes 48 to 79, right behind the 8-byte texture pointer at 40. The call
    // passes each origin next to its extent (x 2, width 3, y 4, height 5, z 6, depth 7), while the
    // payload stores the three origins first and then the three extents.
    const std::vector<uint32_t> fields(words.begin() + 12, words.begin() + 20);
    EXPECT_EQ(fields, (std::vector<uint32_t>{1, 2, 4, 6, 3, 5, 7, 4})) << "mip, x, y, z, width, height, depth, format";
    EXPECT_EQ(cbrec::PayloadAt<RequestTextureReadbackPayload>(*buffer.buffer, 40).texture, texture);
    void* callback = nullptr;
    std::memcpy(&callback, buffer->Stream().Data() + 40 + 40, sizeof(callback));
    EXPECT_EQ(callback, &textureDone);
    EXPECT_EQ(buffer->CallbackHandles().size(), 2u) << "a null callback needs no handle";
    EXPECT_EQ(handles.LiveHandleCount(), 2);

    // A copy names the same delegates and keeps them alive itself.
    RenderingCommandBuffer* copy = buffer->Copy();
    // Copy makes new handles to the same two delegates instead of sharing the existing ones, so
    // two become four.
    EXPECT_EQ(handles.LiveHandleCount(), 4);
    // Clearing the source while the copy lives shows that the two sets of handles are independent:
    // two go, and the copy's handle still resolves to its delegate.
    buffer->Clear();
    EXPECT_TRUE(buffer->CallbackHandles().empty());
    EXPECT_EQ(handles.LiveHandleCount(), 2);
    ASSERT_EQ(copy->CallbackHandles().size(), 2u);
    EXPECT_EQ(GetGCHandleRecordTarget(copy->CallbackHandles()[0]), &bufferDone);
    copy->Release();
    // Release alone, without a Clear before it, must free the handles the copy still holds.
    EXPECT_EQ(handles.LiveHandleCount(), 0);
}

TEST(CommandPayloadLayoutTest, EveryKindHasItsPayloadSizeAndAlignment)
{
    // {kind, alignment, fixed bytes, element bytes} for the kinds whose sizes readers rely on most.
    const struct
    {
        CommandKind kind;
        uint32_t alignment;
        uint32_t fixedBytes;
        uint32_t elementBytes;
    } cases[] = {
        {CommandKind::DrawRenderer, 4, 12, 0},
        {CommandKind::SetComputeValueParam, 4, 12, 1},
        {CommandKind::CopyCounterValue, 8, 24, 0},
        {CommandKind::SetRenderTargetMulti, 4, 144, 0},
        {CommandKind::ClearRandomWriteTargets, 1, 0, 0},
        {CommandKind::CopyTexture, 4, 68, 0},
        {CommandKind::SetGlobalMatrixArray, 4, 8, 64},
        {CommandKind::SetViewProjectionMatrices, 4, 132, 0},
        {CommandKind::Reserved39, 8, 8, 0},
        {CommandKind::IssuePluginCustomBlit, 8, 48, 0},
        {CommandKind::SetInvertCulling, 1, 1, 0},
        {CommandKind::RequestAsyncReadbackBuffer, 8, 24, 0},
        {CommandKind::RequestAsyncReadbackTexture, 8, 48, 0},
    };
    for (const auto& c : cases)
    {
        const CommandPayloadLayout& layout = GetCommandPayloadLayout(static_cast<uint32_t>(c.kind));
        EXPECT_EQ(layout.alignment, c.alignment) << static_cast<uint32_t>(c.kind);
        EXPECT_EQ(layout.fixedBytes, c.fixedBytes) << static_cast<uint32_t>(c.kind);
        EXPECT_EQ(layout.elementBytes, c.elementBytes) << static_cast<uint32_t>(c.kind);
    }
}
}

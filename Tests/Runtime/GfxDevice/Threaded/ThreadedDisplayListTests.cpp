// Display lists recorded through the device client: what the recording device sees when a list
// is recorded and played (inline and through the worker) against the same calls made directly;
// kept and one-shot lists, references, and the values a play refreshes.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"
#include "Tests/Support/GfxDevice/FakeSheetServices.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Each byte is the seed plus seven times its index, cut to eight bits. With seed 3 the bytes run
// 3, 10, 17 and so on; index 36 gives 255 and index 37 wraps to 6. Seven is odd, so 256 bytes hold
// no value twice and a shifted copy shows up.
std::vector<uint8_t> ListPattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// The description only points into `data`, so the vector must outlive the upload call that takes
// it. One slice and one mip make the slice size equal to the whole size.
TextureUploadDesc ListUpload(const std::vector<uint8_t>& data)
{
    TextureUploadDesc desc;
    desc.dimension = kTexDim2D;
    desc.data = data.data();
    desc.dataSize = data.size();
    desc.sliceSize = data.size();
    desc.width = 8;
    desc.height = 8;
    desc.depth = 1;
    desc.format = static_cast<GraphicsFormat>(4);
    desc.mipCount = 1;
    return desc;
}

// State changes and draws that a list may keep: S-routed and E-routed operations.
void IssueStateAndDraws(GfxDevice& d)
{
    d.SetViewportRect(RectInt{1, 2, 30, 40});
    d.EnableScissorRect(RectInt{3, 4, 10, 12});
    // Every byte defined, padding too: the device sees the description's bytes.
    GfxSamplerDesc sampler;
    // The cast to `void*` lets the memset run over the whole object, which also wipes any defaults
    // its constructor set: the sampler is plain zeros.
    std::memset(static_cast<void*>(&sampler), 0, sizeof(sampler));
    d.ApplySamplerSettings(7, sampler);
    d.ClearTargets(3, ColorRGBAf(0.5f, 0.25f, 0, 1), 1.0f, 0);
    d.DrawWithoutVertices(kPrimitiveTriangles, 3, 2);
    Matrix4x4f world;
    world.SetIdentity();
    d.LoadWorldMatrix(world);
}

// One way of running a parameterised test; `name` becomes the test's suffix, so it has to be
// unique and made of letters and digits.
struct ListRouteCase
{
    const char* name;
    DeviceRoute route;
    // Handed to the client's constructor as it stands; the inline case passes 0 because no worker
    // thread reads a ring there.
    int32_t ringSize;
};

// Both DisplayListRoutes and DisplayListPatchedPlays run once per entry. Keep DeviceRoute::Direct
// out of this table: the tests cast what Make returns to a GfxDeviceClient.
const ListRouteCase kRoutes[] = {
    {"Inline", DeviceRoute::ClientInline, 0},
    {"WorkerSmallRing", DeviceRoute::ClientWorker, 4096},
    {"WorkerFullRing", DeviceRoute::ClientWorker, GfxDeviceClient::kDefaultCommandStreamSize},
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DisplayListRoutes : public ThreadedDeviceFixture, public testing::WithParamInterface<ListRouteCase>
{
protected:
    // The downcast holds only for the client routes, since Make returns the recording device
    // itself for Direct. Make also destroys the previous client and device, so references from an
    // earlier call dangle.
    GfxDeviceClient& MakeClient() { return static_cast<GfxDeviceClient&>(Make(GetParam().route, GetParam().ringSize)); }
    // Produces the reference log by running `body` on the bare recording device. Finish drains
    // that device too, so this log closes with the same drain entry that FinishedCalls gets
    // through a client. Call it before MakeClient, because Make and Destroy tear down any live
    // client.
    std::vector<std::string> DirectCalls(const std::function<void(GfxDevice&)>& body)
    {
        GfxDevice& device = Make(DeviceRoute::Direct);
        body(device);
        Finish();
        std::vector<std::string> calls = real->Calls();
        Destroy();
        return calls;
    }
    // The drain has to come first: until it returns, a worker may still be adding to the log being
    // read.
    std::vector<std::string> FinishedCalls()
    {
        Finish();
        return real->Calls();
    }
};

TEST_P(DisplayListRoutes, KeptListPlaysLikeTheCallsMadeAgain)
{
    // Three rounds are expected: one play comes from finishing the recording and two from the
    // explicit Play calls below.
    const std::vector<std::string> direct = DirectCalls([](GfxDevice& d) {
        d.SetViewportRect(RectInt{0, 0, 8, 8});
        for (int i = 0; i < 3; ++i)
            IssueStateAndDraws(d);
        d.DisableScissorTest();
    });

    GfxDeviceClient& client = MakeClient();
    // Issued before the recording starts, so it reaches the device once and is not repeated by the
    // plays.
    client.SetViewportRect(RectInt{0, 0, 8, 8});
    ASSERT_TRUE(client.StartDisplayListRecording());
    IssueStateAndDraws(client);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    ASSERT_NE(list, nullptr);
    // The list ends with its end command.
    const dynamic_array<uint8_t>& bytes = static_cast<ThreadedDisplayList*>(list)->GetBytes();
    uint32_t last = 0;
    // The command id is the last four bytes of a byte buffer; copying it out avoids reading a
    // uint32_t through a pointer that may be misaligned.
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(last, kGfxCmd_EndOfDisplayList);
    // Finishing the recording has already played the list once, so two more plays complete the
    // three rounds.
    for (int i = 0; i < 2; ++i)
        static_cast<ThreadedDisplayList*>(list)->Play(client, nullptr);
    client.DisableScissorTest();
    EXPECT_EQ(FinishedCalls(), direct);
    // Every queued play has dropped its reference.
    EXPECT_EQ(list->GetRefCount(), 1);
    // Drops the last reference, the one the recording handed to this test.
    list->Release();
}

TEST_P(DisplayListRoutes, ResourceChangeMakesTheRecordingOneShot)
{
    // Declared outside both runs because the upload descriptions point into it; it stays alive
    // until FinishedCalls has drained the worker.
    const std::vector<uint8_t> pixels = ListPattern(256, 3);
    const std::vector<std::string> direct = DirectCalls([&](GfxDevice& d) {
        d.LoadTexture2D(11, ListUpload(pixels));
        d.DrawWithoutVertices(kPrimitiveTriangles, 6, 1);
    });

    GfxDeviceClient& client = MakeClient();
    ASSERT_TRUE(client.StartDisplayListRecording());
    client.LoadTexture2D(11, ListUpload(pixels));
    client.DrawWithoutVertices(kPrimitiveTriangles, 6, 1);
    // A non-null dummy that is never dereferenced. It shows that a one-shot finish overwrites the
    // caller's pointer with null instead of leaving it alone.
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(uintptr_t(1));
    // False means that no list is handed out, so there is nothing to release; the recorded calls
    // still run once.
    EXPECT_FALSE(client.FinishDisplayListRecording(list, nullptr));
    EXPECT_EQ(list, nullptr);
    // Played once all the same.
    EXPECT_EQ(FinishedCalls(), direct);
}

TEST_P(DisplayListRoutes, EachRecordingStartsWithAnEmptyBuffer)
{
    GfxDeviceClient& client = MakeClient();
    GfxDisplayList* lists[2] = {};
    // Iterates by reference so that each finish stores its list in the array; both lists stay
    // alive together for the comparison.
    for (GfxDisplayList*& list : lists)
    {
        ASSERT_TRUE(client.StartDisplayListRecording());
        IssueStateAndDraws(client);
        ASSERT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    }
    const dynamic_array<uint8_t>& first = static_cast<ThreadedDisplayList*>(lists[0])->GetBytes();
    const dynamic_array<uint8_t>& second = static_cast<ThreadedDisplayList*>(lists[1])->GetBytes();
    // Bytes left over from the first recording would make the second list longer, so the sizes are
    // compared before the contents. The equal size also keeps the memcmp within both buffers.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size()), 0);
    Finish();
    for (GfxDisplayList* list : lists)
        list->Release();
}

TEST_P(DisplayListRoutes, CallThatWaitsForAnAnswerRunsAtOnceNotInTheList)
{
    // The capture stands first here although the client below sets the viewport first: the
    // recorded viewport waits for the list to play, while the capture runs on the spot.
    const std::vector<std::string> direct = DirectCalls([](GfxDevice& d) {
        uint32_t pixels[4] = {};
        EXPECT_TRUE(d.CaptureRectToRGBA(0, 0, 2, 2, pixels));
        d.SetViewportRect(RectInt{5, 6, 7, 8});
    });

    GfxDeviceClient& client = MakeClient();
    ASSERT_TRUE(client.StartDisplayListRecording());
    client.SetViewportRect(RectInt{5, 6, 7, 8});
    uint32_t pixels[4] = {};
    // The caller needs the pixels and the result now, so this call passes the open recording by
    // and leaves it open; the finish below still yields a kept list.
    EXPECT_TRUE(client.CaptureRectToRGBA(0, 0, 2, 2, pixels));
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    EXPECT_EQ(FinishedCalls(), direct);
    list->Release();
}

TEST_P(DisplayListRoutes, ReleasedListLivesUntilItsQueuedPlaysHaveRun)
{
    GfxDeviceClient& client = MakeClient();
    ASSERT_TRUE(client.StartDisplayListRecording());
    client.DrawWithoutVertices(kPrimitiveTriangles, 3, 1);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    for (int i = 0; i < 4; ++i)
        static_cast<ThreadedDisplayList*>(list)->Play(client, nullptr);
    // The owner lets go while plays may still be queued; the worker frees the list after the last.
    list->Release();
    const std::vector<std::string> calls = FinishedCalls();
    // Six entries: one play when the recording finished, four queued plays, and the drain that
    // FinishedCalls issues.
    EXPECT_EQ(calls.size(), 6u);
}

TEST_P(DisplayListRoutes, ListPlayedInsideAnotherLivesAsLongAsTheOuterOne)
{
    GfxDeviceClient& client = MakeClient();
    ASSERT_TRUE(client.StartDisplayListRecording());
    client.DrawWithoutVertices(kPrimitiveTriangles, 9, 1);
    GfxDisplayList* inner = nullptr;
    ASSERT_TRUE(client.FinishDisplayListRecording(inner, nullptr));
    ASSERT_TRUE(client.StartDisplayListRecording());
    client.DisableScissorTest();
    // Played while the outer list is being recorded, so this play becomes part of the outer list
    // and draws nothing yet.
    static_cast<ThreadedDisplayList*>(inner)->Play(client, nullptr);
    GfxDisplayList* outer = nullptr;
    ASSERT_TRUE(client.FinishDisplayListRecording(outer, nullptr));
    // The inner list's owner lets go; the outer list still plays it, again and again.
    inner->Release();
    for (int i = 0; i < 3; ++i)
        static_cast<ThreadedDisplayList*>(outer)->Play(client, nullptr);
    const std::vector<std::string> calls = FinishedCalls();
    // The inner list draws once when its own recording finishes. The outer list then draws it four
    // times: once when it is finished and three times in the loop.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawWithoutVertices(0,9,1)"), 1 + 4);
    // The one reference left belongs to the outer list, since the test gave up its own above.
    // Reading `inner` is valid only while `outer` is alive, so this check has to precede the
    // release.
    EXPECT_EQ(inner->GetRefCount(), 1);
    outer->Release();
}

INSTANTIATE_TEST_SUITE_P(Routes, DisplayListRoutes, testing::ValuesIn(kRoutes),
    [](const testing::TestParamInfo<ListRouteCase>& info) { return std::string(info.param.name); });

using DisplayListRecording = ThreadedDeviceFixture;

TEST_F(DisplayListRecording, InlineClientReachesTheDeviceOnlyWhenTheListPlays)
{
    GfxDeviceClient& client = static_cast<GfxDeviceClient&>(Make(DeviceRoute::ClientInline));
    ASSERT_TRUE(client.StartDisplayListRecording());
    client.ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // The log can be read without a drain on this route, because the inline client performs its
    // work on the calling thread.
    EXPECT_TRUE(real->Calls().empty());
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    // This single entry comes from the play that finishing the recording performs.
    ASSERT_EQ(real->Calls().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the arguments unchecked.
    EXPECT_EQ(real->Calls()[0].rfind("ClearTargets", 0), 0u);
    // Outside a recording the inline client calls the device directly again.
    client.ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(real->Calls().size(), 2u);
    list->Release();
}

TEST_F(DisplayListRecording, StageFlagsAndStencilBitsFollowTheRecordings)
{
    GfxDeviceClient& client = static_cast<GfxDeviceClient&>(Make(DeviceRoute::ClientWorker));
    // A mix of set and unset stages, so that flags which were all cleared or all set on entering
    // the recording would fail.
    const bool stages[kGfxProgramStageCount] = {true, false, true, false, false, true};
    client.ApplyListShaderStages(stages);
    ASSERT_TRUE(client.StartDisplayListRecording());
    // Inherited from before the recording.
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
        EXPECT_EQ(client.IsProgramStageBound(stage), stages[stage]) << stage;
    // Goes to the record of the open recording, which the finished list then carries along.
    client.StoreStencilRefBits(5);
    EXPECT_EQ(client.GetCurrentStreamRecord().stencilRefBits, 5);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    // Playing a list hands its stencil bits to the live record.
    client.StoreStencilRefBits(0);
    // The live bits were just set to 0, so the 5 checked next can come only from this play. No
    // drain is needed before that check: the client updates its record on the calling thread,
    // whatever the worker has reached.
    static_cast<ThreadedDisplayList*>(list)->Play(client, nullptr);
    EXPECT_EQ(client.GetCurrentStreamRecord().stencilRefBits, 5);
    Finish();
    list->Release();
}

TEST_F(DisplayListRecording, RecordingsDoNotNest)
{
    GfxDeviceClient& client = static_cast<GfxDeviceClient&>(Make(DeviceRoute::ClientInline));
    // Catches the messages of the two refused calls, the second start and the second finish; the
    // count below expects one from each.
    orvan::test::LogCapture log;
    ASSERT_TRUE(client.StartDisplayListRecording());
    EXPECT_FALSE(client.StartDisplayListRecording());
    GfxDisplayList* list = nullptr;
    // The refused start left the first recording open and intact, so it still finishes with a
    // list, though an empty one.
    EXPECT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    GfxDisplayList* none = nullptr;
    EXPECT_FALSE(client.FinishDisplayListRecording(none, nullptr));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_FALSE(client.IsRecordingDisplayList());
    list->Release();
}

// --- Patches ------------------------------------------------------------------------------------

constexpr int32_t kNameA = 101;
constexpr int32_t kNameB = 102;
// No sheet in these tests is given this name, so a patch that uses it takes the default path.
constexpr int32_t kNameMissing = 999;

// Builds a patch for plain values. `position` is the byte offset of the value in the recorded
// commands, and location -1 has the name looked up in the sheet. The two zeros are fields that
// only the texture patches below fill.
ProgramPatchRecord ValuePatch(uint64_t position, int32_t name, int32_t location, uint16_t available, uint16_t count)
{
    return ProgramPatchRecord{position, name, location, 0, 0, available, count};
}

// Sixteen consecutive floats in memory order. The bases used here, 10, 50, 100 and 200, give
// ranges that do not overlap (10 to 25, 50 to 65 and so on), so an element taken from the wrong
// matrix is noticed.
Matrix4x4f Filled(float base)
{
    Matrix4x4f m;
    float* values = reinterpret_cast<float*>(&m);
    for (int i = 0; i < 16; ++i)
        values[i] = base + static_cast<float>(i);
    return m;
}

struct ValuePatchCase
{
    const char* name;
    int kind;
    ProgramPatchRecord record;
    // The expected return value: how many elements came from the sheet or the built-ins, not
    // counting those filled with defaults. Four declared matrices against two in the sheet give 2.
    int taken;
    // Per element: the sheet element copied (0 and up), -1 zeros, -2 identity, -3 the built-in's.
    std::vector<int> expected;
};

class DisplayListValuePatches : public testing::TestWithParam<ValuePatchCase>
{
};

TEST_P(DisplayListValuePatches, ElementsComeFromTheSourceOrDefaults)
{
    const ValuePatchCase& c = GetParam();
    orvan::test::FakeSheet sheet;
    const Matrix4x4f two[2] = {Filled(10), Filled(50)};
    sheet.SetValues(kSheetKindMatrix, kNameA, two, 2);
    const float vector[4] = {1, 2, 3, 4};
    sheet.SetValues(kSheetKindVector, kNameB, vector, 1);
    BuiltinShaderParams builtins;
    // Slots 7 and 8 are both filled because the built-in cases declare two elements and read on
    // from the tagged index; matrices 2 and 3 serve the same purpose.
    builtins.vectors[7] = Vector4f(9, 8, 7, 6);
    builtins.vectors[8] = Vector4f(5, 4, 3, 2);
    builtins.matrices[2] = Filled(100);
    builtins.matrices[3] = Filled(200);
    DisplayListPatchSource source{&builtins, sheet.Sheet(), &sheet};

    ProgramPatchRecord record = c.record;
    // In the case table -2 stands for "the value's real offset", which is known only once this
    // sheet has been filled. The patch kind is passed as the sheet kind, so the two numberings
    // have to agree.
    if (record.valueLocation == -2)
        record.valueLocation = static_cast<int32_t>(sheet.OffsetOf(c.kind, record.name));
    // Bytes per element, indexed by patch kind: one float, four floats, sixteen floats. The order
    // must follow the values of the kPatch constants.
    static const size_t kBytes[3] = {4, 16, 64};
    const size_t size = kBytes[c.kind];
    // Prefilled with 0xEE, which matches none of the expected values, so an element the resolver
    // skips fails the comparison.
    std::vector<uint8_t> out(size * record.declaredCount, 0xEE);
    EXPECT_EQ(ResolveValuePatch(record, out.data(), c.kind, source), c.taken);

    Matrix4x4f identity;
    identity.SetIdentity();
    for (size_t e = 0; e < c.expected.size(); ++e)
    {
        // Starts as zeros, so the expected value -1 needs no branch of its own.
        std::vector<uint8_t> want(size, 0);
        if (c.expected[e] == -2)
            std::memcpy(want.data(), &identity, size);
        else if (c.expected[e] == -3)
        {
            // Clears the top two bits, where the built-in tag sits, and leaves the index:
            // kBuiltinVectorTag | 7 becomes 7. Element e is then entry 7 + e.
            const uint32_t index = static_cast<uint32_t>(record.name) & 0x3FFFFFFFu;
            const void* entry = c.kind == kPatchMatrix ? static_cast<const void*>(&builtins.matrices[index + e]) : &builtins.vectors[index + e];
            std::memcpy(want.data(), entry, size);
        }
        else if (c.expected[e] >= 0)
        {
            // Reached only for names the sheet holds, because the cases with a missing name expect
            // negative codes throughout.
            const uint8_t* values = reinterpret_cast<const uint8_t*>(sheet.ValueFloats(*sheet.Sheet(), sheet.OffsetOf(c.kind, record.name)));
            std::memcpy(want.data(), values + size * c.expected[e], size);
        }
        EXPECT_EQ(std::memcmp(out.data() + e * size, want.data(), size), 0) << "element " << e;
    }
}

// FixedPlaceTakesTheAvailableCount differs from the lookup by name: the sheet holds two matrices,
// but the record says one is available, so the second element becomes identity although the sheet
// has a value for it.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayListValuePatches,
    testing::Values(ValuePatchCase{"MissingScalarsAreZeros", kPatchFloat, ValuePatch(0, kNameMissing, -1, 0, 3), 0, {-1, -1, -1}},
        ValuePatchCase{"MissingMatricesAreIdentity", kPatchMatrix, ValuePatch(0, kNameMissing, -1, 0, 2), 0, {-2, -2}},
        ValuePatchCase{"ShortArrayIsFilledWithIdentity", kPatchMatrix, ValuePatch(0, kNameA, -1, 0, 4), 2, {0, 1, -2, -2}},
        ValuePatchCase{"FixedPlaceTakesTheAvailableCount", kPatchMatrix, ValuePatch(0, kNameA, -2, 1, 2), 1, {0, -2}},
        ValuePatchCase{"VectorLookedUpByName", kPatchVector, ValuePatch(0, kNameB, -1, 0, 2), 1, {0, -1}},
        ValuePatchCase{"BuiltinVectors", kPatchVector, ValuePatch(0, int32_t(kBuiltinVectorTag | 7), 7, 0, 2), 2, {-3, -3}},
        ValuePatchCase{"BuiltinMatrices", kPatchMatrix, ValuePatch(0, int32_t(kBuiltinMatrixTag | 2), 2, 0, 2), 2, {-3, -3}}),
    [](const testing::TestParamInfo<ValuePatchCase>& info) { return std::string(info.param.name); });

TEST(DisplayListBindingPatches, TexturesAndBuffersComeFromTheSheetOrAreEmpty)
{
    orvan::test::FakeSheet sheet;
    sheet.SetTexture(kNameA, 77);
    sheet.SetBuffer(kNameB, 0xABCD);
    BuiltinShaderParams builtins;
    builtins.texEnvs[3][0] = 55;
    const DisplayListPatchSource source{&builtins, sheet.Sheet(), &sheet};

    // A found texture takes its first two fields from the patch record (4 and 2) and its last from
    // the sheet or built-in texture. A missing one is zero throughout, the record's 4 and 2
    // included.
    const struct
    {
        int32_t name;
        GfxTextureBinding expected;
    } textures[] = {
        {kNameA, {4, 2, 0, 77}},
        {kNameMissing, {0, 0, 0, 0}},
        {int32_t(kBuiltinTextureTag | 3), {4, 2, 0, 55}},
    };
    for (const auto& t : textures)
    {
        // Starts with nines, so a field the resolver leaves unwritten cannot pass for a zero.
        GfxTextureBinding out{9, 9, 9, 9};
        ResolveTexturePatch(ProgramPatchRecord{0, t.name, -1, 4, 2, 1, 1}, reinterpret_cast<uint8_t*>(&out), source);
        EXPECT_EQ(std::memcmp(&out, &t.expected, sizeof(out)), 0) << t.name;
    }
    for (const auto& [name, expected] : {std::pair<int32_t, uint32_t>{kNameB, 0xABCD}, {kNameMissing, 0}})
    {
        // Starts at 1, which is neither expected result, so the missing buffer has to be written
        // as 0 and not merely left alone.
        uint32_t out = 1;
        ResolveBufferPatch(ProgramPatchRecord{0, name, -1, 0, 0, 1, 1}, reinterpret_cast<uint8_t*>(&out), source);
        EXPECT_EQ(out, expected) << name;
    }
}

TEST(DisplayListPlayCommand, EmptyTablesAddNothingAfterThePointer)
{
    ClientStreamRecord record;
    const uint32_t end = kGfxCmd_EndOfDisplayList;
    // The smallest list there is: just the end command, with a record that holds no patches. It
    // lives on the stack, so it must not be released or queued for a play.
    ThreadedDisplayList list(kMemGfxDevice, &end, sizeof(end), record);
    ThreadedStreamBuffer stream(kMemGfxThread);
    list.WritePatchValues(stream, DisplayListPatchSource{});
    EXPECT_EQ(stream.GetWriteOffset(), 0);
}

// A list whose recorded rectangles are refreshed at every play: the viewport from the sheet, the
// scissor from the device's built-in vectors.
class DisplayListPatchedPlays : public ThreadedDeviceFixture, public testing::WithParamInterface<ListRouteCase>
{
};

// Stores the rectangle's four integers bit for bit as one four-float vector. This relies on
// RectInt being 16 bytes, and the values must never be converted to float on the way, or the
// patched rectangle would be garbage.
void SetRectValue(orvan::test::FakeSheet& sheet, int32_t name, const RectInt& rect)
{
    sheet.SetValues(kSheetKindVector, name, &rect, 1);
}

TEST_P(DisplayListPatchedPlays, ValuesAreEvaluatedAgainAtEveryPlay)
{
    const RectInt viewports[3] = {{10, 20, 30, 40}, {11, 21, 31, 41}, {0, 0, 0, 0}};
    const RectInt scissors[3] = {{1, 1, 2, 2}, {3, 3, 4, 4}, {5, 5, 6, 6}};
    GfxDevice& direct = Make(DeviceRoute::Direct);
    for (int i = 0; i < 3; ++i)
    {
        direct.SetViewportRect(viewports[i]);
        direct.EnableScissorRect(scissors[i]);
    }
    // Taken without a drain, so unlike the logs from DirectCalls it has no closing drain entry. It
    // must be taken before the next Make, which destroys this device.
    const std::vector<std::string> expected = real->Calls();

    GfxDeviceClient& client = static_cast<GfxDeviceClient&>(Make(GetParam().route, GetParam().ringSize));
    ASSERT_TRUE(client.StartDisplayListRecording());
    // Placeholder rectangles that no expected call contains; if a patch missed its place, they
    // would show up in the log.
    client.SetViewportRect(RectInt{-1, -1, -1, -1});
    client.EnableScissorRect(RectInt{-2, -2, -2, -2});
    GfxDisplayList* recorded = nullptr;
    ASSERT_TRUE(client.FinishDisplayListRecording(recorded, nullptr));
    // Finishing the recording played the placeholders once. That play has to be drained before the
    // log is cleared, or a late worker would add it afterwards.
    Finish();
    real->ClearCalls();

    // Each command is a 4-byte id and a 16-byte rectangle: the rectangles lie at 4 and 24.
    ClientStreamRecord patches;
    patches.patches.records[kPatchVector].push_back(ValuePatch(4, kNameA, -1, 0, 1));
    patches.patches.records[kPatchVector].push_back(ValuePatch(24, int32_t(kBuiltinVectorTag | 9), 9, 0, 1));
    // Set by hand to match the two vector records pushed above; change it together with them.
    patches.patches.counters[kPatchVector] = 2;
    const dynamic_array<uint8_t>& bytes = static_cast<ThreadedDisplayList*>(recorded)->GetBytes();
    // Pairs the recorded commands with the hand-made patch table in a second list, which starts
    // with a single reference owned by this test.
    ThreadedDisplayList* list = ORVAN_NEW(ThreadedDisplayList, kMemGfxDevice, kMemGfxDevice, bytes.data(), bytes.size(), patches);
    // `bytes` refers into the recorded list, so it must not be used after this release.
    recorded->Release();

    orvan::test::FakeSheet sheets[3];
    orvan::test::ScopedSheetServices services(&sheets[0]);
    for (int i = 0; i < 3; ++i)
    {
        // The third sheet lacks the name: the viewport becomes zeros.
        if (i < 2)
            SetRectValue(sheets[i], kNameA, viewports[i]);
        // Each play reads from its own sheet, so the services have to point at the sheet whose
        // data is passed to Play below.
        GetGfxDeviceServices().propertySheets = &sheets[i];
        // Copies the integer bits unchanged into built-in vector 9, the one the scissor patch
        // names. The slot is overwritten on every turn while earlier plays may still be queued, so
        // the values must be picked up during Play and not when the worker gets there.
        std::memcpy(&client.GetBuiltinParams().vectors[9], &scissors[i], sizeof(RectInt));
        list->Play(client, sheets[i].Sheet());
    }
    // Each play carries its own values: a worker that runs late still sees every play's.
    Finish();
    std::vector<std::string> calls = real->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "DrainGpuWork()");
    // Removes the drain entry that Finish added, since the direct log was taken without one.
    calls.pop_back();
    EXPECT_EQ(calls, expected);
    list->Release();
}

INSTANTIATE_TEST_SUITE_P(Routes, DisplayListPatchedPlays, testing::ValuesIn(kRoutes),
    [](const testing::TestParamInfo<ListRouteCase>& info) { return std::string(info.param.name); });
}

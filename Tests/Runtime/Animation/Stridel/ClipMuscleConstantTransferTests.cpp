// The stored run-time clip: a built constant written and read back into one reserved block, staticvectors longer
// than their capacity, damaged data dropped with an error, the type tree and the converting read that follows it,
// and the conversions of data stored by older versions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Animation/Stridel/ClipMuscleConstantStoredForm.h"
#include "Runtime/Animation/Stridel/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace
{
using namespace stridel;

// SetUp builds one clip with several kinds of curves and marks single fields with distinctive
// values. The tests write it through Written, read or copy it by one of the paths, and compare
// bytes or samples with the original. The constants live in the chained allocators, so they are
// never freed one by one.
class ClipMuscleConstantTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        MuscleClipBuilder builder;
        builder.startTime = 0.0f;
        builder.stopTime = 2.0f;
        std::vector<KeyframeVector3> keys;
        // 61 keys at 30 per second cover 0 to 2 seconds, the clip's full range. The x value equals
        // the key number, so it changes at every key.
        for (int i = 0; i <= 60; ++i)
            keys.emplace_back(static_cast<float>(i) / 30.0f, Vector3f(static_cast<float>(i), 1.0f, -2.0f));
        dense.Assign(keys.data(), static_cast<int>(keys.size()));
        streamed.AddKey(Keyframe(0.0f, 1.0f));
        streamed.AddKey(Keyframe(1.5f, -3.0f));
        // A single key makes a curve of constant value, next to the densely keyed and the two-key
        // curve.
        steady.AddKey(Keyframe(0.0f, 4.0f));
        GenericBinding binding;
        binding.attribute = 5;
        // The position curve counts as three values and the float curves as one each. That makes
        // the five values the tests sample, and 4 the last index in m_ValueArrayDelta.
        AddPositionCurveToBuilder(builder, dense, core::string("a"), false);
        AddFloatCurveToBuilder(builder, streamed, binding, false);
        AddFloatCurveToBuilder(builder, steady, binding, false);
        // Has to follow the last added curve and precede the build, so that the counts cover all
        // of them.
        CountMuscleClipCurves(builder);
        built = BuildMuscleClip(builder, bindings, source);
        // Must name one of the five curves: reading drops a constant whose index points past them.
        built->m_IndexArray[51] = 2;
        built->m_LoopBlendPositionY = true;
        built->m_CycleOffset = 0.25f;
        built->m_DeltaPose.m_DoFArray[54] = 0.5f;
        built->m_DeltaPose.m_TDoFArray[20] = float4{1, 2, 3, 0};
        built->m_ValueArrayDelta[4].m_Stop = 7.0f;
    }
    void TearDown() override
    {
        // Ends the life of built and of whatever a test read into target, so no pointer to them
        // may be kept beyond the test.
        source.Release();
        target.Release();
    }

    // Also serves as the comparison of two constants: equal bytes mean that every stored field is
    // equal, including those no test names.
    std::vector<uint8_t> Written(const ClipMuscleConstant& constant)
    {
        orvan::test::MemoryWriteTransfer writer;
        TransferClipMuscleConstantBinaryWrite(constant, writer);
        return writer.Bytes();
    }

    AnimationCurveVector3 dense;
    AnimationCurve streamed, steady;
    AnimationClipBindingConstant bindings;
    memory::ChainedAllocator source{4096, kMemAnimation};
    memory::ChainedAllocator target{4096, kMemAnimation};
    memory::HeapAllocator heap{kMemAnimation};
    // Null if the build failed, hence the assertion at the start of the tests that use it.
    ClipMuscleConstant* built = nullptr;
};

TEST_F(ClipMuscleConstantTransferTest, AConstantReadsBackIntoOneBlockOfItsMeasuredSize)
{
    ASSERT_NE(built, nullptr);
    const std::vector<uint8_t> bytes = Written(*built);
    // This is the size in memory, not the number of stored bytes, and it is what the read reserves
    // up front.
    const size_t size = MeasureClipMuscleConstant(*built);
    orvan::test::MemoryReadTransfer reader(bytes);
    ClipMuscleConstant* read = TransferClipMuscleConstantBinaryRead(reader, static_cast<uint32_t>(size), target);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(reader.Position(), bytes.size());
    // A measurement that came out too small would show here as a second block.
    EXPECT_EQ(target.GetBlockCount(), 1u);
    EXPECT_EQ(target.GetFirstBlock()->capacity, size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(read), target.GetFirstBlock()->dataStart);
    EXPECT_EQ(Written(*read), bytes);
    EXPECT_EQ(read->m_IndexArray[51], 2);
    // The neighbour of the index set in SetUp keeps -1, which stands for no curve.
    EXPECT_EQ(read->m_IndexArray[50], -1);
    EXPECT_TRUE(read->m_LoopBlendPositionY && read->m_KeepOriginalPositionY && !read->m_LoopTime);
    EXPECT_EQ(read->m_DeltaPose.m_TDoFArray[20].y, 2.0f);

    // Each clip gets its own cache, so that sampling one cannot help the other.
    ClipSampleCache* before = CreateClipSampleCache(*built->m_Clip, heap);
    ClipSampleCache* after = CreateClipSampleCache(*read->m_Clip, heap);
    // The streamed curve has its last key at 1.5, so the times cover its start, its inside and the
    // part after it.
    for (float time : {0.0f, 0.3f, 1.7f})
    {
        float expected[5], actual[5];
        SampleClipCurves(*built->m_Clip, time, *before, expected);
        SampleClipCurves(*read->m_Clip, time, *after, actual);
        // Compared bit for bit without a tolerance: both clips hold the same data and run through
        // the same code.
        EXPECT_EQ(std::memcmp(expected, actual, sizeof(actual)), 0) << time;
    }
    DestroyClipSampleCache(after, heap);
    DestroyClipSampleCache(before, heap);

    // Without a size the constant still reads, into ordinary blocks.
    memory::ChainedAllocator unsized(4096, kMemAnimation);
    // The first reader stands at the end of the data, so the second read needs a new one.
    orvan::test::MemoryReadTransfer again(bytes);
    // A size of 0 means no reservation, and the first block keeps the 4096 bytes given to the
    // allocator.
    EXPECT_NE(TransferClipMuscleConstantBinaryRead(again, 0, unsized), nullptr);
    EXPECT_EQ(unsized.GetFirstBlock()->capacity, 4096u);
}

// The blob is the constant itself: moved byte for byte to another place, it samples as the built one.
TEST_F(ClipMuscleConstantTransferTest, TheBlobCopiedElsewhereIsTheConstant)
{
    ASSERT_NE(built, nullptr);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    TransferClipMuscleConstantBlob(*built, writer);
    // Zero means that each nested allocation opened while writing was closed again.
    EXPECT_EQ(writer.AllocationDepth(), 0u);
    EXPECT_EQ(blob.size(), MeasureClipMuscleConstant(*built));
    EXPECT_GT(blob.size(), sizeof(ClipMuscleConstant) + sizeof(Clip));

    // A different address from the blob's, so a pointer stored as an absolute address would still
    // lead back into the blob. The bounds checked below would catch that.
    void* place = heap.Allocate(blob.size(), 16);
    std::memcpy(place, blob.data(), blob.size());
    const auto* copy = static_cast<const ClipMuscleConstant*>(place);
    EXPECT_EQ(Written(*copy), Written(*built));
    ASSERT_FALSE(copy->m_Clip.IsNull());
    // The clip has to lie behind the constant within the copy.
    EXPECT_GE(reinterpret_cast<uintptr_t>(copy->m_Clip.Get()), reinterpret_cast<uintptr_t>(copy + 1));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy->m_ValueArrayDelta.Get()) % alignof(ValueDelta), 0u);
    EXPECT_LE(reinterpret_cast<uintptr_t>(copy->m_ValueArrayDelta.Get() + copy->m_ValueArrayCount),
        reinterpret_cast<uintptr_t>(place) + blob.size());
    EXPECT_EQ(copy->m_ValueArrayDelta[4].m_Stop, 7.0f);
    // Null must stay null after the move, and an array that was present must not turn into null.
    EXPECT_EQ(copy->m_ValueArrayReferencePose.IsNull(), built->m_ValueArrayReferencePose.IsNull());

    ClipSampleCache* before = CreateClipSampleCache(*built->m_Clip, heap);
    ClipSampleCache* after = CreateClipSampleCache(*copy->m_Clip, heap);
    for (float time : {0.0f, 0.9f, 1.9f})
    {
        float expected[5], actual[5];
        SampleClipCurves(*built->m_Clip, time, *before, expected);
        SampleClipCurves(*copy->m_Clip, time, *after, actual);
        EXPECT_EQ(std::memcmp(expected, actual, sizeof(actual)), 0) << time;
    }
    // The caches were made for these clips, so they go before the copy's memory does.
    DestroyClipSampleCache(after, heap);
    DestroyClipSampleCache(before, heap);
    heap.Deallocate(place);

    // A constant without a clip or arrays is the constant alone.
    alignas(16) uint8_t memory[sizeof(ClipMuscleConstant)];
    // Built in local memory and without nested data, so there is nothing to release.
    const ClipMuscleConstant* bare = CreateDefaultClipMuscleConstant(memory);
    EXPECT_EQ(MeasureClipMuscleConstant(*bare), sizeof(ClipMuscleConstant));
}

TEST_F(ClipMuscleConstantTransferTest, AConstantWithoutAClipIsWrittenWithAnEmptyOne)
{
    alignas(16) unsigned char memory[sizeof(ClipMuscleConstant)];
    const ClipMuscleConstant* empty = CreateDefaultClipMuscleConstant(memory);
    const std::vector<uint8_t> bytes = Written(*empty);
    orvan::test::MemoryReadTransfer reader(bytes);
    ClipMuscleConstant* read = TransferClipMuscleConstantBinaryRead(reader, 0, target);
    ASSERT_NE(read, nullptr);
    // The stored form has no way to say that the clip is missing: null goes out as an empty clip
    // and comes back as one, with no curves and no streamed data.
    ASSERT_NE(read->m_Clip.Get(), nullptr);
    EXPECT_EQ(GetClipCurveCount(*read->m_Clip), 0u);
    EXPECT_EQ(read->m_Clip->m_StreamedClip.dataSize, 0u);
}

TEST_F(ClipMuscleConstantTransferTest, StaticVectorsLongerThanTheirCapacityKeepTheirFirstElements)
{
    // The body muscles' count follows the root, look-at, goals and hands: (10 + 3 + 4) + (1 + 4 × 16) + 2 × 35 floats.
    constexpr size_t kMuscleCountOffset = 4 * (17 + 65 + 70);
    HumanPose pose;
    HumanPoseInit(pose);
    // Each muscle holds its own index, so a value that ended up in the wrong slot would be
    // recognised.
    for (int i = 0; i < kHumanMuscleCount; ++i)
        pose.m_DoFArray[i] = static_cast<float>(i);
    // Marks the data that follows the muscles. If the surplus elements were not skipped, this
    // would be read from the wrong place.
    pose.m_TDoFArray[0] = float4{5, 6, 7, 0};
    orvan::test::MemoryWriteTransfer writer;
    TransferHumanPoseBinaryWrite(pose, writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + kMuscleCountOffset, 4);
    // Confirms that the offset, 4 × 152 = 608, really hits the count before it is overwritten.
    ASSERT_EQ(count, kHumanMuscleCount);
    count = kHumanMuscleCount + 2;
    std::memcpy(bytes.data() + kMuscleCountOffset, &count, 4);
    const float extra[2] = {-1.0f, -2.0f};
    // Just past the last real muscle: 4 bytes for the count, then 4 per muscle. The two extra
    // floats go in here so that the data matches the raised count.
    const size_t end = kMuscleCountOffset + 4 + 4 * kHumanMuscleCount;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end), reinterpret_cast<const uint8_t*>(extra),
        reinterpret_cast<const uint8_t*>(extra) + sizeof(extra));

    HumanPose read;
    HumanPoseInit(read);
    orvan::test::MemoryReadTransfer reader(bytes);
    uint32_t translations = 0;
    ASSERT_TRUE(TransferHumanPoseBinaryRead(read, reader, &translations));
    EXPECT_EQ(read.m_DoFArray[54], 54.0f);
    EXPECT_EQ(read.m_TDoFArray[0].y, 6.0f);
    // Reports how many translations were stored, which the conversion of older poses takes as an
    // argument.
    EXPECT_EQ(translations, 21u);
    // The surplus 8 bytes were consumed as well, not left for the next reader.
    EXPECT_EQ(reader.Position(), bytes.size());
}

TEST_F(ClipMuscleConstantTransferTest, DamagedDataIsDroppedWithAnError)
{
    ASSERT_NE(built, nullptr);
    const std::vector<uint8_t> bytes = Written(*built);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    // Another name for built, not a copy. Each damage is therefore undone once its bytes are
    // written, or it would leak into the next case.
    ClipMuscleConstant* broken = built;
    broken->m_IndexArray[60] = 99; // names no curve of the clip
    std::vector<uint8_t> badIndex = Written(*broken);
    broken->m_IndexArray[60] = -1;
    const uint32_t words = broken->m_Clip->m_StreamedClip.dataSize;
    // Shortened only while the bytes are written; the words themselves stay in memory, so putting
    // the count back restores the clip.
    broken->m_Clip->m_StreamedClip.dataSize = words - 2; // the end frame cut off
    std::vector<uint8_t> noEndFrame = Written(*broken);
    broken->m_Clip->m_StreamedClip.dataSize = words;
    const Case cases[] = {{"truncated", truncated}, {"muscle index out of range", badIndex}, {"no end frame", noEndFrame}};
    for (const Case& c : cases)
    {
        // A new capture for every case, so an error logged by one cannot satisfy the check of the
        // next.
        orvan::test::LogCapture log;
        memory::ChainedAllocator alloc(4096, kMemAnimation);
        orvan::test::MemoryReadTransfer reader(c.data);
        EXPECT_EQ(TransferClipMuscleConstantBinaryRead(reader, 0, alloc, 1234), nullptr) << c.name;
        EXPECT_GE(log.CountOfType(LogType_Error), 1u) << c.name;
    }
}

TEST_F(ClipMuscleConstantTransferTest, OlderStoredVersionsAreConverted)
{
    alignas(16) unsigned char memory[sizeof(ClipMuscleConstant)];
    ClipMuscleConstant* constant = CreateDefaultClipMuscleConstant(memory);
    constant->m_LoopBlend = true;
    constant->m_IndexArray[48] = 7;
    constant->m_IndexArray[196] = 9;
    // 3 is the current version, so nothing may change: loop time stays off and index 51 stays -1.
    ConvertOldClipMuscleConstant(*constant, 3);
    EXPECT_FALSE(constant->m_LoopTime);
    EXPECT_EQ(constant->m_IndexArray[51], -1);
    // Version 1 takes loop time from loop blend and fills slots 51 and 199 from 48 and 196, three
    // places earlier.
    ConvertOldClipMuscleConstant(*constant, 1);
    EXPECT_TRUE(constant->m_LoopTime);
    // The source slot keeps its value; the index is copied, not moved.
    EXPECT_EQ(constant->m_IndexArray[48], 7);
    EXPECT_EQ(constant->m_IndexArray[51], 7);
    EXPECT_EQ(constant->m_IndexArray[199], 9);

    HumanPose pose;
    HumanPoseInit(pose);
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        pose.m_TDoFArray[i] = float4{static_cast<float>(i + 1), 0, 0, 0};
    // Version 1 with 13 stored translations. Old slots 4 to 7 supply new slots 5, 9, 13 and 17:
    // slot 9 held 10 and now holds 6, the value of old slot 5. Other slots below 13 keep their
    // values, and the remaining ones from 13 on become 0.
    ConvertOldHumanPose(pose, 1, 13);
    const float expected[21] = {1, 2, 3, 4, 5, 5, 7, 8, 9, 6, 11, 12, 13, 7, 0, 0, 0, 8, 0, 0, 0};
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        EXPECT_EQ(pose.m_TDoFArray[i].x, expected[i]) << i;
}
}  // namespace

namespace
{
using namespace stridel;

// The node of the described tree with that field name.
TypeTreeNode* NodeNamed(TypeTree& tree, const char* name)
{
    // Returns the first match. The pointer leads into the tree's own node list, so it must not be
    // used after the tree is moved.
    for (TypeTreeNode& node : tree.m_Nodes)
        if (std::strcmp(tree.GetFieldName(node), name) == 0)
            return &node;
    return nullptr;
}

TEST_F(ClipMuscleConstantTransferTest, TheConvertingReadFollowsTheTypeTreeAndConvertsOlderVersions)
{
    ASSERT_NE(built, nullptr);
    // Loop blend is on while loop time is off, and index 48 differs from index 51, which SetUp
    // made 2. Each conversion therefore leaves a visible change.
    built->m_LoopBlend = true;
    built->m_IndexArray[48] = 1;
    const std::vector<uint8_t> bytes = Written(*built);
    struct Case
    {
        int constantVersion;
        bool loopTime;
        int32_t index51;
    };
    // Version 3 keeps both fields, version 2 gets index 51 from index 48, and version 1 also gets
    // loop time from loop blend.
    for (const Case& c : {Case{3, false, 2}, Case{2, false, 1}, Case{1, true, 1}})
    {
        // Described anew for every case, because the tree is changed and then moved into the
        // stored object.
        TypeTree tree =
            orvan::test::DescribedTypeTree("ClipMuscleConstant", [](TypeTreeBuilderTransfer& t) { TransferClipMuscleConstantTypeTree(t); });
        ASSERT_EQ(tree.m_Nodes[0].m_Version, 3);
        ASSERT_NE(NodeNamed(tree, "m_DeltaPose"), nullptr);
        EXPECT_EQ(NodeNamed(tree, "m_DeltaPose")->m_Version, 2);
        EXPECT_STREQ(tree.GetTypeName(*NodeNamed(tree, "m_IndexArray")), "staticvector");
        // Only the version label changes; the bytes are the same in all three cases, so any
        // difference in the result comes from the conversion.
        tree.m_Nodes[0].m_Version = static_cast<int16_t>(c.constantVersion);
        orvan::test::StoredObject stored(std::move(tree), bytes);
        memory::ChainedAllocator alloc(4096, kMemAnimation);
        ClipMuscleConstant* read = nullptr;
        const size_t end = orvan::test::ReadAs(
            stored, [&](ConvertingReadTransfer& t) { read = TransferClipMuscleConstantConvertingRead(t, 0, alloc); }, "ClipMuscleConstant");
        // The bools' closing alignment is the last stored node's, after the read's end.
        EXPECT_EQ(AlignSize(end, 4), bytes.size()) << c.constantVersion;
        ASSERT_NE(read, nullptr) << c.constantVersion;
        EXPECT_EQ(read->m_LoopTime, c.loopTime) << c.constantVersion;
        EXPECT_EQ(read->m_IndexArray[48], 1) << c.constantVersion;
        EXPECT_EQ(read->m_IndexArray[51], c.index51) << c.constantVersion;
        // The pose keeps its own version 2 in the tree, so its translations are not rearranged
        // even when the constant counts as old.
        EXPECT_EQ(read->m_DeltaPose.m_TDoFArray[20].z, 3.0f);
        EXPECT_EQ(read->m_ValueArrayDelta[4].m_Stop, 7.0f);
        // The older cases alter fields while reading, so only the current version can write back
        // identical bytes.
        if (c.constantVersion == 3)
        {
            EXPECT_EQ(Written(*read), bytes);
        }
    }
}
}  // namespace

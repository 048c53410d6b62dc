// The clip's stored form: hand-computed bytes around the run-time clip, round trips through the binary and
// converting reads, packed rotation curves, older stored versions and the references the remap visits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/HumanoidCurveTable.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace
{
// Serialises the clip through its binary write path and returns the raw bytes. Other tests compare
// two such results for equality, which also covers stored fields that no getter check looks at.
std::vector<uint8_t> WrittenClip(AnimationClip& clip, uint32_t options = 0)
{
    orvan::test::MemoryWriteTransfer writer(options);
    clip.TransferWrite(writer);
    return writer.Bytes();
}

// Two keys one second apart, turning from identity to 90 degrees about y, since both sine and
// cosine of the half angle are sqrt(0.5). Each key's in and out slopes are equal, and the packed
// form depends on that: such a curve stores its slopes once per key. A negative firstTime puts the
// first key before zero.
AnimationCurveQuaternion QuaternionRamp(float firstTime)
{
    AnimationCurveQuaternion curve;
    KeyframeQuaternion a(firstTime, Quaternionf(0, 0, 0, 1));
    KeyframeQuaternion b(firstTime + 1.0f, Quaternionf(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    a.inSlope = a.outSlope = Quaternionf(0, 0.5f, 0, -0.25f);
    b.inSlope = b.outSlope = Quaternionf(0, 0.25f, 0, -0.5f);
    curve.AddKey(a);
    curve.AddKey(b);
    return curve;
}

// Owns the clips the tests make. Each clip should come from NewClip, which records it in made, so
// that TearDown can destroy it. A test must not destroy such a clip itself, or it would be
// destroyed twice.
class AnimationClipTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        HumanoidCurveTableInit();
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT has ended the test body early, so a failing test still
        // gives back its clips.
        for (AnimationClip* clip : made)
            DestroyObjectImmediately(clip);
    }
    AnimationClip* NewClip()
    {
        made.push_back(CreateObject<AnimationClip>(kMemAnimation));
        return made.back();
    }
    // Curves of every kind, an event and a built run-time clip.
    AnimationClip* FullClip()
    {
        AnimationClip* clip = NewClip();
        clip->SetName("Full");
        AnimationCurveVector3 position;
        position.AddKey(KeyframeVector3(0.0f, Vector3f(-2, 0, 0)));
        position.AddKey(KeyframeVector3(2.0f, Vector3f(0, 0, 0)));
        // ExpectSameClips reads key 1 of the first position curve, so this curve must keep at
        // least two keys.
        clip->AddPositionCurve(position, "Panel");
        clip->AddRotationCurve(QuaternionRamp(0.0f), "Panel/Arm");
        clip->AddScaleCurve(position, "");
        AnimationCurve alpha;
        alpha.AddKey(Keyframe(0.0f, 0.0f));
        alpha.AddKey(Keyframe(2.0f, 1.0f));
        clip->AddFloatCurve(alpha, "Panel", GetClassType(kClassRow_Animator), "m_Color.a", 0);
        dynamic_array<PPtrKeyframe> keys(kMemTempAlloc);
        keys.push_back(PPtrKeyframe{0.0f, 0});
        // The null class is deliberate: ExpectSameClips checks that it is still null after a round
        // trip and has not turned into some class.
        clip->AddPPtrCurve(keys, "", nullptr, "m_Sprite", 0);
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = "Ping";
        clip->GetEvents().push_back(event);
        // The extent's z of 3 and the wrap mode of 2 below are repeated as literals in
        // ExpectSameClips, so change them in both places.
        clip->GetBounds().m_Extent.value = Vector3f(1, 2, 3);
        clip->SetWrapMode(2);
        // Comes last because the run-time clip and its bindings are derived from the curves added
        // above.
        clip->BuildRuntimeClip();
        return clip;
    }
    std::vector<AnimationClip*> made;
};

// Meant for clips shaped like the one from FullClip: it indexes the first position, float and
// reference curve and the first event, and expects exactly one event. The size checks on those
// lists are ASSERTs, so a mismatch leaves the helper before an index can go out of range. That
// ends only this helper, and the calling test carries on.
void ExpectSameClips(AnimationClip& a, AnimationClip& b)
{
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.IsLegacy(), b.IsLegacy());
    EXPECT_EQ(a.GetRotationCurves().size(), b.GetRotationCurves().size());
    ASSERT_EQ(a.GetPositionCurves().size(), b.GetPositionCurves().size());
    EXPECT_EQ(a.GetPositionCurves()[0].path, b.GetPositionCurves()[0].path);
    EXPECT_EQ(a.GetPositionCurves()[0].curve.GetKey(1).time, b.GetPositionCurves()[0].curve.GetKey(1).time);
    ASSERT_EQ(a.GetFloatCurves().size(), b.GetFloatCurves().size());
    EXPECT_EQ(a.GetFloatCurves()[0].attribute, b.GetFloatCurves()[0].attribute);
    EXPECT_EQ(a.GetFloatCurves()[0].classID, b.GetFloatCurves()[0].classID);
    ASSERT_EQ(a.GetPPtrCurves().size(), b.GetPPtrCurves().size());
    EXPECT_EQ(a.GetPPtrCurves()[0].classID, nullptr);
    EXPECT_EQ(b.GetPPtrCurves()[0].classID, nullptr);
    ASSERT_EQ(b.GetEvents().size(), 1u);
    EXPECT_EQ(b.GetEvents()[0].functionName, a.GetEvents()[0].functionName);
    EXPECT_EQ(b.GetBounds().m_Extent.value.z, 3.0f);
    EXPECT_EQ(b.GetWrapMode(), 2);
    EXPECT_EQ(a.GetMuscleClipSize(), b.GetMuscleClipSize());
    // Only the number of bindings is compared here. Their contents are covered by the callers,
    // which write the clip that was read and compare the bytes.
    EXPECT_EQ(a.GetBindingConstant().genericBindings.size(), b.GetBindingConstant().genericBindings.size());
    EXPECT_EQ(a.GetBindingConstant().pptrCurveMapping.size(), b.GetBindingConstant().pptrCurveMapping.size());
}

TEST_F(AnimationClipTransferTest, AnEmptyClipIsStoredAsTheHandComputedBytes)
{
    AnimationClip* clip = NewClip();
    clip->SetName("A");
    // Accounts for the first 1 in the row 1, 0, 1, 0 below. The third byte is 1 although nothing
    // here sets it, so the high quality flag is on in a new clip.
    clip->SetLegacy(true);
    const std::vector<uint8_t> bytes = WrittenClip(*clip);
    // Numbers are stored low byte first: the name's length 1 is 1, 0, 0, 0, and the sample rate
    // 60.0f, which is 0x42700000, is 0, 0, 0x70, 0x42. Each empty curve list is a four-byte count
    // of zero, two in the first row of counts and five in the next.
    const std::vector<uint8_t> head = {
        1, 0, 0, 0, 'A', 0, 0, 0,  // m_Name
        1, 0, 1, 0,                // m_Legacy, m_Compressed, m_UseHighQualityCurve, align
        0, 0, 0, 0, 0, 0, 0, 0,    // rotation and packed rotation curves
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // Euler, position, scale, float, reference curves
        0, 0, 0x70, 0x42,          // m_SampleRate 60
        0, 0, 0, 0,                // m_WrapMode
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // m_Bounds
        0, 0, 0, 0,                // m_MuscleClipSize
    };
    const std::vector<uint8_t> tail = {
        0, 0, 0, 0,  // genericBindings
        0, 0, 0, 0,  // pptrCurveMapping
        0, 0, 0, 0,  // m_HasGenericRootTransform, m_HasMotionFloatCurves, align
        0, 0, 0, 0,  // m_Events
    };
    // The head is 76 bytes and the tail 16, so more than 92 are required. This keeps the iterator
    // arithmetic below inside the vector and shows that something is stored between the two, whose
    // content this test leaves open.
    ASSERT_GT(bytes.size(), head.size() + tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - tail.size(), bytes.end()), tail);
}

// Sends one full clip through both readers. The binary read relies on the bytes lying exactly in
// the current layout, while the converting read finds its fields through a type tree. Each result
// is checked field by field and then by writing it again.
TEST_F(AnimationClipTransferTest, BinaryAndConvertingReadsGiveBackTheWrittenClip)
{
    AnimationClip* original = FullClip();
    ASSERT_NE(original->GetRuntimeClip(), nullptr);
    const std::vector<uint8_t> bytes = WrittenClip(*original);

    AnimationClip* binary = NewClip();
    orvan::test::MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // Ending exactly at the last byte shows that reader and writer agree on every field's size; a
    // field skipped or read twice would leave the position elsewhere.
    EXPECT_EQ(reader.Position(), bytes.size());
    ExpectSameClips(*original, *binary);
    ASSERT_NE(binary->GetRuntimeClip(), nullptr);
    // The stored size reserves one block that holds the whole run-time clip.
    ASSERT_NE(binary->GetClipAllocator().GetFirstBlock(), nullptr);
    EXPECT_EQ(WrittenClip(*binary), bytes);

    AnimationClip* converted = NewClip();
    // The tree is described by the clip that wrote the bytes, so layout and data belong together.
    // Its version is checked before the tree is moved into the stored object, as it must not be
    // used after that.
    TypeTree tree = orvan::test::DescribedTypeTree("AnimationClip", [&](TypeTreeBuilderTransfer& t) { original->TransferTypeTree(t); });
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 6);
    orvan::test::StoredObject stored(std::move(tree), bytes);
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "AnimationClip");
    ExpectSameClips(*original, *converted);
    EXPECT_EQ(WrittenClip(*converted), bytes);
}

// A quaternion slope has four components. When every key's in and out slopes match, one set per
// key is stored, so two keys give 8 numbers. If they differ anywhere, both sets are stored and two
// keys give 16.
TEST_F(AnimationClipTransferTest, PackedRotationCurvesRoundTripQuantised)
{
    struct Case
    {
        bool differentOutSlope;
        uint32_t slopesPerKey;
    };
    for (const Case& c : {Case{false, 4}, Case{true, 8}})
    {
        AnimationClip* clip = NewClip();
        clip->SetCompressed(true);
        AnimationCurveQuaternion curve = QuaternionRamp(0.0f);
        // This time comes back as 1.23 and not 1.24, so packed times are cut down to hundredths
        // instead of being rounded.
        curve.GetKeys()[1].time = 1.237f;
        // Changing one slope of key 0 is enough to switch the whole curve to eight slopes per key,
        // although key 1's slopes still match.
        if (c.differentOutSlope)
            curve.GetKeys()[0].outSlope = Quaternionf(0, 1, 0, 0);
        clip->AddRotationCurve(curve, "Arm");
        dynamic_array<CompressedAnimationCurve> packed(kMemTempAlloc);
        // Called directly only to look at the packed counts. The bytes read further down come from
        // WrittenClip, which packs the curve on its own because the clip is marked compressed.
        clip->CompressRotationCurves(packed);
        ASSERT_EQ(packed.size(), 1u);
        EXPECT_EQ(packed[0].m_Slopes.bits.m_NumItems, 2 * c.slopesPerKey);
        // Six bits give 64 levels, or 63 steps. In the first case the slopes run from -0.5 to 0.5,
        // a step of 1/63. In the second the out slope of 1 widens the range to 1.5, a step of
        // 1.5/63, and that is the tolerance used for the slope below.
        EXPECT_EQ(packed[0].m_Slopes.bits.m_BitSize, 6);

        AnimationClip* read = NewClip();
        orvan::test::MemoryReadTransfer reader(WrittenClip(*clip));
        read->TransferRead(reader);
        ASSERT_FALSE(reader.HadError());
        ASSERT_EQ(read->GetRotationCurves().size(), 1u);
        const AnimationCurveQuaternion& back = read->GetRotationCurves()[0].curve;
        ASSERT_EQ(back.GetKeyCount(), 2);
        EXPECT_EQ(read->GetRotationCurves()[0].path, "Arm");
        EXPECT_NEAR(back.GetKey(1).time, 1.23f, 1e-6f);
        const Quaternionf q = back.GetKey(1).value;
        // Packing loses precision, yet the value must still be a rotation, so its length is
        // checked far more tightly than its y component.
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        EXPECT_NEAR(q.y, std::sqrt(0.5f), 3e-3f);
        // Slopes are 64 levels between their smallest and largest value.
        EXPECT_NEAR(back.GetKey(0).inSlope.y, 0.5f, 1.5f / 63.0f);
        // In the first case both slopes come from the same stored numbers and must be exactly
        // equal, not merely close. In the second, 0.5 and 1 are far enough apart to stay different
        // after quantising.
        EXPECT_EQ(back.GetKey(0).outSlope.y == back.GetKey(0).inSlope.y, !c.differentOutSlope);
    }
}

// Both curves start before zero, yet a single message is expected, so the warning is given per
// write and not per curve. Reading moves the whole curve instead of clamping its first key: keys
// at -0.5 and 0.5 come back at 0 and 1, still one second apart.
TEST_F(AnimationClipTransferTest, NegativeKeyTimesLogOncePerWriteAndReadBackFromZero)
{
    AnimationClip* clip = NewClip();
    clip->SetName("Neg");
    clip->SetCompressed(true);
    clip->AddRotationCurve(QuaternionRamp(-0.5f), "a");
    clip->AddRotationCurve(QuaternionRamp(-0.25f), "b");
    std::vector<uint8_t> bytes;
    {
        // The inner scope limits the capture to the write, so messages from the read further down
        // do not enter the count.
        orvan::test::LogCapture log;
        bytes = WrittenClip(*clip);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message,
            "Animation Clip Neg contains negative time keys. This may cause your animation to look wrong, as negative time keys are not supported "
            "in compressed animation clips!");
        EXPECT_EQ(log.Entries()[0].instanceID, clip->GetInstanceID());
    }
    AnimationClip* read = NewClip();
    orvan::test::MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    ASSERT_EQ(read->GetRotationCurves().size(), 2u);
    EXPECT_EQ(read->GetRotationCurves()[0].curve.GetKey(0).time, 0.0f);
    EXPECT_NEAR(read->GetRotationCurves()[0].curve.GetKey(1).time, 1.0f, 1e-6f);
}

// The rotation is expected to vanish from the data entirely, with no plain curve stored in its
// place. Writer and reader must be given the same option, because it changes the layout; the
// position check would show them falling out of step.
TEST_F(AnimationClipTransferTest, TheOptionWithoutPackedCurvesStoresNoRotations)
{
    AnimationClip* clip = NewClip();
    clip->SetCompressed(true);
    clip->AddRotationCurve(QuaternionRamp(0.0f), "a");
    const uint32_t option = 0x2000000;
    const std::vector<uint8_t> bytes = WrittenClip(*clip, option);
    AnimationClip* read = NewClip();
    orvan::test::MemoryReadTransfer reader(bytes, option);
    read->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_TRUE(read->GetRotationCurves().empty());
}

TEST_F(AnimationClipTransferTest, PackedCurvesThatDoNotHoldTheirKeysFailTheRead)
{
    struct Case
    {
        const char* what;
        uint32_t timeItems, valueItems, slopeItems;
        uint8_t timeBits;
    };
    // A sound packing of this two-key curve has 2 times, 2 values and 8 slopes. The third case
    // keeps those proportions at 40, 40 and 160, so the counts agree with each other and only a
    // comparison with the bytes can refuse it: 40 times of 7 bits need 35 bytes, while the data
    // was packed for two keys.
    const Case cases[] = {
        {"fewer values than times", 2, 1, 8, 7},
        {"slopes neither 4 nor 8 per key", 2, 2, 6, 7},
        {"times beyond their bytes", 40, 40, 160, 7},
        {"bit size above 32", 2, 2, 8, 40},
    };
    for (const Case& c : cases)
    {
        AnimationClip* source = NewClip();
        source->AddRotationCurve(QuaternionRamp(0.0f), "a");
        dynamic_array<CompressedAnimationCurve> packed(kMemTempAlloc);
        source->CompressRotationCurves(packed);
        // Only the counts and the bit size are overwritten. The packed bytes stay as
        // CompressRotationCurves made them, so the header and its data no longer fit.
        packed[0].m_Times.bits.m_NumItems = c.timeItems;
        packed[0].m_Times.bits.m_BitSize = c.timeBits;
        packed[0].m_Values.bits.m_NumItems = c.valueItems;
        packed[0].m_Slopes.bits.m_NumItems = c.slopeItems;
        AnimationClip* target = NewClip();
        // This earlier curve shows that a refused read is all or nothing: the target must keep its
        // old list, neither emptied nor partly replaced.
        target->AddRotationCurve(QuaternionRamp(0.0f), "kept");
        EXPECT_FALSE(target->DecompressRotationCurves(packed)) << c.what;
        ASSERT_EQ(target->GetRotationCurves().size(), 1u);
        EXPECT_EQ(target->GetRotationCurves()[0].path, "kept") << c.what;
    }
    // A packed curve with no items is not an error. It unpacks to one curve without keys, so the
    // number of curves is preserved.
    dynamic_array<CompressedAnimationCurve> empty(kMemTempAlloc);
    empty.resize_initialized(1);
    AnimationClip* target = NewClip();
    EXPECT_TRUE(target->DecompressRotationCurves(empty));
    ASSERT_EQ(target->GetRotationCurves().size(), 1u);
    EXPECT_EQ(target->GetRotationCurves()[0].curve.GetKeyCount(), 0);
}

// The bytes are always written in the current layout, and only the version in the tree's root is
// lowered, so any difference in the result comes from the conversion chosen by that version. The
// clip is stored as not legacy, and the tree has no animation type, which makes versions 4 and 5
// read as legacy.
TEST_F(AnimationClipTransferTest, OlderStoredVersionsAreConverted)
{
    struct Case
    {
        const char* what;
        int version;
        bool human;
        bool legacy;
        const char* attribute;
    };
    const Case cases[] = {
        {"current", 6, false, false, "MotionT.x"},
        {"version 5 without an animation type is legacy", 5, false, true, "MotionT.x"},
        {"version 4 renames generic motion curves", 4, false, true, "RootT.x"},
        {"version 4 keeps them in a human clip", 4, true, true, "MotionT.x"},
    };
    for (const Case& c : cases)
    {
        AnimationClip* original = NewClip();
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, 0.0f));
        original->AddFloatCurve(curve, "", GetClassType(kClassRow_Animator), "MotionT.x", 0);
        // A humanoid curve is what makes the clip count as human and keeps version 4 from renaming
        // MotionT.x to RootT.x. It is added second, so the curve checked at index 0 is still the
        // motion curve.
        if (c.human)
            original->AddFloatCurve(curve, "", GetClassType(kClassRow_Animator), HumanoidCurveName(30), 0);
        const std::vector<uint8_t> bytes = WrittenClip(*original);
        TypeTree tree = orvan::test::DescribedTypeTree("AnimationClip", [&](TypeTreeBuilderTransfer& t) { original->TransferTypeTree(t); });
        // Has to happen before the tree is moved into the stored object.
        tree.m_Nodes[0].m_Version = static_cast<int16_t>(c.version);
        orvan::test::StoredObject stored(std::move(tree), bytes);
        AnimationClip* read = NewClip();
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read->TransferConvertingRead(t); }, "AnimationClip");
        EXPECT_EQ(read->IsLegacy(), c.legacy) << c.what;
        ASSERT_FALSE(read->GetFloatCurves().empty()) << c.what;
        EXPECT_EQ(read->GetFloatCurves()[0].attribute, c.attribute) << c.what;
    }
}

TEST_F(AnimationClipTransferTest, AnOldAnimationTypeOtherThanLegacyReadsAsNotLegacy)
{
    using orvan::test::WrittenTypeTreeNode;
    struct Case
    {
        int32_t animationType;
        bool legacy;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}})
    {
        // Nodes are listed depth first as type, name, byte size, level, array flag and version,
        // with -1 where the size is not fixed. This tree holds nothing but the old animation type,
        // so the legacy flag can come from no other stored field.
        const std::vector<WrittenTypeTreeNode> nodes = {
            {"AnimationClip", "Base", -1, 0, false, 5},
            {"int", "m_AnimationType", 4, 1, false, 1},
        };
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &c.animationType, 4);
        orvan::test::StoredObject stored(nodes, bytes);
        AnimationClip* read = NewClip();
        // Starts from the opposite of the expected answer, so the test cannot pass merely because
        // the read left the flag alone.
        read->SetLegacy(!c.legacy);
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read->TransferConvertingRead(t); }, "AnimationClip");
        EXPECT_EQ(read->IsLegacy(), c.legacy) << c.animationType;
    }
}

TEST_F(AnimationClipTransferTest, BindingsAddedByAConvertingReadNameNoClassWhereTheStoredOnesSayNothing)
{
    using orvan::test::WrittenTypeTreeNode;
    std::vector<WrittenTypeTreeNode> nodes = {
        {"AnimationClip", "Base", -1, 0, false, 6},
        {"AnimationClipBindingConstant", "m_ClipBindingConstant", -1, 1, false, 1},
        {"vector", "genericBindings", -1, 2, false, 1},
        {"Array", "Array", -1, 3, true, 1},
        {"int", "size", 4, 4, false, 1},
        {"GenericBinding", "data", -1, 4, false, 2},
        {"unsigned int", "path", 4, 5, false, 1},
        {"unsigned int", "attribute", 4, 5, false, 1},
    };
    // A count of 2, then path and attribute for each element: 11 and 12, 21 and 22. The other
    // binding fields have no node in the tree, so they show what the read gives to newly added
    // elements.
    const uint32_t words[] = {2, 11, 12, 21, 22};
    std::vector<uint8_t> bytes(sizeof(words));
    std::memcpy(bytes.data(), words, sizeof(words));
    {
        orvan::test::StoredObject stored(nodes, bytes);
        AnimationClip* read = NewClip();
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read->TransferConvertingRead(t); }, "AnimationClip");
        const auto& bindings = read->GetBindingConstant().genericBindings;
        ASSERT_EQ(bindings.size(), 2u);
        EXPECT_EQ(bindings[1].path, 21u);
        EXPECT_EQ(bindings[1].attribute, 22u);
        // The missing typeID has to be -1, the stored form of no class, whereas the other missing
        // fields are zero.
        for (const GenericBinding& binding : bindings)
        {
            EXPECT_EQ(binding.typeID, -1);
            EXPECT_EQ(binding.script, 0);
            EXPECT_EQ(binding.customType, 0);
            EXPECT_EQ(binding.isPPtrCurve, 0);
        }
    }
    // A stored typeID still wins over the growth default.
    nodes.push_back({"int", "typeID", 4, 5, false, 1});
    // One element of three words: path 11, attribute 12, typeID 95. The node appended above joins
    // the element because nodes are listed depth first and the element's fields end the list.
    const uint32_t typed[] = {1, 11, 12, 95};
    bytes.assign(sizeof(typed), 0);
    std::memcpy(bytes.data(), typed, sizeof(typed));
    orvan::test::StoredObject stored(nodes, bytes);
    AnimationClip* read = NewClip();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read->TransferConvertingRead(t); }, "AnimationClip");
    ASSERT_EQ(read->GetBindingConstant().genericBindings.size(), 1u);
    EXPECT_EQ(read->GetBindingConstant().genericBindings[0].typeID, 95);
}

// -1 stands for no class and resolves to null. An unknown number such as 77777 must resolve to
// something other than null that still remembers it, or writing the clip again would lose the
// stored class.
TEST_F(AnimationClipTransferTest, ClassIDsOfMinusOneAndUnknownClassesSurviveARoundTrip)
{
    struct Case
    {
        int32_t stored;
        bool null;
    };
    for (const Case& c : {Case{-1, true}, Case{95, false}, Case{77777, false}})
    {
        const TypeDescriptor* type = ResolveStoredClassID(c.stored);
        EXPECT_EQ(type == nullptr, c.null) << c.stored;
        EXPECT_EQ(StoredClassIDOf(type), c.stored);
    }
}
}

namespace
{
// Records each reference the remap offers, in order, along with the lowest bit of its flags. Null
// references are left out, and each ID is returned unchanged, so the remap does not alter the
// clip.
class ReferenceJournal final : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        if (instanceID != 0)
            visits.push_back({instanceID, metaFlags & 0x1});
        return instanceID;
    }
    std::vector<std::pair<int32_t, uint32_t>> visits;
};

TEST_F(AnimationClipTransferTest, TheRemapVisitsEveryReferenceInStoredOrder)
{
    AnimationClip* clip = NewClip();
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    // The IDs 11 to 31 are just distinct markers. The journal only notes them, so no objects with
    // these IDs have to exist.
    clip->AddFloatCurve(curve, "", nullptr, "m_Value", 11);
    dynamic_array<PPtrKeyframe> keys(kMemTempAlloc);
    keys.push_back(PPtrKeyframe{0.0f, 21});
    keys.push_back(PPtrKeyframe{0.5f, 22});
    clip->AddPPtrCurve(keys, "", nullptr, "m_Sprite", 23);
    AnimationEvent event;
    event.objectReferenceParameter = 31;
    clip->GetEvents().push_back(event);
    // Fills the binding constant, which supplies four of the nine expected visits.
    clip->BuildRuntimeClip();
    ASSERT_EQ(clip->GetBindingConstant().genericBindings.size(), 2u);

    ReferenceJournal journal;
    ReferenceRemapTransfer remap(0, &journal, false);
    clip->TransferRemap(remap);
    // Nine visits: four from the curves (script 11, keys 21 and 22, script 23), two binding
    // scripts, two mapped objects and one event object. The order of the two bindings is left
    // open, which is why their scripts are compared by their sum of 34.
    ASSERT_EQ(journal.visits.size(), 9u);
    const std::vector<std::pair<int32_t, uint32_t>> curves(journal.visits.begin(), journal.visits.begin() + 4);
    EXPECT_EQ(curves, (std::vector<std::pair<int32_t, uint32_t>>{{11, 1}, {21, 1}, {22, 1}, {23, 1}}));
    // The bindings' scripts, then the objects the reference curve steps through, then the event's object.
    EXPECT_EQ(journal.visits[4].first + journal.visits[5].first, 11 + 23);
    const std::vector<std::pair<int32_t, uint32_t>> rest(journal.visits.begin() + 6, journal.visits.end());
    EXPECT_EQ(rest, (std::vector<std::pair<int32_t, uint32_t>>{{21, 0}, {22, 0}, {31, 1}}));
}
}

/*
 * Writes curves and gradients to memory and reads them back, both in the fixed binary layout and
 * through stored objects whose type tree describes the fields. The binary tests pin exact sizes,
 * offsets and error messages, and require a failed read to leave its target as it was. The
 * converting tests build a type tree and matching bytes by hand, then check that fields are found
 * by name, swapped when the data is big-endian, and left alone when absent. Tree and bytes must
 * list the same fields in the same order, so the helpers that produce them have to be changed
 * together.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::LogCapture;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::AddContainerNode;
using orvan::test::AddValueNode;
using orvan::test::FinishTree;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

namespace
{
// Moves slopes, a weight, a weighted mode, both wrap modes and the rotation order off their
// defaults, so that losing one of them in a transfer breaks the equality check.
AnimationCurve SampleCurve()
{
    Keyframe a(0.0f, 1.0f), b(2.0f, -3.0f);
    a.outSlope = 0.5f;
    a.weightedMode = kOutWeighted;
    a.outWeight = 0.75f;
    b.inSlope = -1.5f;
    const Keyframe keys[] = { a, b };
    AnimationCurve curve;
    curve.Assign(keys, 2);
    curve.SetPreInfinity(kWrapPingPong);
    curve.SetPostInfinity(kWrapRepeat);
    curve.SetRotationOrder(2);
    return curve;
}

// Lays out each word in the host's own byte order, which is also how the binary transfers store
// it.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&w), reinterpret_cast<uint8_t*>(&w) + 4);
    return bytes;
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
}

TEST(AnimationCurveTransfer, BinaryLayoutIsCountKeysThenThreeModes)
{
    Keyframe key(0.5f, 2.0f);
    AnimationCurve curve;
    curve.Assign(&key, 1);
    MemoryWriteTransfer writer;
    TransferAnimationCurveBinaryWrite(curve, writer);
    // Eleven words: the count, seven for the key (time, value, in and out slope, weighted mode, in
    // and out weight), then pre mode, post mode and rotation order. The trailing 2, 2, 4 are the
    // defaults, clamp twice and order 4.
    const std::vector<uint8_t> expected = Words({ 1, Bits(0.5f), Bits(2.0f), 0, 0, 0, 0x3eaaaaab, 0x3eaaaaab, 2, 2, 4 });
    EXPECT_EQ(writer.Bytes(), expected);
}

TEST(AnimationCurveTransfer, BinaryRoundTrip)
{
    const AnimationCurve source = SampleCurve();
    MemoryWriteTransfer writer;
    TransferAnimationCurveBinaryWrite(source, writer);
    MemoryReadTransfer reader(writer.Bytes());
    AnimationCurve read;
    read.Evaluate(0.5f); // fill the cache; the read must drop it
    ASSERT_TRUE(TransferAnimationCurveBinaryRead(read, reader));
    EXPECT_TRUE(read == source);
    // Nothing may be left over, which shows that reader and writer agree on the length.
    EXPECT_EQ(reader.BytesLeft(), 0u);
    EXPECT_EQ(read.Evaluate(0.5f), source.Evaluate(0.5f));
}

TEST(AnimationCurveTransfer, DamagedOrShortStreamsLeaveTheCurveUnchanged)
{
    const AnimationCurve original = SampleCurve();
    // A key takes 28 bytes. The third stream announces one key but has just 20 bytes after the
    // count, so it is refused like the two impossible counts. The fourth has a valid count of zero
    // and fails later, at the second mode.
    const std::vector<uint8_t> streams[] = {
        Words({ 0x7fffffff, 0, 0 }),                   // count larger than the stream
        Words({ 0xffffffff, 0, 0, 0 }),                // negative count
        Words({ 1, Bits(0.5f), Bits(2.0f), 0, 0, 0 }), // key cut short
        Words({ 0, 2 }),                               // modes missing
    };
    for (size_t i = 0; i < std::size(streams); ++i)
    {
        // Created anew for each stream, so the error count below covers that stream alone.
        LogCapture log;
        AnimationCurve curve = original;
        MemoryReadTransfer reader(streams[i]);
        EXPECT_FALSE(TransferAnimationCurveBinaryRead(curve, reader)) << i;
        // The fourth stream had already delivered a count and one mode when it failed, so values
        // read so far must not reach the curve until the whole read has succeeded.
        EXPECT_TRUE(curve == original) << i;
        // A count the stream cannot hold is reported before any key is read; a stream that
        // simply ends is reported by the reader as out of bounds (past the data and the window).
        EXPECT_EQ(log.CountOfType(LogType_Error), i < 3 ? 1u : 2u) << i;
        if (i < 3)
            EXPECT_EQ(reader.Position(), 4u) << i;
        else
            EXPECT_TRUE(log.Messages()[0].find("[Position out of bounds!]") != std::string::npos);
    }
}

namespace
{
// Field order matters: it is the order in which CurveBytes writes them and CurveLayout names them.
// Seven fields of four bytes make up the 28 bytes of the opaque form.
struct StoredKey
{
    float time, value, inSlope, outSlope;
    int32_t mode;
    float inWeight, outWeight;
};

// A curve's fields in an object: "m_Curve" of keyframes (composite, or one 28-byte value each),
// the two wrap modes and, when asked, the rotation order.
std::vector<WrittenTypeTreeNode> CurveLayout(bool compositeKeys, bool withRotationOrder)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddContainerNode(nodes, 1, "vector", "m_Curve");
    // In the composite form the key's size is given as -1 and its fields follow one level deeper.
    // In the other form the key has no children, so its 28 bytes can only be taken as a unit.
    AddValueNode(nodes, 3, "Keyframe", "data", compositeKeys ? -1 : 28);
    if (compositeKeys)
    {
        for (const char* name : { "time", "value", "inSlope", "outSlope" })
            AddValueNode(nodes, 4, "float", name, 4);
        AddValueNode(nodes, 4, "int", "weightedMode", 4);
        AddValueNode(nodes, 4, "float", "inWeight", 4);
        AddValueNode(nodes, 4, "float", "outWeight", 4);
    }
    AddValueNode(nodes, 1, "int", "m_PreInfinity", 4);
    AddValueNode(nodes, 1, "int", "m_PostInfinity", 4);
    if (withRotationOrder)
        AddValueNode(nodes, 1, "int", "m_RotationOrder", 4);
    // Comes after the last node has been added, because it completes the whole list.
    FinishTree(nodes);
    return nodes;
}

// Both byte counts and flags must agree with the layout: withRotationOrder has to match the value
// given to CurveLayout, and bigEndian the one given to the StoredObject.
std::vector<uint8_t> CurveBytes(const std::vector<StoredKey>& keys, bool withRotationOrder, bool bigEndian = false)
{
    SerializedByteWriter out(bigEndian);
    out.WriteInt32(static_cast<int32_t>(keys.size()));
    for (const StoredKey& key : keys)
    {
        for (float f : { key.time, key.value, key.inSlope, key.outSlope })
            out.WriteFloat(f);
        out.WriteInt32(key.mode);
        out.WriteFloat(key.inWeight);
        out.WriteFloat(key.outWeight);
    }
    // Pre mode 1 is repeat and post mode 0 is ping-pong. Neither is the clamp default, so a mode
    // that was not read would be noticed.
    out.WriteInt32(1);
    out.WriteInt32(0);
    if (withRotationOrder)
        out.WriteInt32(3);
    return out.Bytes();
}

bool ReadStoredCurve(StoredObject& object, AnimationCurve& curve)
{
    // Starts as false, so a callback that never runs counts as a failed read.
    bool read = false;
    ReadAs(object, [&](ConvertingReadTransfer& t) { read = TransferAnimationCurveConvertingRead(curve, t); });
    return read;
}
}

TEST(AnimationCurveTransfer, ConvertingReadTakesThePresentFields)
{
    for (bool compositeKeys : { true, false })
    {
        StoredObject object(CurveLayout(compositeKeys, false),
                            CurveBytes({ { 0, 0, 0, 0, 0, 0.25f, 0.25f }, { 1, 4, 2, 2, kInWeighted, 0.5f, 0.5f } }, false));
        AnimationCurve curve;
        // The stored data has no rotation order, so this 5 must survive the read; a reader that
        // reset missing fields would put the default 4 here.
        curve.SetRotationOrder(5);
        curve.Evaluate(0.5f);
        ASSERT_TRUE(ReadStoredCurve(object, curve)) << compositeKeys;
        ASSERT_EQ(curve.GetKeyCount(), 2);
        EXPECT_EQ(curve.GetKey(1).value, 4.0f);
        EXPECT_EQ(curve.GetKey(1).weightedMode, kInWeighted);
        EXPECT_EQ(curve.GetKey(1).outWeight, 0.5f);
        EXPECT_EQ(curve.GetPreInfinity(), kWrapRepeat);
        EXPECT_EQ(curve.GetPostInfinity(), kWrapPingPong);
        EXPECT_EQ(curve.GetRotationOrder(), 5); // absent in the stored data
        // Before the read the curve was empty and evaluated to 0. The new keys rise from 0 to 4,
        // so a zero here would mean that a stale cache had answered.
        EXPECT_NE(curve.Evaluate(0.5f), 0.0f);
    }
}

TEST(AnimationCurveTransfer, ConvertingReadOfSwappedKeysInBulkAndOneByOne)
{
    // The opaque form comes first. Its keys can be read as one block, but each of the seven words
    // still has to be swapped separately, not the 28 bytes as a whole.
    for (bool compositeKeys : { false, true })
    {
        // Big-endian 1.0 is stored as 3f 80 00 00. Read without swapping on a little-endian host
        // it would be a tiny subnormal number, so the exact comparisons below catch a field that
        // was missed.
        StoredObject object(CurveLayout(compositeKeys, true), CurveBytes({ { 1.0f, 3.0f, -2.0f, 0.0f, 0, 1.0f / 3.0f, 1.0f / 3.0f } }, true, true),
                            true);
        AnimationCurve curve;
        ASSERT_TRUE(ReadStoredCurve(object, curve));
        ASSERT_EQ(curve.GetKeyCount(), 1);
        EXPECT_EQ(curve.GetKey(0).time, 1.0f) << compositeKeys;
        EXPECT_EQ(curve.GetKey(0).value, 3.0f) << compositeKeys;
        EXPECT_EQ(curve.GetKey(0).inSlope, -2.0f) << compositeKeys;
        EXPECT_EQ(curve.GetKey(0).inWeight, 1.0f / 3.0f) << compositeKeys;
        EXPECT_EQ(curve.GetPreInfinity(), kWrapRepeat) << compositeKeys;
        EXPECT_EQ(curve.GetRotationOrder(), 3) << compositeKeys;
    }
}

TEST(GradientTransfer, BinaryRoundTrip)
{
    Gradient source;
    const GradientColorKey colors[] = { { ColorRGBAf(1, 0, 0, 1), 0.0f }, { ColorRGBAf(0, 1, 0, 1), 0.4f }, { ColorRGBAf(0, 0, 1, 1), 1.0f } };
    const GradientAlphaKey alphas[] = { { 0.5f, 0.2f }, { 1.0f, 0.9f } };
    source.SetColorKeys(colors, 3);
    source.SetAlphaKeys(alphas, 2);
    source.SetMode(Gradient::kModeFixed);
    MemoryWriteTransfer writer;
    TransferGradientBinaryWrite(source, writer);
    // 8 colours, 16 times, the mode, two counts and the padding.
    const std::vector<uint8_t> bytes = writer.Bytes();
    // 128 + 32 + 4 + 4 = 168 bytes. All eight slots are written even when fewer keys are used, so
    // the size is fixed: the mode sits at offset 160, the two counts at 164 and 165, and two
    // padding bytes follow.
    ASSERT_EQ(bytes.size(), 8u * 16 + 16 * 2 + 4 + 4);
    int32_t mode = 0;
    std::memcpy(&mode, bytes.data() + 8 * 16 + 16 * 2, 4);
    EXPECT_EQ(mode, Gradient::kModeFixed);
    EXPECT_EQ(bytes[8 * 16 + 16 * 2 + 4], 3);
    EXPECT_EQ(bytes[8 * 16 + 16 * 2 + 5], 2);
    MemoryReadTransfer reader(bytes);
    Gradient read;
    ASSERT_TRUE(TransferGradientBinaryRead(read, reader));
    EXPECT_TRUE(read == source);
    // Times are kept as 16-bit fractions of 65535, so the result equals the quantised 0.4 and not
    // the float itself.
    EXPECT_EQ(read.GetColorTime(1), QuantizeGradientTime(0.4f));
    EXPECT_EQ(reader.BytesLeft(), 0u);
}

TEST(GradientTransfer, ReadRepairsKeyCountsAndRefusesShortStreams)
{
    MemoryWriteTransfer writer;
    TransferGradientBinaryWrite(Gradient(), writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    // Offsets 164 and 165 hold the counts. They are overwritten in place, so the rest of the
    // stream stays valid.
    bytes[8 * 16 + 16 * 2 + 4] = 1;   // one colour key
    bytes[8 * 16 + 16 * 2 + 5] = 250; // more alpha keys than entries
    MemoryReadTransfer reader(bytes);
    Gradient read;
    ASSERT_TRUE(TransferGradientBinaryRead(read, reader));
    // A gradient needs at least two colour keys. The single one is copied, with the pair placed at
    // the two ends, 0 and 65535. The alpha count of 250 is cut to the eight slots that exist.
    EXPECT_EQ(read.GetNumColorKeys(), 2);
    EXPECT_EQ(read.GetColorTime(0), 0);
    EXPECT_EQ(read.GetColorTime(1), 65535);
    EXPECT_TRUE(read.GetKey(1).r == read.GetKey(0).r && read.GetKey(1).g == read.GetKey(0).g);
    EXPECT_EQ(read.GetNumAlphaKeys(), 8);

    // Removes the mode, both counts and the padding, so colours and times still read correctly and
    // the failure comes at offset 160.
    bytes.erase(bytes.end() - 8, bytes.end());
    LogCapture log;
    MemoryReadTransfer shortReader(bytes);
    Gradient untouched;
    // Gives the target a state to lose: the refused read must not touch the mode.
    untouched.SetMode(Gradient::kModeFixed);
    EXPECT_FALSE(TransferGradientBinaryRead(untouched, shortReader));
    EXPECT_EQ(untouched.GetMode(), Gradient::kModeFixed);
    // Past the data and past the window: both bounds tests report.
    const std::string corrupted = "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]";
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{corrupted, corrupted}));
}

namespace
{
// Uses three colour and two alpha keys, so the two counts cannot be mixed up without breaking
// equality.
Gradient SampleGradient()
{
    Gradient gradient;
    const GradientColorKey colors[] = { { ColorRGBAf(1, 0, 0, 1), 0.0f }, { ColorRGBAf(0, 1, 0, 1), 0.4f }, { ColorRGBAf(0, 0, 1, 1), 1.0f } };
    const GradientAlphaKey alphas[] = { { 0.5f, 0.2f }, { 1.0f, 0.9f } };
    gradient.SetColorKeys(colors, 3);
    gradient.SetAlphaKeys(alphas, 2);
    gradient.SetMode(Gradient::kModeFixed);
    return gradient;
}

// Takes the tree from the transfer's own description, so these tests follow the current layout
// without listing its fields a second time.
TypeTree GradientTree()
{
    Gradient described;
    return orvan::test::DescribedTypeTree("Gradient", [&](TypeTreeBuilderTransfer& b) { GradientTransfer::BuildTypeTree(described, b); });
}

Gradient ReadStoredGradient(StoredObject& object)
{
    Gradient read;
    // Set to blend, so a fixed mode found after the read must have come from the stored data.
    read.SetMode(Gradient::kModeBlend);
    ReadAs(object, [&](ConvertingReadTransfer& t) { TransferGradientConvertingRead(read, t); }, "Gradient");
    return read;
}
}

TEST(GradientTransfer, ConvertingReadOfTheCurrentLayoutInEitherByteOrder)
{
    const Gradient source = SampleGradient();
    MemoryWriteTransfer writer;
    TransferGradientBinaryWrite(source, writer);
    // The binary layout and the described tree have the same fields in the same order, so the
    // plain binary output can serve as the stored object's bytes.
    StoredObject littleEndian(GradientTree(), writer.Bytes());
    EXPECT_TRUE(ReadStoredGradient(littleEndian) == source);

    // The same fields written big-endian value by value.
    SerializedByteWriter big(true);
    // Writes all eight slots, not just the used keys, because the stored layout has a fixed size.
    // The order is colours, colour times, alpha times, mode, counts.
    for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
        for (int c = 0; c < 4; ++c)
            big.WriteFloat(source.GetKey(i).GetPtr()[c]);
    for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
        big.WriteUInt16(source.GetColorTime(i));
    for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
        big.WriteUInt16(source.GetAlphaTime(i));
    big.WriteInt32(source.GetMode());
    big.WriteUInt8(static_cast<uint8_t>(source.GetNumColorKeys()));
    big.WriteUInt8(static_cast<uint8_t>(source.GetNumAlphaKeys()));
    // The two one-byte counts leave the data short of a four-byte boundary; this adds the padding
    // that the binary layout also has.
    big.Align();
    StoredObject bigEndian(GradientTree(), big.Bytes(), true);
    EXPECT_TRUE(ReadStoredGradient(bigEndian) == source);
}

TEST(GradientTransfer, ConvertingReadOfVersionOneKeysTakesBytesAndRepairsTheCounts)
{
    // Layout version 1: each key one "rgba" word; one colour key stored, so the read repairs it.
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Gradient");
    for (int i = 0; i < 8; ++i)
    {
        // The "rgba" child covers the same four bytes as its parent, so a key takes 4 bytes in
        // this layout instead of the 16 of four floats.
        AddValueNode(nodes, 1, "ColorRGBA", "key" + std::to_string(i), 4);
        AddValueNode(nodes, 2, "unsigned int", "rgba", 4);
    }
    for (const char* prefix : { "ctime", "atime" })
        for (int i = 0; i < 8; ++i)
            AddValueNode(nodes, 1, "UInt16", prefix + std::to_string(i), 2);
    AddValueNode(nodes, 1, "int", "m_Mode", 4);
    AddValueNode(nodes, 1, "UInt8", "m_NumColorKeys", 1);
    AddValueNode(nodes, 1, "UInt8", "m_NumAlphaKeys", 1, 0x4000);
    FinishTree(nodes);
    // The key's bytes r, g, b, a are stored in that order in either byte order.
    for (bool bigEndian : { false, true })
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedByteWriter data(bigEndian);
        const uint8_t firstKey[] = { 255, 0, 51, 102 };
        // Written as raw bytes, because a 32-bit write would reverse the channels in the
        // big-endian pass. Dividing by 255 turns 255, 0, 51, 102 into 1, 0, 0.2 and 0.4.
        data.WriteBytes(firstKey, 4);
        for (int i = 1; i < 8; ++i)
            data.WriteUInt32(0);
        // Indices 0 to 7 are the colour times and 8 to 15 the alpha times, so the two alpha keys
        // in use get 0 and 65535. The colour times are all 100, a value that the repair has to
        // replace.
        for (int i = 0; i < 16; ++i)
            data.WriteUInt16(i == 8 ? 0 : (i == 9 ? 65535 : 100));
        data.WriteInt32(Gradient::kModeFixed);
        data.WriteUInt8(1);
        data.WriteUInt8(2);
        data.Align();
        StoredObject object(nodes, data.Bytes(), bigEndian);
        const Gradient read = ReadStoredGradient(object);
        EXPECT_EQ(read.GetMode(), Gradient::kModeFixed);
        ASSERT_EQ(read.GetNumColorKeys(), 2);
        EXPECT_EQ(read.GetKey(0).r, 1.0f);
        EXPECT_EQ(read.GetKey(0).g, 0.0f);
        EXPECT_EQ(read.GetKey(0).b, 51 / 255.0f);
        EXPECT_EQ(read.GetKey(0).a, 102 / 255.0f);
        // Key 1 was stored as zeros, so a red of 1 shows that the repair copied key 0 over it.
        EXPECT_EQ(read.GetKey(1).r, 1.0f);
        EXPECT_EQ(read.GetKey(1).b, 51 / 255.0f);
        EXPECT_EQ(read.GetColorTime(0), 0);
        // Stored as 100; the repair moved the copied key to the far end.
        EXPECT_EQ(read.GetColorTime(1), 65535);
        // Two alpha keys are already enough, so their count and times pass through unchanged.
        EXPECT_EQ(read.GetNumAlphaKeys(), 2);
        EXPECT_EQ(read.GetAlphaTime(1), 65535);
    }
}


/*
 * Checks that particle curves and gradients survive being written and read back, as raw bytes and
 * through a described type tree, and that version 1 data is converted. Helpers build samples whose
 * max and min sides differ. Written runs a transfer into memory; its bytes then go straight to a
 * MemoryReadTransfer, or join a type tree in a StoredObject for a converting read. Some tests
 * patch the bytes or the tree version in between, so they depend on exact offsets. The last tests
 * cover animation curve keys and the gradients that each gradient state holds.
 */
#include <bit>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/ParticleSystem/ParticleParameterTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::AddValueNode;
using orvan::test::DescribedTypeTree;
using orvan::test::FinishTree;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

namespace
{
void SetKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys)
{
    curve.Assign(keys.begin(), (int)keys.size());
}

// Max gets three keys and min gets two, so a transfer that swapped the curves would fail
// SameCurves.
MinMaxCurve TwoCurvesSample()
{
    MinMaxCurve curve(kMemParticles);
    MinMaxCurveReset(curve, kMinMaxStateTwoCurves, 2.0f);
    SetKeys(MinMaxCurveGetOrCreateCurve(curve)->curve, {Keyframe(0.0f, 1.0f), Keyframe(0.5f, 3.0f), Keyframe(1.0f, 2.0f)});
    SetKeys(MinMaxCurveGetOrCreateMinCurve(curve)->curve, {Keyframe(0.0f, -1.0f), Keyframe(1.0f, 0.0f)});
    curve.minScalar = 0.25f;
    // SetKeys works on the inner curves only, so the flag is brought up to date here. SameCurves
    // compares flags and could otherwise see a stale value.
    MinMaxCurveRefreshPolynomialBit(curve);
    return curve;
}

// Colour keys go to max and alpha keys to min, so the two gradients differ and a swap would show.
MinMaxGradient TwoGradientsSample()
{
    MinMaxGradient gradient(kMemParticles);
    MinMaxGradientReset(gradient, kMinMaxGradientTwoGradients);
    gradient.minColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    const GradientColorKey colors[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.5f, 1.0f}};
    gradient.maxGradient->SetColorKeys(colors, 2);
    gradient.minGradient->SetAlphaKeys(alphas, 2);
    return gradient;
}

// Compares curve contents, not record pointers: two null records match, a null and a non-null one
// do not. Floats are compared exactly, because a round trip must lose nothing.
bool SameCurves(const MinMaxCurve& a, const MinMaxCurve& b)
{
    auto same = [](const MinMaxCurveRecord* x, const MinMaxCurveRecord* y) { return (x == nullptr) == (y == nullptr) && (x == nullptr || x->curve == y->curve); };
    return a.minMaxState == b.minMaxState && a.scalar == b.scalar && a.minScalar == b.minScalar && a.flags == b.flags &&
           same(a.maxCurve, b.maxCurve) && same(a.minCurve, b.minCurve);
}

// The value is a non-const reference because the same transfer functions also serve reads, which
// change it.
template<class T, class TWrite>
std::vector<uint8_t> Written(T& value, TWrite&& write)
{
    MemoryWriteTransfer writer;
    write(value, writer);
    return writer.Bytes();
}
}

TEST(MinMaxCurveTransfer, BinaryRoundTripAndLayout)
{
    MinMaxCurve source = TwoCurvesSample();
    const std::vector<uint8_t> bytes = Written(source, [](MinMaxCurve& c, MemoryWriteTransfer& w) { TransferMinMaxCurve(c, w); });
    // State and padding, two floats, then a 3-key and a 2-key curve (count, keys, three modes).
    ASSERT_EQ(bytes.size(), 4u + 8u + (4 + 3 * 28 + 12) + (4 + 2 * 28 + 12));
    // The low byte of the UInt16 state comes first, so patching this one byte is enough to change
    // the state.
    EXPECT_EQ(bytes[0], kMinMaxStateTwoCurves);
    MemoryReadTransfer reader(bytes);
    MinMaxCurve read(kMemParticles);
    // Starts from another state and scalar, so a field the read failed to set cannot pass by
    // chance.
    MinMaxCurveReset(read, kMinMaxStateConstant, 1.0f);
    ASSERT_TRUE(TransferMinMaxCurve(read, reader));
    EXPECT_TRUE(SameCurves(read, source));
    // The flags take no room in the 184 bytes counted above, so the read has to work this out from
    // the keys.
    EXPECT_TRUE(read.IsPolynomial());

    // A constant writes empty curves, and a read of stored curves it does not use drops them.
    MinMaxCurve constant(kMemParticles);
    MinMaxCurveReset(constant, kMinMaxStateConstant, 4.0f);
    // An empty curve still costs 16 bytes, a zero count and three 4-byte modes, so the total is
    // 44.
    EXPECT_EQ(Written(constant, [](MinMaxCurve& c, MemoryWriteTransfer& w) { TransferMinMaxCurve(c, w); }).size(), 12u + 16u + 16u);
    std::vector<uint8_t> patched = bytes;
    // The 3-key and 2-key curves stay in the stream, and the read must still step over their 172
    // bytes. Otherwise whatever follows in a larger object would be read from the wrong place.
    patched[0] = kMinMaxStateConstant;
    MemoryReadTransfer constantReader(patched);
    MinMaxCurve dropped(kMemParticles);
    ASSERT_TRUE(TransferMinMaxCurve(dropped, constantReader));
    EXPECT_EQ(dropped.maxCurve, nullptr);
    EXPECT_EQ(dropped.scalar, 2.0f);
    EXPECT_EQ(constantReader.BytesLeft(), 0u);
}

// The tree is described by the same transfer that writes the bytes, so nodes and data agree.
// Reading through the tree must give the same curve as the plain binary read.
TEST(MinMaxCurveTransfer, ConvertingReadOfTheCurrentLayout)
{
    MinMaxCurve source = TwoCurvesSample();
    TypeTree tree = DescribedTypeTree("MinMaxCurve", [&](TypeTreeBuilderTransfer& b) { TransferMinMaxCurve(source, b); });
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.FindChildByPath("maxCurve.m_Curve.Array.data.inWeight").Type(), std::string("float"));
    EXPECT_EQ(root.FindChildByPath("minMaxState").Type(), std::string("UInt16"));
    StoredObject object(tree, Written(source, [](MinMaxCurve& c, MemoryWriteTransfer& w) { TransferMinMaxCurve(c, w); }));
    MinMaxCurve read(kMemParticles);
    MinMaxCurveReset(read, kMinMaxStateConstant, 1.0f);
    ReadAs(object, [&](ConvertingReadTransfer& t) { TransferMinMaxCurve(read, t); }, "MinMaxCurve");
    EXPECT_TRUE(SameCurves(read, source));
}

// In version 1 data the two constants are the scalar times the value of each curve's first key.
// With scalar 3, a max key of 2 gives 6 and a min key of 0.5 gives 1.5; the later max key of 9 is
// ignored. Without a min key the result is 0.
TEST(MinMaxCurveTransfer, LayoutOneTwoConstantsComeFromTheFirstKeys)
{
    struct Case
    {
        bool minKeys;
        float minScalar;
    };
    for (const Case& c : {Case{true, 1.5f}, Case{false, 0.0f}})
    {
        MinMaxCurve stored(kMemParticles);
        // The two-curves state makes the reset create both records, which are dereferenced next,
        // and makes the write store their keys.
        MinMaxCurveReset(stored, kMinMaxStateTwoCurves, 3.0f);
        SetKeys(stored.maxCurve->curve, {Keyframe(0.0f, 2.0f), Keyframe(1.0f, 9.0f)});
        if (c.minKeys)
            SetKeys(stored.minCurve->curve, {Keyframe(0.0f, 0.5f)});
        else
            stored.minCurve->curve.RemoveKeys(0, stored.minCurve->curve.GetKeyCount());
        TypeTree tree = DescribedTypeTree("MinMaxCurve", [&](TypeTreeBuilderTransfer& b) { TransferMinMaxCurve(stored, b); });
        // Just the root version is lowered. The nodes keep the current layout, and the version
        // alone selects the conversion.
        tree.m_Nodes[0].m_Version = 1;
        std::vector<uint8_t> bytes = Written(stored, [](MinMaxCurve& m, MemoryWriteTransfer& w) { TransferMinMaxCurve(m, w); });
        // Patched after writing, because the keys must be in the bytes while the state says
        // constants.
        bytes[0] = kMinMaxStateTwoConstants;
        StoredObject object(tree, bytes);
        MinMaxCurve read(kMemParticles);
        ReadAs(object, [&](ConvertingReadTransfer& t) { TransferMinMaxCurve(read, t); }, "MinMaxCurve");
        EXPECT_EQ(read.minMaxState, kMinMaxStateTwoConstants);
        EXPECT_EQ(read.minScalar, c.minScalar) << c.minKeys;
        EXPECT_EQ(read.scalar, 6.0f);
        EXPECT_FALSE(read.IsPolynomial());
    }
}

// The state is assigned directly, since MinMaxCurveReset would create the records itself. The
// remap transfer is given no stored bytes, yet must leave both records in place.
TEST(MinMaxCurveTransfer, RemapCreatesTheRecordsTheStateNeeds)
{
    MinMaxCurve curve(kMemParticles);
    curve.minMaxState = kMinMaxStateTwoCurves;
    ReferenceRemapTransfer remap(0, nullptr, false);
    TransferMinMaxCurve(curve, remap);
    EXPECT_NE(curve.maxCurve, nullptr);
    EXPECT_NE(curve.minCurve, nullptr);
}

TEST(MinMaxGradientTransfer, BinaryAndConvertingRoundTrips)
{
    MinMaxGradient source = TwoGradientsSample();
    const std::vector<uint8_t> bytes = Written(source, [](MinMaxGradient& g, MemoryWriteTransfer& w) { TransferMinMaxGradient(g, w); });
    // State and padding, two colours of four floats, then two gradients of 168 bytes: 372 in all.
    ASSERT_EQ(bytes.size(), 4u + 32u + 2u * 168u);
    TypeTree tree = DescribedTypeTree("MinMaxGradient", [&](TypeTreeBuilderTransfer& b) { TransferMinMaxGradient(source, b); });
    StoredObject object(tree, bytes);
    MinMaxGradient converted(kMemParticles);
    ReadAs(object, [&](ConvertingReadTransfer& t) { TransferMinMaxGradient(converted, t); }, "MinMaxGradient");
    MemoryReadTransfer reader(bytes);
    MinMaxGradient read(kMemParticles);
    ASSERT_TRUE(TransferMinMaxGradient(read, reader));
    for (const MinMaxGradient* result : {&converted, &read})
    {
        EXPECT_EQ(result->minMaxState, kMinMaxGradientTwoGradients);
        EXPECT_EQ(result->minColor.b, 0.3f);
        ASSERT_TRUE(result->maxGradient != nullptr && result->minGradient != nullptr);
        EXPECT_TRUE(*result->maxGradient == *source.maxGradient);
        EXPECT_TRUE(*result->minGradient == *source.minGradient);
    }
}

// Version 1 holds a colour as four bytes, each divided by 255: 0, 51, 102 and 255 become 0, 0.2,
// 0.4 and 1. The tree has no maxColor node, so that field must turn white rather than keep its
// earlier value.
TEST(MinMaxGradientTransfer, LayoutOneReadsPackedColoursAndAbsentOnesAsWhite)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("MinMaxGradient");
    nodes[0].version = 1;
    AddValueNode(nodes, 1, "UInt16", "minMaxState", 2);
    AddValueNode(nodes, 1, "ColorRGBA", "minColor", 4);
    AddValueNode(nodes, 2, "unsigned int", "rgba", 4);
    FinishTree(nodes);
    SerializedByteWriter out(false);
    out.WriteUInt16(kMinMaxGradientTwoColors);
    for (uint8_t byte : {0, 51, 102, 255})
        out.WriteUInt8(byte);
    StoredObject object(nodes, out.Bytes());
    MinMaxGradient read(kMemParticles);
    // Differs from opaque white in every channel, so the last checks prove that the read set the
    // field.
    read.maxColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    ReadAs(object, [&](ConvertingReadTransfer& t) { TransferMinMaxGradient(read, t); }, "MinMaxGradient");
    EXPECT_EQ(read.minMaxState, kMinMaxGradientTwoColors);
    EXPECT_EQ(read.minColor.r, 0.0f);
    EXPECT_EQ(read.minColor.g, 0.2f);
    EXPECT_EQ(read.minColor.b, 0.4f);
    EXPECT_EQ(read.minColor.a, 1.0f);
    EXPECT_EQ(read.maxColor.r, 1.0f); // absent: opaque white
    EXPECT_EQ(read.maxColor.a, 1.0f);
}

TEST(AnimationCurveTypeTree, NodesOfTheSharedCurveForm)
{
    // The curve passed is empty, yet the key fields are expected in the tree: the element nodes do
    // not depend on there being keys.
    TypeTree tree = DescribedTypeTree("AnimationCurve", [](TypeTreeBuilderTransfer& b) { TransferAnimationCurveTypeTree(AnimationCurve(), b); });
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 2);
    const char* const paths[][2] = {{"m_Curve", "vector"}, {"m_Curve.Array.size", "int"}, {"m_Curve.Array.data", "Keyframe"},
        {"m_Curve.Array.data.weightedMode", "int"}, {"m_Curve.Array.data.outWeight", "float"}, {"m_PreInfinity", "int"},
        {"m_RotationOrder", "int"}};
    for (const auto& [path, type] : paths)
    {
        const TypeTreeIterator node = root.FindChildByPath(path);
        ASSERT_FALSE(node.IsNull()) << path;
        EXPECT_STREQ(node.Type(), type) << path;
    }
    EXPECT_EQ(root.FindChildByPath("m_Curve.Array.data").GetNode().m_Version, 3);
    EXPECT_EQ(root.FindChildByPath("m_Curve").GetNode().m_MetaFlag & 1u, 1u);
}

TEST(AnimationCurveTransfer, BinaryReadDropsNonFiniteKeysAndResizeKeepsDefaultWeights)
{
    AnimationCurve curve;
    SetKeys(curve, {Keyframe(0.0f, 1.0f), Keyframe(0.5f, 2.0f), Keyframe(1.0f, 3.0f)});
    MemoryWriteTransfer writer;
    TransferAnimationCurveBinaryWrite(curve, writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    const uint32_t nan = std::bit_cast<uint32_t>(NAN);
    // Skips the 4-byte count and the first 28-byte key; time is the first field of a key.
    std::memcpy(bytes.data() + 4 + 28, &nan, 4); // time of the second key
    MemoryReadTransfer reader(bytes);
    AnimationCurve read;
    ASSERT_TRUE(TransferAnimationCurveBinaryRead(read, reader));
    // The remaining keys close up, so index 1 now holds the former third key, with value 3.
    ASSERT_EQ(read.GetKeyCount(), 2);
    EXPECT_EQ(read.GetKey(1).value, 3.0f);

    AnimationCurve::KeyframeArray keys(kMemDynamicArray);
    ASSERT_TRUE(ResizeKeyframes(keys, 2));
    EXPECT_EQ(keys[1].inWeight, 1.0f / 3.0f);
    EXPECT_EQ(keys[1].outWeight, 1.0f / 3.0f);
    EXPECT_EQ(keys[1].weightedMode, kNotWeighted);
    EXPECT_EQ(keys[1].time, 0.0f);
}

// Setting a state creates the gradients it needs: none for the colour states, one for gradient and
// random time, two for two gradients. A copy gets gradients of its own, with equal contents at
// another address. Reset restores the defaults but keeps a gradient that the new state does not
// use.
TEST(MinMaxGradient, StatesCreateTheGradientsTheyUseAndResetRestoresWhite)
{
    struct Case
    {
        uint16_t state;
        bool max, min;
    };
    for (const Case& c : {Case{kMinMaxGradientColor, false, false}, Case{kMinMaxGradientGradient, true, false},
             Case{kMinMaxGradientTwoColors, false, false}, Case{kMinMaxGradientTwoGradients, true, true},
             Case{kMinMaxGradientRandomTime, true, false}})
    {
        MinMaxGradient gradient(kMemParticles);
        MinMaxGradientSetState(gradient, c.state);
        EXPECT_EQ(gradient.maxGradient != nullptr, c.max) << c.state;
        EXPECT_EQ(gradient.minGradient != nullptr, c.min) << c.state;
    }
    MinMaxGradient gradient = TwoGradientsSample();
    MinMaxGradient copy(gradient);
    ASSERT_NE(copy.maxGradient, gradient.maxGradient);
    EXPECT_TRUE(*copy.maxGradient == *gradient.maxGradient);
    OptimizedGradient optimized[2];
    MinMaxGradientBuildOptimized(gradient, optimized);
    MinMaxGradientReset(gradient, kMinMaxGradientColor);
    EXPECT_EQ(gradient.minColor.b, 1.0f);
    ASSERT_NE(gradient.maxGradient, nullptr); // kept, back to the default
    EXPECT_TRUE(*gradient.maxGradient == Gradient());
}

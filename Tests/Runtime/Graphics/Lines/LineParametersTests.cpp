/*
 * Checks the reference-counted parameters record of a line: its defaults, its clamping, its copy
 * on write and its reading from stored data of the current and two older versions. A record is
 * created with one reference that its owner must release, and Unshare gives an owner a private
 * copy when something else holds the record too. The storage tests write a record to bytes,
 * describe its layout in a type tree and read it back into a fresh record.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
// Holds the one reference that Create returns, so the record is released also when a failed ASSERT
// leaves the test early.
struct LineParametersHandle
{
    LineParameters* params = LineParameters::Create(kMemRenderer);
    ~LineParametersHandle() { LineParameters::Release(params); }
};

TEST(LineParameters, DefaultsAreAWhiteUnitWidthLine)
{
    LineParametersHandle h;
    const LineParameters& p = *h.params;
    EXPECT_EQ(p.referenceCount.load(), 1);
    EXPECT_EQ(p.label, kMemRenderer);
    EXPECT_EQ(p.widthMultiplier, 1.0f);
    ASSERT_EQ(p.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(p.widthCurve.GetKey(0).time, 0.0f);
    EXPECT_EQ(p.widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(p.colorGradient.GetNumColorKeys(), 2);
    EXPECT_EQ(p.colorGradient.GetNumAlphaKeys(), 2);
    const ColorRGBAf end = p.colorGradient.Evaluate(1.0f);
    EXPECT_EQ(end.r, 1.0f);
    EXPECT_EQ(end.a, 1.0f);
    EXPECT_EQ(p.numCornerVertices, 0);
    EXPECT_EQ(p.numCapVertices, 0);
    EXPECT_EQ(p.alignment, 0);
    EXPECT_EQ(p.textureMode, 0);
    EXPECT_EQ(p.shadowBias, 0.5f);
    EXPECT_FALSE(p.generateLightingData);
}

// Corner and cap counts are held to 0 to 90, and negative widths and biases become 0. The NaN case
// matters because every ordering comparison with NaN is false, so a plain x < 0 check would let it
// through.
TEST(LineParameters, ValidateClampsRoundingAndZeroesNonPositiveScales)
{
    struct Case
    {
        float width;
        int32_t corners;
        int32_t caps;
        float bias;
        float expectedWidth;
        int32_t expectedCorners;
        int32_t expectedCaps;
        float expectedBias;
    };
    const Case cases[] = {
        {2.0f, 200, -4, -1.0f, 2.0f, 90, 0, 0.0f},
        {-3.0f, 90, 91, 0.25f, 0.0f, 90, 90, 0.25f},
        {0.0f, -1, 5, 0.0f, 0.0f, 0, 5, 0.0f},
        {std::nanf(""), 0, 0, std::nanf(""), 0.0f, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        LineParametersHandle h;
        h.params->widthMultiplier = c.width;
        h.params->numCornerVertices = c.corners;
        h.params->numCapVertices = c.caps;
        h.params->shadowBias = c.bias;
        h.params->Validate();
        EXPECT_EQ(h.params->widthMultiplier, c.expectedWidth);
        EXPECT_EQ(h.params->numCornerVertices, c.expectedCorners);
        EXPECT_EQ(h.params->numCapVertices, c.expectedCaps);
        EXPECT_EQ(h.params->shadowBias, c.expectedBias);
    }
}

TEST(LineParameters, UnshareCopiesASharedRecordDeeplyAndKeepsAPrivateOne)
{
    LineParameters* owned = LineParameters::Create(kMemRenderer);
    // With a single reference there is no other holder to protect, so the same record comes back.
    EXPECT_EQ(LineParameters::Unshare(owned), owned);

    owned->Retain(); // a job holds it
    owned->widthCurve.AddKey(Keyframe(1.0f, 0.25f));
    owned->numCapVertices = 7;
    // Unshare gives up the caller's reference to the old record: its count falls from 2 to 1, and
    // the copy starts at 1. From here owned stands for the job's reference, which is why both are
    // released at the end.
    LineParameters* copy = LineParameters::Unshare(owned);
    ASSERT_NE(copy, owned);
    EXPECT_EQ(copy->referenceCount.load(), 1);
    EXPECT_EQ(owned->referenceCount.load(), 1);
    EXPECT_EQ(copy->label, kMemRenderer);
    EXPECT_EQ(copy->numCapVertices, 7);
    ASSERT_EQ(copy->widthCurve.GetKeyCount(), 2);
    // Different key storage shows a deep copy; with shared storage the write to key 1 below would
    // also change the job's record.
    EXPECT_NE(copy->widthCurve.GetKeys().data(), owned->widthCurve.GetKeys().data());

    // The job's record keeps its values when the renderer writes its copy.
    copy->widthCurve.GetKey(1).value = 3.0f;
    copy->widthMultiplier = 5.0f;
    EXPECT_EQ(owned->widthCurve.GetKey(1).value, 0.25f);
    EXPECT_EQ(owned->widthMultiplier, 1.0f);
    LineParameters::Release(owned);
    LineParameters::Release(copy);
}

// The caller owns the returned reference. Each number and flag differs from its default, so a
// scalar that a read leaves out fails the comparison.
LineParameters* FilledParameters()
{
    LineParameters* p = LineParameters::Create(kMemRenderer);
    p->widthMultiplier = 2.5f;
    p->widthCurve.AddKey(Keyframe(1.0f, 0.5f));
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    p->colorGradient.SetColorKeys(colors, 2);
    p->numCornerVertices = 4;
    p->numCapVertices = 3;
    p->alignment = 1;
    p->textureMode = 2;
    p->shadowBias = 0.75f;
    p->generateLightingData = true;
    return p;
}

void ExpectFilledValues(const LineParameters& p, float expectedBias)
{
    EXPECT_EQ(p.widthMultiplier, 2.5f);
    // A failed ASSERT returns from this helper alone and the calling test goes on; the return
    // keeps GetKey(1) from asking for a missing key.
    ASSERT_EQ(p.widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(p.widthCurve.GetKey(1).value, 0.5f);
    EXPECT_EQ(p.colorGradient.Evaluate(0.0f).r, 1.0f);
    EXPECT_EQ(p.colorGradient.Evaluate(1.0f).b, 1.0f);
    EXPECT_EQ(p.numCornerVertices, 4);
    EXPECT_EQ(p.numCapVertices, 3);
    EXPECT_EQ(p.alignment, 1);
    EXPECT_EQ(p.textureMode, 2);
    EXPECT_EQ(p.shadowBias, expectedBias);
    EXPECT_TRUE(p.generateLightingData);
}

TEST(LineParameters, BinaryAndConvertingReadsRoundTripEveryField)
{
    LineParametersHandle source;
    // The handle's own default record has to go first, as the next assignment overwrites the
    // pointer to it.
    LineParameters::Release(source.params);
    source.params = FilledParameters();

    orvan::test::MemoryWriteTransfer writer;
    writer.Transfer(*source.params, "m_Parameters");
    const std::vector<uint8_t> bytes = writer.Bytes();
    EXPECT_EQ(bytes.size() % 4, 0u);

    LineParametersHandle binary;
    orvan::test::MemoryReadTransfer reader(bytes);
    reader.Transfer(*binary.params, "m_Parameters");
    EXPECT_FALSE(reader.HadError());
    // Ending exactly at the last byte shows that reader and writer agree on the layout.
    EXPECT_EQ(reader.Position(), bytes.size());
    ExpectFilledValues(*binary.params, 0.75f);

    TypeTree tree = orvan::test::DescribedTypeTree("Holder", [&](TypeTreeBuilderTransfer& b) { b.Transfer(*source.params, "m_Parameters"); });
    const TypeTreeNode& node = tree.m_Nodes[1];
    EXPECT_EQ(node.m_Version, 3);
    orvan::test::StoredObject object(tree, bytes);
    LineParametersHandle converted;
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { t.Transfer(*converted.params, "m_Parameters"); }, "Holder");
    ExpectFilledValues(*converted.params, 0.75f);
}

// The record as versions 1 and 2 stored it.
struct OldLineParameters
{
    // Selects the layout: 1 also stores the two widths and two colours, while 2 stores just the
    // multiplier and the bias.
    int version = 1;
    float widthMultiplier = 7.0f;
    float startWidth = 0.5f;
    float endWidth = 2.0f;
    ColorRGBA32 startColor{255, 0, 0, 51};
    ColorRGBA32 endColor{0, 0, 255, 255};
    float shadowBias = 0.75f;
    static const char* GetTypeString() { return "LineParameters"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(widthMultiplier, "widthMultiplier");
        transfer.Transfer(shadowBias, "shadowBias");
        if (version == 1)
        {
            transfer.Transfer(startWidth, "startWidth");
            transfer.Transfer(endWidth, "endWidth");
            TransferColorRGBA32(transfer, startColor, "m_StartColor");
            TransferColorRGBA32(transfer, endColor, "m_EndColor");
        }
    }
};

// Tree and bytes come from the same old record, so they describe one layout, which the converting
// read then maps onto the current record.
void ReadOld(OldLineParameters& old, LineParameters& into)
{
    TypeTree tree = orvan::test::DescribedTypeTree("Holder", [&](TypeTreeBuilderTransfer& b) { b.Transfer(old, "m_Parameters"); });
    orvan::test::MemoryWriteTransfer writer;
    writer.Transfer(old, "m_Parameters");
    orvan::test::StoredObject object(tree, writer.Bytes());
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { t.Transfer(into, "m_Parameters"); }, "Holder");
}

TEST(LineParameters, OlderVersionsConvertWidthsColoursAndShadowBias)
{
    struct Case
    {
        float startWidth, endWidth;
        float expectedMultiplier, expectedStart, expectedEnd;
    };
    // In the first case the larger width, 2, becomes the multiplier and the curve is divided by
    // it, giving keys 0.5 / 2 = 0.25 and 2 / 2 = 1. Widths 0.2 and 0.4 stay as keys with
    // multiplier 1. The multiplier of 7 stored in version 1 is not used.
    const Case cases[] = {
        {0.5f, 2.0f, 2.0f, 0.25f, 1.0f},
        {0.2f, 0.4f, 1.0f, 0.2f, 0.4f},
    };
    for (const Case& c : cases)
    {
        OldLineParameters old;
        old.startWidth = c.startWidth;
        old.endWidth = c.endWidth;
        LineParametersHandle read;
        ReadOld(old, *read.params);
        EXPECT_EQ(read.params->widthMultiplier, c.expectedMultiplier);
        ASSERT_EQ(read.params->widthCurve.GetKeyCount(), 2);
        EXPECT_EQ(read.params->widthCurve.GetKey(0).time, 0.0f);
        EXPECT_EQ(read.params->widthCurve.GetKey(0).value, c.expectedStart);
        EXPECT_EQ(read.params->widthCurve.GetKey(1).time, 1.0f);
        EXPECT_EQ(read.params->widthCurve.GetKey(1).value, c.expectedEnd);
        // The stored bias of 0.75 is replaced by 0, not by the default of 0.5.
        EXPECT_EQ(read.params->shadowBias, 0.0f);
        const ColorRGBAf start = read.params->colorGradient.Evaluate(0.0f);
        EXPECT_EQ(start.r, 1.0f);
        EXPECT_EQ(start.b, 0.0f);
        // The stored alpha byte is 51, and 51 / 255 = 0.2.
        EXPECT_NEAR(start.a, 0.2f, 1e-6f);
        EXPECT_EQ(read.params->colorGradient.Evaluate(1.0f).b, 1.0f);
    }

    // Version 2 keeps its stored multiplier of 7, and the curve, which this layout does not hold,
    // stays at its one default key.
    OldLineParameters versionTwo;
    versionTwo.version = 2;
    LineParametersHandle read;
    ReadOld(versionTwo, *read.params);
    EXPECT_EQ(read.params->widthMultiplier, 7.0f);
    EXPECT_EQ(read.params->shadowBias, 0.0f);
    EXPECT_EQ(read.params->widthCurve.GetKeyCount(), 1);
}
}

#include <gtest/gtest.h>

#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Graphics/Lines/LineScriptingValues.h"
#include "Runtime/Graphics/Lines/TrailPointRing.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct LineValuesFixture : testing::Test
{
    void TearDown() override
    {
        LineParameters::Release(params);
        SharedLinePositions::Release(positions);
    }
    LineParameters* params = LineParameters::Create(kMemRenderer);
    SharedLinePositions* positions = SharedLinePositions::Create(kMemRenderer);
};

TEST_F(LineValuesFixture, WidthsAreKeysTimesTheMultiplier)
{
    params->widthMultiplier = 2.0f;
    SetLineStartWidth(params, 3.0f);
    EXPECT_EQ(params->widthCurve.GetKey(0).value, 1.5f);
    EXPECT_EQ(GetLineStartWidth(*params), 3.0f);
    // One key: the end width adds a key at time 1.
    SetLineEndWidth(params, 1.0f);
    ASSERT_EQ(params->widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(params->widthCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(params->widthCurve.GetKey(1).value, 0.5f);
    SetLineEndWidth(params, 4.0f);
    EXPECT_EQ(params->widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(GetLineEndWidth(*params), 4.0f);
}

TEST_F(LineValuesFixture, ZeroMultiplierAndEmptyCurvesStayFinite)
{
    params->widthMultiplier = 0.0f;
    SetLineStartWidth(params, 3.0f);
    EXPECT_EQ(params->widthCurve.GetKey(0).value, 3.0f);

    params->widthMultiplier = 2.0f;
    params->widthCurve.RemoveKeys(0, params->widthCurve.GetKeyCount());
    EXPECT_EQ(GetLineStartWidth(*params), 2.0f);
    EXPECT_EQ(GetLineEndWidth(*params), 2.0f);
    SetLineEndWidth(params, 1.0f);
    ASSERT_EQ(params->widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(params->widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(params->widthCurve.GetKey(1).value, 0.5f);
}

TEST_F(LineValuesFixture, ColoursAreQuantisedAndEndColourTakesTheLastKeys)
{
    SetLineStartColor(params, ColorRGBAf(1.0f, 0.3f, 0.0f, 0.5f));
    const ColorRGBAf start = GetLineStartColor(*params);
    EXPECT_EQ(start.g, 77.0f / 255.0f);
    EXPECT_EQ(start.a, 128.0f / 255.0f);
    SetLineEndColor(params, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    const ColorRGBAf end = GetLineEndColor(*params);
    EXPECT_EQ(end.r, 0.0f);
    EXPECT_EQ(end.b, 1.0f);
    EXPECT_EQ(end.a, 1.0f);
    EXPECT_EQ(GetLineStartColor(*params).r, 1.0f);
}

TEST_F(LineValuesFixture, SettersLeaveARecordSharedWithAnotherOwnerUnchanged)
{
    LineParameters* other = params;
    other->Retain();
    SetLineStartWidth(params, 5.0f);
    EXPECT_NE(params, other);
    EXPECT_EQ(GetLineStartWidth(*other), 1.0f);
    EXPECT_EQ(GetLineStartWidth(*params), 5.0f);
    LineParameters::Release(other);
}

TEST_F(LineValuesFixture, PositionCountAndIndexChecksPostTheirErrors)
{
    ResetLinePositions(positions);
    SetLinePositionCount(positions, 4, 9);
    ASSERT_EQ(positions->items.size(), 4u);
    EXPECT_EQ(positions->items[1].z, 1.0f);
    EXPECT_EQ(positions->items[3].z, 0.0f);

    struct Case
    {
        int32_t index;
        bool set;
        const char* error;
    };
    const Case cases[] = {{4, false, kLineGetPositionOutOfBoundsError}, {-1, true, kLineSetPositionOutOfBoundsError},
        {4, true, kLineSetPositionOutOfBoundsError}};
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        if (c.set)
            SetLinePosition(positions, c.index, Vector3f(5, 5, 5), 9);
        else
            EXPECT_EQ(GetLinePosition(*positions, c.index, 9).z, 0.0f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.error);
        EXPECT_EQ(log.Entries()[0].mode, 1);
        EXPECT_EQ(log.Entries()[0].instanceID, 9);
    }
    SetLinePosition(positions, 3, Vector3f(5, 6, 7), 9);
    EXPECT_EQ(GetLinePosition(*positions, 3, 9).y, 6.0f);

    orvan::test::LogCapture log;
    SetLinePositionCount(positions, -3, 9);
    EXPECT_TRUE(log.HasMessage(kNegativeLinePositionCountError));
    EXPECT_TRUE(positions->items.empty());
}

TEST_F(LineValuesFixture, BoxesOfANewLineAndOfATrail)
{
    ResetLinePositions(positions);
    const AABB box = ComputeLinePositionsBox(*positions, params->widthMultiplier, Vector3f(9, 9, 9));
    EXPECT_EQ(box.m_Center, Vector3f(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(box.m_Extent, Vector3f(0.5f, 0.5f, 1.0f));
    positions->items.clear();
    const AABB empty = ComputeLinePositionsBox(*positions, 1.0f, Vector3f(9, 9, 9));
    EXPECT_EQ(empty.m_Center, Vector3f(9, 9, 9));
    EXPECT_EQ(empty.m_Extent, Vector3f(0, 0, 0));

    TrailPointRing ring(kMemRenderer);
    ring.AddPoint(Vector3f(2, 2, 2), 0.0f, true);
    ring.UpdateBounds(Vector3f(0, 0, 0));
    const AABB trail = ComputeTrailWorldBox(ring, Vector3f(4, 2, 2), 2.0f);
    EXPECT_EQ(trail.m_Center, Vector3f(3, 2, 2));
    EXPECT_EQ(trail.m_Extent, Vector3f(2, 1, 1));
}
}

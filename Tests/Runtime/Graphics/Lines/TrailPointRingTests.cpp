#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/Lines/LineGeometry.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Graphics/Lines/TrailGeometryPass.h"
#include "Runtime/Graphics/Lines/TrailPointRing.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
std::vector<float> TimesOldestFirst(const TrailPointRing& ring)
{
    std::vector<float> times;
    for (int32_t i = 0; i < ring.Count(); ++i)
        times.push_back(ring.FromOldest(i).time);
    return times;
}

TEST(TrailPointRing, GrowsByOneSlotWhenFullAndKeepsAgeOrderAcrossTheWrap)
{
    TrailPointRing ring(kMemRenderer);
    for (int i = 0; i < 4; ++i)
    {
        ring.AddPoint(Vector3f(float(i), 0, 0), float(i), true);
        EXPECT_EQ(ring.Length(), i + 1);
    }
    // Two expire, two more fill the freed slots without growing, the next one grows the ring.
    ring.RemoveExpiredPoints(3.5f, 1.2f);
    EXPECT_EQ(TimesOldestFirst(ring), (std::vector<float>{2, 3}));
    ring.AddPoint(Vector3f(4, 0, 0), 4.0f, true);
    ring.AddPoint(Vector3f(5, 0, 0), 5.0f, true);
    EXPECT_EQ(ring.Length(), 4);
    EXPECT_NE(ring.Head(), 0);
    ring.AddPoint(Vector3f(6, 0, 0), 6.0f, true);
    EXPECT_EQ(ring.Length(), 5);
    EXPECT_EQ(ring.Head(), 0);
    EXPECT_EQ(ring.Newest(), 4);
    EXPECT_EQ(TimesOldestFirst(ring), (std::vector<float>{2, 3, 4, 5, 6}));
}

TEST(TrailPointRing, PointsExpireAfterTheirLifetimeTheOldestOnlyWithTheNext)
{
    struct Case
    {
        std::vector<float> times;
        float now;
        int32_t expectedCount;
    };
    const Case cases[] = {
        {{10}, 15.0f, 1},
        {{10}, 15.01f, 0},
        {{10, 11}, 15.5f, 2},
        {{10, 11}, 16.0f, 2},
        {{10, 11}, 16.01f, 0},
        {{10, 11, 12}, 16.5f, 2},
    };
    for (const Case& c : cases)
    {
        TrailPointRing ring(kMemRenderer);
        for (float t : c.times)
            ring.AddPoint(Vector3f(t, 0, 0), t, true);
        ring.RemoveExpiredPoints(c.now, 5.0f);
        EXPECT_EQ(ring.Count(), c.expectedCount) << c.times.size() << " points at " << c.now;
    }
}

TEST(TrailPointRing, DiesOutOnlyAfterHavingHeldPoints)
{
    TrailPointRing ring(kMemRenderer);
    EXPECT_FALSE(ring.RemoveExpiredPoints(1.0f, 5.0f));
    ring.AddPoint(Vector3f(0, 0, 0), 0.0f, true);
    EXPECT_FALSE(ring.RemoveExpiredPoints(1.0f, 5.0f));
    EXPECT_TRUE(ring.HadPoints());
    EXPECT_TRUE(ring.RemoveExpiredPoints(6.0f, 5.0f));
    ring.ClearHadPoints();
    EXPECT_FALSE(ring.RemoveExpiredPoints(7.0f, 5.0f));
}

TEST(TrailPointRing, AddsOnlyBeyondTheMinimumDistance)
{
    TrailPointRing ring(kMemRenderer);
    ring.AddPointIfMoved(Vector3f(0, 0, 0), 0.0f, true, 0.5f);
    ring.AddPointIfMoved(Vector3f(0.5f, 0, 0), 1.0f, true, 0.5f);
    EXPECT_EQ(ring.Count(), 1);
    ring.AddPointIfMoved(Vector3f(0.51f, 0, 0), 1.0f, true, 0.5f);
    EXPECT_EQ(ring.Count(), 2);
}

TEST(TrailPointRing, AddingWhileAJobHoldsThePointsWritesAPrivateCopy)
{
    TrailPointRing ring(kMemRenderer);
    ring.AddPoint(Vector3f(1, 0, 0), 0.0f, true);
    SharedTrailPoints* held = ring.Shared();
    held->Retain();
    ring.AddPoint(Vector3f(2, 0, 0), 1.0f, true);
    EXPECT_NE(ring.Shared(), held);
    EXPECT_EQ(held->items.size(), 1u);
    EXPECT_EQ(ring.Count(), 2);
    SharedTrailPoints::Release(held);
}

TEST(TrailPointRing, BoxCoversLivePointsAndFallsBackToTheHead)
{
    TrailPointRing ring(kMemRenderer);
    ring.UpdateBounds(Vector3f(7, 8, 9));
    EXPECT_EQ(ring.BoxMin().x, 7.0f);
    EXPECT_EQ(ring.BoxMax().z, 9.0f);
    ring.AddPoint(Vector3f(1, -2, 0), 0.0f, true);
    ring.AddPoint(Vector3f(-1, 4, 3), 1.0f, true);
    ring.UpdateBounds(Vector3f(0, 0, 0)); // not dirty: grows by the newest
    EXPECT_EQ(ring.BoxMax().y, 8.0f);
    ring.RemoveExpiredPoints(100.0f, 1.0f);
    ring.AddPoint(Vector3f(1, -2, 0), 101.0f, true);
    ring.AddPoint(Vector3f(-1, 4, 3), 102.0f, true);
    ring.UpdateBounds(Vector3f(0, 0, 0));
    EXPECT_EQ(ring.BoxMin().x, -1.0f);
    EXPECT_EQ(ring.BoxMin().y, -2.0f);
    EXPECT_EQ(ring.BoxMax().y, 4.0f);
    EXPECT_EQ(ring.BoxMax().z, 3.0f);
}

TEST(TrailStripPositions, HeadFirstThenNewestToOldestWithTheTailSliding)
{
    TrailPointRing ring(kMemRenderer);
    ring.AddPoint(Vector3f(0, 0, 0), 10.0f, true);
    ring.AddPoint(Vector3f(2, 0, 0), 11.0f, false);
    ring.AddPoint(Vector3f(4, 0, 0), 12.0f, true);
    Vector3f positions[4];
    float widths[4];
    FillTrailStripPositions(*ring.Shared(), ring.Head(), ring.Count(), Vector3f(6, 0, 0), false, 15.5f, 5.0f, positions, widths);
    EXPECT_EQ(positions[0].x, 6.0f);
    EXPECT_EQ(positions[1].x, 4.0f);
    EXPECT_EQ(positions[2].x, 2.0f);
    EXPECT_FLOAT_EQ(positions[3].x, 1.0f); // halfway from the oldest to the second-oldest
    EXPECT_EQ(widths[0], 0.0f);
    EXPECT_EQ(widths[1], 1.0f);
    EXPECT_EQ(widths[2], 0.0f);
    EXPECT_EQ(widths[3], 1.0f);
}

class TrailPassTestSource final : public TrailGeometrySource
{
public:
    TrailPassTestSource() : TrailGeometrySource(kMemRenderer)
    {
        localToWorld.SetTranslate(Vector3f(3, 0, 0));
        parameters->alignment = 1;
    }
    ~TrailPassTestSource() override { LineParameters::Release(parameters); }
    LineParameters* GetTrailParameters() override { return parameters; }
    Matrix4x4f GetTrailLocalToWorld() const override { return localToWorld; }
    float GetTrailLifetime() const override { return 5.0f; }
    bool GetTrailEmitting() const override { return true; }
    int32_t GetTrailInstanceID() const override { return 5; }
    void OnTrailDiedOut() override { ++diedOut; }

    LineGeometryRecord& record = m_Geometry;
    LineParameters* parameters = LineParameters::Create(kMemRenderer);
    TrailPointRing& ring = m_Points;
    Matrix4x4f localToWorld;
    int diedOut = 0;
};

TEST(TrailGeometryPass, DrawsFromTheHeadAndDropsExpiredTrails)
{
    orvan::test::JobSystemScope jobs;
    orvan::test::GeometryTestDevice device;
    TrailPassTestSource live, expiring;
    live.ring.AddPoint(Vector3f(1, 0, 0), 10.0f, true);
    expiring.ring.AddPoint(Vector3f(0, 0, 0), 1.0f, true);
    expiring.ring.RemoveExpiredPoints(2.0f, 5.0f); // the transform job saw it live
    LineGeometryView view;
    view.device = &device;
    TrailGeometrySource* list[] = {&expiring, &live};
    PrepareTrailGeometryJobs(list, 2, view, 12.0f);
    device.CompleteJobFences(GraphicsJobCounter().exchange(0));

    EXPECT_EQ(expiring.record.vertexCount, 0u);
    EXPECT_EQ(expiring.diedOut, 1);
    EXPECT_EQ(live.diedOut, 0);
    ASSERT_EQ(live.record.vertexCount, 4u); // one point plus the head
    const GeometryBufferRef& ref = live.record.chunk;
    const uint8_t* bytes = ref.mapped != nullptr ? static_cast<const uint8_t*>(ref.mapped)
                                                 : static_cast<const uint8_t*>(device.BeginBufferWrite(ref.buffer, 0, 0)) + GetGeometryBufferOffset(ref);
    bytes += live.record.byteOffset;
    float headX, pointX;
    std::memcpy(&headX, bytes, 4);
    std::memcpy(&pointX, bytes + 2 * 24, 4);
    EXPECT_NEAR(headX, 3.0f, 1e-4f);
    EXPECT_NEAR(pointX, 1.0f, 1e-4f);
    EXPECT_EQ(live.ring.Shared()->referenceCount.load(), 1);
    EXPECT_EQ(live.parameters->referenceCount.load(), 1);
}
}

/*
 * Checks the pass that turns a list of line sources into one batch of geometry jobs, along with
 * the frame and draw helpers around it. Fake sources hold parameters and points,
 * PrepareLineGeometryJobs fills their records and hands the batch to a recording device, and the
 * tests read the vertices back through those records. The vertices are ready only once the job
 * fences are complete. Parameters and positions are reference counted and shared between a source
 * and its job, so several checks compare counts before and after a batch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/Lines/LineFacingFrame.h"
#include "Runtime/Graphics/Lines/LineGeometry.h"
#include "Runtime/Graphics/Lines/LineGeometryJobBlock.h"
#include "Runtime/Graphics/Lines/LineGeometryPass.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Owns one reference to a parameters record and one to a positions array. The public names are
// references to the base members, so a test that assigns a new pointer through them changes both
// what the pass reads and what the destructor releases.
class LinePassTestSource final : public LineGeometrySource
{
public:
    LinePassTestSource()
    {
        localToWorld.SetIdentity();
        m_Parameters = LineParameters::Create(kMemRenderer);
        m_Positions = SharedLinePositions::Create(kMemRenderer);
        // Alignment 1 keeps the line flat with its width along y, so under the default view x
        // stays the point's own x and y is half the width.
        m_Parameters->alignment = 1;
    }
    ~LinePassTestSource() override
    {
        LineParameters::Release(m_Parameters);
        SharedLinePositions::Release(m_Positions);
    }
    Matrix4x4f GetLineLocalToWorld() const override { return localToWorld; }
    float GetLineLargestWorldExtent() const override { return 0.0f; }
    int32_t GetLineInstanceID() const override { return instanceID; }

    // Puts the points on the x axis one unit apart, so the last of n points is at x = n - 1. The
    // resize leaves new items unset, so the loop has to write each one.
    void SetPoints(size_t count)
    {
        positions->items.resize_uninitialized(count);
        for (size_t i = 0; i < count; ++i)
            positions->items[i] = Vector3f(float(i), 0.0f, 0.0f);
    }

    // The members the pass reads, under the names the tests use.
    LineGeometryRecord& record = m_Geometry;
    LineParameters*& parameters = m_Parameters;
    SharedLinePositions*& positions = m_Positions;
    uint8_t& loop = m_Loop;
    uint8_t& worldSpace = m_UseWorldSpace;
    Matrix4x4f localToWorld;
    int32_t instanceID = 12;
};

// Counts the batches the pass schedules.
class LinePassDevice final : public orvan::test::GeometryTestDevice
{
public:
    // Records the batch and then forwards it to GfxDevice, so the jobs really run. The counts must
    // be copied before forwarding, because a finished job drops its references. Reading job 0
    // needs a batch of at least one job.
    int ScheduleGeometryJob(int fence, JobForEachFunction itemJob, JobFunction combine, void (*hook)(JobGroupHandle&), void* jobData,
        GeometryJobItem* items, int count, const GeometryBufferRef& vertices, const GeometryBufferRef& indices) override
    {
        ++batches;
        jobsInLastBatch = count;
        // What each job holds at the moment the batch is handed over, before any job can run.
        countsAtHandOver.clear();
        const auto* block = static_cast<const LineJobBlock<LineGeometryJob>*>(jobData);
        for (int i = 0; i < count; ++i)
            countsAtHandOver.push_back({block->jobs[i].parameters->referenceCount.load(), block->jobs[i].positions->referenceCount.load()});
        firstWorldToFrame = block->jobs[0].worldToFrame;
        firstFrameToWorld = block->jobs[0].frameToWorld;
        return GfxDevice::ScheduleGeometryJob(fence, itemJob, combine, hook, jobData, items, count, vertices, indices);
    }
    int batches = 0;
    int jobsInLastBatch = 0;
    std::vector<std::pair<int32_t, int32_t>> countsAtHandOver; // (parameters, positions) per job
    Matrix4x4f firstWorldToFrame;
    Matrix4x4f firstFrameToWorld;
};

class LineGeometryPassTest : public testing::Test
{
protected:
    // Finishes what the test scheduled, also when a failed ASSERT ended it early, and sets the
    // counter back to 0 for the next test.
    void TearDown() override { device.CompleteJobFences(GraphicsJobCounter().exchange(0)); }

    // Schedules the sources and waits for their jobs, so records and vertices are ready on return.
    // The second list is needed because the pass takes an array of base class pointers.
    void Run(std::vector<LinePassTestSource*> sources)
    {
        view.device = &device;
        std::vector<LineGeometrySource*> list(sources.begin(), sources.end());
        PrepareLineGeometryJobs(list.data(), int(list.size()), view);
        device.CompleteJobFences(GraphicsJobCounter().load());
    }
    // Finds a record's first vertex in one of two ways. A mapped pointer already points at the
    // chunk, so just the record's offset is added; otherwise the pointer is to the start of the
    // buffer and the chunk's own offset is needed too.
    const uint8_t* Vertices(const LineGeometryRecord& record)
    {
        const GeometryBufferRef& ref = record.chunk;
        if (ref.mapped != nullptr)
            return static_cast<const uint8_t*>(ref.mapped) + record.byteOffset;
        auto* base = static_cast<const uint8_t*>(device.BeginBufferWrite(ref.buffer, 0, 0));
        return base + GetGeometryBufferOffset(ref) + record.byteOffset;
    }
    static float FloatAt(const uint8_t* p, size_t byte)
    {
        float f;
        std::memcpy(&f, p + byte, 4);
        return f;
    }

    orvan::test::JobSystemScope jobs;
    LinePassDevice device;
    LineGeometryView view;
};

TEST_F(LineGeometryPassTest, OneBatchPlacesEveryLineAtItsOwnStrideAlignedOffset)
{
    std::vector<std::unique_ptr<LinePassTestSource>> owned;
    std::vector<LinePassTestSource*> sources;
    for (int i = 0; i < 1000; ++i)
    {
        owned.push_back(std::make_unique<LinePassTestSource>());
        LinePassTestSource& s = *owned.back();
        s.SetPoints(size_t(i % 5)); // 0 and 1 points draw nothing
        s.parameters->generateLightingData = (i % 3) == 0;
        s.record.vertexCount = 99; // stale from the previous frame
        sources.push_back(&s);
    }
    Run(sources);
    EXPECT_EQ(device.batches, 1);
    // Point counts cycle through 0 to 4 and three of the five values give a line, so 1000 x 3 / 5
    // = 600 jobs.
    EXPECT_EQ(device.jobsInLastBatch, 600);

    uint64_t end = 0;
    int32_t fence = -1;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const LineGeometryRecord& r = sources[i]->record;
        const size_t points = i % 5;
        if (points < 2)
        {
            EXPECT_EQ(r.vertexCount, 0u) << i;
            continue;
        }
        const uint32_t stride = LineVertexStride(sources[i]->parameters->generateLightingData);
        EXPECT_EQ(r.vertexCount, 2 * points);
        EXPECT_EQ(r.lighting, (i % 3) == 0 ? 1 : 0);
        // A draw names its first vertex by index, so the offset must be a whole number of strides.
        // If source 2 starts at 0, its 4 vertices of 24 bytes end at 96; source 3 is lit with
        // 52-byte vertices, so 104 is the first offset it can take.
        EXPECT_EQ(r.byteOffset % stride, 0u);
        EXPECT_GE(r.byteOffset, end);
        end = r.byteOffset + r.vertexCount * stride;
        if (fence == -1)
            fence = r.fence;
        EXPECT_EQ(r.fence, fence);
        EXPECT_EQ(r.chunk.buffer, sources[2]->record.chunk.buffer);
        // The job wrote this line's first vertex where the record says.
        const float x = FloatAt(Vertices(r), 0);
        EXPECT_FLOAT_EQ(x, 0.0f) << i;
        const float lastX = FloatAt(Vertices(r), size_t(r.vertexCount - 1) * stride);
        EXPECT_FLOAT_EQ(lastX, float(points - 1)) << i;
    }
    // The jobs dropped the references they took.
    for (LinePassTestSource* s : sources)
    {
        EXPECT_EQ(s->parameters->referenceCount.load(), 1);
        EXPECT_EQ(s->positions->referenceCount.load(), 1);
    }
}

TEST_F(LineGeometryPassTest, ReferencesAreTakenForScheduledLinesOnlyBeforeTheBatchIsHandedOver)
{
    // b is skipped between two scheduled lines; c shares a's positions, so that array has two owners
    // and two jobs.
    LinePassTestSource a, b, c;
    a.SetPoints(2);
    b.SetPoints(1);
    SharedLinePositions::Release(c.positions);
    c.positions = a.positions;
    c.positions->Retain();
    Run({&a, &b, &c});
    ASSERT_EQ(device.jobsInLastBatch, 2);
    // Parameters have their owner and one job, 1 + 1 = 2. The shared positions have two owners and
    // two jobs, 2 + 2 = 4, and both entries show 4 because the second job's reference was already
    // taken at the hand-over.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 4}, {2, 4}};
    EXPECT_EQ(device.countsAtHandOver, expected);
    EXPECT_EQ(b.parameters->referenceCount.load(), 1);
    EXPECT_EQ(b.positions->referenceCount.load(), 1);
    // The finished jobs gave theirs back.
    EXPECT_EQ(a.parameters->referenceCount.load(), 1);
    EXPECT_EQ(c.parameters->referenceCount.load(), 1);
    EXPECT_EQ(a.positions->referenceCount.load(), 2);
}

TEST_F(LineGeometryPassTest, NothingToDrawSchedulesNoBatch)
{
    LinePassTestSource empty;
    empty.SetPoints(1);
    Run({&empty});
    EXPECT_EQ(device.batches, 0);
    EXPECT_EQ(empty.record.vertexCount, 0u);
}

TEST_F(LineGeometryPassTest, ByteLimitIsInclusiveAndRefusedLinesWarnWithTheirInstance)
{
    // Vertex counts are even: 2 x points. 4,369,066 x 24 bytes is within 104,857,600.
    LinePassTestSource within, over;
    within.SetPoints(4369066 / 2);
    over.SetPoints(4369068 / 2);
    over.instanceID = 345;
    EXPECT_LE(ComputeLineVertexCount(int64_t(within.positions->items.size()), 0, 0, false) * 24, kLineGeometryByteLimit);
    orvan::test::LogCapture log;
    // The refused line comes first, so the test also shows that the pass goes on to the next one.
    Run({&over, &within});
    EXPECT_EQ(within.record.vertexCount, 4369066u);
    EXPECT_EQ(over.record.vertexCount, 0u);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, kTooManyLineVerticesWarning);
    EXPECT_EQ(log.Entries()[0].mode, 0x200);
    EXPECT_EQ(log.Entries()[0].instanceID, 345);
}

// 2,016,494 vertices x 52 bytes = 104,857,688, over the limit of 104,857,600, although the same
// count would take just 48,395,856 bytes at the plain stride of 24.
TEST_F(LineGeometryPassTest, LitLinesHitTheLimitAtTheirOwnStride)
{
    LinePassTestSource over;
    over.parameters->generateLightingData = true;
    over.SetPoints(2016494 / 2);
    orvan::test::LogCapture log;
    Run({&over});
    EXPECT_EQ(over.record.vertexCount, 0u);
    EXPECT_EQ(device.batches, 0);
    EXPECT_TRUE(log.HasMessage(kTooManyLineVerticesWarning));
    EXPECT_EQ(ComputeLineVertexCount(2016492 / 2, 0, 0, false) * 52, 104857584u);
}

TEST_F(LineGeometryPassTest, AJobKeepsTheParametersItWasScheduledWith)
{
    LinePassTestSource line;
    line.SetPoints(2);
    line.parameters->widthMultiplier = 2.0f;
    // Run is not used here because it would wait for the job before the parameters are changed.
    view.device = &device;
    LineGeometrySource* list[] = {&line};
    PrepareLineGeometryJobs(list, 1, view);
    // The renderer writes while the job may still run: it gets its own copy.
    LineParameters* scheduled = line.parameters;
    // This extra reference also keeps the record shared if the job has already finished, so
    // Unshare has to make a copy in either case. Unshare gives up the line's reference to the old
    // record, which leaves just this one to release at the end.
    scheduled->Retain(); // watch the scheduled record
    line.parameters = LineParameters::Unshare(line.parameters);
    line.parameters->widthMultiplier = 8.0f;
    device.CompleteJobFences(GraphicsJobCounter().load());
    EXPECT_NE(line.parameters, scheduled);
    EXPECT_EQ(scheduled->widthMultiplier, 2.0f);
    const float y = FloatAt(Vertices(line.record), 4);
    EXPECT_FLOAT_EQ(y, 1.0f); // half of width 2
    LineParameters::Release(scheduled);
}

TEST_F(LineGeometryPassTest, LocalSpaceLinesAreDrawnThroughTheirTransform)
{
    LinePassTestSource line;
    line.SetPoints(2);
    line.worldSpace = false;
    line.localToWorld.SetTranslate(Vector3f(0.0f, 0.0f, 0.0f));
    line.localToWorld.SetScale(Vector3f(3.0f, 3.0f, 3.0f));
    Run({&line});
    const uint8_t* v = Vertices(line.record);
    // The second point (1, 0, 0) is at x = 3 in the world.
    EXPECT_NEAR(FloatAt(v, 2 * 24), 3.0f, 1e-4f);
}

// A view-facing world-space line takes its frame from the view without the frame function: every
// mix of alignment and space must get the matrices that function gives, under a turned and moved view.
TEST_F(LineGeometryPassTest, EachLineGetsTheFrameOfItsAlignmentAndSpace)
{
    view.worldToView.SetTRInverse(Vector3f(1.0f, -2.0f, 5.0f), Quaternionf(0.18f, 0.36f, 0.0f, 0.915f));
    Matrix4x4f viewToWorld;
    view.worldToView.InvertAffine(viewToWorld);
    struct Case
    {
        int32_t alignment;
        bool worldSpace;
    };
    for (const Case c : {Case{0, true}, Case{0, false}, Case{1, true}, Case{1, false}})
    {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << ", world space " << c.worldSpace);
        LinePassTestSource line;
        line.SetPoints(2);
        line.parameters->alignment = c.alignment;
        line.worldSpace = c.worldSpace ? 1 : 0;
        line.localToWorld.SetTRS(Vector3f(0.0f, 4.0f, -1.0f), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f), Vector3f(2.0f, 2.0f, 2.0f));
        Run({&line});
        Matrix4x4f worldToFrame, frameToWorld;
        // The expected matrices come from the frame function itself and the comparison is exact,
        // so the pass has to produce equal floats, not just close ones.
        ComputeLineFrame(line, *line.parameters, view.worldToView, viewToWorld, worldToFrame, frameToWorld);
        for (int e = 0; e < 16; ++e)
        {
            EXPECT_EQ(device.firstWorldToFrame.m_Data[e], worldToFrame.m_Data[e]) << "world to frame " << e;
            EXPECT_EQ(device.firstFrameToWorld.m_Data[e], frameToWorld.m_Data[e]) << "frame to world " << e;
        }
    }
}

// The second line is drawn because it does not start at the front: the first has 6 vertices, 144
// bytes, so a draw that ignored byteOffset would begin in the wrong strip.
TEST_F(LineGeometryPassTest, DrawingARecordDrawsItsStripFromItsFirstVertex)
{
    LinePassTestSource first, second;
    first.SetPoints(3);
    second.SetPoints(4);
    Run({&first, &second});
    device.draws.clear();
    DrawLineGeometryRecord(device, second.record);
    ASSERT_EQ(device.draws.size(), 1u);
    const orvan::test::RecordedDraw& draw = device.draws[0];
    ASSERT_EQ(draw.ranges.size(), 1u);
    EXPECT_EQ(draw.ranges[0].topology, 1); // triangle strip
    EXPECT_EQ(draw.ranges[0].vertexCount, 8u);
    EXPECT_EQ(draw.strides[0], 24);
    EXPECT_EQ(draw.indexBuffer, nullptr);
    EXPECT_EQ(uint64_t(draw.ranges[0].firstVertex) * 24, GetGeometryBufferOffset(second.record.chunk) + second.record.byteOffset);

    device.draws.clear();
    LineGeometryRecord none;
    DrawLineGeometryRecord(device, none);
    EXPECT_TRUE(device.draws.empty());
}

// A point sent through toWorld and then toFrame must return. The axes include a mirrored frame, a
// turned one at scale 2 and one at scale 1e-6, whose determinant of 1e-18 is tiny but still
// invertible. The test point has z = 0, so it loses nothing in the flattened frame.
TEST(LineFacingFrame, InverseUndoesTheFrameAlsoWhenFlattenedOrTiny)
{
    struct Case
    {
        Vector3f x, y, z, origin;
    };
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, -1), Vector3f(1, 2, 3)},
        {Vector3f(0, 2, 0), Vector3f(-2, 0, 0), Vector3f(0, 0, 2), Vector3f(-4, 0, 1)},
        {Vector3f(1e-6f, 0, 0), Vector3f(0, 1e-6f, 0), Vector3f(0, 0, 1e-6f), Vector3f(0, 0, 0)},
        // Flattened along z: points in the xy plane still come back.
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 5)},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f toWorld, toFrame;
        MakeLineFacingFrame(c.x, c.y, c.z, c.origin, toWorld, toFrame);
        const Vector3f framePoint(0.5f, -0.25f, 0.0f);
        const Vector3f world = toWorld.MultiplyPoint3(framePoint);
        const Vector3f back = toFrame.MultiplyPoint3(world);
        EXPECT_NEAR(back.x, framePoint.x, 1e-3f);
        EXPECT_NEAR(back.y, framePoint.y, 1e-3f);
        EXPECT_NEAR(back.z, framePoint.z, 1e-3f);
    }
    Matrix4x4f toWorld, toFrame;
    // With no axes at all there is nothing to invert, and toFrame must be all zeros, the last
    // element included, rather than infinities or NaN.
    MakeLineFacingFrame(Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1), toWorld, toFrame);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(toFrame[i], 0.0f);
}
}

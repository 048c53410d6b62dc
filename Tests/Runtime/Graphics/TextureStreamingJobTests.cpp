/*
 * Drives the texture streaming job on small hand-built scenes and checks the levels and requests
 * it produces. JobFixture owns the input data and the results: textures are added first, then
 * renderers that refer to them by index, then Prepare sizes the results, and ComputeMipJob runs
 * last. The job merges the level each camera wants, fits the levels to the budget, and lists the
 * textures to load or unload. Level 0 is the finest, and higher numbers cost less memory. The
 * remaining tests cover the sort key, the free lists and compaction of the data, and the slicing
 * of the results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/TextureStreamingJob.h"

namespace
{
// A texture whose chain from level k costs 2^(8-k) units of 1000 bytes, so each level halves it.
StreamingTextureRecord MakeRecord(float pixels, int8_t priority, int8_t loaded)
{
    StreamingTextureRecord record;
    record.pixelCount = pixels;
    record.priority = priority;
    // Equal requested and loaded levels mean that no upload is pending; a test that needs a
    // pending one changes requestedLevel afterwards.
    record.requestedLevel = loaded;
    record.loadedLevel = loaded;
    // Level 0 costs 256000, level 1 128000, level 2 64000, level 3 32000 and level 4 16000. The
    // budgets in the tests are sums of these. The shift is valid only while k stays at 8 or below.
    for (int k = 0; k < kStreamingLevelCount; ++k)
        record.sizes[k] = 1000u << (8 - k);
    return record;
}

// Holds one reference to the data and one to the results. Running the job takes over the data
// reference, so tests look only at the results and the job afterwards.
struct JobFixture
{
    TextureStreamingData* data = ORVAN_NEW(TextureStreamingData, kMemTextureStreaming, kMemTextureStreaming);
    TextureStreamingResults* results = ORVAN_NEW(TextureStreamingResults, kMemTextureStreaming, kMemTextureStreaming);
    TextureStreamingJobData job;

    JobFixture(int32_t maximumLevel, uint64_t budget)
    {
        job.maximumLevel = maximumLevel;
        job.minimumLevel = 0;
        job.budget = budget;
        job.data = data;
        job.results = results;
    }
    ~JobFixture()
    {
        // ComputeMipJob sets job.data to null, so the data is released here only when the job
        // never ran. The results stay with the fixture either way.
        if (job.data != nullptr)
            job.data->Release();
        results->Release();
    }
    int32_t AddTexture(const StreamingTextureRecord& record) { return data->AddTextureRecord(record); }
    void AddRenderer(Vector3f center, std::initializer_list<int32_t> textures)
    {
        StreamingRendererRecord renderer;
        renderer.boundsCenter = center;
        renderer.boundsExtents = Vector3f{1.0f, 1.0f, 1.0f};
        // The references of a renderer lie in one consecutive block, and the record stores just
        // its start. The count shares a word with flag bits, so the active bit is or-ed in.
        renderer.firstReference = data->AllocateReferenceBlock(static_cast<int32_t>(textures.size()));
        renderer.countAndFlags = static_cast<uint32_t>(textures.size()) | kStreamingRendererActiveBit;
        int32_t k = 0;
        for (int32_t t : textures)
            data->m_References[static_cast<size_t>(renderer.firstReference + k++)] = StreamingTextureRef{t, 1.0f};
        data->m_Renderers.push_back(renderer);
    }
    // Call this after the last texture and renderer are added, because the results are sized from
    // both counts. The argument is the capacity of the request list. Cameras live in the job
    // itself and may be added later.
    void Prepare(int32_t requests)
    {
        data->RecomputeValidFlags();
        results->Resize(static_cast<int32_t>(data->m_Textures.size()), static_cast<int32_t>(data->m_Renderers.size()),
            static_cast<uint8_t>(job.maximumLevel));
        results->m_Requests.resize_initialized(static_cast<size_t>(requests));
    }
    void AddCamera(float z)
    {
        StreamingCamera camera;
        camera.z = z;
        camera.fieldOfView = 60.0f;
        camera.pixelHeight = 1080;
        job.cameras.push_back(camera);
    }
    std::vector<int32_t> Requests() const
    {
        // The request array keeps its full capacity; only the first m_ListedCount entries were
        // written by the job.
        return std::vector<int32_t>(results->m_Requests.begin(), results->m_Requests.begin() + results->m_ListedCount);
    }
};

// Two textures on one renderer at the origin; when seen, a camera inside its bounds wants both whole.
void RunTwoTextures(JobFixture& fixture, int8_t priorityA, int8_t priorityB, int8_t loaded, bool seen)
{
    fixture.AddTexture(MakeRecord(256.0f, priorityA, loaded));
    fixture.AddTexture(MakeRecord(256.0f, priorityB, loaded));
    if (seen)
        fixture.AddRenderer(Vector3f{0.0f, 0.0f, 0.0f}, {0, 1});
    else
        fixture.AddRenderer(Vector3f{0.0f, 0.0f, 0.0f}, {});
    fixture.Prepare(4);
    if (seen)
        fixture.AddCamera(0.0f);
    ComputeMipJob(&fixture.job);
}

TEST(TextureStreamingJob, TheWorkedExampleGivesLevelSixLimitedToTheMaximum)
{
    StreamingCamera camera;
    camera.fieldOfView = 60.0f;
    camera.pixelHeight = 1080;
    StreamingRendererRecord renderer;
    renderer.boundsCenter = Vector3f{0.0f, 0.0f, 100.0f};
    float distance = 0.0f;
    float scale = ComputeStreamingCameraScale(camera);
    float level = CalculateStreamingMip(camera, scale, renderer, distance, 1.0f, 1024.0f * 1024.0f);
    EXPECT_FLOAT_EQ(distance, 10000.0f);
    // At distance 100 a 60 degree view is 2 * 100 * tan(30°) = 115.5 units high, so 1080 pixels
    // give about 9.35 per unit. A 1024 x 1024 texture then has 1024 / 9.35 = 109.5 texels per
    // pixel, and log2 of that is 6.77.
    EXPECT_NEAR(level, 6.77f, 0.01f);

    // A budget this large never binds, so the outcome depends on the distance and the maximum
    // level alone.
    JobFixture fixture(2, UINT64_MAX / 2);
    fixture.AddTexture(MakeRecord(1024.0f * 1024.0f, 0, 2));
    // The fixture's extents of 1 put the near face at 100. The squared distance is again 10000, as
    // in the direct call, and level 6 is cut to the maximum of 2.
    fixture.AddRenderer(Vector3f{0.0f, 0.0f, 101.0f}, {0});
    fixture.Prepare(4);
    fixture.AddCamera(0.0f);
    ComputeMipJob(&fixture.job);
    EXPECT_EQ(fixture.results->m_Combined[0].mergedLevel, 2);
    EXPECT_FLOAT_EQ(fixture.results->m_Combined[0].distance, 10000.0f);
    EXPECT_EQ(fixture.job.data, nullptr);
    EXPECT_NE(fixture.job.completedCombined, nullptr);
}

TEST(TextureStreamingJob, UnseenTexturesStayAtTheMaximumAndACameraInsideTheBoundsWantsLevelZero)
{
    for (bool withCamera : {false, true})
    {
        JobFixture fixture(3, UINT64_MAX / 2);
        fixture.AddTexture(MakeRecord(1024.0f * 1024.0f, 0, 3));
        fixture.AddTexture(MakeRecord(1024.0f * 1024.0f, 0, 3));
        // The bounds reach from -0.5 to 1.5 along z and contain the camera at 0, which makes the
        // distance 0.
        fixture.AddRenderer(Vector3f{0.0f, 0.0f, 0.5f}, {0});
        fixture.Prepare(4);
        if (withCamera)
            fixture.AddCamera(0.0f);
        ComputeMipJob(&fixture.job);
        EXPECT_EQ(fixture.results->m_Combined[1].mergedLevel, 3) << "referenced by no renderer";
        if (!withCamera)
        {
            EXPECT_EQ(fixture.results->m_Combined[0].mergedLevel, 3) << "no camera at all";
            continue;
        }
        EXPECT_EQ(fixture.results->m_Combined[0].mergedLevel, 0);
        EXPECT_FLOAT_EQ(fixture.results->m_Combined[0].distance, 0.0f);
        // Texture 1 is loaded at level 3 and stays there, so it needs no request.
        EXPECT_EQ(fixture.Requests(), (std::vector<int32_t>{0})) << "the seen texture loads its top levels";
    }
}

TEST(TextureStreamingJob, SortKeyPacksPriorityAboveTheLimitedDistance)
{
    // The top byte is 127 minus the priority, so smaller keys belong to more important textures.
    // The distance loses its fraction: 5.9 becomes 5.
    EXPECT_EQ(ComputeStreamingSortKey(127, 0.0f), 0u);
    EXPECT_EQ(ComputeStreamingSortKey(0, 5.9f), (127u << 24) | 5u);
    // The distance is held to 24 bits, at most 16777215. Unlimited, a value like the 1e9 below
    // would spill into the priority byte and break the ordering.
    EXPECT_EQ(ComputeStreamingSortKey(-128, 3.4028235e38f), (255u << 24) | 16777215u);
    EXPECT_LT(ComputeStreamingSortKey(5, 1e9f), ComputeStreamingSortKey(4, 0.0f));
}

TEST(TextureStreamingJob, OverBudgetTheLowPriorityTextureIsReducedFirst)
{
    // Both want level 0 (camera inside); the budget holds the high-priority one at full size and
    // the other at level 2.
    JobFixture fixture(4, 256000 + 64000);
    // At level 0 both cost 512000 against a budget of 320000. Taking the second texture to level 1
    // leaves 384000, and level 2 leaves exactly 320000, which counts as fitting.
    RunTwoTextures(fixture, 5, 0, 0, true);
    EXPECT_EQ(fixture.results->m_Combined[0].budgetedLevel, 0);
    EXPECT_EQ(fixture.results->m_Combined[1].budgetedLevel, 2);
    EXPECT_EQ(fixture.job.totalFitted, 256000 + 64000);

    // A budget below what the priority-0 texture can give up reaches the priority-5 one.
    JobFixture tight(4, 64000);
    RunTwoTextures(tight, 5, 0, 0, true);
    // The second texture stops at the maximum level 4, or 16000. The first must then fall as well:
    // level 2 would make 80000 in total, while level 3 makes 48000 and fits into 64000.
    EXPECT_EQ(tight.results->m_Combined[1].budgetedLevel, 4);
    EXPECT_GT(tight.results->m_Combined[0].budgetedLevel, 0);
}

TEST(TextureStreamingJob, ASpareBudgetKeepsFinerRequestedLevels)
{
    // Seen by no camera: the merged level is the maximum, but the loaded level 1 stays while it fits.
    JobFixture fixture(3, 1000000);
    RunTwoTextures(fixture, 0, 0, 1, false);
    // Two textures at the maximum level 3 take 64000; keeping both at level 1 takes 256000, well
    // inside the budget.
    EXPECT_EQ(fixture.results->m_Combined[0].budgetedLevel, 1);
    EXPECT_EQ(fixture.results->m_Combined[1].budgetedLevel, 1);

    // The pair starts at 64000, and keeping one texture at level 1 adds 96000 for a total of
    // 160000, just under this budget. The second would need another 96000.
    JobFixture small(3, 32000 + 128000 + 1);
    RunTwoTextures(small, 0, 0, 1, false);
    EXPECT_EQ(small.results->m_Combined[0].budgetedLevel, 1) << "first in record order";
    EXPECT_EQ(small.results->m_Combined[1].budgetedLevel, 3) << "does not fit";
    // Texture 0 already has its budgeted level, so the only request is for texture 1 to drop from
    // level 1 to 3.
    EXPECT_EQ(small.Requests(), (std::vector<int32_t>{1}));
}

TEST(TextureStreamingJob, RequestsUnloadFarTexturesUntilALoadFits)
{
    struct Case
    {
        const char* name;
        uint64_t budget;
        std::vector<int32_t> expected;
    };
    // Record 0 near (wants 0, loaded 2); records 1 and 2 far away (loaded 0, budgeted 2).
    // Loading record 0 costs 192000; each unload frees 192000.
    const Case cases[] = {
        {"fits at once", 4000000, {0}},
        {"the farthest unloads first, then the next, until the load fits", 400000, {2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        // The loaded levels add up to 64000 + 2 * 256000 = 576000. Under 4000000 the extra 192000
        // fits at once. Under 400000, unloading record 2 leaves 384000 in use and only 16000 free;
        // unloading record 1 as well leaves 192000 in use and 208000 free, enough for the load.
        JobFixture fixture(2, c.budget);
        fixture.AddTexture(MakeRecord(256.0f, 0, 2));
        fixture.AddTexture(MakeRecord(256.0f * 1e6f, 0, 0));
        fixture.AddTexture(MakeRecord(256.0f * 1e6f, 0, 0));
        fixture.AddRenderer(Vector3f{0.0f, 0.0f, 0.0f}, {0});
        fixture.AddRenderer(Vector3f{0.0f, 0.0f, 1000.0f}, {1});
        fixture.AddRenderer(Vector3f{0.0f, 0.0f, 2000.0f}, {2});
        fixture.Prepare(4);
        fixture.AddCamera(0.0f);
        ComputeMipJob(&fixture.job);
        // The order matters as much as the contents: unloads must come before the load that
        // depends on the memory they free.
        EXPECT_EQ(fixture.Requests(), c.expected) << c.name;
    }
}

TEST(TextureStreamingJob, WithNothingToUnloadALoadIsListedEvenOverTheFreeMemory)
{
    // Loaded beyond a lowered maximum: level 1 is the best the budget can get, and it does not fit.
    JobFixture fixture(1, 100);
    fixture.AddTexture(MakeRecord(256.0f, 0, 2));
    fixture.AddRenderer(Vector3f{0.0f, 0.0f, 0.0f}, {0});
    fixture.Prepare(4);
    fixture.AddCamera(0.0f);
    ComputeMipJob(&fixture.job);
    EXPECT_EQ(fixture.results->m_Combined[0].budgetedLevel, 1);
    // Level 1 costs 128000 against a budget of 100, yet the load is listed, since otherwise the
    // texture would stay at level 2 with nothing left to unload for it.
    EXPECT_EQ(fixture.Requests(), (std::vector<int32_t>{0}));

    JobFixture pending(2, 10000000);
    StreamingTextureRecord record = MakeRecord(256.0f, 0, 2);
    // Requested level 1 with level 2 loaded marks an upload still under way. The camera wants
    // level 0 and the budget allows it, but the record has to wait.
    record.requestedLevel = 1;
    pending.AddTexture(record);
    pending.AddRenderer(Vector3f{0.0f, 0.0f, 0.0f}, {0});
    pending.Prepare(4);
    pending.AddCamera(0.0f);
    ComputeMipJob(&pending.job);
    EXPECT_TRUE(pending.Requests().empty()) << "a pending upload is not requested again";
}

TEST(TextureStreamingData, RecordsAndReferenceBlocksReuseTheirFreeLists)
{
    TextureStreamingData* data = ORVAN_NEW(TextureStreamingData, kMemTextureStreaming, kMemTextureStreaming);
    EXPECT_EQ(data->AddTextureRecord(MakeRecord(4.0f, 0, 0)), 0);
    EXPECT_EQ(data->AddTextureRecord(MakeRecord(4.0f, 0, 0)), 1);
    EXPECT_EQ(data->AddTextureRecord(MakeRecord(4.0f, 0, 0)), 2);
    data->FreeTextureRecord(0);
    data->FreeTextureRecord(2);
    EXPECT_EQ(data->m_FreeRecords, 2);
    // Freed records come back last in, first out: 2 before 0. Only when both are used does the
    // array grow to index 3.
    EXPECT_EQ(data->AddTextureRecord(MakeRecord(4.0f, 0, 0)), 2);
    EXPECT_EQ(data->AddTextureRecord(MakeRecord(4.0f, 0, 0)), 0);
    EXPECT_EQ(data->AddTextureRecord(MakeRecord(4.0f, 0, 0)), 3);
    EXPECT_EQ(data->m_LiveRecords, 4);

    StreamingRendererRecord a;
    a.firstReference = data->AllocateReferenceBlock(3);
    a.countAndFlags = 3 | kStreamingRendererActiveBit;
    StreamingRendererRecord b;
    b.firstReference = data->AllocateReferenceBlock(2);
    b.countAndFlags = 2;
    for (int i = 0; i < 2; ++i)
        data->m_References[static_cast<size_t>(b.firstReference + i)] = StreamingTextureRef{7 + i, 2.0f};
    data->FreeReferenceBlock(a);
    EXPECT_EQ(a.firstReference, -1);
    EXPECT_EQ(a.countAndFlags, kStreamingRendererActiveBit) << "flag bits stay";
    // A block of the same size is taken from the free list, so the array does not grow and the
    // freed count returns to 0.
    EXPECT_EQ(data->AllocateReferenceBlock(3), 0) << "the freed block of three";
    EXPECT_EQ(data->m_ReferencesFreed, 0);

    data->FreeReferenceBlock(a);
    // Freeing cleared the start and count in this record, so both are set again by hand to
    // describe the block at 0 that was just handed out.
    a.firstReference = 0;
    a.countAndFlags = 3;
    data->FreeReferenceBlock(a);
    data->m_Renderers.push_back(a);
    data->m_Renderers.push_back(b);
    // Three of the five allocated reference slots are now free, far above the threshold of 0.2.
    EXPECT_TRUE(data->NeedsCompaction(0.2f));
    TextureStreamingData* compact = data->CloneCompacted();
    EXPECT_EQ(compact->m_References.size(), 2u);
    // Compaction moves the surviving block to the front and rewrites its start, while the renderer
    // keeps its index 1. The second reference still names texture 8.
    EXPECT_EQ(compact->m_Renderers[1].firstReference, 0);
    EXPECT_EQ(compact->m_References[1].textureIndex, 8);
    EXPECT_FALSE(compact->NeedsCompaction(0.1f));
    compact->Release();

    // The second reference makes the data shared. Making it unique returns a copy and gives up one
    // reference to the original, leaving one on each, so both are released once.
    data->Retain();
    TextureStreamingData* unique = MakeSharedObjectUnique(data);
    EXPECT_NE(unique, data) << "a shared snapshot is copied before a change";
    EXPECT_EQ(data->GetRefCount(), 1);
    unique->Release();
    data->Release();
}

TEST(TextureStreamingResults, SliceCountFollowsTheRenderersPerSlice)
{
    // The count rounds up, 1200 / 512 giving 3, an exact multiple gets no extra slice, and zero
    // renderers still get one.
    EXPECT_EQ(ComputeStreamingSliceCount(1200, 512), 3);
    EXPECT_EQ(ComputeStreamingSliceCount(0, 512), 1);
    EXPECT_EQ(ComputeStreamingSliceCount(1024, 512), 2);
    TextureStreamingResults* results = ORVAN_NEW(TextureStreamingResults, kMemTextureStreaming, kMemTextureStreaming);
    results->Resize(10, 1200, 2);
    EXPECT_EQ(results->m_SliceCount, 3);
    EXPECT_EQ(results->m_Slices[2].size(), 10u);
    // Each slice has an entry for each of the 10 textures, preset to the given maximum level and
    // to no distance, so a texture that no renderer touches keeps the coarsest level.
    EXPECT_EQ(results->m_Slices[2][9].level, 2);
    EXPECT_EQ(results->m_Slices[2][9].distance, kStreamingNoDistance);
    results->Release();
}
}

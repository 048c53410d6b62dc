/*
 * Turns a snapshot of textures and renderers, seen from a set of cameras, into a target mip level
 * for each texture and a short list of level changes to upload. ComputeMipJob runs the steps in a
 * fixed order: one slice of renderers is measured, all slices are merged, the wanted levels are
 * fitted to the budget and the changes are picked. Each step reads what the one before left in the
 * shared results, where m_Combined carries the levels and m_Order the ranking. Level 0 is full
 * size, so raising a level frees memory.
 */
#include "Runtime/Graphics/TextureStreamingJob.h"

#include <algorithm>
#include <cmath>

namespace
{
// The bounds are tested before m_Valid is read, so a negative index or one past either array
// simply counts as invalid. Later steps must ask this for every index from m_Order, because the
// order lists all covered records, valid or not.
bool IsValidRecord(const TextureStreamingJobData& job, int32_t index)
{
    const TextureStreamingData& data = *job.data;
    return index >= 0 && static_cast<size_t>(index) < data.m_Valid.size() && data.m_Valid[static_cast<size_t>(index)] != 0
        && static_cast<size_t>(index) < data.m_Textures.size();
}

// Records the combined results cover and the data still holds.
int32_t CoveredRecordCount(const TextureStreamingJobData& job)
{
    return static_cast<int32_t>(std::min(job.results->m_Combined.size(), job.data->m_Textures.size()));
}

// The level a texture gets when no camera asks for it. Taking the larger limit matches the
// clamping in ComputeMipJobSlice, where the minimum wins over the maximum: minimum 3 and maximum 2
// give 3.
uint8_t DefaultLevel(const TextureStreamingJobData& job)
{
    return static_cast<uint8_t>(std::clamp(std::max(job.minimumLevel, job.maximumLevel), 0, 255));
}

// Sums the squared gap between camera and box per axis. An axis on which the camera lies within
// the extents adds nothing, so a camera inside the box gets 0. With center 0, extent 2 and the
// camera at 5, that axis adds 3 * 3 = 9.
float SquaredDistanceToBox(const StreamingCamera& camera, const StreamingRendererRecord& renderer)
{
    const float position[3] = {camera.x, camera.y, camera.z};
    const float center[3] = {renderer.boundsCenter.x, renderer.boundsCenter.y, renderer.boundsCenter.z};
    const float extents[3] = {renderer.boundsExtents.x, renderer.boundsExtents.y, renderer.boundsExtents.z};
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        float outside = std::fabs(position[axis] - center[axis]) - extents[axis];
        if (outside > 0.0f)
            sum += outside * outside;
    }
    return sum;
}

// A plain cast rounds toward zero, so negative values are shifted down first: -0.5 becomes about
// -1.5 and casts to -1 instead of 0. A positive 2.7 needs no shift and gives 2.
int32_t FloorLevel(float level)
{
    if (level < 0.0f)
        level -= 0.99999994f;
    return static_cast<int32_t>(level);
}
}

float ComputeStreamingCameraScale(const StreamingCamera& camera)
{
    // The angle is in degrees and is halved and turned into radians here. A height of 1080 and a
    // field of view of 60 give 540 / tan(30°), about 935, and a result of about 874800.
    float half = static_cast<float>(camera.pixelHeight) * 0.5f
        / std::tan(camera.fieldOfView / 360.0f * 2.0f * 3.1415927f * 0.5f);
    return half * half;
}

float CalculateStreamingMip(const StreamingCamera& camera, float cameraScale, const StreamingRendererRecord& renderer,
    float& outSquaredDistance, float uvDensity, float pixelCount)
{
    float d = SquaredDistanceToBox(camera, renderer);
    outSquaredDistance = d;
    // At or inside the bounds the logarithm would run toward minus infinity, so full size is
    // returned at once and the camera's bias is left out. The distance has already been stored for
    // the caller.
    if (d < 1e-6f)
        return 0.0f;
    // Distance and pixel count are both squared measures, so halving the logarithm gives whole mip
    // steps: doubling the distance multiplies d by 4 and adds one level. With d = 100, 1048576
    // pixels, a scale of 874800 and a density of 1, the ratio is about 120 and the level about
    // 3.45.
    return 0.5f * std::log2(d * pixelCount / (cameraScale * uvDensity)) + camera.mipBias;
}

// Packs priority into the top 8 bits and distance into the low 24, so an ascending sort puts high
// priority first and near before far within one priority. Priority 127 gives rank 0 and -128 gives
// 255; priority 0 at distance 100 gives 0x7F000064. The distance is cut to 16777215 so that it
// can't spill into the rank, and its fraction is dropped.
uint32_t ComputeStreamingSortKey(int32_t priority, float distance)
{
    uint32_t rank = static_cast<uint32_t>(127 - std::clamp(priority, -128, 127)) << 24;
    float limited = std::min(distance, 16777215.0f);
    uint32_t near = limited > 0.0f ? static_cast<uint32_t>(limited) : 0u;
    return rank | (near & 0xFFFFFFu);
}

void ComputeMipJobSlice(TextureStreamingJobData& job)
{
    TextureStreamingResults& results = *job.results;
    const TextureStreamingData& data = *job.data;
    if (job.slice < 0 || static_cast<size_t>(job.slice) >= results.m_Slices.size())
        return;
    dynamic_array<StreamingSliceEntry>& entries = results.m_Slices[static_cast<size_t>(job.slice)];
    const uint8_t defaultLevel = DefaultLevel(job);
    // The slice starts over from the defaults, because the loop below can only lower levels and
    // distances. Without the reset, a texture once seen close up would keep its fine level after
    // the camera has moved away.
    for (StreamingSliceEntry& entry : entries)
        entry = StreamingSliceEntry{kStreamingNoDistance, defaultLevel};

    // The range is worked out in 64 bits so that slice times size can't overflow. With 500
    // renderers per slice, slice 2 covers 1000 to 1499, or fewer if the renderers end sooner.
    const int64_t perSlice = std::max(1, results.m_RenderersPerSlice);
    const int64_t first = static_cast<int64_t>(job.slice) * perSlice;
    const int64_t end = std::min<int64_t>(first + perSlice, static_cast<int64_t>(data.m_Renderers.size()));
    for (const StreamingCamera& camera : job.cameras)
    {
        const float scale = ComputeStreamingCameraScale(camera);
        for (int64_t r = first; r < end; ++r)
        {
            const StreamingRendererRecord& renderer = data.m_Renderers[static_cast<size_t>(r)];
            const int32_t count = renderer.ReferenceCount();
            // A renderer without a reference block, or with one that reaches past the array, is
            // passed over before any of its references are read.
            if (renderer.firstReference < 0
                || static_cast<size_t>(renderer.firstReference) + static_cast<size_t>(count) > data.m_References.size())
                continue;
            for (int32_t k = 0; k < count; ++k)
            {
                const StreamingTextureRef& ref = data.m_References[static_cast<size_t>(renderer.firstReference + k)];
                if (!IsValidRecord(job, ref.textureIndex) || static_cast<size_t>(ref.textureIndex) >= entries.size())
                    continue;
                float distance = 0.0f;
                float level = CalculateStreamingMip(camera, scale, renderer, distance, ref.uvDensity,
                    data.m_Textures[static_cast<size_t>(ref.textureIndex)].pixelCount);
                int32_t lv = FloorLevel(level);
                // The minimum is applied last and so wins if the two limits cross, as in
                // DefaultLevel.
                lv = std::min(lv, job.maximumLevel);
                lv = std::max(lv, job.minimumLevel);
                StreamingSliceEntry& entry = entries[static_cast<size_t>(ref.textureIndex)];
                // A texture can be used by several renderers and seen by several cameras, so the
                // finest level and the shortest distance win. The two may come from different
                // renderers. Requests for levels 4 and 2 leave 2.
                entry.level = static_cast<uint8_t>(std::min<int32_t>(entry.level, std::clamp(lv, 0, 255)));
                entry.distance = std::min(entry.distance, distance);
            }
        }
    }
}

// Combines every slice, not just the one this job has measured, so renderers handled by earlier
// jobs still count. The finest level and the nearest distance win. A slice that doesn't use a
// texture holds the default level and can't make the result finer.
void MergeJobResults(TextureStreamingJobData& job)
{
    TextureStreamingResults& results = *job.results;
    const uint8_t defaultLevel = DefaultLevel(job);
    for (StreamingTextureResult& combined : results.m_Combined)
    {
        combined.distance = kStreamingNoDistance;
        combined.mergedLevel = defaultLevel;
        combined.budgetedLevel = defaultLevel;
    }
    const size_t textureCount = std::min(static_cast<size_t>(std::max(0, results.m_TextureCount)), results.m_Combined.size());
    for (const dynamic_array<StreamingSliceEntry>& slice : results.m_Slices)
    {
        const size_t n = std::min(textureCount, slice.size());
        for (size_t j = 0; j < n; ++j)
        {
            StreamingTextureResult& combined = results.m_Combined[j];
            combined.distance = std::min(combined.distance, slice[j].distance);
            combined.mergedLevel = std::min(combined.mergedLevel, slice[j].level);
            // The budgeted level starts out equal to the merged one; FitMemoryBudget then moves it
            // up or down and leaves mergedLevel as the record of what the cameras wanted.
            combined.budgetedLevel = combined.mergedLevel;
        }
    }
}

void FitMemoryBudget(TextureStreamingJobData& job)
{
    TextureStreamingResults& results = *job.results;
    const TextureStreamingData& data = *job.data;
    const int32_t covered = CoveredRecordCount(job);
    int64_t full = 0;
    int64_t desired = 0;
    int64_t loaded = 0;
    for (int32_t i = 0; i < covered; ++i)
    {
        if (!IsValidRecord(job, i))
            continue;
        const StreamingTextureRecord& record = data.m_Textures[static_cast<size_t>(i)];
        full += record.SizeAtLevel(0);
        desired += record.SizeAtLevel(results.m_Combined[static_cast<size_t>(i)].mergedLevel);
        loaded += record.SizeAtLevel(record.loadedLevel);
    }
    const int64_t nonStreamed = static_cast<int64_t>(job.nonStreamedMemory);
    job.totalNonStreamed = nonStreamed;
    // The budget is unsigned and may exceed the signed range, so it is capped before it is
    // compared with the signed totals.
    job.totalBudget = static_cast<int64_t>(std::min<uint64_t>(job.budget, INT64_MAX));
    job.totalCurrent = nonStreamed + loaded;
    job.totalDesired = nonStreamed + desired;
    job.totalFullResolution = nonStreamed + full;

    for (int32_t i = 0; i < covered; ++i)
    {
        int32_t priority = data.m_Textures[static_cast<size_t>(i)].priority;
        StreamingTextureResult& combined = results.m_Combined[static_cast<size_t>(i)];
        combined.sortKey = ComputeStreamingSortKey(priority, combined.distance);
    }
    // The order lists every covered record, including invalid ones, which keep their place and are
    // skipped by those who walk it.
    results.m_Order.resize_uninitialized(static_cast<size_t>(covered));
    for (int32_t i = 0; i < covered; ++i)
        results.m_Order[static_cast<size_t>(i)] = i;
    // Stable, so equal keys keep record order and two runs list the same textures.
    std::stable_sort(results.m_Order.begin(), results.m_Order.end(), [&](int32_t a, int32_t b) {
        return results.m_Combined[static_cast<size_t>(a)].sortKey < results.m_Combined[static_cast<size_t>(b)].sortKey;
    });

    // A budget equal to the desired total goes to KeepLoadedMips, since nothing has to be given
    // up.
    if (job.totalBudget < job.totalDesired)
        job.totalFitted = ReduceMipsToBudget(job, job.totalDesired);
    else
        job.totalFitted = KeepLoadedMips(job, job.totalDesired);
}

// Raises levels one step at a time until the total fits, starting from the back of the order,
// where low priority and far textures stand. The first round touches just the lowest priority, and
// each further round admits the next value: with priorities 0 and 1, round one lowers the 0s and
// round two lowers both. Returns the new total, which can still exceed the budget when all
// textures have reached their limit.
int64_t ReduceMipsToBudget(TextureStreamingJobData& job, int64_t total)
{
    TextureStreamingResults& results = *job.results;
    const TextureStreamingData& data = *job.data;
    const int64_t budget = job.totalBudget;
    int32_t threshold = 256;
    for (size_t i = 0; i < data.m_Textures.size(); ++i)
        if (IsValidRecord(job, static_cast<int32_t>(i)))
            threshold = std::min<int32_t>(threshold, data.m_Textures[i].priority);

    while (total > budget)
    {
        bool changed = false;
        bool skipped = false;
        for (size_t k = results.m_Order.size(); k-- > 0;)
        {
            const int32_t index = results.m_Order[k];
            if (!IsValidRecord(job, index) || static_cast<size_t>(index) >= results.m_Combined.size())
                continue;
            StreamingTextureResult& combined = results.m_Combined[static_cast<size_t>(index)];
            if (combined.budgetedLevel > 7)
                continue;
            const StreamingTextureRecord& record = data.m_Textures[static_cast<size_t>(index)];
            // A texture held back by its priority is noted, since a later round may still lower
            // it. That keeps the loop going across gaps between priorities, where a round changes
            // nothing.
            if (record.priority > threshold)
            {
                skipped = true;
                continue;
            }
            if (combined.budgetedLevel < job.maximumLevel)
            {
                const int32_t old = combined.budgetedLevel;
                combined.budgetedLevel = static_cast<uint8_t>(old + 1);
                total += static_cast<int64_t>(record.SizeAtLevel(old + 1)) - static_cast<int64_t>(record.SizeAtLevel(old));
                changed = true;
                if (total <= budget)
                    break;
            }
        }
        if (!changed && !skipped)
            break;
        ++threshold;
    }
    return total;
}

// Spends spare budget on keeping finer levels that were already requested, which avoids dropping a
// level only to load it again later. If the cameras want level 3 and level 1 was requested, the
// budgeted level goes back to 1 when the extra bytes fit. Returns the total including what was
// kept.
int64_t KeepLoadedMips(TextureStreamingJobData& job, int64_t total)
{
    TextureStreamingResults& results = *job.results;
    const TextureStreamingData& data = *job.data;
    for (int32_t index : results.m_Order)
    {
        if (!IsValidRecord(job, index) || static_cast<size_t>(index) >= results.m_Combined.size())
            continue;
        const StreamingTextureRecord& record = data.m_Textures[static_cast<size_t>(index)];
        StreamingTextureResult& combined = results.m_Combined[static_cast<size_t>(index)];
        if (record.requestedLevel == kStreamingLevelUnset || record.requestedLevel >= combined.budgetedLevel)
            continue;
        const int64_t next = total + static_cast<int64_t>(record.SizeAtLevel(record.requestedLevel))
            - static_cast<int64_t>(record.SizeAtLevel(combined.budgetedLevel));
        // The walk ends at the first texture that doesn't fit, so a less important one further
        // back can't take the space, even if it is smaller.
        if (next > job.totalBudget)
            break;
        combined.budgetedLevel = static_cast<uint8_t>(record.requestedLevel);
        total = next;
    }
    return total;
}

void SelectUploadRequests(TextureStreamingJobData& job)
{
    TextureStreamingResults& results = *job.results;
    const TextureStreamingData& data = *job.data;
    // A texture whose requested and loaded levels differ has an upload under way and must not be
    // listed again until that has finished.
    auto pendingFree = [&](int32_t index) {
        return IsValidRecord(job, index) && static_cast<size_t>(index) < results.m_Combined.size()
            && data.m_Textures[static_cast<size_t>(index)].requestedLevel == data.m_Textures[static_cast<size_t>(index)].loadedLevel;
    };
    auto isLoad = [&](int32_t index) {
        return pendingFree(index)
            && results.m_Combined[static_cast<size_t>(index)].budgetedLevel < data.m_Textures[static_cast<size_t>(index)].loadedLevel;
    };
    auto isUnload = [&](int32_t index) {
        return pendingFree(index)
            && data.m_Textures[static_cast<size_t>(index)].loadedLevel < results.m_Combined[static_cast<size_t>(index)].budgetedLevel;
    };

    int64_t pending = 0;
    const int32_t covered = CoveredRecordCount(job);
    for (int32_t i = 0; i < covered; ++i)
    {
        if (!IsValidRecord(job, i))
            continue;
        const StreamingTextureRecord& record = data.m_Textures[static_cast<size_t>(i)];
        if (record.requestedLevel != record.loadedLevel)
            pending += static_cast<int64_t>(record.SizeAtLevel(record.requestedLevel))
                - static_cast<int64_t>(record.SizeAtLevel(record.loadedLevel));
    }
    // Uploads under way count as if they had finished. With a budget of 100, 80 loaded and 10 more
    // on the way, 10 are free. The result can be negative, and then unloads come first.
    int64_t freeBytes = job.totalBudget - job.totalCurrent - pending;

    const int64_t orderSize = static_cast<int64_t>(results.m_Order.size());
    // Loads are taken from the front of the order and unloads from the back. A texture can't be
    // both, as the two tests compare the same levels in opposite directions.
    int64_t loadPos = 0;
    int64_t unloadPos = orderSize - 1;
    auto nextLoad = [&]() {
        while (loadPos < orderSize && !isLoad(results.m_Order[static_cast<size_t>(loadPos)]))
            ++loadPos;
    };
    auto nextUnload = [&]() {
        while (unloadPos >= 0 && !isUnload(results.m_Order[static_cast<size_t>(unloadPos)]))
            --unloadPos;
    };
    nextLoad();
    nextUnload();

    int32_t listed = 0;
    const int32_t capacity = static_cast<int32_t>(results.m_Requests.size());
    while (listed < capacity && (loadPos < orderSize || unloadPos >= 0))
    {
        bool haveLoad = loadPos < orderSize;
        bool haveUnload = unloadPos >= 0;
        int64_t cost = 0;
        if (haveLoad)
        {
            int32_t index = results.m_Order[static_cast<size_t>(loadPos)];
            const StreamingTextureRecord& record = data.m_Textures[static_cast<size_t>(index)];
            cost = static_cast<int64_t>(record.SizeAtLevel(results.m_Combined[static_cast<size_t>(index)].budgetedLevel))
                - static_cast<int64_t>(record.SizeAtLevel(record.loadedLevel));
        }
        // A load that fits goes first; otherwise unloads are listed until there is room. If a load
        // needs 30 and 10 are free, an unload that returns 25 brings the free bytes to 35 and the
        // load follows. With no unload left, the load is listed even though it exceeds the free
        // bytes.
        if (haveLoad && (cost <= freeBytes || !haveUnload))
        {
            results.m_Requests[static_cast<size_t>(listed++)] = results.m_Order[static_cast<size_t>(loadPos)];
            freeBytes -= cost;
            ++loadPos;
            nextLoad();
        }
        else
        {
            int32_t index = results.m_Order[static_cast<size_t>(unloadPos)];
            const StreamingTextureRecord& record = data.m_Textures[static_cast<size_t>(index)];
            results.m_Requests[static_cast<size_t>(listed++)] = index;
            freeBytes += static_cast<int64_t>(record.SizeAtLevel(record.loadedLevel))
                - static_cast<int64_t>(record.SizeAtLevel(results.m_Combined[static_cast<size_t>(index)].budgetedLevel));
            --unloadPos;
            nextUnload();
        }
    }
    results.m_ListedCount = listed;
}

void ComputeMipJob(void* jobData)
{
    TextureStreamingJobData& job = *static_cast<TextureStreamingJobData*>(jobData);
    if (job.data == nullptr || job.results == nullptr)
        return;
    ComputeMipJobSlice(job);
    MergeJobResults(job);
    FitMemoryBudget(job);
    SelectUploadRequests(job);
    // Non-null pointers tell the manager that there are results to apply, so they are set after
    // all steps are done.
    job.completedOrder = job.results->m_Order.data();
    job.completedCombined = job.results->m_Combined.data();
    // Gives back the reference taken for this job. The null left behind tells the manager that the
    // job has run and that nothing remains to release.
    job.data->Release();
    job.data = nullptr;
}

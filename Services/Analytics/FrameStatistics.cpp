/*
 * Gathers per-frame timings into running figures and writes them out as event parameters. AddFrame
 * updates the averages, the mean and variance and the current window in constant memory, without
 * storing frames; WriteParams only reads them, so the caller decides when Reset starts a new
 * interval. The totals run on across resets.
 */
#include "Services/Analytics/FrameStatistics.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "Services/Analytics/AnalyticsEvents.h"

namespace OrvanEngine::Analytics
{
namespace
{
constexpr float kAverageWeight = 0.9f;
constexpr float kSampleWeight = 1.0f - kAverageWeight;

uint64_t TruncatedMs(float value)
{
    // Fractions are cut, so 0.0167 s becomes 16. Zero and negative values give 0, as converting a
    // negative float to unsigned is undefined.
    const float ms = value * 1000.0f;
    return ms > 0.0f ? static_cast<uint64_t>(ms) : 0;
}

uint64_t Truncated(float value)
{
    return value > 0.0f ? static_cast<uint64_t>(value) : 0;
}
}

FrameStatistics::FrameStatistics()
{
    // Thirteen steps up to 60, eleven up to 170 and the INT_MAX catch-all make 25 ascending
    // buckets; the search in AddFrame relies on that order.
    for (int32_t fps = 0; fps <= 60; fps += 5)
        fpsThresholds.push_back(fps);
    for (int32_t fps = 70; fps <= 170; fps += 10)
        fpsThresholds.push_back(fps);
    fpsThresholds.push_back(INT_MAX);
    fpsHistogram.resize_initialized(fpsThresholds.size());
    Reset();
}

void FrameStatistics::Reset()
{
    drawCallsAverage = 0;
    batchesAverage = 0;
    framesSinceReset = 0;
    longFramesSinceReset = 0;
    timeSinceReset = 0;
    mean = 0;
    min = FLT_MAX;
    max = FLT_MIN;
    m2 = 0;
    secondTime = 0;
    framesInWindow = 0;
    for (int32_t& count : fpsHistogram)
        count = 0;
}

void FrameStatistics::AddFrame(float dt, int32_t drawCalls, int32_t batches, int32_t targetFrameRate)
{
    timeSinceReset += dt;
    // The average starts from 0 after a reset and needs some frames to settle: a steady 100 draw
    // calls reads 10, 19, then 27.1.
    drawCallsAverage = drawCallsAverage * kAverageWeight + static_cast<float>(drawCalls) * kSampleWeight;
    batchesAverage = batchesAverage * kAverageWeight + static_cast<float>(batches) * kSampleWeight;
    ++totalFrames;
    ++framesSinceReset;
    // At a target of 60 the limit is about 0.0167 s, so a 0.020 s frame is long.
    if (targetFrameRate > 0 && dt > 1.0f / static_cast<float>(targetFrameRate))
    {
        ++totalLongFrames;
        ++longFramesSinceReset;
    }
    if (dt < min)
        min = dt;
    if (dt > max)
        max = dt;
    const float old = mean;
    // Needs framesSinceReset already incremented, or the first frame would divide by zero. Frames
    // of 0.01 and 0.03 give a mean of 0.02 and an m2 of 0.0002.
    mean = old + (dt - old) / static_cast<float>(framesSinceReset);
    m2 += (dt - old) * (dt - mean);

    // The frame that closes a window belongs to it but is not counted in the bucket choice.
    const int32_t before = framesInWindow;
    ++framesInWindow;
    secondTime += dt;
    if (secondTime >= windowLength)
    {
        size_t bucket = 0;
        // Stops at the first threshold above the count: 59 lands in "60", while 60 lands in "70".
        while (bucket + 1 < fpsThresholds.size() && before >= fpsThresholds[bucket])
            ++bucket;
        ++fpsHistogram[bucket];
        // Keeps the overshoot for the next window, so 1.02 leaves 0.02. A 2.5 s frame still adds a
        // single count and leaves 0.5.
        secondTime = static_cast<float>(std::fmod(static_cast<double>(secondTime), static_cast<double>(windowLength)));
        framesInWindow = 0;
    }
}

void FrameStatistics::WriteParams(BaseAnalyticsEventWithParam& event, int32_t targetFrameRate) const
{
    event.AddParam("target_frame_rate", static_cast<uint64_t>(targetFrameRate > 0 ? targetFrameRate : 0));
    event.AddParam("total_frames", totalFrames);
    event.AddParam("total_long_frames", totalLongFrames);
    event.AddParam("frames_since_reset", framesSinceReset);
    event.AddParam("long_frames_since_reset", longFramesSinceReset);
    event.AddParam("time_since_reset_dtms", TruncatedMs(timeSinceReset));
    event.AddParam("mean_dtms", TruncatedMs(mean));
    // Without frames, min is still FLT_MAX, which no integer could hold after scaling.
    event.AddParam("min_dtms", framesSinceReset > 0 ? TruncatedMs(min) : uint64_t(0));
    event.AddParam("max_dtms", framesSinceReset > 0 ? TruncatedMs(max) : uint64_t(0));
    // Below three frames the division is skipped: for two the divisor would be 1, and for one it
    // would be 0.
    const float variance = framesSinceReset >= 3 ? m2 * 1000.0f / static_cast<float>(framesSinceReset - 1) : m2 * 1000.0f;
    event.AddParam("variance_dtms", Truncated(variance));
    event.AddParam("draw_calls", Truncated(drawCallsAverage));
    event.AddParam("batches", Truncated(batchesAverage));

    // Members in byte-wise name order, so "10" precedes "5".
    std::map<std::string, int32_t> counts;
    for (size_t i = 0; i < fpsHistogram.size(); ++i)
    {
        // Empty buckets are left out, so a reader must take a missing name as zero.
        if (fpsHistogram[i] == 0)
            continue;
        char name[16];
        std::snprintf(name, sizeof(name), "%d", fpsThresholds[i]);
        counts[name] = fpsHistogram[i];
    }
    JsonWriteTransfer& params = event.ParamsWriter();
    auto& allocator = params.Document().GetAllocator();
    JsonValue object(rapidjson::kObjectType);
    // The allocator gets its own copy of each name, because the map's strings end with this call.
    for (const auto& [name, count] : counts)
        object.AddMember(JsonValue(name.c_str(), allocator), JsonValue(count), allocator);
    params.AppendNode(params.CurrentNode(), "frame_count_by_second", object);
}
}

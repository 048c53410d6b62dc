#pragma once
// Frame-time statistics between two rendering reports: moving averages of the draw calls and
// batches, long frames against the target rate, Welford's running mean and variance, and a
// histogram of frames per one-second window.
#include <cfloat>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

namespace OrvanEngine::Analytics
{
class BaseAnalyticsEventWithParam;

struct FrameStatistics
{
    static constexpr int32_t kFpsThresholdCount = 25;

    FrameStatistics();
    // Back to the reset values; the totals, the window length and the thresholds stay.
    void Reset();
    // One frame of dt seconds with the device's draw calls and batches; targetFrameRate <= 0 is unlimited.
    void AddFrame(float dt, int32_t drawCalls, int32_t batches, int32_t targetFrameRate);
    // The statistics as the event's parameters, after "target_frame_rate".
    void WriteParams(BaseAnalyticsEventWithParam& event, int32_t targetFrameRate) const;

    float drawCallsAverage = 0;
    float batchesAverage = 0;
    int32_t totalFrames = 0;
    int32_t framesSinceReset = 0;
    int32_t totalLongFrames = 0;
    int32_t longFramesSinceReset = 0;
    float timeSinceReset = 0;
    float mean = 0;
    float min = FLT_MAX;
    // The smallest positive normal float, so a report without frames still compares sanely.
    float max = FLT_MIN;
    float m2 = 0;
    float secondTime = 0;
    float windowLength = 1.0f;
    int32_t framesInWindow = 0;
    dynamic_array<int32_t> fpsThresholds{kMemDynamicArray};
    dynamic_array<int32_t> fpsHistogram{kMemDynamicArray};
};
}

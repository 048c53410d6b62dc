/*
 * Samples a collector at a set interval, folds each sample into running statistics and hands them
 * over once per period. Configure sets the timing and the histogram limits. Update, driven by
 * elapsed time, calls AddSample and then CompleteAndDispatch, which finishes the figures before
 * the dispatcher gets the object; ResetStatistics then starts the next period. WriteStatistics
 * turns the finished figures into JSON fields. SampleTraits supplies limits, parsing, labels and
 * JSON writing for each number type.
 */
#include "Services/Analytics/ContinuousEventData.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "Runtime/Core/StringToNumber.h"

namespace OrvanEngine::Analytics::ContinuousEvent
{
template<>
struct SampleTraits<float>
{
    static float Lowest() { return -FLT_MAX; }
    static float Highest() { return FLT_MAX; }
    static float Parse(std::string_view text) { return StringToFloat(text); }
    static int Label(char* out, size_t size, float value) { return std::snprintf(out, size, "%6.6f", static_cast<double>(value)); }
    static void Write(JsonWriteTransfer& writer, float value, const char* key)
    {
        const double wide = value;
        JsonWriteDoubleField(writer, &wide, key, 0);
    }
};

template<>
struct SampleTraits<double>
{
    static double Lowest() { return -DBL_MAX; }
    static double Highest() { return DBL_MAX; }
    static double Parse(std::string_view text) { return static_cast<double>(StringToFloat(text)); }
    static int Label(char* out, size_t size, double value) { return std::snprintf(out, size, "%6.6f", value); }
    static void Write(JsonWriteTransfer& writer, double value, const char* key) { JsonWriteDoubleField(writer, &value, key, 0); }
};

template<>
struct SampleTraits<int32_t>
{
    // One above the type's lowest value, as the reports have always used.
    static int32_t Lowest() { return -INT32_MAX; }
    static int32_t Highest() { return INT32_MAX; }
    static int32_t Parse(std::string_view text) { return StringToInt(text); }
    static int Label(char* out, size_t size, int32_t value) { return std::snprintf(out, size, "%d", value); }
    static void Write(JsonWriteTransfer& writer, int32_t value, const char* key) { JsonWriteInt32Field(writer, &value, key, 0); }
};

template<>
struct SampleTraits<uint64_t>
{
    static uint64_t Lowest() { return 0; }
    static uint64_t Highest() { return UINT64_MAX; }
    static uint64_t Parse(std::string_view text) { return StringToUInt64(text); }
    static int Label(char* out, size_t size, uint64_t value) { return std::snprintf(out, size, "%lu", static_cast<unsigned long>(value)); }
    static void Write(JsonWriteTransfer& writer, uint64_t value, const char* key) { JsonWriteUInt64Field(writer, &value, key, 0); }
};

namespace
{
uint64_t TickNanoseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Parsed thresholds live on the stack below this many bytes.
constexpr size_t kStackThresholdBytes = 2000;
}

void EventData::Configure(const core::string& eventName, bool isEnabled, const EventDataConfig& config)
{
    name = eventName;
    enabled = isEnabled;
    interval = config.interval;
    period = config.period;
    custom = config.custom;
}

template<class T>
EventDataT<T>::EventDataT(CollectorT<T>* sampleSource) : min(SampleTraits<T>::Highest()), max(SampleTraits<T>::Lowest()), collector(sampleSource)
{
    collector->AddRef();
    ResetStatistics(false);
}

template<class T>
EventDataT<T>::~EventDataT()
{
    collector->ReleaseRef();
}

// min starts at the highest value and max at the lowest, so the first sample replaces both. The
// thresholds stay and only their counts go to zero. Without timersToo the timers keep the
// remainder that Update carries over.
template<class T>
void EventDataT<T>::ResetStatistics(bool timersToo)
{
    count = 0;
    min = SampleTraits<T>::Highest();
    max = SampleTraits<T>::Lowest();
    mean = 0;
    m2 = 0;
    collectorTimeNs = 0;
    std::fill(bins.begin(), bins.end(), 0);
    if (timersToo)
    {
        timeSinceSample = 0;
        timeSinceDispatch = 0;
    }
}

// Welford's running mean and variance, which needs no stored samples. For 2, 4, 6 the mean goes 2,
// 3, 4 and m2 goes 0, 2, 8; CompleteAndDispatch then makes the variance 8 / 2 = 4.
template<class T>
void EventDataT<T>::AddSample(T value)
{
    if (value < min)
        min = value;
    if (value > max)
        max = value;
    ++count;
    // The difference is kept as a magnitude so the unsigned instance never wraps below zero.
    const T n = static_cast<T>(count);
    if (value > mean)
    {
        const T d = value - mean;
        mean = mean + d / n;
        m2 += d * (value - mean);
    }
    else
    {
        const T d = mean - value;
        mean = mean - d / n;
        m2 += d * (mean - value);
    }
    if (!thresholds.empty())
        AddToHistogram(value);
}

// A bin counts values up to and including its threshold and above the one before; the last bin
// takes the rest. With thresholds lowest, 10, 20, the value 10 falls in bin 1, and both 15 and 25
// in bin 2.
template<class T>
void EventDataT<T>::AddToHistogram(T value)
{
    const size_t last = thresholds.size() - 1;
    size_t bin = last;
    for (size_t i = 0; i < last; ++i)
        if (value <= thresholds[i])
        {
            bin = i;
            break;
        }
    ++bins[bin];
}

template<class T>
void EventDataT<T>::Update(IEventDataDispatcher& dispatcher, float dt)
{
    if (!enabled)
        return;
    timeSinceSample += dt;
    timeSinceDispatch += dt;
    if (timeSinceSample >= interval)
    {
        const uint64_t before = TickNanoseconds();
        const T value = collector->Collect();
        collectorTimeNs += TickNanoseconds() - before;
        AddSample(value);
        // Subtracting keeps the overshoot: with an interval of 1 and steps of 0.4, the third step
        // samples at 1.2 and leaves 0.2. A long frame still takes one sample per call.
        timeSinceSample -= interval;
    }
    if (timeSinceDispatch >= period)
    {
        CompleteAndDispatch(dispatcher);
        ResetStatistics(false);
        // Reduced only after the dispatch, so that statistics written during it still see the
        // whole elapsed time.
        timeSinceDispatch -= period;
    }
}

// Turns m2 and collectorTimeNs in place from sums into the variance and the mean cost of a sample,
// so it must run once per period and be followed by a reset. A period without samples sends
// nothing.
template<class T>
void EventDataT<T>::CompleteAndDispatch(IEventDataDispatcher& dispatcher)
{
    if (count == 0)
        return;
    // Two samples would divide by 1 and a single one by 0, so both skip the step.
    if (count >= 3)
        m2 = m2 / static_cast<T>(count - 1);
    collectorTimeNs /= static_cast<uint64_t>(count);
    dispatcher.DispatchEventData(*this);
}

template<class T>
void EventDataT<T>::WriteStatistics(JsonWriteTransfer& params)
{
    SampleTraits<T>::Write(params, min, "min");
    SampleTraits<T>::Write(params, max, "max");
    SampleTraits<T>::Write(params, mean, "mean");
    SampleTraits<T>::Write(params, m2, "variance");
    JsonWriteInt32Field(params, &count, "count", 0);
    const uint64_t elapsedMs = static_cast<uint64_t>(timeSinceDispatch * 1000.0f);
    JsonWriteUInt64Field(params, &elapsedMs, "elapsed_time_ms", 0);
    JsonWriteUInt64Field(params, &collectorTimeNs, "collector_perf_ns", 0);
    if (thresholds.empty())
        return;
    // Labels in byte order; the first bin of a label wins.
    std::map<std::string, int32_t> labelled;
    for (size_t i = 0; i < bins.size(); ++i)
    {
        if (bins[i] == 0)
            continue;
        // The longest label is -DBL_MAX: a sign, 309 digits, a point and 6 decimals, 317
        // characters in all.
        char label[400];
        SampleTraits<T>::Label(label, sizeof(label), thresholds[i]);
        labelled.emplace(label, bins[i]);
    }
    params.BeginObject("histogram");
    for (const auto& [label, binCount] : labelled)
        JsonWriteInt32Field(params, &binCount, label.c_str(), 0);
    params.EndObject();
}

// The input must not point into thresholds, which is freed before the copy. The values 20, 10 give
// lowest, 10, 20 and three bins. No values, or a failed allocation, leave both arrays empty, which
// turns the histogram off.
template<class T>
void EventDataT<T>::SetThresholds(int32_t valueCount, const T* values)
{
    thresholds.clear_dealloc();
    bins.clear_dealloc();
    if (valueCount <= 0 || values == nullptr)
        return;
    if (!thresholds.resize_uninitialized(static_cast<size_t>(valueCount) + 1) || !bins.resize_initialized(static_cast<size_t>(valueCount) + 1))
    {
        thresholds.clear_dealloc();
        bins.clear_dealloc();
        return;
    }
    thresholds[0] = SampleTraits<T>::Lowest();
    std::copy(values, values + valueCount, thresholds.begin() + 1);
    std::sort(thresholds.begin() + 1, thresholds.end());
}

// An empty threshold text leaves earlier thresholds as they are, while one made only of commas
// clears them through SetThresholds.
template<class T>
void EventDataT<T>::Configure(const core::string& eventName, bool isEnabled, const EventDataConfig& config)
{
    EventData::Configure(eventName, isEnabled, config);
    if (config.histogramThresholds.empty())
        return;
    const std::string_view text = config.histogramThresholds.view();
    // This pass only counts, to choose the buffer. It must skip empty pieces exactly as the
    // parsing pass does, or that pass could write past the end; "1,,5" gives 2 in both.
    size_t pieces = 0;
    for (size_t start = 0; start <= text.size();)
    {
        const size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            ++pieces;
        start = end + 1;
    }
    constexpr size_t kStackCount = kStackThresholdBytes / sizeof(T) - 1;
    std::array<T, kStackCount> onStack;
    dynamic_array<T> large(kMemTempAlloc);
    T* values = onStack.data();
    if (pieces > kStackCount)
    {
        if (!large.resize_uninitialized(pieces))
            return;
        values = large.data();
    }
    size_t parsed = 0;
    for (size_t start = 0; start <= text.size();)
    {
        const size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            values[parsed++] = SampleTraits<T>::Parse(text.substr(start, end - start));
        start = end + 1;
    }
    SetThresholds(static_cast<int32_t>(parsed), values);
}

// The template bodies live in this .cpp, so another sample type needs a SampleTraits
// specialization and an instantiation here.
template class EventDataT<float>;
template class EventDataT<double>;
template class EventDataT<int32_t>;
template class EventDataT<uint64_t>;
}

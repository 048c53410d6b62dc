#pragma once
// One continuously sampled value: a collector gives a sample every interval, and every period the
// statistics of that period's samples (Welford's running mean and variance, an optional histogram
// over configured thresholds) go out as one analytics event.
#include <atomic>
#include <cfloat>
#include <cstdint>
#include <map>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Services/Analytics/AnalyticsConfig.h"

namespace OrvanEngine::Analytics::ContinuousEvent
{
// Starts at one reference; the last release deletes the object.
class RefCount
{
public:
    virtual ~RefCount() = default;
    void AddRef() { count.fetch_add(1, std::memory_order_seq_cst); }
    void ReleaseRef()
    {
        if (count.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }
    int32_t RefCountValue() const { return count.load(); }

private:
    std::atomic<int32_t> count{1};
};

template<class T>
class CollectorT : public RefCount
{
public:
    virtual T Collect() = 0;
};

template<class T>
class CollectorFunctorT final : public CollectorT<T>
{
public:
    using Function = T (*)();
    explicit CollectorFunctorT(Function sample) : function(sample) {}
    T Collect() override { return function(); }

private:
    Function function;
};

class EventData;

class IEventDataDispatcher
{
public:
    virtual ~IEventDataDispatcher() = default;
    virtual void DispatchEventData(EventData& event) = 0;
};

class EventData : public RefCount
{
public:
    virtual void Update(IEventDataDispatcher& dispatcher, float dt) = 0;
    virtual void ResetStatistics(bool timersToo) = 0;
    virtual void CompleteAndDispatch(IEventDataDispatcher& dispatcher) = 0;
    // Into the event's parameter writer.
    virtual void WriteStatistics(JsonWriteTransfer& params) = 0;
    virtual void Configure(const core::string& eventName, bool isEnabled, const EventDataConfig& config);

    core::string name;
    float timeSinceSample = 0;
    float timeSinceDispatch = 0;
    float interval = 0;
    float period = 0;
    bool enabled = true;
    bool custom = false;
};

// What differs between the sample types: the range ends that start min and max, the histogram's
// lowest threshold, how a bin is labelled and how a threshold text is read.
template<class T>
struct SampleTraits;

template<class T>
class EventDataT final : public EventData
{
public:
    explicit EventDataT(CollectorT<T>* sampleSource);
    ~EventDataT() override;

    void Update(IEventDataDispatcher& dispatcher, float dt) override;
    void ResetStatistics(bool timersToo) override;
    void CompleteAndDispatch(IEventDataDispatcher& dispatcher) override;
    void WriteStatistics(JsonWriteTransfer& params) override;
    void Configure(const core::string& eventName, bool isEnabled, const EventDataConfig& config) override;
    // No values (or a count of 0 or less) turn the histogram off.
    void SetThresholds(int32_t valueCount, const T* values);
    // One sample into the statistics, as Update takes it after collecting.
    void AddSample(T value);

    int32_t count = 0;
    T min;
    T max;
    T mean = 0;
    T m2 = 0;
    uint64_t collectorTimeNs = 0;
    dynamic_array<T> thresholds{kMemDynamicArray};
    dynamic_array<int32_t> bins{kMemDynamicArray};

private:
    void AddToHistogram(T value);
    CollectorT<T>* collector;
};

class Factory : public RefCount
{
public:
    virtual EventData* CreateEventData(const EventDataConfig& config) = 0;
};

template<class T>
class FactoryForFunctorT final : public Factory
{
public:
    explicit FactoryForFunctorT(typename CollectorFunctorT<T>::Function sample) : function(sample) {}
    EventData* CreateEventData(const EventDataConfig&) override
    {
        CollectorFunctorT<T>* collector = new CollectorFunctorT<T>(function);
        EventData* event = new EventDataT<T>(collector);
        collector->ReleaseRef();    // the event holds it now
        return event;
    }

private:
    typename CollectorFunctorT<T>::Function function;
};

extern template class EventDataT<float>;
extern template class EventDataT<double>;
extern template class EventDataT<int32_t>;
extern template class EventDataT<uint64_t>;
}

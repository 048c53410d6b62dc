/*
 * Hands out device ids, collects input events from several threads and runs periodic device
 * updates. QueueInputEvent stamps an id and puts the event in a plain buffer on the main thread or
 * in the ring on other threads; the two drain methods append the contents to a caller's array.
 * m_Lock guards the device lists, while the event paths do not take it and rely on atomics, the
 * ring or main-thread use. A device that asks for updates starts the polling thread if it is not
 * running. The free functions at the end forward to the process-wide registry.
 */
#include "Runtime/Input/System/InputRegistry.h"

#include <algorithm>
#include <chrono>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/TimeSinceStartup.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const InputPollingClock kRealPollingClock = {&SteadySeconds, &Thread::Sleep};

RuntimeStatic<InputRegistry> s_InputRegistry(kMemInput, "Input", "InputRegistry");
}

InputRegistry::InputRegistry(MemLabelId label)
    : m_Label(label), m_MainThreadBuffer(label), m_Devices(stl_allocator<Device>(label)),
      m_PolledDevices(stl_allocator<PolledDevice>(label)), m_TimeSource(&GetTimeSinceStartup),
      m_PollingClock(kRealPollingClock)
{
    m_MainThreadBuffer.reserve(kMainThreadBufferInitialSize);
    // Sized at once, not just reserved: size() serves as the capacity, and m_WritePosition tells
    // how much of it is filled.
    m_MainThreadBuffer.resize_uninitialized(kMainThreadBufferInitialSize);
    m_PollingThread.SetName("InputPolling");
}

InputRegistry::~InputRegistry()
{
    // The thread uses the lock, the device list and the clock, so it must end before the members
    // are destroyed.
    m_PollingThread.WaitForExit(true);
}

void InputRegistry::Initialize()
{
    PrintConsole("New input system (experimental) initialized\n");
    m_ShuttingDown.store(0, std::memory_order_release);
}

void InputRegistry::Shutdown()
{
    m_ShuttingDown.store(1, std::memory_order_release);
    m_PollingThread.WaitForExit(true);
}

int32_t InputRegistry::RegisterInputDevice(const core::string& description, InputDeviceCallbacks* callbacks)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // A failed registration still uses up its number.
    const int32_t previous = m_RegistrationCount.fetch_add(1, std::memory_order_acq_rel);
    // The id is previous + 1: a count of 65534 yields the last id, 65535, and a count of 65535 is
    // refused.
    if (previous >= kMaxRegistrations)
    {
        PrintConsole("Couldn't register input device (%s); exceeded maximum number of device registrations (65535)\n",
            description.c_str());
        return 0;
    }
    const int32_t id = previous + 1;
    m_Devices.push_back(Device{id, description, callbacks});
    if (callbacks != nullptr)
    {
        // Asked once, under the write lock; a later change of the answer has no effect. The device
        // is listed even when it needs no updates, so GetPolledDeviceCount counts it too.
        const bool needsUpdate = callbacks->NeedsPeriodicUpdate();
        m_PolledDevices.push_back(PolledDevice{id, callbacks, needsUpdate});
        if (needsUpdate)
            StartPollingThread();
    }
    return id;
}

void InputRegistry::UnregisterInputDevice(int32_t deviceId, double time)
{
    QueueInputDeviceEvent(kInputEventDeviceRemoved, deviceId, time);
    // The write lock waits for a running update pass to end, so once this returns the polling
    // thread no longer calls the device. A call from inside Update would wait for the read lock
    // its own thread holds.
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    auto found = std::find_if(m_PolledDevices.begin(), m_PolledDevices.end(),
        [deviceId](const PolledDevice& device) { return device.id == deviceId; });
    if (found != m_PolledDevices.end())
        m_PolledDevices.erase(found);
}

void InputRegistry::QueueInputDeviceEvent(uint32_t type, int32_t deviceId, double time)
{
    if (deviceId <= 0 || deviceId > GetRegistrationCount())
        return;
    if (time < 0.0)
        time = GetInputEventTime();
    const InputEventHeader header{type, uint16_t(sizeof(InputEventHeader)), uint16_t(deviceId), 0, time};
    QueueInputEvent(&header);
}

bool InputRegistry::QueueInputEvent(const void* event)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(event);
    // Only the type and size are known to exist before the size is checked.
    uint32_t type;
    uint16_t size;
    std::memcpy(&type, bytes, sizeof(type));
    std::memcpy(&size, bytes + 4, sizeof(size));
    if (size > kInputEventMaxSize && type == kInputEventState)
        return QueueSplitState(bytes, ReadInputEventHeader(bytes));
    // The lower bound of 8 is the offset of eventId, so the subtraction below cannot wrap: an
    // 8-byte event has room for no id byte, a 10-byte one for two.
    if (size < kInputEventMinSize || size > kInputEventMaxSize)
        return false;

    // Taken before the event is stored, so a dropped event leaves a gap in the ids.
    const uint32_t eventId = uint32_t(m_NextEventId.fetch_add(1, std::memory_order_relaxed));
    // An event shorter than its header keeps only the id bytes it has.
    const size_t idBytes = std::min<size_t>(sizeof(eventId), size - offsetof(InputEventHeader, eventId));
    if (IsMainThread())
    {
        if (!QueueOnMainThread(event, size))
            return false;
        // m_WritePosition now marks the end of the event, so this finds its start behind any
        // padding: written from position 21, a 20-byte event starts at 24 and ends at 44, and 44 -
        // 20 = 24.
        std::memcpy(m_MainThreadBuffer.data() + (m_WritePosition - size) + offsetof(InputEventHeader, eventId),
            &eventId, idBytes);
        return true;
    }

    // The caller's bytes are const and a committed record can be read at once, so the id goes into
    // a copy first.
    uint8_t copy[kInputEventMaxSize];
    std::memcpy(copy, event, size);
    std::memcpy(copy + offsetof(InputEventHeader, eventId), &eventId, idBytes);
    uint32_t* record = m_Ring.Reserve(size);
    if (record == nullptr)
        return false;
    m_Ring.Write(record, copy);
    m_Ring.Commit(record);
    m_RingEventCount.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

// Cuts the state into deltas of at most 996 bytes. A 3000-byte event has 2976 state bytes, sent as
// 996, 996 and 984 at offsets 0, 996 and 1992. Each chunk passes through QueueInputEvent again and
// gets its own id; as a delta it is not split further.
bool InputRegistry::QueueSplitState(const uint8_t* event, const InputEventHeader& header)
{
    uint8_t chunk[kInputEventMaxSize];
    const InputEventHeader chunkHeader{kInputEventDelta, 0, header.deviceId, 0, header.time};
    std::memcpy(chunk, &chunkHeader, sizeof(chunkHeader));
    std::memcpy(chunk + kInputStateFormatOffset, event + kInputStateFormatOffset, sizeof(uint32_t));

    const size_t stateSize = header.sizeInBytes - kInputStateEventHeaderSize;
    const uint8_t* state = event + kInputStateEventHeaderSize;
    bool allQueued = true;
    for (size_t offset = 0; offset < stateSize; offset += kMaxDeltaChunk)
    {
        const size_t chunkSize = std::min(kMaxDeltaChunk, stateSize - offset);
        const uint16_t eventSize = uint16_t(chunkSize + kInputDeltaEventHeaderSize);
        std::memcpy(chunk + offsetof(InputEventHeader, sizeInBytes), &eventSize, sizeof(eventSize));
        WriteInputEventU32(chunk, kInputDeltaOffsetOffset, uint32_t(offset));
        std::memcpy(chunk + kInputDeltaEventHeaderSize, state + offset, chunkSize);
        // A dropped chunk leaves the reader with part of a state: say so.
        allQueued = QueueInputEvent(chunk) && allQueued;
    }
    return allQueued;
}

bool InputRegistry::QueueOnMainThread(const void* event, size_t size)
{
    const size_t offset = AlignInputEventOffset(size_t(m_WritePosition));
    if (offset + size > m_MainThreadBuffer.size())
    {
        // One step is enough: the buffer size stays a multiple of 1024 and an event has at most
        // 1024 bytes, so 8192 grows to 9216 and the event fits.
        const size_t grown = m_MainThreadBuffer.size() + std::max(AlignInputEventOffset(size), kMainThreadBufferMinGrowth);
        if (grown > kMainThreadBufferLimit)
        {
            if (!m_WarnedFull)
            {
                m_WarnedFull = true;
                WarningString("Input events are dropped: nothing reads the main-thread event buffer");
            }
            return false;
        }
        m_MainThreadBuffer.resize_uninitialized(grown);
    }
    std::memcpy(m_MainThreadBuffer.data() + offset, event, size);
    m_WritePosition = int32_t(offset + size);
    ++m_MainThreadEventCount;
    return true;
}

double InputRegistry::GetInputEventTime() const
{
    return m_TimeSource();
}

int32_t InputRegistry::DrainMainThreadEvents(dynamic_array<uint8_t>& out)
{
    const int32_t count = m_MainThreadEventCount;
    if (count == 0)
        return 0;
    // Event offsets in the buffer are multiples of 4, so starting the block on one keeps them
    // aligned in out.
    const size_t start = AlignInputEventOffset(out.size());
    out.resize_initialized(start + size_t(m_WritePosition));
    std::memcpy(out.data() + start, m_MainThreadBuffer.data(), size_t(m_WritePosition));
    m_WritePosition = 0;
    m_MainThreadEventCount = 0;
    return count;
}

int32_t InputRegistry::DrainCrossThreadEvents(dynamic_array<uint8_t>& out)
{
    int32_t count = 0;
    // QueueInputEvent lets no larger event into the ring, so this holds a whole one.
    uint8_t event[kInputEventMaxSize];
    for (;;)
    {
        const int32_t size = m_Ring.Read(event, int32_t(sizeof(event)));
        if (size < 0)
            break;
        const size_t start = AlignInputEventOffset(out.size());
        out.resize_initialized(start + size_t(size));
        std::memcpy(out.data() + start, event, size_t(size));
        ++count;
    }
    return count;
}

core::string InputRegistry::GetDeviceDescription(int32_t deviceId) const
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    for (const Device& device : m_Devices)
        if (device.id == deviceId)
            return device.description;
    return core::string();
}

size_t InputRegistry::GetPolledDeviceCount() const
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    return m_PolledDevices.size();
}

void InputRegistry::SetTimeSource(double (*now)())
{
    m_TimeSource = now != nullptr ? now : &GetTimeSinceStartup;
}

void InputRegistry::SetPollingClock(const InputPollingClock* clock)
{
    m_PollingClock = clock != nullptr ? *clock : kRealPollingClock;
}

// Runs under the write lock of RegisterInputDevice. The join below cannot deadlock on it, because
// the thread clears m_PollingStarted after its last use of that lock.
void InputRegistry::StartPollingThread()
{
    bool expected = false;
    if (!m_PollingStarted.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        return;
    // A thread that left its loop earlier is joined before the next one starts.
    m_PollingThread.WaitForExit(false);
    m_PollingThread.Run(&InputRegistry::PollingThreadMain, this);
}

void* InputRegistry::PollingThreadMain(void* self)
{
    InputRegistry& registry = *static_cast<InputRegistry*>(self);
    // A copy, so a clock set later takes effect with the next thread.
    const InputPollingClock clock = registry.m_PollingClock;
    while (!registry.m_PollingThread.IsQuitSignaled())
    {
        const double start = clock.now();
        {
            // Update may queue events, as those paths do not take this lock. It is released before
            // the sleep to let registrations in.
            ReadWriteLock::AutoReadLock lock(registry.m_Lock);
            for (const PolledDevice& device : registry.m_PolledDevices)
                if (device.needsUpdate)
                    device.callbacks->Update();
        }
        // A pass of 4 ms leaves about 12.7 ms to sleep; one longer than the interval is followed
        // by the next at once.
        const double remaining = kPollingInterval - (clock.now() - start);
        if (remaining > 0.0)
            clock.sleep(remaining);
    }
    registry.m_PollingStarted.store(false, std::memory_order_release);
    return nullptr;
}

InputRegistry& GetInputRegistry()
{
    return *s_InputRegistry;
}

int32_t RegisterInputDevice(const core::string& description, InputDeviceCallbacks* callbacks)
{
    return GetInputRegistry().RegisterInputDevice(description, callbacks);
}

int32_t DescribeAndRegisterInputDevice(const char* interfaceName, const char* type, const char* product,
    const char* manufacturer, const char* serial, const char* version, InputDeviceCallbacks* callbacks)
{
    return GetInputRegistry().DescribeAndRegisterInputDevice(interfaceName, type, product, manufacturer, serial,
        version, callbacks);
}

void UnregisterInputDevice(int32_t deviceId, double time)
{
    GetInputRegistry().UnregisterInputDevice(deviceId, time);
}

void QueueInputDeviceEvent(uint32_t type, int32_t deviceId, double time)
{
    GetInputRegistry().QueueInputDeviceEvent(type, deviceId, time);
}

bool QueueInputEvent(const void* event)
{
    return GetInputRegistry().QueueInputEvent(event);
}

double GetInputEventTime()
{
    return GetInputRegistry().GetInputEventTime();
}

#pragma once
// The registry of the newer input system's devices and its two event buffers. Devices register
// with a JSON description and get an id from 1 up, never reused. Events queued on the main thread
// are packed at 4-byte boundaries into a growing buffer; events from other threads go through a
// lock-free ring. A reader drains both. Devices that ask for it are updated by a polling thread at
// most 60 times a second.
#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Input/System/InputDeviceCallbacks.h"
#include "Runtime/Input/System/InputEvent.h"
#include "Runtime/Threads/AtomicCircularBuffer.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Threads/Thread.h"

// The polling thread's clock and sleep; replaceable so a test can run it on a virtual clock.
struct InputPollingClock
{
    double (*now)();
    void (*sleep)(double seconds);
};

class InputRegistry
{
public:
    static constexpr int32_t kMaxRegistrations = 65535;
    static constexpr int32_t kRingSize = 8192;
    static constexpr size_t kMainThreadBufferInitialSize = 8192;
    static constexpr size_t kMainThreadBufferMinGrowth = 1024;
    // Without a reader the main-thread buffer would grow for ever; past this it drops events.
    static constexpr size_t kMainThreadBufferLimit = size_t(1) << 20;
    static constexpr size_t kMaxDeltaChunk = kInputEventMaxSize - kInputDeltaEventHeaderSize;
    static constexpr double kPollingInterval = 1.0 / 60.0;

    explicit InputRegistry(MemLabelId label);
    ~InputRegistry();
    InputRegistry(const InputRegistry&) = delete;
    InputRegistry& operator=(const InputRegistry&) = delete;

    void Initialize();
    // Stops the polling thread, when it runs, and waits for it.
    void Shutdown();

    // The device id (1..65535), or 0 once the registrations are used up.
    int32_t RegisterInputDevice(const core::string& description, InputDeviceCallbacks* callbacks);
    int32_t DescribeAndRegisterInputDevice(const char* interfaceName, const char* type, const char* product,
        const char* manufacturer, const char* serial, const char* version, InputDeviceCallbacks* callbacks);
    // Queues 'DREM' and stops updating the device; its description stays. A negative time is now.
    void UnregisterInputDevice(int32_t deviceId, double time);
    // A header-only event; ignored for ids never handed out.
    void QueueInputDeviceEvent(uint32_t type, int32_t deviceId, double time);
    // Fills the event id and queues a complete event. A 'STAT' event above 1024 bytes goes out as
    // 'DLTA' chunks. False when the event was refused or (a chunk of) it was dropped.
    bool QueueInputEvent(const void* event);
    double GetInputEventTime() const;

    // Reader side, main thread: append the buffered events to out, each at a multiple of 4, and
    // return how many; the buffer is empty afterwards.
    int32_t DrainMainThreadEvents(dynamic_array<uint8_t>& out);
    int32_t DrainCrossThreadEvents(dynamic_array<uint8_t>& out);

    int32_t GetRegistrationCount() const { return m_RegistrationCount.load(std::memory_order_acquire); }
    int32_t GetMainThreadEventCount() const { return m_MainThreadEventCount; }
    int32_t GetMainThreadWritePosition() const { return m_WritePosition; }
    const uint8_t* GetMainThreadBuffer() const { return m_MainThreadBuffer.data(); }
    size_t GetMainThreadBufferSize() const { return m_MainThreadBuffer.size(); }
    int64_t GetRingEventCount() const { return m_RingEventCount.load(std::memory_order_acquire); }
    bool IsShuttingDown() const { return m_ShuttingDown.load(std::memory_order_acquire) != 0; }
    bool IsPollingThreadStarted() const { return m_PollingStarted.load(std::memory_order_acquire); }
    // Empty for an id never handed out.
    core::string GetDeviceDescription(int32_t deviceId) const;
    size_t GetPolledDeviceCount() const;

    // Null restores the input time base (seconds since start-up).
    void SetTimeSource(double (*now)());
    // Null restores the real clock; set it before a device that needs updates registers.
    void SetPollingClock(const InputPollingClock* clock);

private:
    struct Device
    {
        int32_t id;
        core::string description;
        InputDeviceCallbacks* callbacks;
    };
    struct PolledDevice
    {
        int32_t id;
        InputDeviceCallbacks* callbacks;
        bool needsUpdate;
    };

    bool QueueSplitState(const uint8_t* event, const InputEventHeader& header);
    bool QueueOnMainThread(const void* event, size_t size);
    void StartPollingThread();
    static void* PollingThreadMain(void* self);

    MemLabelId m_Label;
    AtomicCircularBuffer m_Ring{kRingSize};
    std::atomic<int64_t> m_RingEventCount{0};
    std::atomic<int64_t> m_ShuttingDown{0};
    std::atomic<int64_t> m_NextEventId{1};

    dynamic_array<uint8_t> m_MainThreadBuffer;
    int32_t m_WritePosition = 0;
    int32_t m_MainThreadEventCount = 0;
    bool m_WarnedFull = false;

    mutable ReadWriteLock m_Lock;
    // Written under the write lock, read without it by the event paths.
    std::atomic<int32_t> m_RegistrationCount{0};
    std::vector<Device, stl_allocator<Device>> m_Devices;
    std::vector<PolledDevice, stl_allocator<PolledDevice>> m_PolledDevices;

    Thread m_PollingThread;
    std::atomic<bool> m_PollingStarted{false};
    double (*m_TimeSource)() = nullptr;
    InputPollingClock m_PollingClock{};
};

// A device's compact JSON description; a non-null `capabilities` (a JSON text) adds a seventh field.
core::string DescribeInputDevice(const char* interfaceName, const char* type, const char* product,
    const char* manufacturer, const char* serial, const char* version, const char* capabilities);

// The process-wide registry (created at start-up, destroyed at shutdown).
InputRegistry& GetInputRegistry();

// The registry's operations on the process-wide registry.
int32_t RegisterInputDevice(const core::string& description, InputDeviceCallbacks* callbacks);
int32_t DescribeAndRegisterInputDevice(const char* interfaceName, const char* type, const char* product,
    const char* manufacturer, const char* serial, const char* version, InputDeviceCallbacks* callbacks);
void UnregisterInputDevice(int32_t deviceId, double time);
void QueueInputDeviceEvent(uint32_t type, int32_t deviceId, double time);
bool QueueInputEvent(const void* event);
double GetInputEventTime();

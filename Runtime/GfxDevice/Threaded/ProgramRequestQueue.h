#pragma once
// GPU programs wanted at once by a thread that does not hold the device: the requester queues a
// request, asks the worker to drain the queue, and waits on the request's semaphore.
#include <atomic>
#include <deque>
#include <mutex>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/PlatformSemaphore.h"

class GfxDevice;
class GpuProgram;
class ProgramParameterSet;

struct GpuProgramCreateRequest
{
    int programType = 0;
    const dynamic_array<uint8_t>* source = nullptr;
    ProgramParameterSet** outParams = nullptr;
    GpuProgram* result = nullptr;
    PlatformSemaphore done;
};

// Makes the program with the device's BuildGpuProgram and signals the requester.
void AnswerProgramRequest(GpuProgramCreateRequest& request, GfxDevice& device);

class ProgramRequestQueue
{
public:
    void Enqueue(GpuProgramCreateRequest* request);
    // Answers every queued request with the device's BuildGpuProgram, in queue order, and signals
    // each requester.
    void Drain(GfxDevice& device);
    bool HasRequests() const { return m_Pending.load(std::memory_order_acquire) != 0; }

private:
    std::atomic<int> m_Pending{0};
    std::mutex m_Mutex;
    std::deque<GpuProgramCreateRequest*> m_Requests;
};

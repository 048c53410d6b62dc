/*
 * Hands GPU program requests to the thread that holds the device: they are queued under a mutex,
 * built outside it, and each requester is woken through its own semaphore.
 */
#include "Runtime/GfxDevice/Threaded/ProgramRequestQueue.h"

#include "Runtime/GfxDevice/GfxDevice.h"

void AnswerProgramRequest(GpuProgramCreateRequest& request, GfxDevice& device)
{
    request.result = device.BuildGpuProgram(request.programType, *request.source, request.outParams);
    // The result is stored before the signal, and the request is not touched afterwards, since the
    // woken requester may destroy it.
    request.done.Signal();
}

void ProgramRequestQueue::Enqueue(GpuProgramCreateRequest* request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.push_back(request);
    // Counted inside the lock together with the push, so HasRequests can poll the number without
    // taking the mutex.
    m_Pending.fetch_add(1, std::memory_order_release);
}

void ProgramRequestQueue::Drain(GfxDevice& device)
{
    for (;;)
    {
        GpuProgramCreateRequest* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Requests.empty())
                return;
            request = m_Requests.front();
            m_Requests.pop_front();
            m_Pending.fetch_sub(1, std::memory_order_relaxed);
        }
        // Runs without the mutex, so other threads can enqueue during a build; the loop then picks
        // those requests up too.
        AnswerProgramRequest(*request, device);
    }
}

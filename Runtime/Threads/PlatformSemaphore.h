#pragma once
// A counting semaphore that starts at zero; waits have no time-out.
#include <semaphore.h>

class PlatformSemaphore
{
public:
    PlatformSemaphore() { Create(); }
    ~PlatformSemaphore() { Destroy(); }
    PlatformSemaphore(const PlatformSemaphore&) = delete;
    PlatformSemaphore& operator=(const PlatformSemaphore&) = delete;

    void Create();
    void Destroy();
    // Releases the semaphore and creates a new one with count 0.
    void Reset();
    void WaitForSignal();
    void Signal();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};

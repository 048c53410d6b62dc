#pragma once
// Knows every live request, so that engine shutdown can abort the ones still running.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"

class OrvanWebRequest;

class OrvanWebRequestManager
{
public:
    // Engine initialisation: marks the manager initialised.
    void Initialize();
    static constexpr double kShutdownWaitSeconds = 2.0;

    // Engine shutdown: aborts every registered request still in progress and waits (at most
    // kShutdownWaitSeconds) until their steps have ended, so none is left half-run when the job
    // system stops.
    void Shutdown();
    bool IsInitialized() const;

    bool Register(OrvanWebRequest* request);
    void Unregister(OrvanWebRequest* request);
    size_t GetLiveRequestCount();

private:
    mutable Mutex m_ListLock;
    bool m_Initialized = false;
    dynamic_array<OrvanWebRequest*> m_Requests{kMemWebRequest};
};

OrvanWebRequestManager& GetWebRequestManager();

// The web-request module's start and stop with the engine.
void RegisterWebRequestModule();

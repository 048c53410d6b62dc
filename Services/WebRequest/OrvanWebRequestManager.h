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
    // Engine shutdown: aborts every registered request still in progress.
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

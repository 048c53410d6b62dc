#include "Services/WebRequest/OrvanWebRequestManager.h"

#include "Runtime/Player/EngineModuleRegistry.h"
#include "Services/WebRequest/OrvanWebRequest.h"

OrvanWebRequestManager& GetWebRequestManager()
{
    static OrvanWebRequestManager manager;
    return manager;
}

void OrvanWebRequestManager::Initialize()
{
    Mutex::AutoLock lock(m_ListLock);
    m_Initialized = true;
}

bool OrvanWebRequestManager::IsInitialized() const
{
    Mutex::AutoLock lock(m_ListLock);
    return m_Initialized;
}

void OrvanWebRequestManager::Shutdown()
{
    Mutex::AutoLock lock(m_ListLock);
    if (!m_Initialized)
        return;
    for (OrvanWebRequest* request : m_Requests)
        if (request->GetState() == kWebRequestInProgress)
            request->Abort();
    m_Initialized = false;
}

bool OrvanWebRequestManager::Register(OrvanWebRequest* request)
{
    Mutex::AutoLock lock(m_ListLock);
    return m_Requests.push_back(request);
}

void OrvanWebRequestManager::Unregister(OrvanWebRequest* request)
{
    Mutex::AutoLock lock(m_ListLock);
    for (size_t i = 0; i < m_Requests.size(); ++i)
    {
        if (m_Requests[i] != request)
            continue;
        m_Requests[i] = m_Requests.back();
        m_Requests.pop_back();
        return;
    }
}

size_t OrvanWebRequestManager::GetLiveRequestCount()
{
    Mutex::AutoLock lock(m_ListLock);
    return m_Requests.size();
}

namespace
{
void StartWebRequestModule()
{
    GetWebRequestManager().Initialize();
}

void StopWebRequestModule()
{
    GetWebRequestManager().Shutdown();
}
}

void RegisterWebRequestModule()
{
    SetEngineModuleHooks(kEngineModule_OrvanWebRequest, EngineModuleHooks{&StartWebRequestModule, &StopWebRequestModule});
}

#include "Services/WebRequest/OrvanWebRequestManager.h"

#include <unistd.h>

#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Core/TimeSinceStartup.h"
#include "Services/WebRequest/OrvanWebRequest.h"

OrvanWebRequestManager& GetWebRequestManager()
{
    static OrvanWebRequestManager manager;
    return manager;
}

namespace
{
void UpdateWebRequestManager()
{
    GetWebRequestManager().Update();
}
}

void OrvanWebRequestManager::Initialize()
{
    {
        Mutex::AutoLock lock(m_ListLock);
        m_Initialized = true;
    }
    GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_OrvanWebRequestUpdate] = &UpdateWebRequestManager;
}

bool OrvanWebRequestManager::IsInitialized() const
{
    Mutex::AutoLock lock(m_ListLock);
    return m_Initialized;
}

void OrvanWebRequestManager::Shutdown()
{
    // Held outside the list lock: a request that finishes meanwhile unregisters itself under it.
    dynamic_array<OrvanWebRequest*> running(kMemWebRequest);
    {
        Mutex::AutoLock lock(m_ListLock);
        if (!m_Initialized)
            return;
        for (OrvanWebRequest* request : m_Requests)
            if (request->GetState() == kWebRequestInProgress && request->TryAddRef())
                running.push_back(request);
        m_Initialized = false;
    }
    PlayerLoopUpdateFunction& update = GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_OrvanWebRequestUpdate];
    if (update == &UpdateWebRequestManager)
        update = nullptr;
    for (OrvanWebRequest* request : running)
        request->Abort();
    // The aborted requests end their steps on the workers while the job system still runs; a
    // transport that never answers its abort cannot hold the shutdown for longer than this.
    const double deadline = GetTimeSinceStartup() + kShutdownWaitSeconds;
    for (OrvanWebRequest* request : running)
        while (request->GetState() == kWebRequestInProgress && GetTimeSinceStartup() < deadline)
            usleep(1000);
    for (OrvanWebRequest* request : running)
        request->Release();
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

bool OrvanWebRequestManager::AddUpdateItem(WebRequestUpdateItem* item)
{
    Mutex::AutoLock lock(m_UpdateLock);
    return m_UpdateItems.push_back(item);
}

bool OrvanWebRequestManager::RemoveUpdateItem(WebRequestUpdateItem* item)
{
    Mutex::AutoLock lock(m_UpdateLock);
    for (size_t i = 0; i < m_UpdateItems.size(); ++i)
    {
        if (m_UpdateItems[i] != item)
            continue;
        m_UpdateItems[i] = m_UpdateItems.back();
        m_UpdateItems.pop_back();
        return true;
    }
    return false;
}

size_t OrvanWebRequestManager::GetUpdateItemCount()
{
    Mutex::AutoLock lock(m_UpdateLock);
    return m_UpdateItems.size();
}

void OrvanWebRequestManager::Update()
{
    Mutex::AutoLock lock(m_UpdateLock);
    for (size_t i = 0; i < m_UpdateItems.size();)
    {
        if (!m_UpdateItems[i]->UpdateAndCheckFinished())
        {
            ++i;
            continue;
        }
        // The moved-in entry is asked next, in this same pass.
        m_UpdateItems[i] = m_UpdateItems.back();
        m_UpdateItems.pop_back();
    }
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

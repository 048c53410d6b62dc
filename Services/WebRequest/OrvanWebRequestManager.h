#pragma once
// Knows every live request, so that engine shutdown can abort the ones still running.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"

class OrvanWebRequest;

// An entry of the manager's per-frame update list: asked once per frame, on the main thread, and
// dropped from the list once it answers true. The list does not own it; the entry's owner keeps
// it alive until it has answered true or was removed. The query must not add or remove entries.
class WebRequestUpdateItem
{
public:
    virtual ~WebRequestUpdateItem() = default;
    virtual bool UpdateAndCheckFinished() = 0;
};

class OrvanWebRequestManager
{
public:
    // Engine initialisation: marks the manager initialised and installs its per-frame update.
    void Initialize();
    static constexpr double kShutdownWaitSeconds = 2.0;

    // Engine shutdown: aborts every registered request still in progress and waits (at most
    // kShutdownWaitSeconds) until their steps have ended, so none is left half-run when the job
    // system stops; the per-frame update is removed from the loop.
    void Shutdown();
    bool IsInitialized() const;

    bool Register(OrvanWebRequest* request);
    void Unregister(OrvanWebRequest* request);
    size_t GetLiveRequestCount();

    // Any thread. The entry is asked from the next frame on; false when the list could not grow.
    bool AddUpdateItem(WebRequestUpdateItem* item);
    // Any thread; false when the entry was not (or no longer) in the list.
    bool RemoveUpdateItem(WebRequestUpdateItem* item);
    size_t GetUpdateItemCount();
    // The per-frame update of the loop system "OrvanWebRequestUpdate": asks every entry and drops
    // the finished ones (the last entry takes a dropped one's place).
    void Update();

private:
    Mutex m_UpdateLock;
    dynamic_array<WebRequestUpdateItem*> m_UpdateItems{kMemWebRequest};
    mutable Mutex m_ListLock;
    bool m_Initialized = false;
    dynamic_array<OrvanWebRequest*> m_Requests{kMemWebRequest};
};

OrvanWebRequestManager& GetWebRequestManager();

// The web-request module's start and stop with the engine.
void RegisterWebRequestModule();

/*
 * Keeps a copy of one configuration section and passes its changes on to a function or to the
 * script receiver. Attach registers with a ConfigRegistry and reads the section; each later change
 * runs Refresh, which copies the values and posts the update. Post moves delivery to the main
 * thread, and a reference count keeps the record alive until its posted jobs have run. Records
 * without user data also forward the fetch notifications to the receiver.
 */
#include "Services/Analytics/RemoteConfigSettings.h"

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace OrvanEngine::Analytics
{
namespace
{
RemoteSettingsReceiver s_Receiver;

struct PostedRecordJob
{
    RemoteConfigSettings* record;
    void (*run)(RemoteConfigSettings&);
};

// Said once, when a notification has nowhere to go.
void ReportNoReceiver()
{
    // The exchange returns the earlier value, so only one caller logs even if several threads
    // arrive together.
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        LogString("Analytics: remote settings (\"prefs\") have no script receiver in this run.");
}
}

void SetRemoteSettingsReceiver(const RemoteSettingsReceiver& receiver)
{
    s_Receiver = receiver;
}

const RemoteSettingsReceiver& GetRemoteSettingsReceiver()
{
    return s_Receiver;
}

RemoteConfigSettings::RemoteConfigSettings(const core::string& sectionKey, UpdateFunction update, void* data)
    : key(sectionKey), updateFunction(update), userData(data)
{
}

RemoteConfigSettings::~RemoteConfigSettings() = default;

RemoteConfigSettings* RemoteConfigSettings::Create(const core::string& key, UpdateFunction update, void* userData)
{
    return ORVAN_NEW(RemoteConfigSettings, kMemCloudService, key, update, userData);
}

void RemoteConfigSettings::Destroy()
{
    // Set first, so that a job already queued skips its call. With one such job the count goes
    // from 2 to 1 here, and the Release in RunPosted deletes the record.
    dead.store(true, std::memory_order_release);
    Detach();
    Release();
}

void RemoteConfigSettings::Release()
{
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemCloudService);
}

void RemoteConfigSettings::Attach(ConfigRegistry* target)
{
    // A record follows one registry at a time: another Attach needs a Detach first, and a
    // destroyed record stays detached.
    if (target == nullptr || registry != nullptr || dead.load(std::memory_order_acquire))
        return;
    target->Retain();
    registry = target;
    registry->GetSection(key).Register(nullptr, &OnSectionChanged, this);
    if (userData == nullptr)
    {
        registry->GetBeforeRequestCallbacks().Register(nullptr, &OnBeforeFetch, this);
        registry->GetUpdatedCallbacks().Register(nullptr, &OnFetchCompleted, this);
    }
    // Picks up values the section already had before the callback was registered.
    Refresh();
}

void RemoteConfigSettings::Detach()
{
    if (registry == nullptr)
        return;
    // The callbacks carry this pointer, so they go before the reference to the registry is given
    // up.
    registry->GetSection(key).Unregister(&OnSectionChanged, this);
    if (userData == nullptr)
    {
        registry->GetBeforeRequestCallbacks().Unregister(&OnBeforeFetch, this);
        registry->GetUpdatedCallbacks().Unregister(&OnFetchCompleted, this);
    }
    section.clear();
    hasSection = false;
    registry->Release();
    registry = nullptr;
}

void RemoteConfigSettings::Refresh()
{
    if (registry == nullptr)
        return;
    {
        // The members found belong to the registry, so they are copied under its lock. The block
        // ends the lock before the update is posted.
        Mutex::AutoLock lock(registry->GetValuesMutex());
        const RemoteValue::Members* current = registry->FindObjectValue(key);
        hasSection = current != nullptr;
        section = current != nullptr ? *current : RemoteValue::Members();
        fromServer = registry->LastFromServer() != 0;
    }
    // A section that has vanished empties the copy without calling the update function.
    if (hasSection && updateFunction != nullptr)
        Post(&DeliverUpdate);
}

void RemoteConfigSettings::Post(void (*run)(RemoteConfigSettings&))
{
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue == nullptr)
        return;
    // Taken before the job is queued, since the job may run and release the record before this
    // method returns. Without a queue nothing is retained and the notification is dropped.
    Retain();
    queue->ScheduleMainThreadJob(&RunPosted, ORVAN_NEW(PostedRecordJob, kMemCloudService, PostedRecordJob{this, run}));
}

void RemoteConfigSettings::RunPosted(void* data)
{
    PostedRecordJob* job = static_cast<PostedRecordJob*>(data);
    RemoteConfigSettings* record = job->record;
    if (!record->dead.load(std::memory_order_acquire))
        job->run(*record);
    // Balances the Retain in Post whether or not the function ran, and comes after the last use of
    // the record, which it may delete.
    record->Release();
    ORVAN_DELETE(job, kMemCloudService);
}

void RemoteConfigSettings::DeliverUpdate(RemoteConfigSettings& record)
{
    if (record.updateFunction != nullptr)
        record.updateFunction(record);
}

void RemoteConfigSettings::DeliverFetchCompleted(RemoteConfigSettings& record)
{
    if (s_Receiver.updateCompleted == nullptr)
    {
        ReportNoReceiver();
        return;
    }
    s_Receiver.updateCompleted(record.completedFromServer != 0, record.completedChanged, record.completedStatus);
}

void RemoteConfigSettings::OnSectionChanged(const void* record, const core::string&, const JsonValue&, bool)
{
    static_cast<RemoteConfigSettings*>(const_cast<void*>(record))->Refresh();
}

void RemoteConfigSettings::OnBeforeFetch(const void*)
{
    // Not posted, unlike the completion: the receiver runs on the thread that announces the fetch,
    // before this callback returns.
    if (s_Receiver.beforeFetchFromServer == nullptr)
    {
        ReportNoReceiver();
        return;
    }
    s_Receiver.beforeFetchFromServer();
}

void RemoteConfigSettings::OnFetchCompleted(const void* data, bool fromServer, bool changed, uint32_t status)
{
    RemoteConfigSettings* record = static_cast<RemoteConfigSettings*>(const_cast<void*>(data));
    // Kept in the record because a posted function gets nothing else; DeliverFetchCompleted reads
    // them later on the main thread.
    record->completedFromServer = fromServer ? 1 : 0;
    record->completedChanged = changed;
    record->completedStatus = static_cast<int32_t>(status);
    record->Post(&DeliverFetchCompleted);
}

void NotifyRemoteSettingsUpdated(RemoteConfigSettings& record)
{
    if (s_Receiver.updated == nullptr)
    {
        ReportNoReceiver();
        return;
    }
    s_Receiver.updated(record.fromServer);
}
}

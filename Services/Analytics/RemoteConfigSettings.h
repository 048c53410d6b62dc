#pragma once
// A listener on one section of the remote configuration: after each refresh of that section its
// update function runs on the main thread, and a record without user data also reports each fetch
// (before it starts and once it completed) to the scripts' remote-settings receiver.
//
// Work posted to the main thread holds a reference on the record, and Destroy marks it dead, so a
// job that runs after the owner let go finds the record alive and does nothing.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Services/Analytics/ConfigRegistry.h"

namespace OrvanEngine::Analytics
{
// Where the remote-settings notifications reach scripts; the managed layer installs it.
struct RemoteSettingsReceiver
{
    void (*beforeFetchFromServer)() = nullptr;
    void (*updateCompleted)(bool fromServer, bool changed, int32_t status) = nullptr;
    void (*updated)(bool fromServer) = nullptr;
};
void SetRemoteSettingsReceiver(const RemoteSettingsReceiver& receiver);
const RemoteSettingsReceiver& GetRemoteSettingsReceiver();

class RemoteConfigSettings
{
public:
    using UpdateFunction = void (*)(RemoteConfigSettings& record);

    static RemoteConfigSettings* Create(const core::string& key, UpdateFunction update, void* userData);
    // Detaches, marks the record dead and drops the owner's reference.
    void Destroy();

    void Attach(ConfigRegistry* registry);
    void Detach();
    // Takes the registry's current section and posts the update function when there is one.
    void Refresh();

    bool IsAttached() const { return registry != nullptr; }
    bool HasSection() const { return hasSection; }
    // Main thread, after a refresh.
    const RemoteValue::Members& Section() const { return section; }
    const core::string& Key() const { return key; }
    void* UserData() const { return userData; }

    bool fromServer = false;
    bool completedChanged = false;
    int32_t completedStatus = 0;
    int32_t completedFromServer = 0;

    // Made by Create and freed by its last reference; not owned directly.
    RemoteConfigSettings(const core::string& sectionKey, UpdateFunction update, void* data);
    ~RemoteConfigSettings();

private:
    void Retain() { references.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    void Post(void (*run)(RemoteConfigSettings&));
    static void RunPosted(void* job);
    static void OnSectionChanged(const void* record, const core::string&, const JsonValue&, bool);
    static void OnBeforeFetch(const void* record);
    static void OnFetchCompleted(const void* record, bool fromServer, bool changed, uint32_t status);
    static void DeliverUpdate(RemoteConfigSettings& record);
    static void DeliverFetchCompleted(RemoteConfigSettings& record);

    core::string key;
    UpdateFunction updateFunction;
    void* userData;
    ConfigRegistry* registry = nullptr;
    RemoteValue::Members section;
    bool hasSection = false;
    std::atomic<int32_t> references{1};
    std::atomic<bool> dead{false};
};

// The engine's own "prefs" record's update function: tells the scripts' receiver.
void NotifyRemoteSettingsUpdated(RemoteConfigSettings& record);
}

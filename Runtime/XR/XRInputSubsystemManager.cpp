/*
 * Connects XR input providers with listeners and drives both once early and once late per frame.
 * Frame callbacks call Update, which lets the providers refresh their devices before the listeners
 * read them. Providers announce devices through ConnectDevice and DisconnectDevice, which keep the
 * list of connected ids and pass the news on. The high word of a device id is its provider's index
 * here, so lookups and commands go straight to that provider.
 */
#include "Runtime/XR/XRInputSubsystemManager.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/XR/XRArrayHelpers.h"
#include "Runtime/XR/XRFrameCallbacks.h"
#include "Runtime/XR/XRInputDevice.h"

namespace
{
XRInputSubsystemManager* s_Manager = nullptr;

// The callback lists take plain functions, so these hooks act on the process-wide manager,
// whichever object registered them.
void UpdateEarly()
{
    XRInputSubsystemManager::Get().Update(false);
}

void UpdateLate()
{
    XRInputSubsystemManager::Get().Update(true);
}

void ResetAllListeners()
{
    XRInputSubsystemManager::Get().ResetListeners();
}

void RegisterOnce(CallbackArray<>& list, void (*function)())
{
    if (!list.Contains(function))
        list.Register(function);
}
}

IXRInputSubsystemListener::IXRInputSubsystemListener(XRInputSubsystemManager& manager) : m_Manager(manager)
{
    // Only the pointer may be stored here: the derived part does not exist yet, so no virtual call
    // can reach it. BindConnectedDevices catches up on devices later.
    m_Manager.AddListener(this);
}

IXRInputSubsystemListener::~IXRInputSubsystemListener()
{
    m_Manager.RemoveListener(this);
}

void IXRInputSubsystemListener::BindConnectedDevices()
{
    const dynamic_array<uint64_t>& ids = m_Manager.GetDeviceIds();
    // An id whose provider has been removed yields no device and is skipped.
    for (size_t index = 0; index < ids.size(); ++index)
        if (XRInputDevice* device = m_Manager.GetDevice(ids[index]))
            OnDeviceConnected(device);
}

// Builds a manager without subscriptions, which is updated only when its Update is called
// directly.
XRInputSubsystemManager::XRInputSubsystemManager()
    : m_Providers(kMemVR)
    , m_DeviceIds(kMemVR)
    , m_Listeners(kMemVR)
{
}

XRInputSubsystemManager::XRInputSubsystemManager(XRFrameCallbacks& frameCallbacks) : XRInputSubsystemManager()
{
    RegisterOnce(frameCallbacks.xrUpdate, &UpdateEarly);
    RegisterOnce(frameCallbacks.frameStarted, &UpdateLate);
    // Nothing in this player raises these two; a host that reloads XR state would.
    RegisterOnce(GetGlobalCallbacks().exitPlayMode, &ResetAllListeners);
    RegisterOnce(GetGlobalCallbacks().registeredOnly39, &ResetAllListeners);
}

XRInputSubsystemManager& XRInputSubsystemManager::Get()
{
    if (s_Manager == nullptr)
        s_Manager = ORVAN_NEW(XRInputSubsystemManager, kMemVR, XRFrameCallbacks::Get());
    return *s_Manager;
}

XRInputSubsystemManager* XRInputSubsystemManager::GetIfCreated()
{
    return s_Manager;
}

void CreateXRInputSubsystemManager()
{
    XRInputSubsystemManager::Get();
}

void DestroyXRInputSubsystemManager()
{
    // Nothing may create a new manager after shutdown through a stale subscription.
    if (XRFrameCallbacks* frameCallbacks = XRFrameCallbacks::GetIfCreated())
    {
        frameCallbacks->xrUpdate.Unregister(&UpdateEarly);
        frameCallbacks->frameStarted.Unregister(&UpdateLate);
    }
    GetGlobalCallbacks().exitPlayMode.Unregister(&ResetAllListeners);
    GetGlobalCallbacks().registeredOnly39.Unregister(&ResetAllListeners);
    // Providers and listeners belong to others; only the lists go.
    ORVAN_DELETE(s_Manager, kMemVR);
    s_Manager = nullptr;
}

void XRInputSubsystemManager::AddListener(IXRInputSubsystemListener* listener)
{
    // A listener added twice would hear every event twice.
    if (!ContainsValue(m_Listeners, listener))
        m_Listeners.push_back(listener);
}

void XRInputSubsystemManager::RemoveListener(IXRInputSubsystemListener* listener)
{
    EraseFirstValue(m_Listeners, listener);
}

// The returned index belongs in the high word of the provider's device ids.
uint32_t XRInputSubsystemManager::AddProvider(IXRInputSubsystem* provider)
{
    m_Providers.push_back(provider);
    return static_cast<uint32_t>(m_Providers.size() - 1);
}

// The slot is emptied, not erased, so other providers' indices and device ids stay valid: after
// removing provider 1, provider 2 is still found at 2. The pointer must match too, so a wrong
// index cannot drop another provider.
void XRInputSubsystemManager::RemoveProvider(uint32_t index, IXRInputSubsystem* provider)
{
    if (index < m_Providers.size() && m_Providers[index] == provider)
        m_Providers[index] = nullptr;
}

void XRInputSubsystemManager::ConnectDevice(XRInputDevice* device)
{
    // Listeners hear one connect per id until it is disconnected.
    if (device == nullptr || ContainsValue(m_DeviceIds, device->deviceId))
        return;
    m_DeviceIds.push_back(device->deviceId);
    for (size_t index = 0; index < m_Listeners.size(); ++index)
        m_Listeners[index]->OnDeviceConnected(device);
}

void XRInputSubsystemManager::DisconnectDevice(XRInputDevice* device)
{
    if (device == nullptr || !ContainsValue(m_DeviceIds, device->deviceId))
        return;
    // The id leaves the list last, so listeners still find it there while they are being told.
    for (size_t index = 0; index < m_Listeners.size(); ++index)
        m_Listeners[index]->OnDeviceDisconnected(device);
    EraseFirstValue(m_DeviceIds, device->deviceId);
}

IXRInputSubsystem* XRInputSubsystemManager::ProviderOf(uint64_t deviceId) const
{
    // Id 0x0000000200000005 belongs to provider 2. The result is null for an index past the list
    // as well as for a removed provider.
    const uint64_t index = deviceId >> 32;
    return index < m_Providers.size() ? m_Providers[static_cast<size_t>(index)] : nullptr;
}

XRInputDevice* XRInputSubsystemManager::GetDevice(uint64_t deviceId) const
{
    IXRInputSubsystem* provider = ProviderOf(deviceId);
    return provider != nullptr ? provider->FindDevice(deviceId) : nullptr;
}

bool XRInputSubsystemManager::DeviceCommand(uint32_t code, uint64_t deviceId, void* payload, uint32_t payloadSize) const
{
    IXRInputSubsystem* provider = ProviderOf(deviceId);
    return provider != nullptr && provider->DeviceCommand(code, deviceId, payload, payloadSize);
}

void XRInputSubsystemManager::Update(bool late)
{
    // Every provider runs before the first listener, so listeners read state from this pass and
    // not the previous one.
    for (size_t index = 0; index < m_Providers.size(); ++index)
        if (m_Providers[index] != nullptr)
            m_Providers[index]->Update(late);
    for (size_t index = 0; index < m_Listeners.size(); ++index)
        m_Listeners[index]->OnUpdate(late);
}

void XRInputSubsystemManager::ResetListeners()
{
    for (size_t index = 0; index < m_Listeners.size(); ++index)
        m_Listeners[index]->OnReset();
}

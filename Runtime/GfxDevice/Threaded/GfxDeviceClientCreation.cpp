/*
 * Wraps a real graphics device in a client that either calls it inline or feeds a worker thread,
 * and registers that wrapping function as a device-creation hook.
 */
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"

GfxDevice* CreateGfxDeviceClient(GfxDevice* realDevice, bool clientFlag, DeviceThreadingMode mode)
{
    if (realDevice == nullptr)
        return nullptr;
    const bool threaded = mode != ThreadingClientInline;
    GfxDeviceClient* client = ORVAN_NEW(GfxDeviceClient, kMemGfxDevice, kMemGfxDevice, threaded, clientFlag, GfxDeviceClient::kDefaultCommandStreamSize);
    // The client gets the device before the worker thread starts, as that thread may need it at
    // once.
    client->AdoptRealDevice(realDevice);
    if (threaded)
        client->GetWorker()->LaunchWorkerThread();
    return client;
}

void InstallGfxDeviceClientFactory()
{
    GetGfxDeviceCreationHooks().createDeviceClient = &CreateGfxDeviceClient;
}

#pragma once
// A recording device, alone or behind a device client in mode 1 (inline) or mode 2 (a worker
// thread reading a ring of the given size).
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Tests/Support/GfxDevice/ThreadedRecordingDevice.h"

enum class DeviceRoute
{
    Direct,
    ClientInline,
    ClientWorker,
};

struct ThreadedDeviceFixture : testing::Test
{
    ~ThreadedDeviceFixture() override { Destroy(); }

    GfxDevice& Make(DeviceRoute route, int32_t ringSize = GfxDeviceClient::kDefaultCommandStreamSize)
    {
        Destroy();
        real = std::make_unique<orvan::test::ThreadedRecordingDevice>();
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
        if (route == DeviceRoute::Direct)
            return *real;
        client = std::make_unique<GfxDeviceClient>(kMemGfxDevice, route == DeviceRoute::ClientWorker, false, ringSize);
        client->AdoptRealDevice(real.get());
        if (route == DeviceRoute::ClientWorker)
            client->GetWorker()->LaunchWorkerThread();
        return *client;
    }

    // Everything written so far has been performed.
    void Finish()
    {
        if (client != nullptr)
            client->DrainGpuWork();
        else
            real->DrainGpuWork();
    }

    void Destroy()
    {
        client.reset();
        real.reset();
    }

    std::unique_ptr<orvan::test::ThreadedRecordingDevice> real;
    std::unique_ptr<GfxDeviceClient> client;
};

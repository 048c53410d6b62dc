// GPU programs through the client: from the thread that holds the real device the program is made
// at once, with nothing written to the worker.
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"

namespace
{
class ClientPrograms : public ThreadedDeviceFixture
{
};

TEST_F(ClientPrograms, TheThreadHoldingTheDeviceBuildsDirectly)
{
    Make(DeviceRoute::ClientWorker);
    dynamic_array<uint8_t> source(kMemTempAlloc);
    source.resize_uninitialized(7);
    client->TakeDeviceOwnership();
    const uint64_t published = client->GetPublishCount();
    GpuProgram* program = client->BuildGpuProgram(2, source, nullptr);
    EXPECT_NE(program, nullptr);
    EXPECT_EQ(client->GetPublishCount(), published);
    EXPECT_EQ(real->CountOf("BuildGpuProgram(2,7)"), 1u);
    client->HandBackDeviceOwnership();
    client->DisposeGpuProgram(program);
    Finish();
    EXPECT_EQ(real->LivePrograms(), 0);
    EXPECT_EQ(real->OffOwnerThreadCalls(), 0);
}
}

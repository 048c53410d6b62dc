// Compute constant buffers through the client: the handles it gives out at once stand for the
// real device's buffers in every later call, also when more are made at once than the device
// takes in one call.
#include <algorithm>
#include <string>
#include <vector>

#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"

namespace
{
class ClientConstantBuffers : public ThreadedDeviceFixture, public testing::WithParamInterface<DeviceRoute>
{
};

TEST_P(ClientConstantBuffers, HandlesStandForTheRealBuffersBeyondOneBatch)
{
    GfxDevice& device = Make(GetParam());
    uint32_t sizes[20];
    for (uint32_t i = 0; i < 20; ++i)
        sizes[i] = 16;
    ComputeBufferID ids[20] = {};
    device.MakeComputeConstantBuffers(20, sizes, ids);
    const uint8_t bytes[16] = {1, 2, 3};
    const uint32_t size = 16;
    const uint32_t offset = 0;
    const int32_t bindPoint = 3;
    // The last buffer was made in the second batch: the real device numbered it 519.
    device.WriteComputeConstantBuffers(1, ids + 19, 1, bytes, &size, &offset, &bindPoint);
    device.DisposeComputeConstantBuffers(20, ids);
    Finish();
    std::vector<std::string> makes;
    std::string write;
    int disposed = 0;
    for (const std::string& call : real->Calls())
    {
        if (call.rfind("MakeComputeConstantBuffers(", 0) == 0)
            makes.push_back(call);
        else if (call.rfind("WriteComputeConstantBuffers(", 0) == 0)
            write = call;
        else if (call.rfind("DisposeComputeConstantBuffers(", 0) == 0)
            disposed += 1 + static_cast<int>(std::count(call.begin(), call.end(), ','));
    }
    ASSERT_EQ(makes.size(), 2u);
    EXPECT_EQ(makes[1], "MakeComputeConstantBuffers(16,16,16,16)");
    EXPECT_EQ(write.rfind("WriteComputeConstantBuffers(1,519@3=", 0), 0u) << write;
    EXPECT_EQ(disposed, 20);
}

INSTANTIATE_TEST_SUITE_P(Routes, ClientConstantBuffers, testing::Values(DeviceRoute::ClientInline, DeviceRoute::ClientWorker));
}

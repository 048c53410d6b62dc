// Releasing a texture through the client first waits for the graphics jobs that may still read it.
#include <atomic>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"

namespace
{
// The device instance whose job wait the release must go through; it notes what the real
// device had seen of the release when the wait ran.
struct JobWaitInstance : NullGfxDevice
{
    void WaitAllJobFences() override
    {
        ++waits;
        releasesSeenAtWait = static_cast<int>(recorder->CountOf("ReleaseTexture"));
    }
    orvan::test::ThreadedRecordingDevice* recorder = nullptr;
    std::atomic<int> waits{0};
    int releasesSeenAtWait = -1;
};

class ClientTextureRelease : public ThreadedDeviceFixture, public testing::WithParamInterface<DeviceRoute>
{
protected:
    ~ClientTextureRelease() override { SetGfxDeviceInstance(nullptr); }
};

TEST_P(ClientTextureRelease, WaitsForGraphicsJobsBeforeTheTextureGoes)
{
    GfxDevice& device = Make(GetParam());
    JobWaitInstance instance;
    instance.recorder = real.get();
    SetGfxDeviceInstance(&instance);
    device.ReleaseTexture(35);
    Finish();
    SetGfxDeviceInstance(nullptr);
    EXPECT_EQ(instance.waits.load(), 1);
    EXPECT_EQ(instance.releasesSeenAtWait, 0);
    EXPECT_EQ(real->CountOf("ReleaseTexture(35)"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Routes, ClientTextureRelease, testing::Values(DeviceRoute::ClientInline, DeviceRoute::ClientWorker));
}

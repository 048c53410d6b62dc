/*
 * Runs the player loop's time-sliced upload step against a recording upload manager and checks
 * which values reach it. The loop callbacks are installed into a zeroed table, one slot is taken
 * from it and called directly, and the recorder keeps the arguments of each resulting call. The
 * step finds its device, upload manager and quality settings through process-wide registrations,
 * so these must be in place before it is called and taken out again at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/InstallPlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace player_frame_upload_tests
{
// Keeps what each frame's upload processing was given.
class ProcessRecordingUploads final : public AsyncUploadManager
{
public:
    AsyncUploadHandle QueueUploadRequest(const char*, uint32_t, uint32_t, uint32_t, const AsyncUploadCallbacks&, void*) override
    {
        return kInvalidAsyncUploadHandle;
    }
    void ProcessUploads(GfxDevice& device, int32_t timeSliceMs, const AsyncUploadSettings& settings) override
    {
        // The settings arrive by reference, so the two checked fields are copied out; the device
        // is kept by address, for an identity check.
        calls.push_back({&device, timeSliceMs, settings.ringSizeMiB, settings.persistent});
    }
    void WaitForRequest(AsyncUploadHandle) override {}
    bool IsRequestFinished(AsyncUploadHandle) const override { return true; }
    struct Call
    {
        GfxDevice* device;
        int32_t slice;
        int32_t ringSizeMiB;
        bool persistent;
    };
    std::vector<Call> calls;
};

TEST(PlayerFrameUploads, EachFrameProcessesUploadsWithTheCurrentQualityLevelsSliceAndRing)
{
    EnsureObjectSystemStarted();
    std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
    InstallPlayerLoopCallbacks();
    NullGfxDevice device;
    SetGfxDeviceInstance(&device);
    ProcessRecordingUploads uploads;
    SetAsyncUploadManager(&uploads);
    const PlayerLoopUpdateFunction update = GetPlayerLoopCallbacks().updates[kPlayerLoop_Initialization_AsyncUploadTimeSlicedUpdate];
    // A null slot ends the test here, before it could be called.
    ASSERT_NE(update, nullptr);

    // Without quality settings nothing is processed.
    update();
    EXPECT_TRUE(uploads.calls.empty());

    QualitySettings* quality = CreateObject<QualitySettings>(kMemResource);
    quality->Reset();
    SetGlobalManager(kQualitySettingsIndex, quality);
    quality->SetCurrentIndex(2, false);
    // The accessor gives a const list, so the cast edits level 2 in place, the level just made
    // current. The step must therefore read 5, 7 and false from the live entry.
    QualitySetting& level = const_cast<QualitySetting&>(quality->GetQualitySettings()[2]);
    level.asyncUploadTimeSlice = 5;
    level.asyncUploadBufferSize = 7;
    level.asyncUploadPersistentBuffer = false;
    update();
    ASSERT_EQ(uploads.calls.size(), 1u);
    EXPECT_EQ(uploads.calls[0].device, &device);
    EXPECT_EQ(uploads.calls[0].slice, 5);
    EXPECT_EQ(uploads.calls[0].ringSizeMiB, 7);
    EXPECT_FALSE(uploads.calls[0].persistent);

    // The slot is emptied before the object is deleted, so no lookup can return a dead pointer.
    // The device and the recorder live on this stack frame, so their registrations must go before
    // it ends as well.
    SetGlobalManager(kQualitySettingsIndex, nullptr);
    DeleteObject(quality);
    SetAsyncUploadManager(nullptr);
    SetGfxDeviceInstance(nullptr);
    std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
}
}

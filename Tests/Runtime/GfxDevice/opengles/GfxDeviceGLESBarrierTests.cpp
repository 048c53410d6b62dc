// Memory barriers and random-write targets on the GLES device, on the recording GL: a barrier
// reaches GL only for writes a later use has not yet been fenced from.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"

namespace
{
// Only these tests serve the barrier entry: the entry-point tests expect an ES 3.0 driver without it.
void GL_APIENTRY RecordMemoryBarrier(GLbitfield bits)
{
    orvan::test::RecordGLCall("glMemoryBarrier(0x%X)", bits);
}

struct BarrierFixture : GfxDeviceGLESFixture
{
    void SetUp() override
    {
        gl.SetEntry("glMemoryBarrier", reinterpret_cast<GlesProcAddress>(&RecordMemoryBarrier));
        ASSERT_NE(Create(11), nullptr);
        GlesTextureRecord* record = GetOrCreateGlesTextureRecord(kImage);
        record->name = 300;
        record->internalFormat = GL_RGBA8;
    }
    void TearDown() override { device->ReleaseTexture(kImage); }

    void SampleInADraw()
    {
        GfxTextureBinding binding{};
        binding.textureID = kImage;
        device->BindStageTextures(0, 1, &binding);
        device->PrepareDraw();
    }

    std::vector<std::string> Barriers() const { return Matching(gl.Calls(), {"glMemoryBarrier"}); }

    static constexpr TextureID kImage = 51;
};
}

TEST_F(BarrierFixture, AnImageSampledAfterItWasWrittenGetsOneFetchBarrierAndThenNoMore)
{
    SampleInADraw();    // never written: nothing to wait for
    EXPECT_TRUE(Barriers().empty());

    device->BindImageTexture(0, kImage, 0);
    EXPECT_EQ(Matching(gl.Calls(), {"glBindImageTexture"}), (std::vector<std::string>{"glBindImageTexture(0, 300, 0, 1, 0, 0x88BA, 0x8058)"}));
    device->PrepareDraw();    // the draw that writes it
    gl.ClearCalls();
    SampleInADraw();
    EXPECT_EQ(Barriers(), (std::vector<std::string>{"glMemoryBarrier(0x8)"}));    // texture fetch only

    gl.ClearCalls();
    SampleInADraw();
    EXPECT_TRUE(Barriers().empty());
}

TEST_F(BarrierFixture, PendingKindsWaitUntilAnOperationNeedsThem)
{
    GlesDeviceState& state = device->GetDeviceState();
    GlesApi& api = device->GetApi();
    const uint64_t written = NextWriteStamp(state);
    state.barrierCounter = written + 1;
    NoteBarrierUse(state, kGlesBarrierCommand, written);
    NoteBarrierUse(state, kGlesBarrierShaderStorage, written);
    gl.ClearCalls();

    // A plain draw does not read indirect arguments: the command kind stays pending.
    IssuePendingBarriers(state, api);
    EXPECT_EQ(Barriers(), (std::vector<std::string>{"glMemoryBarrier(0x2000)"}));
    EXPECT_EQ(state.pendingBarriers, uint32_t(GL_COMMAND_BARRIER_BIT));

    gl.ClearCalls();
    state.relevantBarriers = kGlesBarriersForIndirectDispatch;
    IssuePendingBarriers(state, api);
    EXPECT_EQ(Barriers(), (std::vector<std::string>{"glMemoryBarrier(0x40)"}));
    EXPECT_EQ(state.pendingBarriers, 0u);
    EXPECT_EQ(state.relevantBarriers, kGlesBarriersForDraw);

    // Issued at once only while the kind is older than the write.
    gl.ClearCalls();
    IssueBarrierNow(state, api, kGlesBarrierCommand, written);
    IssueBarrierNow(state, api, kGlesBarrierFramebuffer, written);
    EXPECT_EQ(Barriers(), (std::vector<std::string>{"glMemoryBarrier(0x400)"}));
}

TEST_F(BarrierFixture, RandomWriteSlotsTakeIndicesZeroToSevenOnly)
{
    {
        orvan::test::LogCapture log;
        device->BindWritableTexture(8, kImage);
        device->BindWritableBuffer(-1, 3);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Random write target index out of bounds", "Random write target index out of bounds"}));
    }
    EXPECT_FALSE(device->HasWritableResources());
    device->BindWritableTexture(7, kImage);
    EXPECT_TRUE(device->HasWritableResources());
    device->BindWritableBuffer(7, 3);
    EXPECT_EQ(device->GetDeviceState().randomWriteTextures[7], 0u);
    EXPECT_EQ(device->GetDeviceState().randomWriteBuffers[7], 3u);
    device->UnbindWritableResources();
    EXPECT_FALSE(device->HasWritableResources());
    EXPECT_EQ(device->GetDeviceState().randomWriteBuffers[7], 0u);
}

// The GLES device's buffer slots: upload statistics, the device's buffer list and steady-state
// reuse of pooled GL buffers, on the recording fake GL.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include <cstring>
#include <vector>

namespace
{
// The mode goes into the usage field; fields not set here, such as stride and bufferID, keep the
// descriptor's defaults.
GfxBufferDesc Desc(uint32_t target, int32_t mode, uint64_t size)
{
    GfxBufferDesc desc;
    desc.target = target;
    desc.usage = mode;
    desc.size = size;
    return desc;
}
}

TEST_F(GfxDeviceGLESFixture, EveryUploadIsCountedForVertexOrIndexBuffers)
{
    ASSERT_NE(Create(11), nullptr);
    const std::vector<uint8_t> bytes(64, 0x5A);
    // One way of filling a fresh 64-byte buffer, with the uploads and bytes that the statistics
    // for its own target must then show.
    struct Row
    {
        const char* name;
        uint32_t target;
        // A plain function pointer, so the lambdas below capture nothing and take the device,
        // buffer and data as arguments.
        void (*run)(GfxDeviceGLES& device, GfxBuffer* buffer, const void* data);
        int32_t uploads;
        int64_t bytes;
    };
    const Row rows[] = {
        {"initialised with data", kGfxBufferTargetVertex,
            [](GfxDeviceGLES& d, GfxBuffer* b, const void* data) { d.FillNewGpuBuffer(b, data, 0); }, 1, 64},
        {"initialised without data", kGfxBufferTargetVertex,
            [](GfxDeviceGLES& d, GfxBuffer* b, const void*) { d.FillNewGpuBuffer(b, nullptr, 0); }, 0, 0},
        {"updated whole", kGfxBufferTargetIndex,
            [](GfxDeviceGLES& d, GfxBuffer* b, const void* data) {
                // The null fill counts nothing, as the row above shows, so the one upload of 64
                // bytes is the replacement's.
                d.FillNewGpuBuffer(b, nullptr, 0);
                d.ReplaceGpuBufferData(b, data, 0);
            }, 1, 64},
        // Size 0 at offset 16 writes the 48 bytes up to the end, however much the caller claims.
        {"written from offset 16 to the end", kGfxBufferTargetIndex,
            [](GfxDeviceGLES& d, GfxBuffer* b, const void*) {
                d.FillNewGpuBuffer(b, nullptr, 0);
                // A failed ASSERT_NE returns from this lambda only; the loop still runs its checks
                // and releases the buffer.
                ASSERT_NE(d.BeginBufferWrite(b, 16, 0), nullptr);
                d.FinishBufferWrite(b, 100);
            }, 1, 48},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Clears what earlier rows counted, so the totals below belong to this row alone.
        device->GetFrameStats().Reset();
        GfxBuffer* buffer = device->AllocateGpuBuffer(Desc(row.target, kGfxBufferModeDynamic, 64));
        row.run(*device, buffer, bytes.data());
        const GfxDeviceStats& stats = device->GetFrameStats();
        const bool vertex = row.target == kGfxBufferTargetVertex;
        EXPECT_EQ(vertex ? stats.vertexUploads : stats.indexUploads, row.uploads);
        EXPECT_EQ(vertex ? stats.vertexUploadBytes : stats.indexUploadBytes, row.bytes);
        // The other kind must stay at zero, which catches an upload counted under the wrong
        // target.
        EXPECT_EQ(vertex ? stats.indexUploads : stats.vertexUploads, 0);
        device->ReleaseGpuBuffer(buffer);
    }
}

TEST_F(GfxDeviceGLESFixture, InitialisedBuffersJoinTheDeviceListUntilDeleted)
{
    ASSERT_NE(Create(11), nullptr);
    // The default vertex buffers made at start-up are already in the list.
    GfxBuffer* const startUp = device->GetDeviceBufferListHead();
    EXPECT_NE(startUp, nullptr);
    GfxBuffer* buffer = device->AllocateGpuBuffer(Desc(kGfxBufferTargetVertex, kGfxBufferModeImmutable, 32));
    // Allocation alone does not link the buffer; FillNewGpuBuffer does, even with null data.
    EXPECT_FALSE(buffer->IsInDeviceList());
    device->FillNewGpuBuffer(buffer, nullptr, 0);
    EXPECT_TRUE(buffer->IsInDeviceList());
    // Joining a list that already has entries leaves its head alone, and so does leaving it again
    // below.
    EXPECT_EQ(device->GetDeviceBufferListHead(), startUp);
    device->ReleaseGpuBuffer(buffer);
    EXPECT_EQ(device->GetDeviceBufferListHead(), startUp);
    // Alone in the list, a buffer is its head.
    device->ReleaseSharedGeometry();
    // Null here shows that the start-up buffers were the only entries left, so the next buffer
    // joins an empty list.
    EXPECT_EQ(device->GetDeviceBufferListHead(), nullptr);
    buffer = device->AllocateGpuBuffer(Desc(kGfxBufferTargetVertex, kGfxBufferModeImmutable, 32));
    device->FillNewGpuBuffer(buffer, nullptr, 0);
    EXPECT_EQ(device->GetDeviceBufferListHead(), buffer);
    device->ReleaseGpuBuffer(buffer);
    EXPECT_EQ(device->GetDeviceBufferListHead(), nullptr);
}

TEST_F(GfxDeviceGLESFixture, WritesOutsideABufferAreRefusedThroughTheDevice)
{
    ASSERT_NE(Create(11), nullptr);
    GfxBuffer* buffer = device->AllocateGpuBuffer(Desc(kGfxBufferTargetVertex, kGfxBufferModeDynamic, 64));
    device->FillNewGpuBuffer(buffer, nullptr, 0);
    {
        // 60 + 8 = 68 passes the 64-byte end, though the offset itself is inside. The capture ends
        // before the release, so only the refusal's message is compared.
        orvan::test::LogCapture log;
        EXPECT_EQ(device->BeginBufferWrite(buffer, 60, 8), nullptr);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{
            "BufferGLES: write of 8 bytes at offset 60 is outside the 64-byte buffer"}));
    }
    device->ReleaseGpuBuffer(buffer);
}

TEST_F(GfxDeviceGLESFixture, RewritingTheSameDynamicBuffersEveryFrameCreatesNoGLBufferAfterWarmUp)
{
    ASSERT_NE(Create(11), nullptr);
    GfxBuffer* vertices = device->AllocateGpuBuffer(Desc(kGfxBufferTargetVertex, kGfxBufferModeDynamic, 4096));
    device->FillNewGpuBuffer(vertices, nullptr, 0);
    GlesConstantBufferList& constants = device->GetDeviceState().constantBuffers;
    const std::vector<uint8_t> zeros(256, 0);
    const int block = constants.FindOrCreate(GlesConstantBufferList::MakeKey(3, 256), zeros.data(), 256);
    constants.SetBindingPoint(block, 0);

    // Frames 0 to 7 may still create GL buffers while the pool fills. The log is cleared at the
    // start of frame 8, so the counts at the end cover frames 8 to 199.
    const int kWarmUp = 8;
    for (int frame = 0; frame < 200; ++frame)
    {
        if (frame == kWarmUp)
            gl.ClearCalls();
        device->StartFrame();
        void* target = device->BeginBufferWrite(vertices, 0, 4096);
        ASSERT_NE(target, nullptr);
        // The frame number stays below 200, so the mask loses nothing and each frame writes a
        // different byte value.
        std::memset(target, frame & 0xFF, 4096);
        device->FinishBufferWrite(vertices, 4096);
        const float value = static_cast<float>(frame);
        constants.Write(block, 0, &value, sizeof(value));
        constants.UploadAndBind(2, true);
        // What a draw reading both buffers records.
        static_cast<BufferGLES*>(vertices)->GetData()->MarkUsed();
        constants.MarkAllUsed();
        device->ClearTargets(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->FinishFrame();
        device->PresentBackBuffer();
    }
    EXPECT_EQ(gl.CountCalls("glGenBuffers("), 0u);
    // Without this the zero above would prove little: it shows that data was still being uploaded
    // after warm-up.
    EXPECT_GE(gl.CountCalls("glBufferSubData("), 1u);
    device->ReleaseGpuBuffer(vertices);
}

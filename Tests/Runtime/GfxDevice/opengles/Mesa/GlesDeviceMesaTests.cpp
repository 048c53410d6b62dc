// The GLES device on real Mesa: frames are cleared, ended and presented, and the frame sink
// receives exactly the clear colour.
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

#include <cstring>
#include <thread>


TEST_F(GlesDeviceOnMesa, AClearedFrameIsPresentedInExactlyTheClearColour)
{
    EXPECT_EQ(m_Device->GetContextLevel(), kGlesLevelES3);
    m_Device->StartFrame();
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    // The clear colour falls on whole bytes, 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153,
    // so the comparison needs no tolerance.
    ExpectLastFrameIs({51, 102, 153, 255});
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlesDeviceOnMesa, AFirstFrameDrawnWithoutAClearDoesNotShowWhatTheDisplayHeld)
{
    // Stale contents of the display, drawn behind the device's back.
    GlesApi& api = m_Device->GetApi();
    // White differs from the expected black in every colour channel, so leftover contents would
    // show.
    api.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    api.glClear(GL_COLOR_BUFFER_BIT);

    m_Device->StartFrame();
    // No clear is requested and nothing is drawn afterwards: preparing the draw is enough for the
    // frame to come out opaque black.
    m_Device->PrepareDraw();
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    ExpectLastFrameIs({0, 0, 0, 255});
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlesDeviceOnMesa, OwnershipMovesTheMasterContextAcrossThreads)
{
    // A GL context can be current on only one thread at a time, so this thread has to let go
    // before the other one can take it.
    m_Device->HandBackDeviceOwnership();
    EXPECT_EQ(host::gles::Context::Current(), nullptr);

    // Another thread takes the context, clears the frame in it and hands it back; the clear
    // reaches the GPU before the hand-back returns.
    bool currentThere = false;
    bool releasedThere = false;
    // The thread only records what it saw. The flags are read after join, which makes its writes
    // visible here.
    std::thread other([&] {
        m_Device->TakeDeviceOwnership();
        currentThere = host::gles::Context::Current() == HostPlatform::master;
        m_Device->StartFrame();
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        m_Device->FinishFrame();
        m_Device->HandBackDeviceOwnership();
        releasedThere = host::gles::Context::Current() == nullptr;
    });
    other.join();
    EXPECT_TRUE(currentThere);
    EXPECT_TRUE(releasedThere);

    EXPECT_EQ(host::gles::Context::Current(), nullptr);
    m_Device->TakeDeviceOwnership();
    EXPECT_EQ(host::gles::Context::Current(), HostPlatform::master);
    // Presents on this thread the frame that was cleared on the other one.
    m_Device->PresentBackBuffer();
    ExpectLastFrameIs({51, 102, 153, 255});
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlesDeviceOnMesa, ABuffersNativePointerIsTheGLBufferHoldingItsData)
{
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* buffer = m_Device->AllocateGpuBuffer(desc);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(m_Device->QueryNativeBuffer(nullptr), nullptr);
    uint8_t bytes[16];
    // Gives 1, 4, 7 up to 46, all different and none zero, so shifted or unwritten data would not
    // match.
    for (int i = 0; i < 16; ++i)
        bytes[i] = uint8_t(3 * i + 1);
    m_Device->FillNewGpuBuffer(buffer, bytes, 0);
    // The native pointer is no address: it carries the GL buffer name as an integer.
    const GLuint name = GLuint(reinterpret_cast<uintptr_t>(m_Device->QueryNativeBuffer(buffer)));
    ASSERT_NE(name, 0u);

    GlesApi& api = m_Device->GetApi();
    // Bound through the API's own slot call rather than raw GL, and set back to 0 after unmapping,
    // before the buffer is released.
    api.BindBufferSlot(kGlesBufferCopyRead, name);
    const void* mapped = api.glMapBufferRange(GL_COPY_READ_BUFFER, 0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped, bytes, sizeof(bytes)), 0);
    api.glUnmapBuffer(GL_COPY_READ_BUFFER);
    api.BindBufferSlot(kGlesBufferCopyRead, 0);
    m_Device->ReleaseGpuBuffer(buffer);
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
}

// Command-buffer target bindings on the GLES device on real Mesa: several render textures bound by one
// command are drawn into together. A process of its own, like the other drawing tests.
#include <array>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

class CommandTargetsOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        EnsureObjectSystemStarted();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(m_Device);
    }
    void TearDown() override
    {
        SetGfxDeviceInstance(m_Previous);
        GlesDeviceOnMesa::TearDown();
    }
    // A 4 x 2 ARGB32 texture with a 24-bit depth buffer.
    static RenderTexture* MakeTarget()
    {
        RenderTexture* texture = CreateObject<RenderTexture>();
        texture->AwakeAfterLoad(kDidLoadFromDisk);
        texture->SetWidth(4);
        texture->SetHeight(2);
        return texture;
    }

    GfxDevice* m_Previous = nullptr;
};

// A command buffer that binds two render textures at once and clears: both hold the colour, and the
// run's own target is bound again afterwards.
TEST_F(CommandTargetsOnMesa, TwoTargetsACommandBufferBindsTogetherAreClearedTogether)
{
    RenderTexture* first = MakeTarget();
    RenderTexture* second = MakeTarget();
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    const CommandTargetIdentifier colors[2] = {{20, -1, first->GetInstanceID()}, {20, -1, second->GetInstanceID()}};
    ASSERT_TRUE(buffer->SetRenderTargets(2, colors, nullptr, nullptr, colors[0], 0, 0, 0, -1, 0));
    struct
    {
        float color[4];
        uint32_t flags;
        float depth;
        uint32_t stencil;
    } clear{{0.0f, 1.0f, 0.0f, 1.0f}, kGfxClearAll, 1.0f, 0};
    ASSERT_TRUE(buffer->AppendCommand(CommandKind::ClearRenderTarget, &clear, sizeof(clear)));

    m_Device->StartFrame();
    orvan::test::LogCapture log;
    ShaderPassContext context;
    const CommandStreamRunResult result = ExecuteCommandStream(*buffer, context);
    EXPECT_EQ(result.commandsRun, 2u);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_EQ(GetActiveRenderTexture(0), nullptr) << "the back buffer again";
    for (RenderTexture* texture : {first, second})
    {
        RenderTexture::SetActive(texture);
        std::array<uint32_t, 8> pixels{};
        ASSERT_TRUE(m_Device->CaptureRectToRGBA(0, 0, 4, 2, pixels.data()));
        EXPECT_EQ(pixels, (std::array<uint32_t, 8>{0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u}));
    }
    RenderTexture::SetActive(nullptr);
    m_Device->FinishFrame();
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    buffer->Release();
    DeleteObject(first);
    DeleteObject(second);
}

// Blits on the recording device: the built-in copy material is found by its shader's name, the
// destination is bound, the blit matrices frame one quad per pass and the device's matrices come
// back; without the copy shader, or with a pass the material lacks, nothing is drawn and the
// error says why.
#include "Runtime/RenderPaths/TextureBlit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
class TextureBlitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ForgetBlitMaterials();
        copyShader = shaders.Load(orvan::test::MaterialTestShaderBytes("Hidden/BlitCopy", false));
        ASSERT_NE(copyShader, nullptr);
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        source = CreateObject<RenderTexture>();
        source->AwakeAfterLoad(kDidLoadFromDisk);
        source->SetWidth(4);
        source->SetHeight(2);
    }
    void TearDown() override
    {
        ForgetBlitMaterials();
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        DeleteObject(source);
    }
    void ListCopyShader()
    {
        mapper->AddShader(copyShader->GetInstanceID(), core::string("Hidden/BlitCopy"));
        mapper->RebuildNameIndex();
    }
    static orvan::test::RecordingGfxDevice& Device() { return static_cast<orvan::test::RecordingGfxDevice&>(GetGfxDeviceInstance()); }
    // The device calls that frame and draw the blit.
    static std::vector<std::string> BlitCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : Device().Calls())
            for (const char* kind : {"LoadProjectionMatrix", "LoadViewMatrix", "LoadWorldMatrix", "SetRenderTargets", "ApplyPropertySheet", "DrawGeometry",
                     "EnableWireframe"})
                if (call.rfind(kind, 0) == 0)
                    calls.push_back(call);
        return calls;
    }

    orvan::test::MaterialShaderScope shaders;
    Shader* copyShader = nullptr;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
    RenderTexture* source = nullptr;
    ShaderPassContext passContext;
};

TEST_F(TextureBlitTest, ACopyToTheBackBufferBindsItAndDrawsOneQuadInTheBlitSpace)
{
    ListCopyShader();
    Device().ClearCalls();
    orvan::test::LogCapture log;
    BlitTexture(passContext, source, nullptr, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
    EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    // Wireframe off, the blit matrices, the back buffer bound, the quad with the source as
    // "_MainTex"; then wireframe and the saved matrices come back.
    const std::vector<std::string> expected = {"EnableWireframe(false)", "LoadProjectionMatrix()", "LoadViewMatrix()", "LoadWorldMatrix()",
        "SetRenderTargets()", "ApplyPropertySheet()", "DrawGeometry(2,1,1)", "EnableWireframe(false)", "LoadProjectionMatrix()", "LoadViewMatrix()",
        "LoadWorldMatrix()"};
    EXPECT_EQ(BlitCalls(), expected);
}

TEST_F(TextureBlitTest, NothingIsDrawnWithoutTheCopyShaderOrForAPassTheMaterialLacksAndTheSameTextureIsNotCopied)
{
    Device().ClearCalls();
    {
        orvan::test::LogCapture log;
        BlitTexture(passContext, source, nullptr, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Messages()[0], "Unable to blit. Shader is not yet initialized!");
    }
    {
        orvan::test::LogCapture log;
        BlitTexture(passContext, source, source, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
        EXPECT_EQ(log.Count(), 0u);
    }
    Material* material = CreateMaterialForShader(copyShader, 0);
    ASSERT_NE(material, nullptr);
    material->SetName("Copy");
    {
        orvan::test::LogCapture log;
        BlitWithMaterial(passContext, source, nullptr, 0, *material, 1, kBlitBindTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Messages()[0], "Invalid pass number (1) for Graphics.Blit (Material \"Copy\" with 1 passes)");
    }
    EXPECT_EQ(Device().CountOf("DrawGeometry"), 0u);
    DeleteObject(material);
}
}

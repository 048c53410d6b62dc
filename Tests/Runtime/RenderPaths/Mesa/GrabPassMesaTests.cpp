// A shader whose first pass draws green over the left half of a red frame, whose second pass
// grabs the frame and whose third samples the grab mirrored left to right, drawn for the current
// camera on the real GLES device: the left half shows the red the grab saw on the right, the
// right half the green the first pass drew. A process of its own, like the other Mesa tests.
#include <array>
#include <string>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/GrabPass.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/CameraSpriteData.h"

namespace
{
using namespace orvan::test;

// Completes a program from the shared start, which opens the conditional that the final #endif
// closes. The sampler is declared in both programs, though only the mirrored one reads it.
std::string PassText(const std::string& sampler, const std::string& fragmentBody)
{
    return std::string(kPlacedPositionGlslStart) + "precision mediump float; uniform mediump sampler2D " + sampler + ";\nlayout(location = 0) out mediump vec4 o_col;\nvoid main(){ " + fragmentBody + " }\n#endif\n";
}

// Draw, grab under the given name ("" the default), draw the grab mirrored.
std::vector<uint8_t> GrabShaderBytes(const char* grabName)
{
    // The sampler has to carry the name the grab is bound under, and an empty grab name stands for
    // "_GrabTexture".
    const std::string sampler = *grabName != '\0' ? grabName : "_GrabTexture";
    // Fragment coordinates lie at pixel centres, so column 7 (7.5) is drawn and column 8 (8.5) is
    // discarded. The right half keeps the red of the clear.
    const std::string drawn = PassText(sampler, "if (gl_FragCoord.x >= 8.0) discard; o_col = vec4(0.0, 1.0, 0.0, 1.0);");
    // Column 2 samples at 1 - 2.5 / 16 = 13.5 / 16, the centre of column 13, so each column reads
    // exactly one mirrored column with no blending between neighbours.
    const std::string mirrored = PassText(sampler,
        "o_col = texture(" + sampler + ", vec2(1.0 - gl_FragCoord.x / 16.0, gl_FragCoord.y / 8.0));");
    std::vector<std::vector<uint8_t>> entries;
    // The order fixes the blob indices used below: entry 0 draws, entry 1 mirrors.
    for (const std::string* text : {&drawn, &mirrored})
    {
        ProgramEntryDesc desc;
        desc.gpuProgramType = 4;
        desc.code = *text;
        desc.sourceMap = 0x1;
        desc.channelBindings = {{0, 0}};
        desc.blocks = {ProgramEntryBlock{}};
        entries.push_back(WriteProgramDataEntry(desc));
    }
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, entries}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/Mirror";
    form.parsedForm.subShaders.resize_initialized(1);
    // Sized before filling: the records move as raw bytes when the array grows.
    form.parsedForm.subShaders[0].passes.resize_initialized(3);
    // Pass 1 is left out because it is the grab. Halving the pass index gives the blob entry: pass
    // 0 uses entry 0 and pass 2 uses entry 1.
    for (uint32_t i : {0u, 2u})
    {
        SerializedPass& pass = form.parsedForm.subShaders[0].passes[i];
        pass.state = MakeSpriteRenderState();
        pass.programMask = 0x6;
        SerializedSubProgram variant;
        variant.blobIndex = i / 2;
        variant.gpuProgramType = 4;
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    // The grab pass gets no programs, only its type and the name to publish the texture under.
    SerializedPass& grab = form.parsedForm.subShaders[0].passes[1];
    grab.type = SerializedPass::kPassGrab;
    grab.textureName = grabName;
    return WriteStoredShader("Test/Mirror", form, packed);
}

}

TEST_F(GlesDeviceOnMesa, AGrabPassLetsTheNextPassSampleWhatTheEarlierPassDrew)
{
    // Declared first, so it is destroyed last, after the explicit clean-up at the end of the test.
    CameraRenderTestScope scope(*m_Device);
    CreateRenderBufferManager();
    orvan::test::EnsureTransformSystemStarted();
    Transform* transform = orvan::test::MakeTransformObject("Main Camera");
    Camera* camera = AddComponent<Camera>(transform->GetGameObject());
    ASSERT_NE(camera, nullptr);
    orvan::sample::FillMainCamera(*camera);
    // The grab is made for the current camera, so one is set before anything is drawn.
    GetCameraRegistry().SetCurrentCamera(camera);

    // Runs the whole sequence once with the default name and once with a name of its own; both
    // must give the same picture.
    for (const char* grabName : {"", "_Behind"})
    {
        SCOPED_TRACE(*grabName == '\0' ? "default name" : grabName);
        Shader* shader = orvan::test::LoadShaderFromBytes(GrabShaderBytes(grabName));
        ASSERT_TRUE(shader->IsSupported());
        Material* material = CreateObject<Material>();
        material->SetShader(shader);
        // The grab counts as a pass like the two that draw.
        ASSERT_EQ(material->GetPassCount(), 3);
        {
            LogCapture log;
            ShaderPassContext context;
            m_Device->StartFrame();
            m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
            m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
            // The count is taken after the frame has started and compared as a difference, so
            // grabs counted before the draw do not matter.
            const int32_t grabs = m_Device->GetFrameStats().grabs;
            BlitWithMaterial(context, nullptr, nullptr, 0, *material, -1, 0, -1, Vector2f(1, 1), Vector2f(0, 0));
            // A single call runs the draw, the grab and the mirrored draw in turn, and just one
            // grab may come of it.
            EXPECT_EQ(m_Device->GetFrameStats().grabs, grabs + 1);
            m_Device->FinishFrame();
            m_Device->PresentBackBuffer();
            EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
        }
        // Column x shows what the grab held at 15 - x: column 0 shows the red of column 15, and
        // column 15 the green of column 0. The row has no influence.
        ExpectLastFrame([](int32_t x, int32_t) {
            return x < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255};
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        // Released in every round, so the second name does not start with the textures of the
        // first, and while the render buffer manager still exists.
        ReleaseGrabTextures();
        DeleteObject(material);
        DeleteObject(shader);
    }

    // Cleared before the transform tree is destroyed, so the registry does not keep a camera that
    // is gone.
    GetCameraRegistry().SetCurrentCamera(nullptr);
    orvan::test::DestroyTransformTree(transform);
    DestroyRenderBufferManager();
}

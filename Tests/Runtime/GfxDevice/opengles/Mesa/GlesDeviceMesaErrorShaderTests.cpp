// The sample data's error shader loaded as the player loads it, on the GLES 3 device on real Mesa,
// then a shader whose GLES 3 text does not compile. Its first variants are compiled while it
// builds, so the failure shows at load: the shader warns, takes the shared default runtime, and
// its pass draws magenta through the error shader's programs (read back). A failure queued at draw
// time moves a shader to the same runtime. A process of its own, like the other Mesa tests.
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleShaders.h"

namespace
{
using namespace orvan::test;

// Declares the position input like a working text, then fails to compile.
const char* const kBrokenText =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = in_POSITION0 * undeclared_value; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(1.0); }\n"
    "#endif\n";

// A shader with a single variant, broken and without keywords, so the load has no working variant
// to choose instead.
std::vector<uint8_t> BrokenShaderBytes()
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = kBrokenText;
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    // One platform with one entry, which is why both stage records below use blob index 0.
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/Broken";
    form.parsedForm.subShaders.resize_initialized(1);
    form.parsedForm.subShaders[0].passes.resize_initialized(1);
    SerializedPass& pass = form.parsedForm.subShaders[0].passes[0];
    pass.state = MakeSpriteRenderState();
    // Bits 1 and 2 stand for the two stages given a variant below.
    pass.programMask = 0x6;
    SerializedSubProgram variant;
    variant.blobIndex = 0;
    variant.gpuProgramType = 4;
    // The same record serves both stages, as the entry's text holds a vertex and a fragment
    // section.
    pass.programs[1].subPrograms.push_back(variant);
    pass.programs[2].subPrograms.push_back(variant);
    // The name given here and in the parsed form is the one the load warning is checked for.
    return WriteStoredShader("Test/Broken", form, packed);
}

// File scope lets the captureless loader function reach the shader that the test loads.
Shader* s_LoadedErrorShader = nullptr;
// Matches the name by its characters and gives null for any other built-in, so only the error
// shader can be found this way.
Shader* LoadSampleBuiltin(const char* name)
{
    return std::string(name) == kErrorShaderResourceName ? s_LoadedErrorShader : nullptr;
}

}

TEST_F(GlesDeviceOnMesa, AShaderWhoseGles3TextFailsFallsBackAtLoadAndDrawsMagentaThroughTheSampleErrorShader)
{
    orvan::sample::EnsureSampleDataEngineStarted();
    PropertyNameRegistryScope propertyNames;
    InitBuiltinParamNames();
    KestrandModuleScope module;
    ScopedPropertySheetDeviceServices sheetServices;
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);

    // Loaded and put behind the loader before the broken shader is read, since that load falls
    // back to the default runtime which the error shader supplies.
    s_LoadedErrorShader = orvan::test::LoadShaderFromBytes(orvan::sample::ErrorShaderBytes());
    SetBuiltinShaderLoader(&LoadSampleBuiltin);
    ASSERT_EQ(GetErrorShader(), s_LoadedErrorShader);
    ASSERT_NE(GetDefaultKestrandShader(), nullptr);
    // Loads normally, so the last part of the test can move a healthy shader to the default
    // runtime by the queue alone.
    Shader* working = orvan::test::LoadShaderFromBytes(orvan::sample::SpriteShaderBytes());
    ASSERT_TRUE(working->IsSupported());
    // Declared outside the block because the shader is needed long after the log capture ends.
    Shader* broken = nullptr;
    {
        // The compiler's complaint is the device's to log.
        LogCapture log;
        broken = orvan::test::LoadShaderFromBytes(BrokenShaderBytes());
        // Searches for the warning instead of comparing the whole log, as the compiler's complaint
        // is captured there too. On failure the full text is printed.
        EXPECT_NE(log.ConsoleText().find("WARNING: Shader Unsupported: 'Test/Broken' - Setting to default shader.\n"), std::string::npos)
            << log.ConsoleText();
    }
    EXPECT_FALSE(broken->IsSupported());
    // The same pointer, not an equal copy: the broken shader shares the default runtime. The pass
    // taken from it next is therefore the very pass that errorPass names.
    ASSERT_EQ(broken->GetKestrandShader(), GetDefaultKestrandShader());
    Pass* pass = broken->GetKestrandShader()->subShaders[0]->passes[0];
    const Pass* errorPass = GetDefaultKestrandShader()->subShaders[0]->passes[0];

    const float vertices[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GfxBufferDesc vertexDesc;
    // Four corners of three floats, 48 bytes in all; the 12 byte stride of the draw steps through
    // them one corner at a time.
    vertexDesc.size = sizeof(vertices);
    vertexDesc.target = kGfxBufferTargetVertex;
    GfxBuffer* vertexBuffer = m_Device->AllocateGpuBuffer(vertexDesc);
    m_Device->FillNewGpuBuffer(vertexBuffer, vertices, 0);
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof(indices);
    indexDesc.target = kGfxBufferTargetIndex;
    // Two bytes for each 16-bit index, the same size that is passed to the draw.
    indexDesc.stride = 2;
    GfxBuffer* indexBuffer = m_Device->AllocateGpuBuffer(indexDesc);
    m_Device->FillNewGpuBuffer(indexBuffer, indices, 0);
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    VertexDeclaration* declaration = m_Device->LookupVertexLayout(layout);
    ASSERT_NE(declaration, nullptr);

    Matrix4x4f identity;
    identity.SetIdentity();
    m_Device->StartFrame();
    m_Device->LoadProjectionMatrix(identity);
    m_Device->LoadViewMatrix(identity);
    // Differs from magenta, so a pixel the quad leaves out shows up in the read-back.
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    ShaderPassContext context;
    ShaderPropertySheet material(kMemShader);
    SubProgram* variants[kPassProgramStageCount] = {};
    {
        LogCapture log;
        EXPECT_EQ(ApplyShaderPass(pass, 0, &material, context, broken->GetInstanceID(), nullptr, variants, nullptr), 0x1);
        // The failure was dealt with at load, so applying the pass has nothing left to complain
        // about.
        EXPECT_EQ(log.Count(), 0u);
    }
    // Checked first so that the comparison below cannot pass with null on both sides.
    ASSERT_NE(variants[1], nullptr);
    EXPECT_EQ(variants[1], errorPass->state.GetProgram(1)->GetVariantAt(0));
    m_Device->LoadWorldMatrix(identity);
    DrawRangeRecord range;
    range.indexCount = 6;
    range.vertexCount = 4;
    const int stride = 12;
    m_Device->DrawGeometry(indexBuffer, 2, &vertexBuffer, &stride, 1, &range, 1, declaration);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();
    ExpectLastFrameIs({255, 0, 255, 255});

    // A draw-time failure of the working shader, queued as pass application queues it.
    GetPassVariantServices().queueShaderForDefaultRuntime(working->GetInstanceID());
    // Queuing changes nothing by itself; the shader stays supported until the queue is processed.
    EXPECT_TRUE(working->IsSupported());
    ProcessFailedShaders();
    EXPECT_FALSE(working->IsSupported());
    // A shader that compiled well ends on the same shared runtime as the one that failed at load.
    EXPECT_EQ(working->GetKestrandShader(), GetDefaultKestrandShader());
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // The two shaders that share the default runtime go before the error shader and the built-ins
    // behind it. The device globals stay set until the variants and buffers are released.
    DeleteObject(working);
    DeleteObject(broken);
    DeleteObject(s_LoadedErrorShader);
    CleanupBuiltinShaders();
    SetBuiltinShaderLoader(nullptr);
    DestroyDeferredShaderVariants();
    m_Device->ReleaseGpuBuffer(vertexBuffer);
    m_Device->ReleaseGpuBuffer(indexBuffer);
    SetBackendDevice(nullptr);
    SetGfxDeviceInstance(nullptr);
}

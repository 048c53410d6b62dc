// A shader that loads fine but whose keyword variants do not compile, on the GLES 3 device on real
// Mesa. Asked for all of them, the pass gives up after its restarts: that frame draws magenta
// through the sample error shader (read back) and the shader waits for repair. The repair after
// the camera keeps the shader, its broken variants pruned, and the next frame draws with the
// working variant. A process of its own, like the other Mesa tests.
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
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/LogCapture.h"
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

// Both stages share one text, each behind its own macro. The position goes through untransformed,
// so corners at -1 and 1 land on the viewport's edges. Green differs from the clear colour and
// from magenta, so the read-back tells which program drew.
const char* const kGreenText =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(0.0, 1.0, 0.0, 1.0); }\n"
    "#endif\n";

// The undeclared name in the vertex stage is the compile error. The fragment stage is valid and
// would write white, a colour no check expects.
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

// As many broken variants as the pass restarts before it gives up.
constexpr int kBrokenVariants = kMaxVariantRestarts;

// The shader bytes and the pass context both take their names from here, so a keyword that is
// enabled matches the one stored with a variant: 2 gives "TEST_BROKEN_2".
std::string BrokenKeyword(int i)
{
    return "TEST_BROKEN_" + std::to_string(i);
}

// The working and broken entries differ only in code and keywords. Everything else is equal, so a
// failing variant can fail only through its text.
ProgramEntryDesc EntryFor(const char* code, const std::vector<std::string>& keywords)
{
    ProgramEntryDesc desc;
    // The same type value goes into the sub program records that refer to these entries.
    desc.gpuProgramType = 4;
    desc.code = code;
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    desc.keywords = keywords;
    return desc;
}

// Entry 0 is the working variant without keywords, listed first so the load builds it; each
// further entry is a broken variant with a keyword of its own.
std::vector<uint8_t> KeyedShaderBytes()
{
    std::vector<std::vector<uint8_t>> entries = {WriteProgramDataEntry(EntryFor(kGreenText, {}))};
    // Counting starts at 1 because entry 0 is the working variant. An entry's index is therefore
    // also its keyword's number: entry 2 carries "TEST_BROKEN_2".
    for (int i = 1; i <= kBrokenVariants; ++i)
        entries.push_back(WriteProgramDataEntry(EntryFor(kBrokenText, {BrokenKeyword(i)})));
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, entries}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/Keyed";
    form.parsedForm.subShaders.resize_initialized(1);
    form.parsedForm.subShaders[0].passes.resize_initialized(1);
    SerializedPass& pass = form.parsedForm.subShaders[0].passes[0];
    pass.state = MakeSpriteRenderState();
    // Bits 1 and 2 are set, matching programs[1] and programs[2], the two stages filled below.
    pass.programMask = 0x6;
    // Runs from 0 up to and including kBrokenVariants, one record for each blob entry, so each
    // stage ends up with kBrokenVariants + 1 variants.
    for (int i = 0; i <= kBrokenVariants; ++i)
    {
        SerializedSubProgram variant;
        variant.blobIndex = static_cast<uint32_t>(i);
        variant.gpuProgramType = 4;
        // The two stages point at the same blob entry, since one text holds the vertex and the
        // fragment section.
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    return WriteStoredShader("Test/Keyed", form, packed);
}

// Kept at file scope because the loader is installed as a plain function and cannot capture the
// test's locals.
Shader* s_LoadedErrorShader = nullptr;
// Compares the characters of the name, not the pointer, and answers null for every other built-in
// shader. The pointer it returns must be set before the loader is first asked.
Shader* LoadSampleBuiltin(const char* name)
{
    return std::string(name) == kErrorShaderResourceName ? s_LoadedErrorShader : nullptr;
}

}

TEST_F(GlesDeviceOnMesa, KeywordVariantsThatFailAtDrawTimeDrawMagentaOnceAndAreRepairedAfterTheCamera)
{
    orvan::sample::EnsureSampleDataEngineStarted();
    // These scopes are locals, so they end in reverse order after the clean-up written at the
    // bottom of the test.
    PropertyNameRegistryScope propertyNames;
    InitBuiltinParamNames();
    KestrandModuleScope module;
    ScopedPropertySheetDeviceServices sheetServices;
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);

    s_LoadedErrorShader = orvan::test::LoadShaderFromBytes(orvan::sample::ErrorShaderBytes());
    SetBuiltinShaderLoader(&LoadSampleBuiltin);
    ASSERT_EQ(GetErrorShader(), s_LoadedErrorShader);
    ASSERT_NE(GetDefaultKestrandShader(), nullptr);
    // Being supported after the load shows that the broken variants did not fail it; they are met
    // only when their keywords are asked for.
    Shader* keyed = orvan::test::LoadShaderFromBytes(KeyedShaderBytes());
    ASSERT_TRUE(keyed->IsSupported());
    // Kept to compare with later: the repair must leave this same runtime in place, and the pass
    // below belongs to it.
    KestrandShader* runtime = keyed->GetKestrandShader();
    Pass* pass = runtime->subShaders[0]->passes[0];
    const Pass* errorPass = GetDefaultKestrandShader()->subShaders[0]->passes[0];

    // Two triangles sharing the diagonal from corner 0 to corner 2 cover the whole viewport, so
    // the read-back can demand one colour of every pixel.
    const float vertices[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GfxBufferDesc vertexDesc;
    vertexDesc.size = sizeof(vertices);
    vertexDesc.target = kGfxBufferTargetVertex;
    GfxBuffer* vertexBuffer = m_Device->AllocateGpuBuffer(vertexDesc);
    m_Device->FillNewGpuBuffer(vertexBuffer, vertices, 0);
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof(indices);
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = 2;
    GfxBuffer* indexBuffer = m_Device->AllocateGpuBuffer(indexDesc);
    m_Device->FillNewGpuBuffer(indexBuffer, indices, 0);
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    VertexDeclaration* declaration = m_Device->LookupVertexLayout(layout);
    ASSERT_NE(declaration, nullptr);

    ShaderPassContext context;
    for (int i = 1; i <= kBrokenVariants; ++i)
        context.keywords.Enable(GetShaderKeywordIndex(BrokenKeyword(i).c_str()));
    ShaderPropertySheet material(kMemShader);
    // One camera's frame: the pass applied with every broken keyword asked for, and the quad drawn.
    auto drawFrame = [&](SubProgram* variants[kPassProgramStageCount]) {
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StartFrame();
        m_Device->LoadProjectionMatrix(identity);
        m_Device->LoadViewMatrix(identity);
        // The clear colour is neither magenta nor green, so a pixel that the quad misses fails
        // either read-back.
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        EXPECT_EQ(ApplyShaderPass(pass, 0, &material, context, keyed->GetInstanceID(), nullptr, variants, nullptr), 0x1);
        m_Device->LoadWorldMatrix(identity);
        DrawRangeRecord range;
        range.indexCount = 6;
        range.vertexCount = 4;
        // Three floats of four bytes each, the size of one row of the vertex array.
        const int stride = 12;
        m_Device->DrawGeometry(indexBuffer, 2, &vertexBuffer, &stride, 1, &range, 1, declaration);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
    };

    SubProgram* variants[kPassProgramStageCount] = {};
    {
        // The compiler's complaints are the device's to log.
        LogCapture log;
        drawFrame(variants);
    }
    // Comparing the program itself proves that the error shader was applied, which a magenta pixel
    // alone would not.
    EXPECT_EQ(variants[1], errorPass->state.GetProgram(1)->GetVariantAt(0));
    ExpectLastFrameIs({255, 0, 255, 255});
    // Nothing changes until the repair runs.
    EXPECT_EQ(GetShadersToRevalidate().size(), 1u);
    EXPECT_EQ(GetShadersToRevalidate()[0], keyed->GetInstanceID());
    // The failing frame only queues the shader's ID; its runtime is still the one it loaded with.
    EXPECT_EQ(keyed->GetKestrandShader(), runtime);

    ProcessFailedShaders();
    EXPECT_TRUE(GetShadersToRevalidate().empty());
    EXPECT_TRUE(GetShadersToDisable().empty());
    // Fatal on a mismatch, because the pass pointer used from here on belongs to this runtime.
    ASSERT_EQ(keyed->GetKestrandShader(), runtime);
    EXPECT_TRUE(keyed->IsSupported());
    // Of the kBrokenVariants + 1 variants only the one without keywords is left.
    EXPECT_EQ(pass->state.GetProgram(1)->GetVariantCount(), 1u);

    // A fresh array, so nothing chosen in the first frame can satisfy the check on the second.
    SubProgram* repaired[kPassProgramStageCount] = {};
    {
        LogCapture log;
        drawFrame(repaired);
        // The context still asks for every broken keyword, yet nothing is logged, so this frame
        // brings no new compile complaint.
        EXPECT_EQ(log.Count(), 0u);
    }
    EXPECT_EQ(repaired[1], pass->state.GetProgram(1)->GetVariantAt(0));
    ExpectLastFrameIs({0, 255, 0, 255});
    EXPECT_TRUE(GetShadersToRevalidate().empty());
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // The shaders, the deferred variants and the buffers go while the device is still installed.
    // The device globals are cleared last, and the fixture destroys the device after the test
    // body.
    DeleteObject(keyed);
    DeleteObject(s_LoadedErrorShader);
    CleanupBuiltinShaders();
    SetBuiltinShaderLoader(nullptr);
    DestroyDeferredShaderVariants();
    m_Device->ReleaseGpuBuffer(vertexBuffer);
    m_Device->ReleaseGpuBuffer(indexBuffer);
    SetBackendDevice(nullptr);
    SetGfxDeviceInstance(nullptr);
}

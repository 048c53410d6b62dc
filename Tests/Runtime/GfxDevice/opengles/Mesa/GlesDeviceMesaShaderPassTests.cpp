// A builder shader with one premultiplied-alpha pass, written, read back and built into its
// runtime on the GLES 3 device, then applied through ApplyShaderPass and drawn over a target
// cleared to one colour on real Mesa. Opaque texels keep their colour and transparent ones show
// the clear colour, which only the pass's blend state (One, OneMinusSrcAlpha) gives. A process of
// its own, like the other Mesa tests.
#include <array>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/BuildKestrandShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderStoredForm.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace
{
using namespace orvan::test;

// Builds one shader by hand, sends it through its stored bytes and back, and draws a textured quad
// with it twice. The helpers wrap the GLSL text in a program entry, put that entry in a packed
// platform blob and write the whole form as bytes. The test reads those bytes, builds the runtime
// shader from them and hands its one pass to ApplyShaderPass before each draw. The device is
// shared through two global pointers, which are set before the shader is built and cleared after
// it is deleted.
const char* const kPremultipliedText =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD0;\n"
    "out highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * in_POSITION0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex; uniform lowp vec4 _Color;\n"
    "in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec4 c = texture(_MainTex, v_uv) * _Color; c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";

constexpr TextureID kPassTexture = 9;

// 4x2 texels, opaque and fully transparent in turn; row 0 is the bottom row in GL.
constexpr std::array<std::array<uint8_t, 4>, 8> kPassTexels = {{
    {255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {255, 255, 255, 0},
    {200, 100, 50, 0}, {255, 255, 0, 255}, {0, 0, 0, 0}, {255, 0, 255, 255},
}};
// 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153, so these bytes must change together with the
// colour drawFrame passes to ClearTargets.
constexpr std::array<uint8_t, 4> kClearBytes = {51, 102, 153, 255};

// Answers each lookup with an empty Result, which is enough because the form written below names
// no other shader.
class LookupNothing : public KestrandShaderLookup
{
public:
    Result FindShaderForBuild(const core::string&) override { return {}; }
};

std::vector<uint8_t> PremultipliedEntry()
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = kPremultipliedText;
    // The test expects this same 0x11 back from ApplyShaderPass. It has bits 0 and 4 set, the two
    // numbers used in the channel bindings that follow.
    desc.sourceMap = 0x11;
    desc.channelBindings = {{0, 0}, {4, 4}};
    desc.blocks = {ProgramEntryBlock{}};
    return WriteProgramDataEntry(desc);
}

// The type has to agree with the entry stored at the blob index: index 0 goes with type 4, the
// gpuProgramType that PremultipliedEntry writes.
SerializedSubProgram PassVariant(uint32_t blobIndex, int32_t type)
{
    SerializedSubProgram sub;
    sub.blobIndex = blobIndex;
    sub.gpuProgramType = type;
    return sub;
}

// The stored bytes of the shader: GLES 3 (platform 9) first, then GLES 2 and Metal placeholders.
std::vector<uint8_t> WritePremultipliedShader()
{
    const std::vector<uint8_t> none;
    // Three entries per platform keep the variants' blob indices 0 to 2 in range; only entry 0 of
    // platform 9 has contents.
    ShaderPackedPlatforms packed = PackShaderPlatforms({
        {9, {PremultipliedEntry(), none, none}},
        {5, {none, none, none}},
        {14, {none, none, none}},
    });
    ShaderStoredForm form;
    form.parsedForm.name = "Test/Premultiplied";
    form.parsedForm.propInfo.props.resize_initialized(2);
    form.parsedForm.propInfo.props[0].name = "_MainTex";
    form.parsedForm.propInfo.props[0].type = 4;
    form.parsedForm.propInfo.props[0].defTexture.defaultName = "white";
    form.parsedForm.propInfo.props[0].defTexture.texDim = 2;
    form.parsedForm.propInfo.props[1].name = "_Color";
    for (float& value : form.parsedForm.propInfo.props[1].defValue)
        value = 1.0f;
    form.parsedForm.subShaders.resize_initialized(1);
    SerializedSubShader& subShader = form.parsedForm.subShaders[0];
    // This tag is what the test later sees as render queue 3000.
    subShader.tags.tags[GetShaderTagID("Queue")] = GetShaderTagID("Transparent");
    subShader.passes.resize_initialized(1);
    SerializedPass& pass = subShader.passes[0];
    pass.state = MakeSpriteRenderState();
    // 0x6 sets bits 1 and 2, matching the two program slots filled below.
    pass.programMask = 0x6;
    pass.programs[1].subPrograms.reserve(3);
    pass.programs[2].subPrograms.reserve(3);
    // Both stages get the same variants, since the one GLSL text carries a VERTEX and a FRAGMENT
    // section.
    for (const SerializedSubProgram& variant : {PassVariant(0, 4), PassVariant(1, 5), PassVariant(2, 23)})
    {
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    return WriteStoredShader("Test/Premultiplied", form, packed);
}
}

TEST_F(GlesDeviceOnMesa, APremultipliedPassAppliedThroughItsRuntimeBlendsTransparentTexelsWithTheClearColour)
{
    // These scopes are the first locals, so they are destroyed after the later ones, including the
    // material sheet that uses the registered names.
    PropertyNameRegistryScope propertyNames;
    InitBuiltinParamNames();
    KestrandModuleScope module;
    ScopedPropertySheetDeviceServices sheetServices;
    ColorSpaceScope gamma(kGammaColorSpace);
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);

    const std::vector<uint8_t> bytes = WritePremultipliedShader();
    ShaderStoredForm read;
    {
        LogCapture log;
        MemoryReadTransfer reader(bytes);
        core::string name;
        // The stored bytes begin with the name, so it has to be consumed before the form is read
        // from the same position in the stream.
        reader.Transfer(name, "m_Name");
        read.Transfer(reader);
        ASSERT_FALSE(reader.HadError());
        EXPECT_EQ(log.Count(), 0u);
    }
    KestrandShaderOwner owner;
    owner.name = "Test/Premultiplied";
    owner.instanceID = 12;
    // The owner holds a pointer into `read`, not a copy, so `read` has to stay in scope for as
    // long as the owner is used.
    owner.programData = &read.decompressedProgramData;
    LookupNothing lookup;
    std::vector<int32_t> dependencies;
    KestrandShader* shader = nullptr;
    {
        LogCapture log;
        shader = BuildKestrandShader(read.parsedForm, dependencies, false, &owner, lookup);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(log.ConsoleText(), "");
    }
    ASSERT_NE(shader, nullptr);
    shader->SelectSubShaders(&owner);
    EXPECT_EQ(shader->renderQueue, 3000);
    ASSERT_EQ(shader->subShaders.size(), 1u);
    ASSERT_EQ(shader->subShaders[0]->passCount, 1);
    Pass* pass = shader->subShaders[0]->passes[0];

    // Flattened in array order, bottom row first: 8 texels of 4 bytes make 32 bytes.
    std::vector<uint8_t> texels;
    for (const auto& texel : kPassTexels)
        texels.insert(texels.end(), texel.begin(), texel.end());
    LoadPointSampledTexture(kPassTexture, kFormatRGBA8_UNorm, 4, 2, texels);
    ShaderPropertySheet material(kMemShader);
    material.SetVector(MakePropertyName("_Color"), Vector4f(1.0f, 1.0f, 1.0f, 1.0f), kShaderPropertyColor);
    material.SetTextureId(MakePropertyName("_MainTex"), kPassTexture, kTexDim2D, 1);

    // Each vertex is three position floats and two texture coordinates, 5 * 4 = 20 bytes. The
    // layout's offset of 12 for the coordinates and the stride of 20 in drawFrame both follow from
    // this.
    const float vertices[4][5] = {{-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 1, 0}, {0.5f, 0.5f, 0, 1, 1}, {-0.5f, 0.5f, 0, 0, 1}};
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
    layout.channels[kShaderChannelTexCoord0] = {0, 12, kVertexFormatFloat, 2};
    VertexDeclaration* declaration = m_Device->LookupVertexLayout(layout);
    ASSERT_NE(declaration, nullptr);

    // The camera's matrices come before the pass each frame: a projection that scales by 1 leaves
    // the half-size quad in the middle, one that scales by 2 covers the display. The second frame
    // applies the same program again, so it shows whether the new matrices reached it.
    ShaderPassContext context;
    auto drawFrame = [&](float scale) {
        Matrix4x4f identity;
        identity.SetIdentity();
        Matrix4x4f projection = identity;
        // Elements 0 and 5 scale x and y: a corner at 0.5 stays there with scale 1 and reaches the
        // clip edge at 1.0 with scale 2.
        projection[0] = projection[5] = scale;
        m_Device->StartFrame();
        m_Device->LoadProjectionMatrix(projection);
        m_Device->LoadViewMatrix(identity);
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        SubProgram* variants[kPassProgramStageCount] = {};
        {
            LogCapture log;
            // The result must equal the source map stored in the program entry, which ties the
            // applied pass back to the bytes written at the start.
            EXPECT_EQ(ApplyShaderPass(pass, 0, &material, context, owner.instanceID, nullptr, variants, nullptr), 0x11);
            EXPECT_EQ(log.Count(), 0u);
        }
        ASSERT_NE(variants[2], nullptr);
        ASSERT_NE(variants[2]->GetGpuProgram(), nullptr);
        EXPECT_TRUE(variants[2]->GetGpuProgram()->IsUsable());
        // Unlike the view and projection, the world matrix is loaded after the pass is applied, so
        // the draw has to pick it up by itself.
        m_Device->LoadWorldMatrix(identity);
        DrawRangeRecord range;
        range.indexCount = 6;
        range.vertexCount = 4;
        const int stride = 20;
        m_Device->DrawGeometry(indexBuffer, 2, &vertexBuffer, &stride, 1, &range, 1, declaration);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
    };
    // Texel alphas are only 255 or 0. For {0, 255, 0, 0} the fragment code multiplies the colour
    // down to 0, and the blend adds the target times 1 - 0, leaving {51, 102, 153, 255}. At alpha
    // 255 the target is multiplied by 0 and the texel stands alone.
    auto shown = [](size_t texel) { return kPassTexels[texel][3] == 255 ? kPassTexels[texel] : kClearBytes; };

    drawFrame(1.0f);
    // Display pixels 4..11 across and GL rows 2..5; each texel covers 2x2 pixels.
    ExpectLastFrame([&](int32_t x, int32_t y) {
        // Frame rows are stored top first while texel row 0 is at the bottom, hence the flip.
        const int32_t row = 7 - y;
        if (x < 4 || x > 11 || row < 2 || row > 5)
            return kClearBytes;
        // The division by 2 must come before the multiplication by 4. Pixel x = 6, y = 3 is GL row
        // 4, giving 1 * 4 + 1 = 5, the opaque yellow texel.
        return shown(static_cast<size_t>((row - 2) / 2 * 4 + (x - 4) / 2));
    });
    drawFrame(2.0f);
    // The quad now fills 16x8 pixels, so a texel covers 4x4. Pixel x = 13, y = 1 is GL row 6,
    // giving 1 * 4 + 3 = 7, the last texel.
    ExpectLastFrame([&](int32_t x, int32_t y) { return shown(static_cast<size_t>((7 - y) / 4 * 4 + x / 4)); });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    // One draw per drawFrame call; the count runs across both frames, and the clears are not part
    // of it.
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 2);

    // The shader goes first and the deferred variants after it, while both global pointers still
    // lead to the device. Clearing the pointers comes last for that reason.
    ORVAN_DELETE(shader, kMemShader);
    DestroyDeferredShaderVariants();
    m_Device->ReleaseGpuBuffer(vertexBuffer);
    m_Device->ReleaseGpuBuffer(indexBuffer);
    m_Device->ReleaseTexture(kPassTexture);
    SetBackendDevice(nullptr);
    SetGfxDeviceInstance(nullptr);
}

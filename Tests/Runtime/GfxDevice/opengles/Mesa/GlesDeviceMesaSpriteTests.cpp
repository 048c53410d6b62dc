// The sample sprite end to end on real Mesa: its render data read back from the bytes the sample
// tool writes, texture coordinates generated from the positions, the buffers uploaded to the GLES
// device, and one draw through a GLSL ES program of our own that covers exactly the sprite's pixels.
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/GfxDevice/PackedValueStream.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"
#include "Tests/Support/Graphics/FakeSpriteTextures.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"

using orvan::test::AppendPackedFloats;
using orvan::test::AppendPackedWord;

namespace
{
// Draws a sprite that has gone through its serialized bytes and checks the whole displayed frame.
// The test writes the sample data, reads it into a fresh SpriteRenderData, generates texture
// coordinates and only then uploads, since the upload must carry them. It builds the GLSL program
// and a hand-packed block with the tint and texture binding, then draws the sprite's own buffers
// with both. The texture comes from SpriteTexel, which also supplies the expected pixels.
const char* const kSpriteSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform Globals { vec4 _Tint; };\n"
    "#ifdef VERTEX\n"
    "uniform mat4 orvan_ObjectToWorld;\n"
    "in vec4 in_POSITION0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 uv;\n"
    "void main() { uv = in_TEXCOORD0; gl_Position = orvan_ObjectToWorld * in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "in vec2 uv;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(_MainTex, uv) * _Tint; }\n"
    "#endif\n";

// Two separate kinds of number that happen to be equal: this one names the texture to the device,
// while kTextureInstance is stored in the sprite data and registered with the fake textures.
constexpr TextureID kTextureID = 7;
constexpr int32_t kTextureInstance = 7;

// A 4x4 texture of 16 distinct texels; row 0 is the bottom row.
std::array<uint8_t, 4> SpriteTexel(int column, int row)
{
    // Red steps with the column and green with the row, up to 220 and 240, so no value overflows a
    // byte. Column 2, row 1 gives {160, 100, 0, 255}, and a shift by one texel changes the colour.
    return {uint8_t(40 + column * 60), uint8_t(30 + row * 70), uint8_t((column + row) % 2 == 0 ? 255 : 0), 255};
}
}

TEST_F(GlesDeviceOnMesa, TheSampleSpriteReadFromItsBytesCoversExactlyItsPixels)
{
    orvan::test::ScopedPropertyNames propertyNames;
    InitBuiltinParamNames();
    // UploadIfDirty takes no device argument, so the global instance is set before the sprite is
    // uploaded.
    SetGfxDeviceInstance(m_Device);

    std::vector<uint8_t> texels;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const std::array<uint8_t, 4> t = SpriteTexel(column, row);
            texels.insert(texels.end(), t.begin(), t.end());
        }
    }
    LoadPointSampledTexture(kTextureID, kFormatRGBA8_UNorm, 4, 4, texels);

    std::vector<uint8_t> bytes;
    {
        // The written object ends with this block, so only the bytes carry over to the sprite that
        // is drawn.
        SpriteRenderData written;
        FillSampleSpriteRenderData(written, kTextureInstance);
        bytes = WriteSpriteRenderDataBytes(written, 0);
    }
    {
        // This block destroys the sprite before the texture is released and the global device
        // pointer is cleared.
        SpriteRenderData sprite;
        orvan::test::MemoryReadTransfer reader(bytes);
        ASSERT_TRUE(sprite.Read(reader));
        orvan::test::FakeSpriteTextures textures;
        textures.Add(kTextureInstance, 4, 4);
        // The rectangle spans the full 4x4 texture, the same size as registered with the fake
        // textures.
        sprite.GenerateUVs(textures, false, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
        sprite.UploadIfDirty();
        ASSERT_TRUE(sprite.IsReadyToDraw());
        MeshBuffers* buffers = sprite.GetBuffers();
        const uint32_t wanted = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        VertexDeclaration* declaration = VertexFormatGetDeclaration(buffers->format, *m_Device, wanted);
        ASSERT_NE(declaration, nullptr);

        ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
        std::vector<int32_t> names;
        GlslProgramCreation creation;
        creation.shaderName = "Test/Sprite";
        creation.parameters = parameters;
        creation.propertyNames = &names;
        creation.device = m_Device;
        GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Device->GetApi(), kSpriteSource, creation);
        ASSERT_TRUE(program->IsUsable());
        // The order of these words is part of the format: a group end, a header word and four
        // floats, another group end, a 1 before the single texture binding, then the buffers end
        // and a 0.
        std::vector<uint8_t> block;
        AppendPackedWord(block, kPackedGroupEnd);
        AppendPackedWord(block, (1u << 16) | 0u);
        // A tint of all ones leaves the sampled colour unchanged, so the frame can be compared
        // with the texel bytes directly.
        AppendPackedFloats(block, {1.0f, 1.0f, 1.0f, 1.0f});
        AppendPackedWord(block, kPackedGroupEnd);
        AppendPackedWord(block, 1);
        // The index comes from the parameters handed to the program's creation, so the binding can
        // be built only after the program exists.
        const GfxTextureBinding binding = {parameters->textures[0].index, -1, 0, kTextureID};
        const uint8_t* bindingBytes = reinterpret_cast<const uint8_t*>(&binding);
        block.insert(block.end(), bindingBytes, bindingBytes + sizeof(binding));
        AppendPackedWord(block, kPackedBuffersEnd);
        AppendPackedWord(block, 0);

        m_Device->StartFrame();
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        GfxRasterState noCull;
        // With culling off, the winding of the sprite's triangles cannot hide them.
        noCull.cullMode = kCullOff;
        m_Device->ApplyRasterState(m_Device->MakeRasterStateObject(noCull));
        GpuProgram* programs[kShaderSetSlotCount] = {};
        const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
        // One slot is enough because the program's single source holds both the vertex and the
        // fragment code.
        programs[kShaderSetFragmentSlot] = program;
        sets[kShaderSetFragmentSlot] = parameters;
        m_Device->SetShadersOnWorker(programs, sets, block.data(), block.size());
        // The vertex code applies no view or projection, so with an identity world matrix the mesh
        // positions are clip coordinates.
        Matrix4x4f world;
        world.SetIdentity();
        m_Device->LoadWorldMatrix(world);
        const SubMesh& subMesh = sprite.GetMesh().m_SubMeshes[0];
        DrawRangeRecord range;
        // The counts come from the sprite's own submesh, so the draw follows what was read from
        // the bytes.
        range.indexCount = subMesh.indexCount;
        range.vertexCount = subMesh.vertexCount;
        const int stride = int(buffers->streams[0].stride);
        m_Device->DrawGeometry(buffers->indexBuffer, 2, &buffers->streams[0].buffer, &stride, 1, &range, 1, declaration);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();

        // The quad spans half the clip space: display pixels 4..11 across, GL rows 2..5; each texel
        // covers two pixels across and one row.
        ExpectLastFrame([](int32_t x, int32_t y) -> std::array<uint8_t, 4> {
            const int row = 7 - y;
            if (x < 4 || x > 11 || row < 2 || row > 5)
                return {0, 0, 0, 255};
            // Pixel x = 9, y = 4 is GL row 3, which gives column (9 - 4) / 2 = 2 and row 3 - 2 =
            // 1.
            return SpriteTexel((x - 4) / 2, row - 2);
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        m_Device->DisposeGpuProgram(program);
        m_Device->DisposeProgramParameters(parameters);
    }
    m_Device->ReleaseTexture(kTextureID);
    SetGfxDeviceInstance(nullptr);
}

// A 64x64 realtime custom render texture of two zones drawn on the real GLES device over Mesa:
// the initialisation clear, then one null-geometry batch whose shader places each zone from the
// zone arrays and colours it by its primitive index; read back, each zone holds its colour and the
// rest the initialisation colour. A process of its own (one Mesa context per process).
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/CustomRenderTextureDeviceTarget.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace
{
using CrtRgba = std::array<uint8_t, 4>;
// The bounds 16, 32 and 48 in the expectations are quarters of this size and have to change with
// it.
constexpr int32_t kCrtSize = 64;

// Zone z of the batch draws vertices 6z .. 6z + 5: two triangles over its rectangle.
constexpr const char* kCrtZoneShaderText =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp vec4 CustomRenderTextureCenters[16]; uniform highp vec4 CustomRenderTextureSizesAndRotations[16];\n"
    "uniform highp float CustomRenderTexturePrimitiveIDs[16];\n"
    "flat out highp float v_id;\n"
    "const vec2 corners[6] = vec2[6](vec2(0,0), vec2(1,0), vec2(0,1), vec2(0,1), vec2(1,0), vec2(1,1));\n"
    "void main(){ int zone = gl_VertexID / 6; vec2 corner = corners[gl_VertexID % 6];\n"
    "  vec2 p = CustomRenderTextureCenters[zone].xy + (corner - 0.5) * CustomRenderTextureSizesAndRotations[zone].xy;\n"
    "  v_id = CustomRenderTexturePrimitiveIDs[zone]; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "flat in highp float v_id; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = v_id < 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0); }\n"
    "#endif\n";

// Builds the stored form of a shader with one sub-shader and one pass around the text above, ready
// for the loader.
std::vector<uint8_t> CrtZoneShaderBytes()
{
    orvan::test::ProgramEntryDesc desc;
    desc.gpuProgramType = 4; // GLES 3
    desc.code = kCrtZoneShaderText;
    desc.blocks = {orvan::test::ProgramEntryBlock{}};
    std::vector<std::vector<uint8_t>> entries = {orvan::test::WriteProgramDataEntry(desc)};
    ShaderPackedPlatforms packed = orvan::test::PackShaderPlatforms({{9, entries}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = orvan::test::MakeSpriteRenderState();
    pass.state.rtBlend[0].srcBlend.val = 1.0f;
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].srcBlendAlpha.val = 1.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.state.zWrite.val = 0.0f;
    pass.state.zTest.val = 8.0f;
    pass.state.culling.val = 0.0f;
    // Bits 1 and 2, the same two stages the loop below fills.
    pass.programMask = 0x6;
    // Both stages refer to blob entry 0, because the single text holds the vertex and the fragment
    // source behind their own #ifdef.
    for (int stage : {1, 2})
    {
        SerializedSubProgram variant;
        variant.blobIndex = 0;
        variant.gpuProgramType = 4;
        pass.programs[stage].subPrograms.push_back(variant);
    }
    parsed.name = "Sample/CustomRenderTextureZones";
    return orvan::test::WriteStoredShader(parsed.name.c_str(), form, packed);
}

// Adds a shader, a material made from it and a colour target to the device fixture. The test reads
// the target back through ReadTexture, and TearDown takes everything apart before the device goes.
class CustomRenderTextureOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        m_Scope.emplace(*m_Device);
        m_Shader = orvan::test::LoadShaderFromBytes(CrtZoneShaderBytes());
        m_Material = CreateMaterialForShader(m_Shader, 0);
        m_Texture = CreateObject<RenderTexture>();
        m_Texture->SetName("Zones");
        m_Texture->SetWidth(kCrtSize);
        m_Texture->SetHeight(kCrtSize);
        m_Texture->SetDepthFormat(0);
    }
    void TearDown() override
    {
        // ReadTexture leaves the texture active, so it is unbound before it is deleted. The
        // material goes before the shader it was created from.
        RenderTexture::SetActive(nullptr);
        DeleteObject(m_Texture);
        DeleteObject(m_Material);
        DeleteObject(m_Shader);
        m_Scope.reset();
        GlesDeviceOnMesa::TearDown();
    }

    // Makes the texture active and copies all of it into a row-by-row array. Rows are packed
    // without padding, 64 * 4 = 256 bytes each, so the 16384 bytes can be copied straight over the
    // four-byte pixels.
    std::vector<CrtRgba> ReadTexture()
    {
        RenderTexture::SetActive(m_Texture);
        std::vector<uint8_t> bytes(size_t(kCrtSize * kCrtSize * 4));
        ImageReference image;
        InitImageReference(image, kCrtSize, kCrtSize, kCrtSize * 4, kTexFormatRGBA32, bytes.data());
        // EXPECT and not ASSERT, since a function that returns a value cannot use the fatal form.
        // After a failed read the pixels are still returned and the colour checks go on.
        EXPECT_TRUE(m_Device->ReadPixelsIntoImage(image, 0, 0, kCrtSize, kCrtSize, 0, 0));
        std::vector<CrtRgba> pixels(size_t(kCrtSize * kCrtSize));
        std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }

    // Optional because the scope needs the device, which is ready only after the base SetUp;
    // TearDown resets it before the base class runs its own.
    std::optional<orvan::test::CameraRenderTestScope> m_Scope;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    RenderTexture* m_Texture = nullptr;
};

TEST_F(CustomRenderTextureOnMesa, TwoZonesOfARealtimeTextureHoldTheirColoursOverTheInitialisationColour)
{
    // The state names its texture and material by instance ID, so both have to exist before it is
    // filled.
    orvan::crt::CustomRenderTextureState state;
    state.instanceID = m_Texture->GetInstanceID();
    state.size = {kCrtSize, kCrtSize, 1};
    state.updateMode = orvan::crt::UpdateMode::kRealtime;
    state.hasUpdateMaterial = true;
    state.materialInstanceID = m_Material->GetInstanceID();
    state.initializationColor = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
    // Left and right halves of the middle band; the top and bottom quarters keep the clear.
    orvan::crt::CustomRenderTextureUpdateZone left;
    // Centre and size are fractions of the texture. Across, 0.25 plus or minus 0.25 covers 0 to
    // 0.5, which is columns 0 to 31; upwards, 0.5 plus or minus 0.25 covers rows 16 to 47.
    left.center = Vector3f(0.25f, 0.5f, 0.5f);
    left.size = Vector3f(0.5f, 0.5f, 1.0f);
    orvan::crt::CustomRenderTextureUpdateZone right = left;
    // Only the centre moves, so this zone spans 0.5 to 1 across, columns 32 to 63, and meets the
    // left one without overlapping.
    right.center.x = 0.75f;
    // The order decides the colours: the first zone is expected in red, the second in green.
    state.zones = {left, right};

    orvan::crt::CustomRenderTextureManager manager;
    orvan::crt::CustomRenderTextureDeviceTarget target(*m_Device);
    // The manager is given the address of the state, which is declared earlier and so outlives it.
    manager.Add(&state);
    manager.Update(target, 1, 0.016f, false);
    // One update is counted although it draws two zones.
    EXPECT_EQ(state.updateCount, 1u);

    const std::vector<CrtRgba> pixels = ReadTexture();
    const auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y * kCrtSize + x)]; };
    // Every fourth pixel from 2 is enough to cover the zones and stays off their edges: the
    // columns nearest the seam at 32 are 30 and 34, and the rows nearest 16 are 14 and 18.
    for (int32_t y = 2; y < kCrtSize; y += 4)
        for (int32_t x = 2; x < kCrtSize; x += 4)
        {
            // The band lies symmetrically about the middle, so the expectation is the same
            // whichever end the rows are counted from.
            const bool band = y >= 16 && y < 48;
            const CrtRgba expected = !band ? CrtRgba{0, 0, 255, 255} : x < 32 ? CrtRgba{255, 0, 0, 255} : CrtRgba{0, 255, 0, 255};
            ASSERT_EQ(at(x, y), expected) << x << ", " << y;
        }
}
} // namespace

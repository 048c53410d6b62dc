// Lens flares on the real GLES device: the sample camera with a flare layer draws the elements of
// a light's flare over its cleared image, each where the flare line puts it; without the layer the
// image stays as cleared. A process of its own, like the other Mesa tests.
#include <array>
#include <cstring>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/FlareLayer.h"
#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/CameraSpriteData.h"

namespace
{
using namespace orvan::test;

// The key that ties the registered flare, the light that uses it and the removal at the end
// together.
constexpr int32_t kFlareAssetID = 5150;

// The flare texture times the vertex colour, drawn over everything.
std::vector<uint8_t> FlareShaderBytes()
{
    // One text holds both stages, and the VERTEX and FRAGMENT symbols select which part is
    // compiled. This is why a single program entry can serve both below.
    const char* text =
        "#version 300 es\n#ifdef VERTEX\n"
        "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
        "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec2 in_TEXCOORD0;\n"
        "out lowp vec4 v_col; out highp vec2 v_uv;\n"
        "void main(){ v_col = in_COLOR0; v_uv = in_TEXCOORD0;\n"
        "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
        "#endif\n#ifdef FRAGMENT\nprecision mediump float; uniform lowp sampler2D _FlareTexture;\n"
        "in lowp vec4 v_col; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
        "void main(){ o_col = texture(_FlareTexture, v_uv) * v_col; }\n#endif\n";
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = text;
    // Bits 0, 3 and 4 match the three channel bindings on the next line; the two must be changed
    // together.
    desc.sourceMap = (1u << 0) | (1u << 3) | (1u << 4);
    desc.channelBindings = {{0, 0}, {3, 3}, {4, 4}};
    desc.blocks = {ProgramEntryBlock{}};
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/Flare";
    form.parsedForm.propInfo.props.resize(1);
    SerializedProperty& texture = form.parsedForm.propInfo.props[0];
    texture.name = "_FlareTexture";
    texture.type = 4;
    texture.defTexture.defaultName = "black";
    texture.defTexture.texDim = 2;
    form.parsedForm.subShaders.resize_initialized(1);
    form.parsedForm.subShaders[0].passes.resize_initialized(1);
    SerializedPass& pass = form.parsedForm.subShaders[0].passes[0];
    // Assigns the whole state, so the depth test override has to come after it or it would be
    // lost.
    pass.state = MakeSpriteRenderState();
    pass.state.zTest.val = 8.0f;
    // Bits 1 and 2, matching the two program slots filled below.
    pass.programMask = 0x6;
    SerializedSubProgram variant;
    // Points at the only entry packed above. The same variant goes into both slots.
    variant.blobIndex = 0;
    variant.gpuProgramType = 4;
    pass.programs[1].subPrograms.push_back(variant);
    pass.programs[2].subPrograms.push_back(variant);
    return WriteStoredShader("Test/Flare", form, packed);
}

Texture2D* MakeWhiteTexture()
{
    Texture2D* texture = CreateObject<Texture2D>();
    // EXPECT rather than ASSERT, because fatal assertions need a function returning void. A
    // failure is recorded and the function carries on.
    EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
    ImageReference image;
    EXPECT_TRUE(texture->GetWritableImage(image, 0, 0));
    // Rows are written one at a time because rowBytes may exceed the 8 bytes that two RGBA pixels
    // take. With every byte 255 the texture multiplies by one, so an element shows exactly its own
    // colour.
    for (int32_t row = 0; row < 2; ++row)
        std::memset(static_cast<uint8_t*>(image.data) + row * image.rowBytes, 255, 8);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    return texture;
}
}

TEST_F(GlesDeviceOnMesa, ACameraWithAFlareLayerDrawsTheLightsFlareElementsAndWithoutItNothing)
{
    CameraRenderTestScope scope(*m_Device);
    Shader* flareShader = orvan::test::LoadShaderFromBytes(FlareShaderBytes());
    ASSERT_TRUE(flareShader->IsSupported());
    GraphicsSettings* savedSettings = GetGraphicsSettingsPtr();
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    // The lens flare slot is filled before these settings become the global ones and the materials
    // are installed.
    settings->GetBuiltinShaderSettings(GraphicsSettings::kLensFlare).m_Shader = flareShader->GetInstanceID();
    SetGlobalManager(kGraphicsSettingsIndex, settings);
    // Copied by value, like the light flare services below, so that the state from before the
    // installation can be put back.
    const GraphicsSettingsServices savedServices = GetGraphicsSettingsServices();
    InstallGraphicsSettingsMaterials();
    Texture2D* texture = MakeWhiteTexture();
    const LightHaloFlareServices savedLightServices = GetLightHaloFlareServices();
    InstallLightFlareServices();

    // Two green elements: one at the source, one mirrored through the screen centre.
    FlareDescription flare;
    flare.texture = texture->GetInstanceID();
    flare.useFog = 0;
    // Position runs along the line from the source through the screen centre: with the source at x
    // = -1, position 0 stays at -1, 1 would be the centre, and 2 lands at +1.
    for (float position : {0.0f, 2.0f})
    {
        FlareElement element;
        element.position = position;
        element.size = 10.0f;
        element.color = ColorRGBAf(0, 1, 0, 1);
        // Keeps the light's own colour out of the result, so the expected pixels are pure green.
        element.useLightColor = 0;
        element.zoom = 0;
        flare.elements.push_back(element);
    }
    // Registered before the light is given this ID, so that the light can obtain a valid flare
    // handle.
    GetFlareManager().SetFlareAsset(kFlareAssetID, flare);

    // The sample camera sees 4 x 2 units on the 16 x 8 screen; the light sits one unit left of the
    // view's centre, five in front.
    Transform* cameraTransform = orvan::test::MakeTransformObject("Flare Camera");
    Camera* camera = AddComponent<Camera>(cameraTransform->GetGameObject());
    ASSERT_NE(camera, nullptr);
    orvan::sample::FillMainCamera(*camera);
    FlareLayer* layer = AddComponent<FlareLayer>(cameraTransform->GetGameObject());
    ASSERT_NE(layer, nullptr);
    Transform* lightTransform = orvan::test::MakeTransformObject("Flare Light");
    lightTransform->SetPosition(Vector3f(-1, 0, 5));
    Light* light = AddComponent<Light>(lightTransform->GetGameObject());
    ASSERT_NE(light, nullptr);
    light->SetFlare(kFlareAssetID);
    ASSERT_GE(light->GetFlareHandle(), 0);
    // The registry is given a plain pointer, which is why it is set back to null before the camera
    // is destroyed.
    GetCameraRegistry().SetCurrentCamera(camera);

    const std::array<uint8_t, 4> background = {64, 128, 191, 255};
    const std::array<uint8_t, 4> green = {0, 255, 0, 255};
    // The run without the layer comes second, so its frame also shows that nothing of the first
    // run's flares remains after the clear.
    for (bool withLayer : {true, false})
    {
        SCOPED_TRACE(withLayer ? "with the flare layer" : "without it");
        layer->SetEnabled(withLayer);
        LogCapture log;
        ShaderPassContext context;
        m_Device->StartFrame();
        SetupCameraRender(*camera, context, kCameraRenderSetViewport, *m_Device);
        ClearCamera(*camera, false, *m_Device);
        // Called in both runs: a disabled layer has to suppress the drawing by itself. It follows
        // the clear, which would otherwise wipe the elements out.
        RenderCameraFlares(*camera, context, 0, *m_Device);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
        // Each element is one unit (4 pixels) square around its centre: pixel column 4 at the
        // source, column 12 mirrored; the centre column stays clear.
        ExpectLastFrame([&](int32_t x, int32_t rowFromTop) {
            // Turns a row counted from the top into one counted from the bottom of the 8 rows, so
            // row 0 becomes 7.
            const int32_t y = 7 - rowFromTop;
            const bool inRows = y >= 2 && y < 6;
            // Four units across 16 pixels make 4 pixels per unit. The source at -1 is column 8 - 4
            // = 4, covering 2 to 5; its mirror at +1 is column 12, covering 10 to 13.
            const bool inElement = inRows && ((x >= 2 && x < 6) || (x >= 10 && x < 14));
            return withLayer && inElement ? green : background;
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    }

    GetCameraRegistry().SetCurrentCamera(nullptr);
    // The light goes first, while its flare asset and the flare services it used are still in
    // place.
    orvan::test::DestroyTransformTree(lightTransform);
    orvan::test::DestroyTransformTree(cameraTransform);
    GetFlareManager().RemoveFlareAsset(kFlareAssetID);
    GetLightHaloFlareServices() = savedLightServices;
    // The earlier settings become global again before the test's own object is deleted, so the
    // global slot does not keep a dangling pointer.
    SetGlobalManager(kGraphicsSettingsIndex, savedSettings);
    GetGraphicsSettingsServices() = savedServices;
    DeleteObject(settings);
    DeleteObject(texture);
    DeleteObject(flareShader);
}

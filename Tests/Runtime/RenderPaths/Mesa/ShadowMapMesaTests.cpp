// A spot light's shadow map rendered on the real GLES device over Mesa and read by a receiver. The
// spot sits at the origin looking down +z with a 90-degree cone; a caster quad 5 ahead covers the
// middle half of its view. The map (a depth texture: this device has no shadow samplers) holds
// the quad's depth there and the cleared 1 around it, and a floor 8 ahead drawn from the light's
// own view with a shader that compares depths itself is darkened to (1 - strength) exactly where
// the quad hides it. A point light's map is a float cube (no depth cube maps here) whose +Z face
// holds the caster's distance, and a directional light's two cascades land in their own atlas
// tiles. The screen-space pass draws over a target of the camera's size. A process of its own (one Mesa context per
// process).
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CameraCullingParameters.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/MaterialRenderNodeSource.h"
#include "Runtime/Cameras/OptionalCulling.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/ForwardShadows.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/ScreenSpaceShadows.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/RenderPaths/ShadowMapSize.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/Cameras/StillRenderLoopCamera.h"
#include "Tests/Support/Cameras/TestCullingCamera.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Tests/Support/GfxDevice/QuadTestBuffers.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace
{
using namespace orvan::test;

// The receiver: lit white, or (1 - strength) where the map holds something nearer to the light.
constexpr const char* kReceiverGlsl =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; out highp vec3 v_world;\n"
    "void main(){ vec4 w = orvan_ObjectToWorld * in_POSITION0; v_world = w.xyz; gl_Position = orvan_MatrixVP * w; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp mat4 orvan_WorldToShadow0; uniform highp sampler2D _ShadowMapTexture; uniform vec4 _LightShadowData;\n"
    "in highp vec3 v_world; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec4 s = orvan_WorldToShadow0 * vec4(v_world, 1.0); vec3 p = s.xyz / s.w;\n"
    "  float stored = texture(_ShadowMapTexture, p.xy).r;\n"
    "  float lit = p.z - 0.002 > stored ? _LightShadowData.x : 1.0;\n"
    "  o_col = vec4(vec3(lit), 1.0); }\n"
    "#endif\n";

// The point-light caster: its distance to the light over the light's range, into the colour of a float cube face.
constexpr const char* kDistanceCasterGlsl =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; out highp vec3 v_world;\n"
    "void main(){ vec4 w = orvan_ObjectToWorld * in_POSITION0; v_world = w.xyz; gl_Position = orvan_MatrixVP * w; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float; uniform vec4 _LightPositionRange;\n"
    "in highp vec3 v_world; layout(location = 0) out highp vec4 o_col;\n"
    "void main(){ o_col = vec4(length(v_world - _LightPositionRange.xyz) * _LightPositionRange.w); }\n"
    "#endif\n";

// With writesStencil the pass replaces the stencil value wherever it draws.
std::vector<uint8_t> OnePassShader(const char* name, const char* lightMode, const std::string& text, bool writesStencil = false)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = text;
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    const std::vector<uint8_t> none;
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}, {5, {none}}, {14, {none}}});
    ShaderStoredForm form;
    form.parsedForm.name = name;
    form.parsedForm.subShaders.resize_initialized(1);
    SerializedSubShader& subShader = form.parsedForm.subShaders[0];
    subShader.passes.resize_initialized(1);
    SerializedPass& pass = subShader.passes[0];
    pass.state = MakeSpriteRenderState();
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.state.zWrite.val = 1.0f;
    if (writesStencil)
    {
        pass.state.stencilOp.comp.val = 8.0f;
        pass.state.stencilOp.pass.val = 2.0f;
        pass.state.stencilRef.val = 5.0f;
    }
    if (lightMode != nullptr)
        pass.state.tags.tags[gShaderTags.lightMode] = GetShaderTagID(lightMode);
    pass.programMask = 0x6;
    SerializedSubProgram variant;
    variant.blobIndex = 0;
    variant.gpuProgramType = 4;
    pass.programs[1].subPrograms.push_back(variant);
    pass.programs[2].subPrograms.push_back(variant);
    return WriteStoredShader(name, form, packed);
}

// The screen-space shader's stand-in: one colour over the whole target.
constexpr const char* kScreenColourGlsl =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; in highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * in_POSITION0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(0.25, 0.5, 0.75, 1.0); }\n"
    "#endif\n";

constexpr float kCasterDepth = 5.0f;
constexpr float kFloorDepth = 8.0f;
constexpr float kStrength = 0.5f;

QuadTestBuffers gCaster;
QuadTestBuffers gFloor;
int gCasterDraws = 0;
// When set, each caster draw notes whether the stencil test is on as it draws.
GlesApi* gStencilWatch = nullptr;
std::vector<bool> gStencilAtDraw;

void DrawCaster(const RenderNode*, uint32_t, int32_t, int32_t)
{
    ++gCasterDraws;
    if (gStencilWatch != nullptr)
        gStencilAtDraw.push_back(gStencilWatch->glIsEnabled(GL_STENCIL_TEST) == GL_TRUE);
    gCaster.Draw();
}
}

class ShadowMapOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        m_Scope.emplace(*m_Device);
        CreateRenderBufferManager();
        CreateSharedPassContext();
        InstallMaterialRenderNodeSource();
        const float caster[4][3] = {{-2.5f, -2.5f, kCasterDepth}, {2.5f, -2.5f, kCasterDepth}, {2.5f, 2.5f, kCasterDepth}, {-2.5f, 2.5f, kCasterDepth}};
        const float floor[4][3] = {{-9, -9, kFloorDepth}, {9, -9, kFloorDepth}, {9, 9, kFloorDepth}, {-9, 9, kFloorDepth}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        gCaster.Create(*m_Device, caster, indices);
        gFloor.Create(*m_Device, floor, indices);

        m_Light.type = kLightSpot;
        m_Light.range = 10.0f;
        m_Light.spotAngle = 90.0f;
        m_Light.spotCotangent = 1.0f;
        m_Light.shadows.type = 1;
        m_Light.shadows.strength = kStrength;
        m_Light.shadows.nearPlane = 0.1f;
        m_Light.lightToWorld.SetIdentity();
        m_Light.worldToLight.SetIdentity();
        m_Culled.light = &m_Light;
        m_Culled.lightType = kLightSpot;
    }
    void TearDown() override
    {
        RemoveMaterialRenderNodeSource();
        if (m_Header != nullptr)
            ReleaseShadowMapJobHeader(m_Header);
        if (m_Shared != nullptr)
            m_Shared->Release();
        for (Material* material : m_Materials)
            DeleteObject(material);
        for (Shader* shader : m_Shaders)
            DeleteObject(shader);
        gCaster.Release();
        gFloor.Release();
        gCasterDraws = 0;
        gStencilWatch = nullptr;
        gStencilAtDraw.clear();
        DestroySharedPassContext();
        DestroyRenderBufferManager();
        m_Scope.reset();
        GlesDeviceOnMesa::TearDown();
    }

    Material* MakeMaterial(const char* name, const char* lightMode, const std::string& text, bool writesStencil = false)
    {
        Shader* shader = LoadShaderFromBytes(OnePassShader(name, lightMode, text, writesStencil));
        m_Shaders.push_back(shader);
        EXPECT_NE(shader->GetKestrandShader(), nullptr);
        Material* material = CreateMaterialForShader(shader, 0);
        m_Materials.push_back(material);
        return material;
    }

    // The header the preparation makes for the spot light: a 16 x 16 depth map with the caster quad.
    void PrepareSpotHeader() { PrepareHeader(kLightSpot, FlatColourGlsl(), kShadowMapFormatDepth); }

    void PrepareHeader(int32_t lightType, const std::string& casterText, int32_t format)
    {
        PrepareHeaderWithoutFitting(lightType, casterText, format);
        PrepareShadowCastersJob(*m_Header);
    }

    void PrepareHeaderWithoutFitting(int32_t lightType, const std::string& casterText, int32_t format, bool writesStencil = false)
    {
        m_Light.type = lightType;
        Material* caster = MakeMaterial("Test/ShadowCaster", "SHADOWCASTER", casterText, writesStencil);
        m_Shared = caster->AcquireSharedMaterialData();
        m_Entry = RenderNodeMaterial{m_Shared, -1};
        m_Header = CreateShadowMapJobHeader(m_Light);
        ShadowMapJobHeader& h = *m_Header;
        h.width = h.height = 16;
        h.format = format;
        h.isCubeMap = lightType == kLightPoint;
        h.depthFormat = 1;
        h.cullData.shadowWorldToClip.SetIdentity();
        RenderNodeQueue& queue = h.nodeQueue;
        queue.EnsureNodeCount(1);
        queue.preparedNodeCount = 1;
        FillCasterNode(queue.GetNode(0));
    }

    // The caster quad with the caster material.
    void FillCasterNode(RenderNode& node)
    {
        node.worldMatrix.SetIdentity();
        node.worldAABB = AABB(Vector3f(0, 0, kCasterDepth), Vector3f(2.5f, 2.5f, 0));
        node.prepareDraw = &DrawCaster;
        node.materials = &m_Entry;
        node.materialCount = 1;
        node.flags = uint32_t(kShadowCastingOn) << kRendererShadowCastingShift;
    }

    // The first channel of one face of a 16 x 16 float cube map, read from the face the device draws into.
    std::vector<float> ReadCubeFace(RenderTexture* map, int32_t face)
    {
        RenderTexture::SetActive(map, 0, face, 0, 0);
        m_Device->PrepareDraw();
        GlesApi& gl = m_Device->GetApi();
        GLint drawn = 0;
        gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(drawn));
        EXPECT_EQ(gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE)) << face;
        std::vector<float> texels(16 * 16 * 4);
        gl.glReadPixels(0, 0, 16, 16, GL_RGBA, GL_FLOAT, texels.data());
        EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
        std::vector<float> red(16 * 16);
        for (size_t i = 0; i < red.size(); ++i)
            red[i] = texels[i * 4];
        return red;
    }

    void ShowOnDisplay(TextureID texture)
    {
        GlesBlitProgram blit;
        ASSERT_TRUE(blit.Create(*m_Device, true, false));
        RenderTexture::SetActive(nullptr);
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->PrepareDraw();
        blit.Draw(*m_Device, texture);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        blit.Destroy(*m_Device);
    }
    // The middle half of the light's view: pixels 4..11 across and rows 2..5 of the 16 x 8 display.
    static bool InMiddle(int32_t x, int32_t y) { return x >= 4 && x <= 11 && y >= 2 && y <= 5; }

    std::optional<CameraRenderTestScope> m_Scope;
    LightSharedSettings m_Light;
    CulledLight m_Culled;
    ShadowMapJobHeader* m_Header = nullptr;
    std::vector<Shader*> m_Shaders;
    std::vector<Material*> m_Materials;
    SharedMaterialData* m_Shared = nullptr;
    RenderNodeMaterial m_Entry{};
};

TEST_F(ShadowMapOnMesa, TheSpotMapHoldsTheCastersDepthInsideAndTheClearedOneAround)
{
    PrepareSpotHeader();
    ASSERT_EQ(m_Header->casterList.size(), 1u);
    RenderTexture* map = nullptr;
    {
        LogCapture log;
        m_Device->StartFrame();
        map = RenderShadowMap(*m_Header, *GetSharedPassContext(), 0);
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(gCasterDraws, 1);
    EXPECT_EQ(map->GetName(), std::string("Shadowmap"));
    ASSERT_NE(map->GetDepthSurface(), nullptr);

    // The caster's centre lands in the middle of the map at its depth.
    const Vector4f centre = m_Header->worldToShadow[0].MultiplyVector4(Vector4f(0, 0, kCasterDepth, 1));
    EXPECT_NEAR(centre.x / centre.w, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y / centre.w, 0.5f, 1e-5f);
    const float depth = centre.z / centre.w;
    ShowOnDisplay(map->GetDepthSurface()->textureID);
    GetRenderBufferManagerPointer()->ReleaseTemporary(map);

    const auto frames = m_Observer->Frames();
    ASSERT_FALSE(frames.empty());
    const host::framesink::StoredFrame& frame = frames.back();
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            const int red = frame.PixelAt(x, y)[0];
            if (InMiddle(x, y))
                EXPECT_LE(std::abs(red - int(std::lround(depth * 255.0f))), 1) << "at " << x << ", " << y;
            else
                EXPECT_EQ(red, 255) << "at " << x << ", " << y;
        }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShadowMapOnMesa, AReceiverComparingDepthsItselfIsDarkenedWhereTheCasterHidesIt)
{
    PrepareSpotHeader();
    Material* receiver = MakeMaterial("Test/Receiver", "FORWARDBASE", kReceiverGlsl);
    ShaderPassContext& passContext = *GetSharedPassContext();
    m_Device->StartFrame();
    RenderTexture* map = RenderShadowMap(*m_Header, passContext, kShadowMapForwardFlags);
    ASSERT_NE(map, nullptr);

    RenderTexture::SetActive(nullptr);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // Drawn from the light's own view: the shadow is the caster's outline.
    Matrix4x4f projection = m_Header->spotProjection;
    m_Device->LoadProjectionMatrix(projection);
    m_Device->LoadViewMatrix(m_Header->spotView);
    Matrix4x4f identity;
    identity.SetIdentity();
    m_Device->LoadWorldMatrix(identity);
    ASSERT_TRUE(SetupForwardShadowParams(m_Culled, map, m_Header->worldToShadow[0], 50.0f, 0.0f, 100.0f, passContext));
    SetShadowKeywords(passContext.keywords, kLightSpot, 1, 0, false, false);
    EXPECT_TRUE(passContext.keywords.IsEnabled(kKeywordShadowsDepth));
    {
        LogCapture log;
        ASSERT_NE(ApplyMaterialPass(receiver, 0, &passContext, 0), -1);
        m_Device->PrepareDraw();
        gFloor.Draw();
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }
    ClearShadowKeywords(passContext.keywords);
    GetRenderBufferManagerPointer()->ReleaseTemporary(map);

    const uint8_t shadowed = uint8_t(std::lround((1.0f - kStrength) * 255.0f));
    ExpectLastFrame([&](int32_t x, int32_t y) {
        const uint8_t v = InMiddle(x, y) ? shadowed : 255;
        return std::array<uint8_t, 4>{v, v, v, 255};
    });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShadowMapOnMesa, APointLightsCubeFacesHoldTheCastersDistanceWhereItIsAndOneElsewhere)
{
    // This device has no depth cube maps and no 8-bit cube encoding: the first renderable float format.
    const int32_t format = ChooseShadowMapFormat(kLightPoint);
    ASSERT_EQ(format, kShadowMapFormatRFloat);
    PrepareHeader(kLightPoint, kDistanceCasterGlsl, format);
    ASSERT_EQ(m_Header->casterList.size(), 1u);
    // Only the +Z face sees the caster.
    EXPECT_EQ(m_Header->casterPassMasks[0], 1u << 4);
    m_Device->StartFrame();
    RenderTexture* map = nullptr;
    {
        LogCapture log;
        map = RenderShadowMap(*m_Header, *GetSharedPassContext(), 0);
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(gCasterDraws, 1);
    EXPECT_FALSE(m_Device->IsInvertCulling());
    for (int32_t face : {0, 4})
    {
        const std::vector<float> texels = ReadCubeFace(map, face);
        auto at = [&](int x, int y) { return texels[size_t(y * 16 + x)]; };
        EXPECT_FLOAT_EQ(at(0, 0), 1.0f) << face;
        EXPECT_FLOAT_EQ(at(15, 15), 1.0f) << face;
        if (face == 4)
        {
            // The quad's middle is 5 away from the light, half its range; its corners under 0.62.
            EXPECT_NEAR(at(8, 8), 0.5f, 0.02f);
            EXPECT_NEAR(at(4, 4), 0.6f, 0.03f);
        }
        else
            EXPECT_FLOAT_EQ(at(8, 8), 1.0f);
    }
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManagerPointer()->ReleaseTemporary(map);
}

TEST_F(ShadowMapOnMesa, TwoCascadesDrawTheCasterIntoTheirOwnTilesOfTheAtlas)
{
    // A long strip one unit above the floor, under a light shining straight down, seen by a camera
    // at (0, 5, -10) looking down +z: the near cascade holds its near part, the far one the rest. It is
    // wide enough to cover several texels of the far cascade's larger tile.
    const float strip[4][3] = {{-8, 1, -1}, {8, 1, -1}, {8, 1, 30}, {-8, 1, 30}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    gCaster.Release();
    gCaster.Create(*m_Device, strip, indices);
    m_Light.lightToWorld.SetIdentity();
    m_Light.lightToWorld.SetColumn(1, Vector4f(0, 0, 1, 0));
    m_Light.lightToWorld.SetColumn(2, Vector4f(0, -1, 0, 0));
    m_Light.lightToWorld.InvertFull(m_Light.worldToLight);
    PrepareHeaderWithoutFitting(kLightDirectional, FlatColourGlsl(), kShadowMapFormatDepth);
    ShadowMapJobHeader& h = *m_Header;
    h.nodeQueue.GetNode(0).worldAABB = AABB(Vector3f(0, 1, 14.5f), Vector3f(8, 0, 15.5f));
    orvan::test::TestCullingCamera camera;
    camera.fieldOfView = 60.0f;
    camera.aspect = 1.0f;
    camera.nearClip = 0.3f;
    camera.farClip = 60.0f;
    camera.position = Vector3f(0, 5, -10);
    CullingParameters parameters;
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    SetupShadowCullData(parameters, nullptr, nullptr, nullptr, false, true, 40.0f, h.cullData);
    h.shadowProjection = kShadowProjectionStableFit;
    h.useCascadedShadowMaps = true;
    ShadowSplitSettings split;
    split.cascades = 2;
    split.cascade2Split = 0.25f;
    h.cascadeCount = ComputeShadowSplits(true, false, true, 0.3f, 40.0f, split, h.splitDistances, h.splitFractions);
    h.cameraProjection = parameters.standardProjection;
    h.cameraToWorld = parameters.cameraToWorld;
    h.width = 32;
    h.height = 16;
    PrepareShadowCastersJob(h);
    ASSERT_EQ(h.cascadesBuilt, 2);
    ASSERT_TRUE(h.cascades[0].valid);
    ASSERT_TRUE(h.cascades[1].valid);
    EXPECT_EQ(h.casterPassMasks[0], 3u);
    m_Device->StartFrame();
    RenderTexture* map = RenderShadowMap(h, *GetSharedPassContext(), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(gCasterDraws, 2);
    ShowOnDisplay(map->GetDepthSurface()->textureID);
    GetRenderBufferManagerPointer()->ReleaseTemporary(map);

    // Each 8 x 8 half of the display shows one tile: some of it the strip, some of it cleared.
    const auto frames = m_Observer->Frames();
    ASSERT_FALSE(frames.empty());
    const host::framesink::StoredFrame& frame = frames.back();
    for (int32_t tile = 0; tile < 2; ++tile)
    {
        int covered = 0, cleared = 0;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = tile * 8; x < tile * 8 + 8; ++x)
                (frame.PixelAt(x, y)[0] < 250 ? covered : cleared) += 1;
        EXPECT_GT(covered, 0) << tile;
        EXPECT_GT(cleared, 0) << tile;
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

// A caster pass that writes the stencil draws into the map with its stencil reference only: the
// pass's stencil state stays the caller's (off here), while the same pass applied by the caller
// turns the test on.
TEST_F(ShadowMapOnMesa, CastersDrawWithTheCallersStencilStateAndOnlyTheirReference)
{
    PrepareHeaderWithoutFitting(kLightSpot, FlatColourGlsl(), kShadowMapFormatDepth, true);
    PrepareShadowCastersJob(*m_Header);
    ASSERT_EQ(m_Header->casterList.size(), 1u);
    GlesApi& gl = m_Device->GetApi();
    gStencilWatch = &gl;
    ShaderPassContext& passContext = *GetSharedPassContext();
    ASSERT_TRUE(passContext.applyStencilState);
    m_Device->StartFrame();
    RenderTexture* map = RenderShadowMap(*m_Header, passContext, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(gStencilAtDraw, std::vector<bool>{false});
    EXPECT_TRUE(passContext.applyStencilState);

    ASSERT_NE(ApplyMaterialPass(m_Materials[0], 0, &passContext, 0), -1);
    m_Device->PrepareDraw();
    EXPECT_EQ(gl.glIsEnabled(GL_STENCIL_TEST), GLboolean(GL_TRUE));
    GetRenderBufferManagerPointer()->ReleaseTemporary(map);
}

namespace
{
// What an external culling module hands over for a light's bounds-only casters: a renderer that
// writes the caster quad's node, and the passes it was asked for.
class QuadRenderer final : public BaseRenderer
{
public:
    explicit QuadRenderer(std::function<void(RenderNode&)> fill) : BaseRenderer(kRendererMesh), m_Fill(std::move(fill)) {}
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override
    {
        m_Fill(nodes[context.nodeIndex]);
        return context.nodeIndex;
    }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterialID(int32_t) const override { return 0; }

private:
    std::function<void(RenderNode&)> m_Fill;
};

class QuadCulling final : public IOptionalCulling
{
public:
    explicit QuadCulling(BaseRenderer& renderer) : m_Renderer(renderer) {}
    void GetShadowCasterRenderers(const CullResults&, const ExternalShadowCasterResult& result, dynamic_array<BaseRenderer*>& out) override
    {
        asked.emplace_back(result.passIndex, std::vector<int32_t>(result.casters.begin(), result.casters.end()));
        out.push_back(&m_Renderer);
    }
    std::vector<std::pair<int32_t, std::vector<int32_t>>> asked;

private:
    BaseRenderer& m_Renderer;
};
}

// The culling scene gave the point light no caster; the quad is known to it by its bounds only. It
// reaches the +Z face alone, and is drawn there once the external culling names its renderer.
TEST_F(ShadowMapOnMesa, ABoundsOnlyCasterIsDrawnIntoTheFaceThatSeesItByTheRendererTheExternalCullingNames)
{
    const int32_t format = ChooseShadowMapFormat(kLightPoint);
    ASSERT_EQ(format, kShadowMapFormatRFloat);
    PrepareHeaderWithoutFitting(kLightPoint, kDistanceCasterGlsl, format);
    ShadowMapJobHeader& h = *m_Header;
    h.nodeQueue.TruncateNodes(0);
    h.nodeQueue.preparedNodeCount = 0;
    h.extraCasterIndices.push_back(7);
    h.extraCasterBounds.push_back(AABB(Vector3f(0, 0, kCasterDepth), Vector3f(2.5f, 2.5f, 0)));
    CullResults results;
    h.cullResults = &results;
    PrepareShadowCastersJob(h);
    EXPECT_TRUE(h.casterList.empty());
    ASSERT_EQ(h.externalCasterResults.size(), 1u);
    EXPECT_EQ(h.externalCasterResults[0].passIndex, 4);

    auto centreOfFace = [&](RenderTexture* map, int32_t face) { return ReadCubeFace(map, face)[8 * 16 + 8]; };
    m_Device->StartFrame();
    // Without the module nothing is drawn: the faces stay cleared.
    RenderTexture* map = RenderShadowMap(h, *GetSharedPassContext(), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(gCasterDraws, 0);
    EXPECT_FLOAT_EQ(centreOfFace(map, 4), 1.0f);
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManagerPointer()->ReleaseTemporary(map);

    QuadRenderer renderer([this](RenderNode& node) { FillCasterNode(node); });
    QuadCulling culling(renderer);
    SetOptionalCullingInterface(&culling);
    {
        LogCapture log;
        map = RenderShadowMap(h, *GetSharedPassContext(), 0);
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }
    SetOptionalCullingInterface(nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(culling.asked, (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{4, {7}}}));
    EXPECT_EQ(gCasterDraws, 1);
    EXPECT_NEAR(centreOfFace(map, 4), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(centreOfFace(map, 0), 1.0f);
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManagerPointer()->ReleaseTemporary(map);

    // Drawn again, the header asks for nothing more and draws the quad once.
    SetOptionalCullingInterface(&culling);
    map = RenderShadowMap(h, *GetSharedPassContext(), 0);
    SetOptionalCullingInterface(nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(culling.asked.size(), 1u);
    EXPECT_EQ(h.nodeQueue.GetNodeCount(), 1u);
    EXPECT_EQ(gCasterDraws, 2);
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManagerPointer()->ReleaseTemporary(map);
}

// The screen-space pass draws its quad over a target of the camera's own size, though no camera stack has told the
// texture pool the camera's size (a camera drawing straight into the back buffer), and leaves the screen keyword on;
// the light's buffers of the events around the pass run, in turn.
TEST_F(ShadowMapOnMesa, TheScreenSpacePassDrawsOverATargetOfTheCamerasSize)
{
    Shader* shader = LoadShaderFromBytes(OnePassShader("Test/ScreenSpaceShadows", nullptr, kScreenColourGlsl));
    m_Shaders.push_back(shader);
    ASSERT_NE(shader->GetKestrandShader(), nullptr);
    GraphicsSettings* savedSettings = GetGraphicsSettingsPtr();
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->GetBuiltinShaderSettings(3).m_Shader = shader->GetInstanceID();
    SetGlobalManager(kGraphicsSettingsIndex, settings);
    const GraphicsSettingsServices savedServices = GetGraphicsSettingsServices();
    InstallGraphicsSettingsMaterials();

    FastPropertyName last, before;
    InitFastPropertyName(last, "_LastLightEvent");
    InitFastPropertyName(before, "_BeforeMaskEvent");
    RenderingCommandBuffer* beforeMask = RenderingCommandBuffer::Create(kMemRenderer);
    beforeMask->SetGlobalFloat(last.index, 2.0f);
    beforeMask->SetGlobalFloat(before.index, 2.0f);
    RenderingCommandBuffer* afterMask = RenderingCommandBuffer::Create(kMemRenderer);
    afterMask->SetGlobalFloat(last.index, 3.0f);
    AddLightCommandBuffer(m_Light, kLightEventBeforeScreenSpaceMask, beforeMask, 1 << 10);
    AddLightCommandBuffer(m_Light, kLightEventAfterScreenSpaceMask, afterMask, 1 << 3);
    auto globalFloat = [](const FastPropertyName& name) {
        const ShaderPropertySheet& globals = GetSharedPassContext()->properties;
        const int at = globals.FindProperty(name, kShaderPropFloat);
        return at >= 0 ? globals.GetFloat(at) : -1.0f;
    };

    StillRenderLoopCamera camera(16, 8);
    RenderLoopContext context;
    context.camera = &camera;
    m_Device->StartFrame();
    RenderTexture* screen = nullptr;
    {
        LogCapture log;
        screen = RenderScreenSpaceShadowMap(context, m_Light, nullptr, 1, 0, *GetSharedPassContext(), 0);
        EXPECT_EQ(log.ConsoleText().find("Screenspace"), std::string::npos) << log.ConsoleText();
    }
    EXPECT_EQ(globalFloat(before), 2.0f);
    EXPECT_EQ(globalFloat(last), 3.0f);
    ClearLightCommandBuffers(m_Light);
    beforeMask->Release();
    afterMask->Release();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetName(), std::string("Screenspace ShadowMap"));
    EXPECT_EQ(screen->GetWidth(), 16);
    EXPECT_EQ(screen->GetHeight(), 8);
    EXPECT_TRUE(GetSharedPassContext()->keywords.IsEnabled(kKeywordShadowsScreen));
    RenderTexture::SetActive(screen, 0, -1, 0, 0);
    m_Device->PrepareDraw();
    GlesApi& gl = m_Device->GetApi();
    GLint drawn = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(drawn));
    std::vector<uint8_t> texels(16 * 8 * 4);
    gl.glReadPixels(0, 0, 16, 8, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    for (int32_t at : {0, 7 * 16 + 15, 4 * 16 + 8})
    {
        EXPECT_NEAR(texels[size_t(at * 4)], 64, 1) << at;
        EXPECT_NEAR(texels[size_t(at * 4 + 1)], 128, 1) << at;
        EXPECT_NEAR(texels[size_t(at * 4 + 2)], 191, 1) << at;
    }
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManagerPointer()->ReleaseTemporary(screen);
    SetGlobalManager(kGraphicsSettingsIndex, savedSettings);
    GetGraphicsSettingsServices() = savedServices;
    DeleteObject(settings);
}

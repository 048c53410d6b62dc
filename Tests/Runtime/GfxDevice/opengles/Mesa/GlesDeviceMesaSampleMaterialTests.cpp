// The camera-sprite stage's sprite material and sprite, loaded from the sample tool's files by the
// persistent manager on the GLES 3 device on real Mesa: the material's pass is applied with the
// sprite's texture, and a quad of the sprite's vertices and texture coordinates (white vertex
// colour, as a sprite renderer supplies it) draws the checker with exact pixels. A process of its
// own, like the other drawing tests.
#include <array>
#include <string>
#include <vector>

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/Graphics/FakeSpriteTextures.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"
#include "Tools/SampleData/SampleTextures.h"

namespace
{
using namespace orvan::test;

// Installed as the built-in shader loader once the persistent manager exists and the default
// resources path is remapped, since it resolves the shader through both. It knows the error shader
// alone and answers null for other names; the cast also gives null if the object found is not a
// Shader.
Shader* LoadBuiltinShader(const char* name)
{
    if (std::string(name) != kErrorShaderResourceName)
        return nullptr;
    const int32_t id = GetPersistentManager()->GetInstanceIDFromPathAndFileID(orvan::sample::kDefaultResourcesPathName, orvan::sample::kErrorShaderLocalID);
    return dynamic_object_cast<Shader>(InstanceIdToObject(id));
}

// Interleaved vertex: position at byte 0, colour at 12, texture coordinates at 16. The vertex
// declaration in the test repeats these offsets by hand, and the size check catches padding or a
// changed field that alters the 24-byte total.
struct QuadVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(QuadVertex) == 24);
}

// Brings up the services that loading needs, then writes the sample files to a temporary folder,
// loads them, draws twice and takes everything down. The first draw uses the sprite's own texture,
// the second none. Engine globals are given pointers to locals here, such as the upload manager,
// so they are cleared before the test returns.
TEST_F(GlesDeviceOnMesa, TheSampleMaterialDrawsTheSampleSpritesCheckerWithExactPixels)
{
    orvan::sample::EnsureSampleDataEngineStarted();
    PropertyNameRegistryScope propertyNames;
    InitBuiltinParamNames();
    KestrandModuleScope module;
    ScopedPropertySheetDeviceServices sheetServices;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);
    FakePlatformFileServices platform;
    CreateFileSystem(&platform);
    CreateAsyncReadManager();
    TimeSlicedUploadManager uploads;
    SetAsyncUploadManager(&uploads);
    CreateSharedPassContext();

    TempFolder folder;
    orvan::sample::DataFiles files;
    {
        // The session ends before anything is loaded; the returned file bytes outlive it.
        orvan::sample::SampleDataSession session;
        files = orvan::sample::MakeCameraSpriteData(session);
    }
    ASSERT_FALSE(files.empty());
    for (const auto& [name, bytes] : files)
        folder.WriteFile("App/Data/" + name, std::string(bytes.begin(), bytes.end()));
    const std::string data = (folder / "App" / "Data").string();
    PathNamePersistentManager* manager = CreatePersistentManager();
    // Files refer to each other by these names, as the player names them.
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets"})
        manager->SetPathRemap(name, (data + "/" + name).c_str());
    // The default resources are asked for by a path name that differs from the file's name on
    // disk, so they get a remap of their own.
    manager->SetPathRemap(orvan::sample::kDefaultResourcesPathName, (data + "/" + orvan::sample::kDefaultResourcesFileName).c_str());
    SetBuiltinShaderLoader(&LoadBuiltinShader);
    const std::string assets = "globalgamemanagers.assets";
    // Turns a file path and local ID into an instance ID, then into the object. The result is
    // untyped, so callers cast it.
    auto load = [&](const std::string& path, int64_t localID) {
        return InstanceIdToObject(manager->GetInstanceIDFromPathAndFileID(path.c_str(), localID));
    };

    {
        // Covers loading and both draws, and ends before the teardown below, so messages from the
        // teardown are not counted.
        LogCapture log;
        Material* material = dynamic_object_cast<Material>(load(assets, orvan::sample::kSpriteMaterialLocalID));
        Sprite* sprite = dynamic_object_cast<Sprite>(load(assets, orvan::sample::kSpriteLocalID));
        ASSERT_NE(material, nullptr);
        ASSERT_NE(sprite, nullptr);
        Texture2D* texture = dynamic_object_cast<Texture2D>(InstanceIdToObject(sprite->GetRenderData().texture));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();

        // What the stage stores.
        GraphicsSettings* graphics = static_cast<GraphicsSettings*>(load("globalgamemanagers", kGraphicsSettingsIndex + 1));
        ASSERT_NE(graphics, nullptr);
        EXPECT_EQ(graphics->GetSpritesDefaultMaterialReference(), material->GetInstanceID());
        EXPECT_STREQ(material->GetName(), orvan::sample::kSpriteMaterialName);
        ASSERT_NE(material->GetShader(), nullptr);
        EXPECT_EQ(std::string(material->GetShader()->GetShaderName().c_str()), orvan::sample::kSpriteShaderName);
        EXPECT_TRUE(material->GetShader()->IsSupported());
        // At 4 pixels a unit, the 4-pixel checker is one unit wide, which gives the half extent of
        // 0.5 in x and y checked below.
        EXPECT_EQ(sprite->m_PixelsToUnits, 4.0f);
        ASSERT_EQ(sprite->GetRenderData().GetMesh().m_SubMeshes.size(), 1u);
        EXPECT_EQ(sprite->GetRenderData().GetMesh().m_SubMeshes[0].vertexCount, 4u);
        EXPECT_EQ(sprite->GetRenderData().GetMesh().m_SubMeshes[0].indexCount, 6u);
        EXPECT_NE(sprite->GetSpriteID(), 0u);
        EXPECT_EQ(sprite->GetOuterUVs(), Vector4f(0, 0, 1, 1));
        const AABB bounds = sprite->CalculateBounds(false, false, false);
        EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.5f, 0.1f));
        EXPECT_TRUE(texture->IsUploaded());

        FastPropertyName mainTex;
        InitFastPropertyName(mainTex, "_MainTex");
        material->SetTexture(mainTex, texture);
        EXPECT_EQ(material->GetTexture(mainTex), texture);

        // The sprite's quad, with the coordinates the sprite's UV generator gives it.
        FakeSpriteTextures sizes;
        // The UV generator asks for texture sizes by instance ID, so the loaded texture's real
        // size is registered before GenerateUVs runs.
        sizes.Add(texture->GetInstanceID(), texture->GetDataWidth(), texture->GetDataHeight());
        sprite->GetRenderData().GenerateUVs(sizes, false, sprite->m_Pivot, sprite->m_Rect);
        const std::vector<Vector2f> positions = sprite->GetRenderData().GetVertices();
        const std::vector<Vector2f> uvs = sprite->GetRenderData().GetUV();
        const std::vector<uint16_t> indices = sprite->GetRenderData().GetTriangles();
        // These counts are relied on below: the loop reads four entries, and the draw range names
        // 4 vertices and 6 indices.
        ASSERT_EQ(positions.size(), 4u);
        ASSERT_EQ(uvs.size(), 4u);
        ASSERT_EQ(indices.size(), 6u);
        std::vector<QuadVertex> vertices;
        for (size_t i = 0; i < 4; ++i)
            vertices.push_back(QuadVertex{{positions[i].x, positions[i].y, 0.0f}, {255, 255, 255, 255}, {uvs[i].x, uvs[i].y}});

        GfxBufferDesc vertexDesc;
        vertexDesc.size = vertices.size() * sizeof(QuadVertex);
        vertexDesc.target = kGfxBufferTargetVertex;
        GfxBuffer* vertexBuffer = m_Device->AllocateGpuBuffer(vertexDesc);
        m_Device->FillNewGpuBuffer(vertexBuffer, vertices.data(), 0);
        GfxBufferDesc indexDesc;
        indexDesc.size = indices.size() * sizeof(uint16_t);
        indexDesc.target = kGfxBufferTargetIndex;
        indexDesc.stride = 2;
        GfxBuffer* indexBuffer = m_Device->AllocateGpuBuffer(indexDesc);
        m_Device->FillNewGpuBuffer(indexBuffer, indices.data(), 0);
        // Value-initialised, so channels not set here stay zero. The three entries follow
        // QuadVertex: three floats at 0, four normalised bytes at 12, two floats at 16, all in
        // stream 0.
        VertexChannelsInfo layout{};
        layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
        layout.channels[kShaderChannelTexCoord0] = {0, 16, kVertexFormatFloat, 2};
        VertexDeclaration* declaration = m_Device->LookupVertexLayout(layout);
        ASSERT_NE(declaration, nullptr);

        // Used for both draws. It captures by reference, so the second call picks up the texture
        // change made on the material in between.
        auto drawQuad = [&] {
            Matrix4x4f identity;
            // Identity for projection, view and world leaves the sprite's positions as clip
            // coordinates: -0.5 to 0.5 maps to columns 4 to 11 of 16 and rows 2 to 5 of 8.
            identity.SetIdentity();
            m_Device->StartFrame();
            m_Device->LoadProjectionMatrix(identity);
            m_Device->LoadViewMatrix(identity);
            m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
            m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
            m_Device->LoadWorldMatrix(identity);
            ShaderPassContext context;
            ASSERT_EQ(material->GetPassCount(), 1);
            // The pass has to be applied before DrawGeometry, as it sets the shader and texture
            // the draw uses; -1 would mean that no pass was applied.
            EXPECT_NE(ApplyMaterialPass(material, 0, &context, 0), -1);
            DrawRangeRecord range;
            range.indexCount = 6;
            range.vertexCount = 4;
            const int stride = int(sizeof(QuadVertex));
            m_Device->DrawGeometry(indexBuffer, 2, &vertexBuffer, &stride, 1, &range, 1, declaration);
            m_Device->FinishFrame();
            m_Device->PresentBackBuffer();
        };
        drawQuad();

        // The unit quad spans half the clip space: display pixels 4..11 across, GL rows 2..5;
        // each texel covers two pixels across and one row.
        const std::vector<uint8_t> texels = SampleCheckerTexels();
        ExpectLastFrame([&](int32_t x, int32_t y) -> std::array<uint8_t, 4> {
            // Frame rows are turned over into GL rows before the texel lookup. For example, x = 6,
            // y = 5 gives row 2 and texel 0 * 4 + 1 = 1, whose bytes start at 4.
            const int row = 7 - y;
            if (x < 4 || x > 11 || row < 2 || row > 5)
                return {0, 0, 0, 255};
            const size_t texel = size_t((row - 2) * 4 + (x - 4) / 2) * 4;
            return {texels[texel], texels[texel + 1], texels[texel + 2], texels[texel + 3]};
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

        // With no texture set the property binds the built-in texture its default name gives:
        // the sprite shader's "white", so the quad is the vertex colour.
        CreateBuiltinTextures();
        material->SetTexture(mainTex, nullptr);
        // The getter reports the null that was set, not the default texture that gets bound in its
        // place.
        EXPECT_EQ(material->GetTexture(mainTex), nullptr);
        drawQuad();
        ExpectLastFrame([&](int32_t x, int32_t y) -> std::array<uint8_t, 4> {
            const int row = 7 - y;
            if (x < 4 || x > 11 || row < 2 || row > 5)
                return {0, 0, 0, 255};
            return {255, 255, 255, 255};
        });
        for (const char* name : {"OrvanNormalMap", "OrvanWhite", "OrvanBlack", "OrvanRandomRotation", "OrvanRed", "OrvanGrey",
                                 "OrvanLinearGrey", "OrvanGrayscaleRamp", "OrvanHalo", "OrvanAttenuation", "OrvanBlackCube",
                                 "OrvanDefault2D", "OrvanDefault3D", "OrvanDefault2DArray", "OrvanDefaultCubeArray",
                                 "OrvanDefaultCube", "OrvanDitherMask2D", "OrvanDitherMask3D", "OrvanNHxRoughness"})
            if (Texture* builtin = static_cast<Texture* (*)(const char*)>(&FindBuiltinTexture)(name))
                DeleteObject(builtin);
        ResetBuiltinTextures();
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        // Only errors count here, a looser test than the one after loading, which allowed no
        // message of any type.
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
        m_Device->ReleaseGpuBuffer(vertexBuffer);
        m_Device->ReleaseGpuBuffer(indexBuffer);
    }

    // Empties the manager slots first, so that none still points to an object deleted by the next
    // call.
    for (int i = 0; i < kManagerCount; ++i)
        SetGlobalManager(i, nullptr);
    DeleteObjectsReadFromFiles();
    CleanupBuiltinShaders();
    // The loader calls the persistent manager, so it is unhooked before that manager is destroyed.
    SetBuiltinShaderLoader(nullptr);
    DestroyPersistentManager();
    DestroyDeferredShaderVariants();
    DestroySharedPassContext();
    // `uploads` is a local of this test, so the global must let go of it before the function
    // returns.
    SetAsyncUploadManager(nullptr);
    DestroyAsyncReadManager();
    DestroyFileSystem();
    // The device pointers go last, after the objects and services above have been released.
    SetBackendDevice(nullptr);
    SetGfxDeviceInstance(previous);
}

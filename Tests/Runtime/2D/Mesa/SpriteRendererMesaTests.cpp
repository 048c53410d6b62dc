// The camera-sprite stage's "Sprite" loaded from the sample tool's files on the GLES 3 device on
// real Mesa: the renderer's main-thread node, drawn through the dynamic vertex buffer and through
// dynamic batching with the sample sprite material under an orthographic projection, shows the
// checker's exact texels. A process of its own, like the other drawing tests.
#include <array>
#include <string>
#include <vector>

#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"
#include "Runtime/2D/Renderer/SpriteNodePreparation.h"
#include "Runtime/2D/Renderer/SpriteRenderNodes.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/FakePlatformFileServices.h"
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

// Stands in for the engine's lookup of built-in shaders during this test. It is handed over as a
// plain function pointer, so it captures nothing and reaches the files through the global
// persistent manager, which must exist and have its paths remapped before a lookup comes in.
Shader* LoadStageBuiltinShader(const char* name)
{
    // Only the error shader is answered; any other name gets null.
    if (std::string(name) != kErrorShaderResourceName)
        return nullptr;
    const int32_t id = GetPersistentManager()->GetInstanceIDFromPathAndFileID(orvan::sample::kDefaultResourcesPathName, orvan::sample::kErrorShaderLocalID);
    return dynamic_object_cast<Shader>(InstanceIdToObject(id));
}

// One bit per vertex channel, in the same layout as the pass id, so the two can be compared with a
// bitwise and.
constexpr uint32_t kSpriteShaderChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
}

// Builds the engine services by hand, loads the stage's objects from files written to a temporary
// folder, prepares one render node from the renderer, and draws that node once through each path
// against the same expected pixels. The services are taken down by hand at the end, while the
// scope objects declared among them end only after that.
TEST_F(GlesDeviceOnMesa, TheStagesSpriteRendererDrawsTheCheckerDynamicallyAndBatched)
{
    orvan::sample::EnsureSampleDataEngineStarted();
    PropertyNameRegistryScope propertyNames;
    InitBuiltinParamNames();
    KestrandModuleScope module;
    ScopedPropertySheetDeviceServices sheetServices;
    // Kept so that the last line can put back whatever device was installed before the test.
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);
    FakePlatformFileServices platform;
    CreateFileSystem(&platform);
    CreateAsyncReadManager();
    // A local whose address becomes global on the next line, so the global is set back to null
    // before the function ends.
    TimeSlicedUploadManager uploads;
    SetAsyncUploadManager(&uploads);
    CreateSharedPassContext();
    CreateSpriteMaskStencilStates(*m_Device);

    TempFolder folder;
    // Declared outside the block because the bytes are still needed after the session that makes
    // them has ended.
    orvan::sample::DataFiles files;
    {
        orvan::sample::SampleDataSession session;
        files = orvan::sample::MakeCameraSpriteData(session);
    }
    ASSERT_FALSE(files.empty());
    for (const auto& [name, bytes] : files)
        folder.WriteFile("App/Data/" + name, std::string(bytes.begin(), bytes.end()));
    const std::string data = (folder / "App" / "Data").string();
    PathNamePersistentManager* manager = CreatePersistentManager();
    // The loads below use the bare file names; the remap leads each one to its copy in the
    // temporary folder.
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0"})
        manager->SetPathRemap(name, (data + "/" + name).c_str());
    manager->SetPathRemap(orvan::sample::kDefaultResourcesPathName, (data + "/" + orvan::sample::kDefaultResourcesFileName).c_str());
    // Installed once the default resources path is mapped, since the loader resolves the error
    // shader through that path.
    SetBuiltinShaderLoader(&LoadStageBuiltinShader);
    auto load = [&](const std::string& path, int64_t localID) {
        return InstanceIdToObject(manager->GetInstanceIDFromPathAndFileID(path.c_str(), localID));
    };

    {
        // Opened before the first load, so that errors logged while loading count in the final
        // check as well as those from drawing.
        LogCapture log;
        SpriteRenderer* renderer = dynamic_object_cast<SpriteRenderer>(load("level0", orvan::sample::kSpriteRendererLocalID));
        ASSERT_NE(renderer, nullptr);
        Sprite* sprite = dynamic_object_cast<Sprite>(load("globalgamemanagers.assets", orvan::sample::kSpriteLocalID));
        Material* material = dynamic_object_cast<Material>(load("globalgamemanagers.assets", orvan::sample::kSpriteMaterialLocalID));
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(material, nullptr);
        // What the stage stores.
        EXPECT_EQ(renderer->GetSprite(), sprite->GetInstanceID());
        EXPECT_EQ(renderer->GetMaterialCount(), 1);
        EXPECT_EQ(renderer->GetMaterialID(0), material->GetInstanceID());
        EXPECT_EQ(renderer->GetColor(), ColorRGBAf(1, 1, 1, 1));
        EXPECT_EQ(renderer->GetDrawMode(), 0);
        EXPECT_EQ(renderer->GetSize(), Vector2f(1, 1));
        EXPECT_TRUE(renderer->GetWasSpriteAssigned());
        EXPECT_EQ(renderer->GetRendererData().flags & (kRendererShadowCastingMask | kRendererReceiveShadowsBit), 0u);
        renderer->RefreshCachedSprite(true);
        ASSERT_EQ(renderer->GetCachedSprite(), sprite);
        // Half of the 1 x 1 size in x and y, with a thin 0.1 in z.
        EXPECT_EQ(renderer->GetTransformInfo().localAABB.m_Extent, Vector3f(0.5f, 0.5f, 0.1f));

        Matrix4x4f identity;
        identity.SetIdentity();
        // With an identity transform the sprite stays centred on the origin, which the expected
        // pixel positions rely on.
        renderer->UpdateTransformInfo(identity, 0, 1);
        RenderNodeQueue queue;
        VisibleRendererItem item{renderer, 0, 0};
        RenderNodePreparationContext context;
        context.nodes = queue.AppendNodes(1);
        context.nodeCapacity = 1;
        context.items = &item;
        context.itemCount = 1;
        // The node's data goes into the queue's own buffer, so the queue must not be cleared until
        // both draws are done.
        context.arena = &queue.GetBuffer();
        PrepareSpriteNodesMainThread(context);
        ASSERT_EQ(context.nodeIndex, 1u);
        EXPECT_EQ(queue.GetNode(0).typeWordA, sprite->GetSpriteID());
        EXPECT_TRUE(sprite->GetRenderData().IsReadyToDraw());

        // The camera of the stage in small: half-height 1 over the 16 x 8 display, so the unit
        // sprite covers pixels 6..9 across and GL rows 2..5, one texel each.
        Matrix4x4f projection;
        // Four units across 16 pixels and two across 8 give 4 pixels per unit: the sprite's left
        // edge at -0.5 lands on (-0.5 + 2) * 4 = 6 and its lower edge on (-0.5 + 1) * 4 = 2.
        projection.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, -1.0f, 1.0f);
        const std::vector<uint8_t> texels = SampleCheckerTexels();
        const auto checker = [&](int32_t x, int32_t y) -> std::array<uint8_t, 4> {
            // GL counts rows from the bottom and the texels are stored top row first. Pixel (6, 5)
            // gives row 2 and texel offset 0; pixel (9, 2) gives row 5 and offset (3 * 4 + 3) * 4
            // = 60, the last of the 4 x 4 texels.
            const int row = 7 - y;
            // Outside the sprite the frame keeps the opaque black it is cleared to.
            if (x < 6 || x > 9 || row < 2 || row > 5)
                return {0, 0, 0, 255};
            const size_t texel = size_t((row - 2) * 4 + (x - 6)) * 4;
            return {texels[texel], texels[texel + 1], texels[texel + 2], texels[texel + 3]};
        };
        const RenderNodeDrawRecord record{0, 0, 0};
        RenderNodeBatch batch;
        // The batch holds a pointer to the record, which therefore has to outlive the loop.
        batch.records = &record;
        batch.count = 1;
        batch.flags.dynamicBatchingAllowed = true;
        for (bool batched : {false, true})
        {
            SCOPED_TRACE(batched ? "batched" : "dynamic");
            m_Device->StartFrame();
            m_Device->LoadProjectionMatrix(projection);
            m_Device->LoadViewMatrix(identity);
            // Clearing on each turn keeps the batched check from passing on pixels left by the
            // dynamic draw.
            m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
            m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
            m_Device->LoadWorldMatrix(identity);
            ShaderPassContext passContext;
            // The pass id is the vertex channels the applied pass reads: what the sprite draws write.
            const int32_t passId = ApplyMaterialPass(material, 0, &passContext, 0);
            // Must come before the mask check: -1 has all its bits set and would satisfy any mask.
            ASSERT_NE(passId, -1);
            // The pass may read further channels, but these three have to be among them.
            EXPECT_EQ(uint32_t(passId) & kSpriteShaderChannels, kSpriteShaderChannels);
            if (batched)
                DrawSpriteBatch(queue.GetNodes(), batch, passId);
            else
                DrawSpriteDynamic(queue.GetNodes(), 0, passId, 0);
            m_Device->FinishFrame();
            m_Device->PresentBackBuffer();
            ExpectLastFrame(checker);
            EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        }
        // Both draws have read the node by now, so its storage can go.
        queue.Clear();
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }

    ForgetSpriteMaskStencilStates();
    // The manager slots are emptied before the loaded objects are deleted, so none is left
    // pointing at a deleted one.
    for (int i = 0; i < kManagerCount; ++i)
        SetGlobalManager(i, nullptr);
    DeleteObjectsReadFromFiles();
    CleanupBuiltinShaders();
    SetBuiltinShaderLoader(nullptr);
    DestroyPersistentManager();
    DestroyDeferredShaderVariants();
    DestroySharedPassContext();
    SetAsyncUploadManager(nullptr);
    DestroyAsyncReadManager();
    // The file system was given the address of the local platform object, so it is destroyed while
    // that object is still alive.
    DestroyFileSystem();
    SetBackendDevice(nullptr);
    SetGfxDeviceInstance(previous);
}

/*
 * Tests which surfaces a camera draws into and which depth textures it publishes, using real
 * render textures on a recording device. The fixture swaps the global device, graphics caps,
 * buffer pool and camera services for its own, and teardown puts the device, caps and services
 * back. The tests call the target and depth functions directly, then read the outcome from the
 * camera's fields, the property sheet in the fixture's pass context, the captured log and the
 * journal of command-buffer events. A test that destroys a texture itself must first take it out
 * of the fixture's list, because teardown deletes whatever is still there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Runtime/Cameras/CameraDepthTextureDecision.h"
#include "Runtime/Cameras/CameraDepthTextures.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CameraTargets.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/TestComponents.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"

namespace
{
using orvan::test::LogCapture;

// Cameras with real render textures on a recording device, the pool made for the test.
class CameraTargetTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        // This is a reference to the process-wide caps, so the old values have to be copied out
        // before the lines below overwrite them.
        GraphicsCaps& caps = GetGraphicsCaps();
        savedNpot = caps.npotRenderTextureSupport;
        savedMax = caps.maxRenderTextureSize;
        std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), savedUsage.begin());
        caps.npotRenderTextureSupport = 1;
        caps.maxRenderTextureSize = 4096;
        // The render bit is or-ed in, so usage bits already set for these formats stay. The table
        // is indexed by graphics format, hence the conversion from the render texture format
        // number.
        for (int format : {0, 1, 2, 11})
            caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(format, false)] |= 1u << kUsageRender;
        caps.formatUsage[144] |= 1u << kUsageRender;
        SetRenderBufferManager(&pool);
        InstallCameraRenderTextureCallbacks();
        savedServices = GetCameraRenderServices();
        savedDepthPasses = GetCameraDepthPassServices();
        // Default services carry no depth or replacement pass, so depth textures are made but not
        // drawn into. Assigning a fresh object also re-arms the once-only missing-pass messages.
        GetCameraDepthPassServices() = CameraDepthPassServices();
        TestJournal().clear();
        GetCameraRenderServices().executeCommandBuffers = [](Camera&, int event, ShaderPassContext&, RenderNodeQueue*) {
            TestJournal().push_back("event " + std::to_string(event));
        };
        InitBuiltinParamNames();
    }
    // Textures go first, while the pool, the callbacks and the recording device they were created
    // with are still installed. The device is put back only after the pool has been cleaned up.
    void TearDown() override
    {
        for (RenderTexture* texture : textures)
            DeleteObject(texture);
        pool.Cleanup();
        SetRenderBufferManager(nullptr);
        GetCameraRenderServices() = savedServices;
        GetCameraDepthPassServices() = savedDepthPasses;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotRenderTextureSupport = savedNpot;
        caps.maxRenderTextureSize = savedMax;
        std::copy(savedUsage.begin(), savedUsage.end(), std::begin(caps.formatUsage));
        SetGfxDeviceInstance(previousDevice);
        CameraTest::TearDown();
    }
    // The fixture owns the result and deletes it in teardown. The size is also entered in the base
    // fixture's target table under the texture's instance ID, so both must agree with the
    // descriptor.
    RenderTexture* MakeTexture(int width, int height, int format = 0)
    {
        RenderTexture* texture = CreateObject<RenderTexture>();
        RenderTextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.colorFormat = format;
        texture->SetRenderTextureDesc(desc);
        EXPECT_TRUE(texture->Create());
        textures.push_back(texture);
        targets.textures[texture->GetInstanceID()] = {width, height};
        return texture;
    }
    // Gives -1 when the sheet has no texture property of that name, which keeps "never published"
    // apart from a property that holds texture ID 0.
    TextureID GlobalTexture(const char* name) const
    {
        FastPropertyName property;
        InitFastPropertyName(property, name);
        const int position = context.properties.FindProperty(property, kShaderPropTexture);
        return position < 0 ? TextureID(-1) : context.properties.GetTextureValue(position).textureID;
    }

    PropertyNameRegistryScope propertyNames;
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previousDevice = nullptr;
    int32_t savedNpot = 0;
    int32_t savedMax = 0;
    std::array<uint32_t, kGraphicsFormatCount> savedUsage{};
    RenderBufferManager pool;
    CameraRenderServices savedServices;
    CameraDepthPassServices savedDepthPasses;
    ShaderPassContext context;
    std::vector<RenderTexture*> textures;
};

TEST_F(CameraTargetTest, ATargetTextureMovesTheCameraOffScreenOnceAndBackWithNull)
{
    Camera* camera = MakeCamera("cam");
    RenderTexture* texture = MakeTexture(64, 32);
    SetTargetTexture(*camera, texture);
    EXPECT_EQ(camera->GetTargetTextureID(), texture->GetInstanceID());
    EXPECT_EQ(camera->m_CurrentTargetTexture, texture);
    EXPECT_EQ(camera->m_TargetColorBuffers[0], texture->GetColorSurface());
    EXPECT_EQ(camera->m_TargetDepthBuffer, texture->GetDepthSurface());
    EXPECT_EQ(GetCameraRegistry().GetOffscreenCameras().size(), 1u);
    // Setting it again changes nothing.
    camera->m_CurrentTargetTexture = nullptr;
    // The cached pointer was nulled by hand as a probe. If the second call did its work again, it
    // would fill the pointer in and the next check would fail.
    SetTargetTexture(*camera, texture);
    EXPECT_EQ(camera->m_CurrentTargetTexture, nullptr);

    SetTargetTexture(*camera, nullptr);
    EXPECT_EQ(camera->GetTargetTextureID(), 0);
    EXPECT_EQ(camera->m_CurrentTargetTexture, nullptr);
    EXPECT_EQ(camera->m_TargetBufferTextures[0], nullptr);
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras().size(), 1u);
    EXPECT_EQ(GetCameraRegistry().GetOffscreenCameras().size(), 0u);
}

TEST_F(CameraTargetTest, ReleasedExplicitBuffersSendTheCameraToTheScreenWithAWarningWhenEnabled)
{
    Camera* enabled = MakeCamera("explicit");
    Camera* disabled = MakeCamera("quiet");
    disabled->SetEnabled(false);
    RenderTexture* first = MakeTexture(32, 32);
    RenderTexture* second = MakeTexture(32, 32);
    RenderSurfaceBase* colors[2] = {first->GetColorSurface(), second->GetColorSurface()};
    RenderTexture* owners[2] = {first, second};
    // Both cameras get the same two colour buffers, with depth taken from the first texture, so
    // the only difference between them is whether they are enabled.
    for (Camera* camera : {enabled, disabled})
    {
        SetTargetBuffers(*camera, nullptr, 2, colors, first->GetDepthSurface(), owners);
        EXPECT_EQ(camera->m_TargetColorBufferCount, 2);
        EXPECT_EQ(camera->m_TargetColorBuffers[1], colors[1]);
        EXPECT_EQ(camera->m_TargetBufferTextures[1], second);
    }

    LogCapture log;
    // Releasing one of the two textures is enough to drop the whole explicit set: the count falls
    // from 2 to 1 and the colour and depth entries become null, although the first texture still
    // has its surfaces. Both cameras are reset, but the warning names only the enabled one.
    second->ReleaseSurfaces();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Releasing a render texture which is being used as a camera target (via "
                                                       "Camera.SetTargetBuffers) for camera with name 'explicit'."});
    for (Camera* camera : {enabled, disabled})
    {
        EXPECT_EQ(camera->m_TargetColorBufferCount, 1);
        EXPECT_EQ(camera->m_TargetColorBuffers[0], nullptr);
        EXPECT_EQ(camera->m_TargetDepthBuffer, nullptr);
    }
}

// The registry's holder names its texture until that texture is destroyed; another texture going away leaves it.
TEST_F(CameraTargetTest, TheRegistrysTargetHolderLetsGoOfADestroyedTexture)
{
    CameraTargetHolder* holder = GetCameraTargetHolder();
    ASSERT_NE(holder, nullptr);
    RenderTexture* held = MakeTexture(16, 16);
    RenderTexture* other = MakeTexture(8, 8);
    CameraTargetHolderSetTexture(*holder, held);
    EXPECT_EQ(CameraTargetHolderGetTexture(*holder), held);
    // Empties the fixture's list because this test deletes both textures itself; otherwise
    // teardown would delete them a second time.
    textures.clear();
    DeleteObject(other);
    EXPECT_EQ(CameraTargetHolderGetTexture(*holder), held);
    // Read before the deletion, since the pointer must not be followed afterwards. It only labels
    // a failure of the check below.
    const int32_t heldID = held->GetInstanceID();
    DeleteObject(held);
    EXPECT_EQ(holder->textureID, 0) << heldID;
    EXPECT_EQ(CameraTargetHolderGetTexture(*holder), nullptr);
}

TEST_F(CameraTargetTest, ADestroyedTextureLeavesNoCameraPointingAtIt)
{
    Camera* camera = MakeCamera("cam");
    RenderTexture* texture = MakeTexture(16, 16);
    SetTargetTexture(*camera, texture);
    LogCapture log;
    // The texture is deleted by hand on the next line, so teardown must no longer know about it.
    textures.clear();
    DeleteObject(texture);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Releasing render texture that is set as Camera.targetTexture!"});
    EXPECT_EQ(camera->GetTargetTextureID(), 0);
    EXPECT_EQ(camera->m_CurrentTargetTexture, nullptr);
    EXPECT_EQ(camera->m_TargetBufferTextures[0], nullptr);
    // Back on the screen's surfaces.
    EXPECT_EQ(camera->m_TargetColorBuffers[0], device.QueryBackBufferColor());
    EXPECT_EQ(camera->m_TargetDepthBuffer, device.QueryBackBufferDepth());
}

TEST_F(CameraTargetTest, TheHDRTargetBitFollowsTheFormatOfTheCurrentTarget)
{
    struct Case
    {
        int format;
        bool hdr;
    };
    // Ordered so that the bit has to go both ways: format 0 leaves it off, 2 turns it on, and 7
    // comes straight after 22, so set-up must clear a bit that was just set.
    const Case cases[] = {{0, false}, {2, true}, {9, true}, {11, true}, {22, true}, {7, false}};
    Camera* camera = MakeCamera("cam");
    for (const Case& c : cases)
    {
        // A local object that is never created on the device: the descriptor's format is all this
        // case supplies.
        RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
        RenderTextureDesc desc;
        desc.colorFormat = c.format;
        texture.SetRenderTextureDesc(desc);
        // Set directly instead of through SetTargetTexture, so neither the registry nor the
        // camera's target ID changes.
        camera->m_CurrentTargetTexture = &texture;
        SetupCameraRender(*camera, context, 0, device);
        EXPECT_EQ(camera->m_HDRTarget, c.hdr) << c.format;
        EXPECT_EQ(context.keywords.IsEnabled(kCameraHDRTargetKeywordBit), c.hdr) << c.format;
    }
    // The last texture of the loop is already out of scope, so the pointer has to be cleared
    // before set-up looks at it.
    camera->m_CurrentTargetTexture = nullptr;
    SetupCameraRender(*camera, context, 0, device);
    EXPECT_FALSE(context.keywords.IsEnabled(kCameraHDRTargetKeywordBit));
}

TEST_F(CameraTargetTest, ADepthTextureCameraPublishesBothGlobalsAndTheNextCameraLeavesThem)
{
    // An uneven screen size, so the width and height checks below would catch swapped or default
    // dimensions: the texture must come out as 200 by 100.
    targets.screenWidth = 200;
    targets.screenHeight = 100;
    Camera* depth = MakeCamera("depth");
    depth->SetDepthTextureMode(kDepthTextureDepth);
    CullResults results;
    SceneRenderData scene;
    {
        LogCapture log;
        UpdateDepthTextures(*depth, results, scene, context, 0, device);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The depth pass is not available in this build: camera depth textures keep their clear values."});
    }
    RenderTexture* texture = depth->m_DepthTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Camera DepthTexture");
    EXPECT_EQ(texture->GetDesc().colorFormat, 1);
    EXPECT_EQ(texture->GetDesc().width, 200);
    EXPECT_EQ(texture->GetDesc().height, 100);
    EXPECT_EQ(depth->m_DepthNormalsTexture, nullptr);
    // The two events fire even though no depth pass is installed, so command buffers attached
    // there still run.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"event 0", "event 1"}));
    EXPECT_EQ(GlobalTexture("_CameraDepthTexture"), texture->GetTextureID());
    EXPECT_EQ(GlobalTexture("_LastCameraDepthTexture"), texture->GetTextureID());

    // Depth-normals without its built-in shader, on a camera drawn next: nothing made, the
    // globals keep the earlier texture.
    Camera* plain = MakeCamera("plain");
    plain->SetDepthTextureMode(kDepthTextureDepthNormals);
    // Cleared so that the empty-journal check below speaks for the second camera alone.
    TestJournal().clear();
    UpdateDepthTextures(*plain, results, scene, context, 0, device);
    EXPECT_EQ(plain->m_DepthTexture, nullptr);
    EXPECT_EQ(plain->m_DepthNormalsTexture, nullptr);
    EXPECT_TRUE(TestJournal().empty());
    EXPECT_EQ(GlobalTexture("_CameraDepthTexture"), texture->GetTextureID());

    // Command buffers reach it as built-in target 3.
    EXPECT_EQ(GetCameraBuiltinTarget(*depth, 3), texture);
    EXPECT_EQ(GetCameraBuiltinTarget(*depth, 4), nullptr);
    EXPECT_EQ(GetCameraBuiltinTarget(*depth, 7), nullptr);

    // A count of one shows that the first camera's texture is still taken from the pool and that
    // the second camera took none. Releasing must hand it back as well as null the camera's
    // pointer, which is why both are checked.
    EXPECT_EQ(pool.GetInUseTextureCount(), 1u);
    ReleaseCameraRenderTextures(*depth);
    EXPECT_EQ(depth->m_DepthTexture, nullptr);
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
}

TEST_F(CameraTargetTest, EachMissingPassIsReportedOnceUntilTheServicesAreReset)
{
    Shader* shader = CreateObject<Shader>(kMemResource);
    Camera* camera = MakeCamera("cam");
    // The camera refers to the shader by instance ID, so the shader object has to live until the
    // last round is over.
    camera->m_ODSWorldShader = shader->GetInstanceID();
    CullResults results;
    SceneRenderData scene;
    // The replacement pass missing first must not hide the depth pass missing after it.
    const std::vector<std::string> both{
        "The replacement pass is not available in this build: camera depth textures keep their clear values.",
        "The depth pass is not available in this build: camera depth textures keep their clear values."};
    const std::vector<std::string> none;
    // Three rounds: the first reports both passes, the second is silent because both were already
    // reported, and the third reports both again after the reset. The list's address, not its
    // contents, tells the loop whether to reset.
    for (const std::vector<std::string>* expected : {&both, &none, &both})
    {
        if (expected == &both)
            GetCameraDepthPassServices() = CameraDepthPassServices();
        LogCapture log;
        RenderODSWorldTexture(*camera, results, scene, context, device);
        RenderDepthTexture(*camera, results, scene, context, device);
        EXPECT_EQ(log.Messages(), *expected);
    }
    ReleaseCameraRenderTextures(*camera);
    DeleteObject(shader);
}

TEST_F(CameraTargetTest, TheSoftParticlesBitNeedsAPerspectiveCameraWithADepthTexture)
{
    Camera* camera = MakeCamera("cam");
    CullResults results;
    SceneRenderData scene;
    // Switched on beforehand, so the check passes only if the update actively clears the bit for
    // the orthographic camera.
    context.keywords.Enable(kSoftParticlesKeywordBit);
    camera->SetOrthographic(true);
    camera->SetDepthTextureMode(kDepthTextureDepth);
    // Holds the missing-pass message that this update logs; the test makes no claim about it.
    LogCapture log;
    UpdateDepthTextures(*camera, results, scene, context, 0, device);
    EXPECT_FALSE(context.keywords.IsEnabled(kSoftParticlesKeywordBit));
    ReleaseCameraRenderTextures(*camera);
}
}

namespace
{
TEST_F(CameraTargetTest, SeedingCopiesOnlyIntoAnotherTargetAndClearsDepthForClearFlagsNothing)
{
    Camera* camera = MakeCamera("cam");
    RenderTexture* own = MakeTexture(64, 32);
    RenderTexture* intermediate = MakeTexture(64, 32);
    SetTargetTexture(*camera, own);
    RenderTexture::SetActive(own);

    // Drawing into its own target: nothing to seed.
    device.ClearCalls();
    SeedTargetFromScreen(*camera, device);
    EXPECT_TRUE(device.Calls().empty());

    // The current target now differs from the texture the camera was given, which is the situation
    // where seeding has something to copy.
    camera->m_CurrentTargetTexture = intermediate;
    camera->SetClearFlags(kCameraClearNothing);
    // Seeding may switch the active render texture while it works, but must leave the earlier one
    // active.
    RenderTexture* activeBefore = GetActiveRenderTexture(0);
    device.ClearCalls();
    SeedTargetFromScreen(*camera, device);
    const std::vector<std::string> calls = device.Calls();
    // The recorded call is compared as a whole string, so a change to any of the clear arguments
    // fails here.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ClearTargets(6,0,0,0,0,1,0)"), calls.end());
    EXPECT_EQ(GetActiveRenderTexture(0), activeBefore);

    camera->SetClearFlags(kCameraClearDepth);
    device.ClearCalls();
    SeedTargetFromScreen(*camera, device);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // no recorded call may begin with ClearTargets.
    for (const std::string& call : device.Calls())
        EXPECT_EQ(call.rfind("ClearTargets", 0), std::string::npos) << call;
    // Detaches the texture before teardown deletes it; destroying one that is still a camera's
    // target takes the warning path tested earlier.
    SetTargetTexture(*camera, nullptr);
}
}

// The depth textures a deferred path makes from its G-buffer: "Deferred Depth" is resolved only on the GL ES 3
// and desktop GL devices, with the G-buffer's depth format; the forward-only opaque objects go into the depth
// texture with the global depth bias at 1.0 where the device applies one, and the bias is 0 afterwards on every
// device; without depth asked for and no shadow receiver nothing is bound or biased; "Camera DepthNormals" is
// cleared to (0.5, 0.5, 1.0, 1.0) before the combine shader's pass and becomes the global depth-normals texture.
#include "Runtime/RenderPaths/DeferredDepthTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// Recording device whose API kind a test can set, and which logs two more calls as short strings
// so that tests can compare exact calls and their order.
class DeferredDepthDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void SetRendererKind(GraphicsApiKind kind) { m_Renderer = kind; }
    void ResolveDepthToTexture(RenderSurfaceBase*, RenderSurfaceBase* destination) override
    {
        // Only whether there is a destination is logged, since a pointer value would differ from
        // run to run. No depth is copied.
        Record(std::string("ResolveDepthToTexture(") + (destination != nullptr ? "texture" : "null") + ")");
    }
    void SetDepthBiasOffset(float bias, float slopeBias) override
    {
        // Both values are cut to int: 1.0 logs as 1, but a bias of 0.5 would log as 0, so
        // fractions can't be told apart in the log.
        Record("SetDepthBiasOffset(" + std::to_string(int(bias)) + "," + std::to_string(int(slopeBias)) + ")");
        RecordingGfxDevice::SetDepthBiasOffset(bias, slopeBias);
    }
};

// Runs each test with its own device, texture pool and permissive caps. These are process-wide, so
// what SetUp or ListShader replaces is kept in a saved or previous field and put back by TearDown.
// Another global changed here needs the same treatment, or the change leaks into later tests.
class DeferredDepthTextureTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), savedUsage);
        savedNpot = caps.npotRenderTextureSupport;
        savedMaxSize = caps.maxRenderTextureSize;
        savedBias = caps.hasGlobalDepthBias;
        // Every format gets all usage bits, so no texture request is turned down because of a
        // format's usage.
        for (uint32_t& usage : caps.formatUsage)
            usage = 0xFFFFFFFFu;
        caps.npotRenderTextureSupport = 1;
        caps.maxRenderTextureSize = 4096;
        savedPool = GetRenderBufferManagerPointer();
        SetRenderBufferManager(&pool);
        // A context that already exists is left alone. madeContext lets TearDown destroy only a
        // context made here.
        if (GetSharedPassContext() == nullptr)
        {
            CreateSharedPassContext();
            madeContext = true;
        }
        camera = MakeCamera("Deferred");
        // Held by pointer so that TearDown can end the scope while the camera, device and pool are
        // still in place.
        scope = new CameraStackScope(*camera);
    }
    void TearDown() override
    {
        delete scope;
        // Cached materials are dropped before the mapper is deleted and before the fixture's
        // shaders member is destroyed.
        ForgetDepthNormalsMaterial();
        ForgetBlitMaterials();
        // The mapper is null unless the test called ListShader. The old manager goes back first,
        // so the global slot never points at a deleted object.
        if (mapper != nullptr)
        {
            SetGlobalManager(kScriptMapperIndex, previousMapper);
            DeleteObject(mapper);
        }
        if (madeContext)
            DestroySharedPassContext();
        // The pool is emptied while it and the recording device are still the current ones,
        // because its textures were made through that device.
        pool.Cleanup();
        SetRenderBufferManager(savedPool);
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(savedUsage), std::end(savedUsage), caps.formatUsage);
        caps.npotRenderTextureSupport = savedNpot;
        caps.maxRenderTextureSize = savedMaxSize;
        caps.hasGlobalDepthBias = savedBias;
        SetGfxDeviceInstance(previousDevice);
        CameraTest::TearDown();
    }
    // Makes a mapper that knows just this one shader the global one. Call it once per test: there
    // is room for one mapper and one previous mapper. The ASSERT leaves only this helper, so after
    // a failed load the mapper stays null and the test itself goes on.
    void ListShader(const char* name)
    {
        Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes(name, false));
        ASSERT_NE(shader, nullptr);
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        mapper->AddShader(shader->GetInstanceID(), core::string(name));
        // The index is rebuilt after the add, so that it includes the new name.
        mapper->RebuildNameIndex();
    }
    // Picks the logged calls that begin with the prefix, in call order. rfind with position 0 can
    // match only at the start, so a name in the middle of a call doesn't count.
    std::vector<std::string> CallsStartingWith(const char* prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& call : device.Calls())
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }

    // Declared before the pool, so it is destroyed after it.
    DeferredDepthDevice device;
    GfxDevice* previousDevice = nullptr;
    RenderBufferManager pool;
    RenderBufferManager* savedPool = nullptr;
    uint32_t savedUsage[kGraphicsFormatCount] = {};
    int32_t savedNpot = 0;
    int32_t savedMaxSize = 0;
    bool savedBias = false;
    bool madeContext = false;
    Camera* camera = nullptr;
    CameraStackScope* scope = nullptr;
    orvan::test::MaterialShaderScope shaders;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
    RenderLoopContext context;
};

// Goes through four API kinds with one device. The outputs start out null, zero and false for each
// kind, so a kind without a resolve must also leave no texture or ID behind.
TEST_F(DeferredDepthTextureTest, TheDepthBufferIsResolvedOnlyOnTheGLES3AndDesktopGLDevices)
{
    struct Case
    {
        GraphicsApiKind renderer;
        bool resolved;
    } cases[] = {{ApiKindGLES2, false}, {ApiKindGLES3, true}, {ApiKindDesktopGL, true}, {ApiKindNone, false}};
    for (const Case& c : cases)
    {
        device.SetRendererKind(c.renderer);
        device.ClearCalls();
        RenderTexture* texture = nullptr;
        TextureID id = 0;
        bool has = false;
        ResolveDeferredDepthTexture(device, 1, texture, id, has);
        EXPECT_EQ(has, c.resolved) << c.renderer;
        EXPECT_EQ(device.CountOf("ResolveDepthToTexture"), c.resolved ? 1u : 0u) << c.renderer;
        if (!c.resolved)
        {
            EXPECT_EQ(texture, nullptr);
            EXPECT_EQ(id, TextureID(0));
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Deferred Depth");
        EXPECT_EQ(texture->GetDesc().colorFormat, kRTFormatDepth);
        // This is the depth format passed as the second argument of the resolve call.
        EXPECT_EQ(texture->GetDesc().depthFormat, 1);
        EXPECT_EQ(id, texture->GetTextureID());
    }
}

// Compares the whole list of bias calls, so an extra or missing one fails. With a device bias the
// list is 1 and then 0; without it, just the reset to 0.
TEST_F(DeferredDepthTextureTest, TheDepthBiasIsBackAtZeroAfterTheForwardOpaqueDepth)
{
    dynamic_array<RenderObject> list(kMemTempAlloc);
    RenderObject object;
    list.push_back(object);
    RenderTexture* target = pool.GetTemporarySimple(64, 64, 2, 0, 0, 0, 1, 0);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->Create());
    struct Case
    {
        bool deviceBias;
        std::vector<std::string> calls;
    } cases[] = {
        {false, {"SetDepthBiasOffset(0,0)"}},
        {true, {"SetDepthBiasOffset(1,0)", "SetDepthBiasOffset(0,0)"}},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasGlobalDepthBias = c.deviceBias;
        device.ClearCalls();
        RenderForwardOpaqueDepth(context, target, &list, target->GetColorSurface(), target->GetDepthSurface(), true);
        EXPECT_EQ(CallsStartingWith("SetDepthBiasOffset"), c.calls) << c.deviceBias;
    }
    // Only the main light's shadows ask, and nothing receives them: nothing is bound or biased.
    GetGraphicsCaps().hasGlobalDepthBias = true;
    device.ClearCalls();
    RenderForwardOpaqueDepth(context, target, &list, target->GetColorSurface(), target->GetDepthSurface(), false);
    // A null list has the same effect as the false flag, even with depth asked for. The check
    // below covers the whole log, not just the bias calls.
    RenderForwardOpaqueDepth(context, target, nullptr, target->GetColorSurface(), target->GetDepthSurface(), true);
    EXPECT_TRUE(device.Calls().empty());
    pool.ReleaseTemporary(target);
}

// Checks the null result without the combine shader first, then the order of clear and draw, and
// last the global properties.
TEST_F(DeferredDepthTextureTest, DepthNormalsAreClearedBeforeTheCombineAndBecomeTheGlobalTexture)
{
    // This has to run before ListShader. The same call succeeds further down, so a failed shader
    // lookup must not be remembered.
    EXPECT_EQ(CombineDepthNormalsTexture(context), nullptr);
    ListShader("Hidden/Internal-CombineDepthNormals");
    device.ClearCalls();
    RenderTexture* texture = CombineDepthNormalsTexture(context);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Camera DepthNormals");
    EXPECT_EQ(texture->GetDesc().depthFormat, 0);
    // One copy of the log is kept, so that both iterators below belong to the same vector and can
    // be compared.
    const std::vector<std::string> calls = device.Calls();
    // The prefix stops after the four colour values, so the rest of the clear's arguments are left
    // open.
    const auto clear = std::find_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("ClearTargets(1,0.5,0.5,1,1", 0) == 0; });
    const auto draw = std::find_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("DrawGeometry", 0) == 0; });
    ASSERT_NE(clear, calls.end());
    ASSERT_NE(draw, calls.end());
    EXPECT_LT(clear - calls.begin(), draw - calls.begin());
    for (const char* name : {"_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture"})
    {
        FastPropertyName property;
        InitFastPropertyName(property, name);
        // A negative position means the property was never set. The assert stops the test before
        // that position is used to read a value.
        const int position = GetSharedPassContext()->properties.FindProperty(property, kShaderPropTexture);
        ASSERT_GE(position, 0) << name;
        EXPECT_EQ(GetSharedPassContext()->properties.GetTextureValue(position).textureID, texture->GetTextureID()) << name;
    }
}
}

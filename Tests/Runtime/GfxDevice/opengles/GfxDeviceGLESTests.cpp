// The GLES device's creation, lifecycle, contexts and ownership on the recording fake GL.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceState.h"
#include "Tests/Runtime/GfxDevice/opengles/CommandLineScope.h"

namespace
{
// Writes each plug-in device event into the fake GL's log, so it orders against GL and platform calls.
struct DeviceEventRecorder
{
    // Does nothing when there is no current recording GL, so an event raised outside a recording
    // is dropped instead of dereferencing null.
    static void OnEvent(int event)
    {
        if (orvan::test::RecordingGL* gl = orvan::test::RecordingGL::Current())
            gl->Record("event " + std::to_string(event));
    }
    // Listens for as long as the object lives. A test must declare the recorder before it creates
    // a device if it wants the events raised during creation.
    DeviceEventRecorder() { GetGlobalCallbacks().graphicsDeviceEvent.Register(&OnEvent); }
    // The callback list is global, so leaving the entry behind would make later tests record
    // events they did not ask for.
    ~DeviceEventRecorder() { GetGlobalCallbacks().graphicsDeviceEvent.Unregister(&OnEvent); }
};
}

// The renderer type is a request that the platform's selected API can lower; the reported type
// follows the level that results.
TEST_F(GfxDeviceGLESFixture, FactoryPicksTheLevelAndRendererTypeFromTheRequestAndThePlatformApi)
{
    struct Row
    {
        int rendererType;
        int platformApi;
        GlesContextLevel requested;
        GraphicsApiKind reported;
    };
    // Type 11 on API 2 drops to ES 2 and reports 8, while type 8 stays at ES 2 although API 3 is
    // selected. Type 16 requests level 0 and reports ApiKindNone, yet a device is still made.
    const Row rows[] = {
        {11, 3, kGlesLevelES3, static_cast<GraphicsApiKind>(11)},
        {11, 2, kGlesLevelES2, static_cast<GraphicsApiKind>(8)},
        {11, 7, kGlesLevelES31AEP, static_cast<GraphicsApiKind>(11)},
        {8, 3, kGlesLevelES2, static_cast<GraphicsApiKind>(8)},
        {17, 3, 12, static_cast<GraphicsApiKind>(17)},
        {16, 3, 0, ApiKindNone},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "renderer " << row.rendererType << ", api " << row.platformApi);
        platform.selectedApi = row.platformApi;
        ASSERT_NE(Create(row.rendererType), nullptr);
        EXPECT_EQ(GetRequestedGlesContextLevel(), row.requested);
        EXPECT_EQ(device->GetRenderer(), row.reported);
        // The platform is told 2 for an ES 2 level and 3 for the rest, so the row that requests ES
        // 3.1 AEP also adopts 3.
        EXPECT_EQ(platform.adoptedApi, row.requested == kGlesLevelES2 ? 2 : 3);
        // Each row needs its own device, because the level and the reported type are settled at
        // creation.
        DestroyGlesDevice(device);
    }
}

TEST_F(GfxDeviceGLESFixture, DeviceCreationReachesTheFactoryForTheOpenGLRendererTypes)
{
    // The hooks are global, so a copy is kept and written back at the end; otherwise later tests
    // would create their devices through the factory installed here.
    const GfxDeviceCreationHooks saved = GetGfxDeviceCreationHooks();
    InstallGfxDeviceGLESFactory();
    {
        orvan::test::LogCapture startUp;
        // The general creation path returns the base type. The cast holds because the factory
        // installed above makes GLES devices.
        device = static_cast<GfxDeviceGLES*>(MakeBackendDevice(ApiKindGLES3));
    }
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), ApiKindGLES3);
    DestroyGlesDevice(device);

    // The same path without a context has to return null and leave exactly one message, so the
    // failure is neither silent nor reported twice.
    platform.hasContext = false;
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(MakeBackendDevice(ApiKindGLES3), nullptr);
        EXPECT_EQ(log.Count(), 1u);
    }
    GetGfxDeviceCreationHooks() = saved;
}

TEST_F(GfxDeviceGLESFixture, InitPublishesTheDeviceRegistersTheMasterContextAndAnnouncesIt)
{
    DeviceEventRecorder events;
    gl.ClearCalls();
    ASSERT_NE(Create(11), nullptr);

    // Compares from the creation line onward and ignores whatever was logged before it. If the
    // line were missing, find would return npos and substr would throw.
    EXPECT_EQ(startUp.substr(startUp.find("OPENGL LOG: Creating")),
        "OPENGL LOG: Creating OpenGL ES 3.0 graphics device ; Context level  <OpenGL ES 3.0> ; Context handle 16\n");
    // These globals point into the device instead of holding copies, so they must be cleared when
    // it goes; the destructor test below checks that.
    EXPECT_EQ(g_DeviceStateGLES, &device->GetDeviceState());
    EXPECT_EQ(GetCurrentGlesApi(), &device->GetApi());
    EXPECT_EQ(device->GetDeviceState().api, &device->GetApi());
    EXPECT_EQ(device->GetContextLevel(), kGlesLevelES3);
    EXPECT_EQ(GetPluginDeviceRendererType(), 11);

    const GlesContextRegistry& registry = *device->GetContextRegistry();
    // Creation registers one context, the one the platform already had current, and it is both
    // master and current under the same key.
    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(registry.GetMasterHandle(), kGlesMasterContextKey);
    EXPECT_EQ(registry.GetCurrentHandle(), kGlesMasterContextKey);
    ASSERT_NE(registry.GetMaster(), nullptr);
    EXPECT_EQ(registry.GetMaster()->context, platform.currentContext);
    EXPECT_NE(registry.GetMaster()->framebuffers, nullptr);

    const GlesDeviceState& state = device->GetDeviceState();
    ASSERT_NE(state.noDepthState, nullptr);
    // Depth starts at the no-depth state while blending starts with full colour writes. Both are
    // set, so the first draw never meets a null state.
    EXPECT_EQ(state.depthState, state.noDepthState);
    EXPECT_EQ(state.noDepthState->sourceState.depthWrite, 0);
    EXPECT_EQ(state.noColorWriteBlendState->sourceState.renderTarget[0].writeMask, 0);
    EXPECT_EQ(state.blendState->sourceState.renderTarget[0].writeMask, kColorWriteAll);
    EXPECT_EQ(state.highestRandomWriteIndex, -1);
    EXPECT_EQ(state.barrierCounter, 1u);
    // No 8-bit stencil reference equals -1, so the first one applied counts as a change.
    EXPECT_EQ(state.stencilReference, -1);
}

TEST_F(GfxDeviceGLESFixture, ForceClampedNamesTheLevelWithoutExtensionsInTheCreationLine)
{
    // Must precede Create, because the level name is written into the log while the device is
    // being created.
    CommandLineScope arguments({"-force-clamped"});
    ASSERT_NE(Create(11), nullptr);
    EXPECT_NE(startUp.find("Context level  <OpenGL ES 3.0 (no extensions)> ;"), std::string::npos) << startUp;
}

// Two separate failures: no context to adopt, and a context whose GL_VERSION string is null. Each
// returns null with its own message, so a maintainer can tell from the log which one happened.
TEST_F(GfxDeviceGLESFixture, FactoryReturnsNullWithoutAContextOrAVersionString)
{
    DeviceEventRecorder events;
    {
        platform.hasContext = false;
        orvan::test::LogCapture log;
        // Calls the factory directly and not through the fixture's Create, so the returned null
        // and the log can be checked here.
        EXPECT_EQ(CreateGfxDeviceGLES(11), nullptr);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{
            "OpenGL ES: the platform has no GL context to adopt; no OpenGL ES device was created"}));
    }
    {
        platform.hasContext = true;
        gl.SetVersion(nullptr);
        orvan::test::LogCapture log;
        EXPECT_EQ(CreateGfxDeviceGLES(11), nullptr);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{
            "OpenGL ES: no current GL context (GL_VERSION is unavailable); the GL layer cannot start"}));
    }
    // A device that never started announces neither its start nor its shutdown.
    EXPECT_TRUE(Matching(gl.Calls(), {"event"}).empty());
    // A failed start must not leave the global pointing into a device that no longer exists.
    EXPECT_EQ(g_DeviceStateGLES, nullptr);
}

TEST_F(GfxDeviceGLESFixture, DestructorTakesTheMasterContextAnnouncesShutdownThenLetsThePlatformForget)
{
    DeviceEventRecorder events;
    ASSERT_NE(Create(11), nullptr);
    DestroyGlesDevice(device);
    // The order matters: plug-ins release their GL objects on event 1, so the master context has
    // to be current by then, and the platform drops its helpers after they are done. Ordinary GL
    // calls are filtered out.
    EXPECT_EQ(Matching(gl.Calls(), {"platform:", "event"}),
        (std::vector<std::string>{"platform: makeMasterCurrent", "event 1", "platform: forgetHelpers"}));
    EXPECT_EQ(g_DeviceStateGLES, nullptr);
    EXPECT_EQ(GetCurrentGlesApi(), nullptr);
}

TEST_F(GfxDeviceGLESFixture, EachContextGetsItsOwnRecordAndEverySwitchResetsTheGLState)
{
    // ES 3.1 has vertex-array objects, so each context gets a default one.
    gl.SetInteger(GL_MINOR_VERSION, 1);
    platform.selectedApi = 4;
    ASSERT_NE(Create(11), nullptr);
    ASSERT_EQ(device->GetContextLevel(), kGlesLevelES31);
    const GlesContextRegistry& registry = *device->GetContextRegistry();
    GlesContextRecord* master = registry.GetMaster();
    // The handle's value doubles as the platform context pointer, as the casts below show.
    const uintptr_t other = 0x20;

    device->SetActiveContext(other);
    EXPECT_EQ(registry.Count(), 2u);
    EXPECT_EQ(registry.GetCurrentHandle(), other);
    GlesContextRecord* second = registry.GetCurrent();
    ASSERT_NE(second, master);
    // Framebuffer and vertex-array objects are not shared between GL contexts, so each record must
    // own its own.
    EXPECT_NE(second->framebuffers, master->framebuffers);
    // The log is empty once Create returns, so this one call belongs to the second context.
    EXPECT_EQ(gl.CountCalls("glGenVertexArrays("), 1u);
    EXPECT_EQ(second->defaultVertexArray.context, reinterpret_cast<GlesPlatformContext>(other));
    EXPECT_EQ(device->GetApi().GetCurrentContext(), reinterpret_cast<GlesPlatformContext>(other));

    // Back to the master: no new record, yet the GL state is issued again and the device state reset.
    gl.ClearCalls();
    // A planted value: finding -1 after the switch proves that the cached state was reset and not
    // carried across.
    device->GetDeviceState().stencilReference = 7;
    device->SetActiveContext(kGlesMasterContextKey);
    EXPECT_EQ(registry.Count(), 2u);
    EXPECT_EQ(registry.GetCurrent(), master);
    EXPECT_EQ(gl.CountCalls("glGenVertexArrays("), 0u);
    // glDepthFunc stands for the whole state being issued again. The cache describes the context
    // just left, so trusting it would skip calls the new context needs.
    EXPECT_GE(gl.CountCalls("glDepthFunc("), 1u);
    EXPECT_EQ(device->GetDeviceState().stencilReference, -1);

    // The same context again is selected without a lookup but still reset.
    gl.ClearCalls();
    device->SetActiveContext(kGlesMasterContextKey);
    EXPECT_GE(gl.CountCalls("glDepthFunc("), 1u);
}

TEST_F(GfxDeviceGLESFixture, InvalidStateWithoutALostContextStillInvalidates)
{
    ASSERT_NE(Create(11), nullptr);
    // Cleared by hand, so the true seen after the call can come from HandleInvalidState alone.
    device->GetDeviceState().builtinsDirty = false;
    EXPECT_TRUE(device->HandleInvalidState());
    EXPECT_TRUE(device->GetDeviceState().builtinsDirty);
    EXPECT_EQ(gl.CountCalls("glFrontFace("), 2u);

    // When the platform cannot answer whether the context was lost, the call reports failure.
    platform.lossQueryWorks = false;
    EXPECT_FALSE(device->HandleInvalidState());
}

TEST_F(GfxDeviceGLESFixture, ALostContextForgetsItsObjectsWithoutDeletingThem)
{
    ASSERT_NE(Create(11), nullptr);
    GfxBufferDesc desc;
    desc.size = 256;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = kGfxBufferModeDynamic;
    GfxBuffer* buffer = device->AllocateGpuBuffer(desc);
    device->FillNewGpuBuffer(buffer, nullptr, 0);
    // Releasing the buffer and running a frame come before the loss, so the pool and the
    // framebuffer cache have had the chance to hold objects that must be forgotten.
    device->ReleaseGpuBuffer(buffer);
    device->StartFrame();
    device->FinishFrame();
    gl.ClearCalls();

    platform.contextLost = true;
    orvan::test::LogCapture log;
    // Still returns true: the message about shaders is logged, but recovery carries on.
    EXPECT_TRUE(device->HandleInvalidState());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Cannot reload shaders on this platform"}));
    // Names from a lost context mean nothing afterwards. Deleting them could hit unrelated objects
    // that received the same numbers in the new context.
    EXPECT_EQ(gl.CountCalls("glDeleteBuffers("), 0u);
    EXPECT_EQ(gl.CountCalls("glDeleteFramebuffers("), 0u);
    // A released buffer may wait as pending or already be free, so both counts are added.
    EXPECT_EQ(GlesBufferPool::Get().GetFreeCount() + GlesBufferPool::Get().GetPendingCount(), 0u);
    EXPECT_EQ(device->GetFramebufferManager().GetCachedFramebufferCount(), 0u);
}

TEST_F(GfxDeviceGLESFixture, ReleasingOwnershipFlushesBeforeTheContextLetsGo)
{
    ASSERT_NE(Create(11), nullptr);
    device->HandBackDeviceOwnership();
    device->TakeDeviceOwnership();
    // glFlush acts on the current context, so it has to come before clearCurrent; after it, the
    // queued commands could no longer be submitted from this thread.
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glFlush()", "platform: clearCurrent", "platform: makeMasterCurrent"}));

    // An invalid context is not flushed.
    gl.ClearCalls();
    platform.contextValid = false;
    device->HandBackDeviceOwnership();
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"platform: clearCurrent"}));
}

TEST_F(GfxDeviceGLESFixture, PlugInRenderingReportsGLErrorsUnderItsOwnTag)
{
    ASSERT_NE(Create(11), nullptr);
    // The error is queued before the plug-in is entered, so PrepareForNativePlugin has to collect
    // it; otherwise it would surface later and be blamed on other code.
    gl.PushError(GL_INVALID_ENUM);
    {
        orvan::test::LogCapture log;
        device->PrepareForNativePlugin();
        ASSERT_EQ(log.Count(), 1u);
        // rfind with position 0 tests for a prefix: it can match at the start of the line and
        // nowhere else.
        EXPECT_EQ(log.FirstLines()[0].rfind("OPENGL NATIVE PLUG-IN ERROR: ", 0), 0u) << log.FirstLines()[0];
    }
    gl.PushError(GL_INVALID_VALUE);
    device->GetDeviceState().builtinsDirty = false;
    {
        orvan::test::LogCapture log;
        device->RecoverFromNativePlugin();
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.FirstLines()[0].rfind("OPENGL NATIVE PLUG-IN ERROR: ", 0), 0u) << log.FirstLines()[0];
    }
    // The plug-in may have changed any GL state, so the built-in values have to be sent again.
    EXPECT_TRUE(device->GetDeviceState().builtinsDirty);
}

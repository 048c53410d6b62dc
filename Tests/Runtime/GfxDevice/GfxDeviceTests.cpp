/*
 * Exercises the behaviour that devices share in their base class, through the null device and a
 * recording device that logs its calls. It covers default state, fixed answers, error messages,
 * cached state flags, buffer lists, surfaces and matrix handling. A new device starts with its
 * state marked as changed, so tests that watch the flag clear it first and then look for it to
 * come back. Services, graphics caps and the texture ID pool are shared by all devices, so tests
 * either restore them or compare against a value read beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIDPool.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;
using orvan::test::RecordingGfxDevice;

namespace
{
// Stands in for records whose layout belongs to other areas; the slots under test never read them.
alignas(16) unsigned char g_OpaqueStorage[256];
// The result is only an address to pass along. The storage is zeroed, holds no constructed T and
// spans 256 bytes, so code that began to read fields through it would get meaningless data.
template<typename T>
const T& Opaque()
{
    return *reinterpret_cast<const T*>(g_OpaqueStorage);
}

int32_t DevicePropertyName(const char* name)
{
    // "_OrvanFBInputN" -> 100 + N
    return 100 + (name[std::strlen(name) - 1] - '0');
}

TEST(GfxDeviceTest, FreshDeviceHasTheSharedDefaults)
{
    // The device looks the names up in its constructor, so the service must be in place before it
    // and can be removed straight after. Left in place, it would break the next test, which
    // expects unset IDs.
    GetGfxDeviceServices().lookupPropertyName = &DevicePropertyName;
    NullGfxDevice device;
    GetGfxDeviceServices().lookupPropertyName = nullptr;

    const BuiltinShaderParams& params = device.GetBuiltinParams();
    for (int i = 0; i < BuiltinShaderParams::kVectorCount; ++i)
    {
        // Vectors 8 to 15 start with x = 1, and all the others are zero.
        const float expectedX = (i >= 8 && i <= 15) ? 1.0f : 0.0f;
        EXPECT_EQ(params.vectors[i], Vector4f(expectedX, 0.0f, 0.0f, 0.0f)) << i;
    }
    for (const Matrix4x4f& matrix : params.matrices)
        for (float element : matrix.m_Data)
            EXPECT_EQ(element, 0.0f);
    for (const auto& entry : params.texEnvs)
    {
        // Compared as raw 32-bit words, so the last one checks the bit pattern with all bits set.
        const uint32_t expected[6] = {0, 0, 1, 0, 0, 0xFFFFFFFFu};
        EXPECT_EQ(std::memcmp(entry, expected, sizeof(expected)), 0);
    }
    EXPECT_EQ(device.GetStereoActiveEye(), 3);
    EXPECT_EQ(device.GetSinglePassStereoMode(), 0);
    EXPECT_EQ(device.GetForcedCullMode(), -1);
    EXPECT_EQ(device.GetCurrentSubpass(), -1);
    EXPECT_TRUE(device.IsStateChanged());
    EXPECT_FALSE(device.IsProjectionFlipped());
    EXPECT_FALSE(device.IsInvertCulling());
    EXPECT_FALSE(device.IsInsideFrame());
    const int32_t expectedTargets[4] = {-1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(device.GetRenderTargetValues(), expectedTargets, sizeof(expectedTargets)), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(device.GetFramebufferFetchNames()[i], 100 + i);
    EXPECT_EQ(device.GetRenderer(), ApiKindNone);
}

TEST(GfxDeviceTest, FramebufferFetchIdsStayUnsetWithoutThePropertyNameService)
{
    NullGfxDevice device;
    // Without the service each slot keeps -1, which cannot be confused with the 100 to 107 of the
    // test above.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(device.GetFramebufferFetchNames()[i], -1);
    EXPECT_STREQ(kFramebufferFetchInputNames[7], "_OrvanFBInput7");
}

TEST(GfxDeviceTest, SharedBodiesAnswerTheirFixedValues)
{
    NullGfxDevice device;
    // The calls go through the base type, as callers that hold a GfxDevice make them.
    GfxDevice& base = device;
    EXPECT_EQ(base.GetJobSplitCount(), 1);
    EXPECT_EQ(base.GetJobBatchMinimum(), 128);
    EXPECT_EQ(GfxDevice::StaticBatchIndexLimit(), 393216);
    EXPECT_EQ(base.MakeSparseTexture(11, Opaque<SparseTextureDesc>()), std::make_pair(1, 1));
    EXPECT_EQ(base.NoOpHook5(), 0);
    EXPECT_EQ(base.NoOpHook9(), 0);
    EXPECT_FALSE(base.GetBackendFlagA());
    EXPECT_TRUE(base.GetBackendFlagB());
    EXPECT_EQ(base.GetBackendCounter(), 0);
    EXPECT_EQ(base.PlaceCpuFence(), 0u);
    EXPECT_TRUE(base.HasCpuFencePassed(7));
    EXPECT_TRUE(base.HasGpuFencePassed(7));
    EXPECT_TRUE(base.IsDeviceUsable());
    EXPECT_TRUE(base.RecoverDevice());
    EXPECT_FALSE(base.SetActiveDisplay(0));
    EXPECT_FALSE(base.HasWritableResources());
    EXPECT_EQ(base.QueryNativeDevice(), nullptr);
    EXPECT_EQ(base.LookupVertexLayout(VertexChannelsInfo()), nullptr);
    EXPECT_EQ(base.MakeSkinPoseBuffer(), nullptr);
    EXPECT_EQ(base.AllocRenderSurfaceProxy(), nullptr);
    EXPECT_EQ(base.QueryFrameTimingManager(), nullptr);
    RenderSurfaceBase surface = {};
    RenderSurfaceBase* proxy = nullptr;
    // The shared version makes no separate object: the proxy is the surface itself. Freeing must
    // therefore only clear the pointer, as the surface here is on the stack.
    base.InitRenderSurfaceProxy(&proxy, &surface, 0);
    EXPECT_EQ(proxy, &surface);
    base.FreeRenderSurfaceProxy(&proxy);
    EXPECT_EQ(proxy, nullptr);
    // No-op slots do nothing visible.
    base.NoOpHook1();
    base.NoOpHook8();
    base.DisposeGpuProgram(nullptr);
}

TEST(GfxDeviceTest, UnsupportedOperationsPostTheirMessageOncePerCall)
{
    NullGfxDevice device;
    LogCapture log;
    device.IssuePluginCustomTextureUpdate(nullptr, nullptr);
    device.CopyBuffer(nullptr, nullptr);
    device.CopyBuffer(nullptr, nullptr);
    GfxAsyncReadbackData* record = device.MakeReadbackRecord();
    EXPECT_EQ(record->status, 0x7FFFFFFF);
    // Overwrites the initial status, so the next check proves that StartReadback sets it again and
    // does not just leave it alone.
    record->status = 1;
    device.StartReadback(record, Opaque<ReadbackDesc>());
    EXPECT_EQ(record->status, 0x7FFFFFFF);
    device.StartReadback(nullptr, Opaque<ReadbackDesc>());
    device.DisposeReadbackRecord(record);
    device.DisposeReadbackRecord(nullptr);
    device.SetShadersMainThread(Opaque<ShaderSet>(), Opaque<PropertySheetSet>());
    // StartReadback runs twice but only one readback message is expected, so a null record does
    // not add a second. The repeated CopyBuffer message shows that messages are not merged.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
        "IssuePluginCustomTextureUpdate is not supported by this GfxDevice",
        "CopyBuffer is not supported by this GfxDevice",
        "CopyBuffer is not supported by this GfxDevice",
        "This GfxDevice does not support asynchronous readback",
        "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead",
    }));
    for (const auto& entry : log.Entries())
    {
        EXPECT_EQ(entry.type, LogType_Error);
        EXPECT_EQ(entry.file, "");
    }
}

TEST(GfxDeviceTest, LoadObjectTransformMirrorsOnBitTwoOnly)
{
    // Only the bit with value 4 counts. 3 has the two bits below it, and 0xFB has every bit of the
    // byte but that one, so neither mirrors; 4 and 0xFF do.
    const struct { int type; const char* expected; } cases[] = {
        {0, "SetMirroredTransform(false)"}, {4, "SetMirroredTransform(true)"},
        {3, "SetMirroredTransform(false)"}, {0xFB, "SetMirroredTransform(false)"}, {0xFF, "SetMirroredTransform(true)"},
    };
    for (const auto& c : cases)
    {
        RecordingGfxDevice device;
        Matrix4x4f m;
        m.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
        device.LoadObjectTransform(m, c.type);
        EXPECT_EQ(device.Calls(), (std::vector<std::string>{"LoadWorldMatrix()", c.expected})) << c.type;
        // The matrix is stored by columns, so the x translation is element 12.
        EXPECT_EQ(device.QueryWorldMatrix()[12], 1.0f);
    }
}

TEST(GfxDeviceTest, PresentWithAnyIdPresentsOnce)
{
    // The ID is not used to skip or repeat a present, not even when it is negative or 0.
    for (int id : {-1, 0, 42})
    {
        RecordingGfxDevice device;
        device.PresentBackBufferWithId(id);
        EXPECT_EQ(device.Calls(), std::vector<std::string>{"PresentBackBuffer()"});
    }
}

struct PluginCall
{
    int eventID;
    void* data;
};
std::vector<PluginCall> g_PluginCalls;
void RecordPluginEvent(int eventID, void* data) { g_PluginCalls.push_back({eventID, data}); }
// This kind of callback has no event ID, so -1 marks it in the shared list.
void RecordPluginCallback(void* data) { g_PluginCalls.push_back({-1, data}); }

TEST(GfxDeviceTest, PluginBlitAndCallbacksReachTheCallback)
{
    RecordingGfxDevice device;
    g_PluginCalls.clear();
    int params = 0;
    // The cast is harmless only because the callback stores the pointer and never reads through
    // it.
    device.SendPluginBlit(&RecordPluginEvent, reinterpret_cast<PluginBlitParams*>(&params));
    device.SendPluginEventWithData(&RecordPluginEvent, 9, &params, 1234);
    device.RunPluginCallback(&RecordPluginCallback, &params);
    ASSERT_EQ(g_PluginCalls.size(), 3u);
    // A blit reaches the callback as event 6, with the caller's pointer passed on unchanged.
    EXPECT_EQ(g_PluginCalls[0].eventID, 6);
    EXPECT_EQ(g_PluginCalls[0].data, &params);
    EXPECT_EQ(g_PluginCalls[1].eventID, 9);
    EXPECT_EQ(g_PluginCalls[2].eventID, -1);
    // Three plugin calls yield a single prepare and recover pair, so not every path is bracketed.
    // Both halves drop the cached state, since native code may change it.
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"PrepareForNativePlugin()", "ForgetCachedState()",
        "RecoverFromNativePlugin()", "ForgetCachedState()"}));
}

TEST(GfxDeviceTest, ActiveTargetQueriesUseTheActiveSurfaces)
{
    NullGfxDevice device;
    RenderSurfaceBase* colors[8] = {};
    RenderSurfaceBase* depth = nullptr;
    // The null device begins with its back buffer as the active target, one colour surface that is
    // one pixel wide.
    EXPECT_EQ(device.QueryActiveTargets(colors, &depth), 1);
    EXPECT_EQ(colors[0], device.QueryBackBufferColor());
    EXPECT_EQ(depth, device.QueryBackBufferDepth());
    EXPECT_TRUE(device.IsActiveTargetBackBuffer());
    EXPECT_EQ(device.QueryTargetWidth(), 1);

    // No colour target: count 0, the depth surface is still filled.
    RenderSurfaceBase depthOnly = {};
    device.AdoptBackBufferSurfaces(nullptr, &depthOnly);
    // Cleared so that the check below sees a newly written pointer and not the one from the first
    // query.
    depth = nullptr;
    EXPECT_EQ(device.QueryActiveTargets(colors, &depth), 0);
    EXPECT_EQ(depth, &depthOnly);
    EXPECT_EQ(device.QueryTargetWidth(), 0);
    EXPECT_FALSE(device.IsActiveTargetBackBuffer());
}

TEST(GfxDeviceTest, RangedBufferWriteCopiesEachRangeAndFinishesWithTheSpan)
{
    RecordingGfxDevice device;
    GfxBufferDesc desc;
    desc.size = 32;
    GfxBuffer* buffer = device.AllocateGpuBuffer(desc);
    const uint8_t a[2] = {1, 2};
    const uint8_t b[3] = {7, 8, 9};
    // Each range holds an offset, a size and its source bytes. Offsets count from the start of the
    // written span and not from the start of the buffer.
    const GfxBufferRange ranges[2] = {{0, 2, a}, {5, 3, b}};
    device.ClearCalls();
    // The span runs from 4 to 16, so 12 bytes are mapped once for both ranges. The first range
    // lands at 4 + 0 and the second at 4 + 5 = 9, filling bytes 9 to 11.
    device.WriteGpuBufferRanges(buffer, ranges, 2, 4, 16, 0);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"BeginBufferWrite(4,12)", "FinishBufferWrite(12)"}));
    // Mapping from offset 0 gives access to the stored bytes for checking.
    const uint8_t* data = static_cast<const uint8_t*>(device.BeginBufferWrite(buffer, 0, 0));
    EXPECT_EQ(data[4], 1);
    EXPECT_EQ(data[5], 2);
    EXPECT_EQ(data[9], 7);
    EXPECT_EQ(data[11], 9);
    // A write outside the buffer maps nothing and copies nothing.
    EXPECT_EQ(device.BeginBufferWrite(buffer, 30, 8), nullptr);
    device.ReleaseGpuBuffer(buffer);
}

TEST(GfxDeviceTest, ForgetCachedStateResetsCullingAndMarksStateChanged)
{
    NullGfxDevice device;
    // Both settings are moved off their defaults and the changed flag is cleared, so each check
    // below can only pass through the reset.
    device.SetInvertCulling(true);
    device.OverrideCullMode(kCullFront);
    device.ClearStateChanged();
    device.ForgetCachedState();
    EXPECT_FALSE(device.IsInvertCulling());
    EXPECT_EQ(device.GetForcedCullMode(), -1);
    EXPECT_TRUE(device.IsStateChanged());
}

TEST(GfxDeviceTest, FlipProjectionSetsTheSignVectorOnlyOnChange)
{
    NullGfxDevice device;
    device.ClearStateChanged();
    // False is already the current value, so nothing is written and the flag stays clear.
    device.SetFlipProjectionY(false);
    EXPECT_FALSE(device.IsStateChanged());
    device.SetFlipProjectionY(true);
    EXPECT_TRUE(device.IsStateChanged());
    // The vector is written only when the setting changes: x is 0 on a new device, -1 once flipped
    // and 1 after flipping back.
    EXPECT_EQ(device.GetBuiltinParams().vectors[38].x, -1.0f);
    device.SetFlipProjectionY(false);
    EXPECT_EQ(device.GetBuiltinParams().vectors[38].x, 1.0f);
}

TEST(GfxDeviceTest, DepthBiasAndStencilRefAreStored)
{
    NullGfxDevice device;
    device.ClearStateChanged();
    device.StoreStencilRefBits(0x30);
    // Storing the stencil bits leaves the flag alone, unlike the depth bias below.
    EXPECT_FALSE(device.IsStateChanged());
    EXPECT_EQ(device.GetStencilRefBits(), 0x30u);
    device.SetDepthBiasOffset(0.5f, 0.25f);
    EXPECT_TRUE(device.IsStateChanged());
    float bias = 0.0f;
    float slope = 0.0f;
    device.QueryDepthBiasOffset(bias, slope);
    EXPECT_EQ(bias, 0.5f);
    EXPECT_EQ(slope, 0.25f);
}

TEST(GfxDeviceTest, LiveBufferListLinksAndUnlinks)
{
    NullGfxDevice device;
    GfxBufferDesc desc;
    desc.size = 4;
    GfxBuffer* a = device.AllocateGpuBuffer(desc);
    GfxBuffer* b = device.AllocateGpuBuffer(desc);
    EXPECT_TRUE(a->IsInDeviceList());
    // New buffers are added at the end, so the first one stays at the head.
    EXPECT_EQ(device.GetDeviceBufferListHead(), a);
    device.AddBufferToDeviceList(a); // already listed: unlinked first, then appended
    EXPECT_EQ(device.GetDeviceBufferListHead(), b);
    // Releasing unlinks the buffer before it is gone, which moves the head back to the other one.
    device.ReleaseGpuBuffer(b);
    EXPECT_EQ(device.GetDeviceBufferListHead(), a);
    device.ReleaseGpuBuffer(a);
    EXPECT_EQ(device.GetDeviceBufferListHead(), nullptr);
}

TEST(GfxDeviceTest, DestroyingADeviceGivesItsTextureIDsBack)
{
    TextureIDPool& pool = GetTextureIDPool();
    // The pool is shared and may already hold IDs from other devices, so only the difference is
    // checked.
    const size_t waitingBefore = pool.WaitingCount();
    std::vector<TextureID> ids;
    {
        // The inner scope ends the device's life before the pool is read, because the IDs go back
        // on destruction.
        NullGfxDevice device;
        for (int i = 0; i < 3; ++i)
            ids.push_back(device.AllocateTextureIDForDevice());
        EXPECT_EQ(device.GetDeviceTextureIDs().size(), 3u);
    }
    EXPECT_EQ(pool.WaitingCount(), waitingBefore + 3);
}

TEST(GfxDeviceTest, AttachedFrameTimingManagerAnswersNothingAndDiesWithTheDevice)
{
    // A derived type is needed to reach the protected member that holds the manager.
    struct TimingDevice : NullGfxDevice
    {
        TimingDevice()
        {
            // The manager is built in memory taken under the graphics device label, and the test
            // does not free it, since from here on it belongs to the device.
            void* memory = ORVAN_MALLOC(kMemGfxDevice, sizeof(FrameTimingManager));
            m_FrameTimingManager = new (memory) FrameTimingManager();
        }
    };
    TimingDevice device;
    FrameTimingManager* manager = device.QueryFrameTimingManager();
    ASSERT_NE(manager, nullptr);
    manager->CollectFrameTimings();
    manager->RefreshFrameTimings();
    EXPECT_EQ(manager->QueryDisplayTimingValue(), 0.0f);
    EXPECT_EQ(manager->QueryTimingCounterA(), 0);
    EXPECT_EQ(manager->QueryTimingCounterB(), 0);
}

TEST(GfxDeviceTest, SurfacesRecordTheirHeaderAndAFailedStorage)
{
    struct FailingDevice : NullGfxDevice
    {
        // Makes every depth surface fail at the storage step, after its header has been filled in.
        bool CreateDepthSurfaceStorage(RenderSurfaceBase*, GraphicsFormat) override { return false; }
    };
    FailingDevice device;
    RenderSurfaceBase* depth = device.MakeDepthSurface(12, 16, 8, 0, 1, kTexDim2D, kFormatD24_UNorm_S8_UInt, kSurfaceCreateMemoryless);
    ASSERT_NE(depth, nullptr);
    // A failed storage still returns a record. The failure is a flag added to the requested ones,
    // so callers must test the flags and not only the pointer.
    EXPECT_EQ(depth->flags, kSurfaceCreateMemoryless | kSurfaceCreateFailed);
    EXPECT_EQ(depth->colorSurface, 0);
    // The request passed 0 samples, which is recorded as 1.
    EXPECT_EQ(depth->samples, 1);
    EXPECT_EQ(depth->textureID, 12u);
    // A memoryless surface keeps nothing between passes, so there is nothing to load or store. The
    // colour surface below has no such flag and is stored.
    EXPECT_EQ(depth->loadAction, kLoadActionDontCare);
    EXPECT_EQ(depth->storeAction, kStoreActionDontCare);
    RenderSurfaceBase* volume = device.MakeColorSurface(0, 64, 64, 1, 128, kTexDim3D, kFormatRGBA8_UNorm, kSurfaceCreateMipmap);
    // The depth of 128 is the largest side and sets the chain: 128, 64, 32, 16, 8, 4, 2, 1 are 8
    // levels. Width and height alone would give 7.
    EXPECT_EQ(volume->mipCount, 8);
    EXPECT_EQ(volume->storeAction, kStoreActionStore);
    RenderSurfaceBase* copy = device.AllocateSurfaceRecord(true);
    device.CopySurfaceRecord(copy, volume);
    EXPECT_EQ(copy->depth, 128);
    // Disposing takes the address of the pointer and sets it to null. The copy has its own record,
    // so it is disposed of on its own.
    device.DisposeSurface(&copy);
    device.DisposeSurface(&volume);
    device.DisposeSurface(&depth);
    EXPECT_EQ(depth, nullptr);
}

TEST(GfxDeviceTest, ViewAndProjectionMatricesFeedTheBuiltins)
{
    NullGfxDevice device;
    // Set before the matrices are loaded, so that the projection is kept as given and the product
    // below can be compared byte for byte.
    GetGraphicsCaps().glConventions = true;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.1f, 100.0f);
    device.LoadProjectionMatrix(projection);
    device.LoadViewMatrix(view);
    EXPECT_EQ(device.GetBuiltinMatrixChangeMask(), 3u);
    const BuiltinShaderParams& params = device.GetBuiltinParams();
    // The view moves z by -5, so its inverse moves it by 5; element 14 is the z translation.
    EXPECT_EQ(params.matrices[BuiltinShaderParams::kMatrixInverseView][14], 5.0f);
    // The order matters: the projection is on the left, so the view is applied to a point first.
    Matrix4x4f expected = projection;
    expected.MultiplyInPlace(view);
    EXPECT_EQ(std::memcmp(&params.matrices[BuiltinShaderParams::kMatrixViewProjection], &expected, sizeof(expected)), 0);
    // No world matrix was loaded, so the combined matrix has the view's translation.
    EXPECT_EQ(device.QueryWorldViewMatrix()[14], -5.0f);
    GetGraphicsCaps().glConventions = false;
}

TEST(GfxDeviceTest, ProjectionConversionRemapsDepthUnlessClipDepthIsMinusOneToOne)
{
    NullGfxDevice device;
    Matrix4x4f m;
    m.SetIdentity();
    Matrix4x4f unchanged = m;
    device.ConvertProjectionForApi(unchanged, true, true); // flip ignored with GL clip depth
    EXPECT_EQ(std::memcmp(&unchanged, &m, sizeof(m)), 0);
    Matrix4x4f converted = m;
    device.ConvertProjectionForApi(converted, false, true);
    // The flip negates the y scale, which is 1 in the identity.
    EXPECT_EQ(converted[5], -1.0f);
    // Depth is remapped as z' = 0.5 z + 0.5 w, which takes -1 to 0 and 1 to 1. For the identity
    // this leaves 0.5 in both the z scale and the z offset.
    EXPECT_EQ(converted[10], 0.5f);
    EXPECT_EQ(converted[14], 0.5f);
}
}

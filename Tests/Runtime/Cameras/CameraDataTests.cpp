/*
 * Checks a Camera's defaults, the repair of bad values, its stored layout and type tree, and the
 * lists it takes part in. Cameras come from the CameraTest fixture, take state through setters or
 * raw bytes, and are read back through getters. The byte offsets patched in one test rest on the
 * field order that another test spells out. The command buffer tests put stubs into the shared
 * GetCameraServices() table, and these must be in place before a buffer is listed, because the
 * buffers are plain addresses with no real object behind them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::CameraTest;

TEST_F(CameraTest, ResetSetsItsListAndKeepsTheRest)
{
    Camera* camera = MakeCamera("Main");
    // Gate fit, culling mask, event mask and depth texture mode lie outside what Reset sets, so
    // these values must come out unchanged.
    camera->SetGateFitMode(kGateFitFill);
    camera->SetCullingMask(0x5);
    camera->SetEventMask(0x3);
    camera->SetDepthTextureMode(kDepthTextureDepth);
    // From here to the background colour the values differ from the defaults (near 2.0 against
    // 0.3, field of view 30 against 60), so a Reset that skipped one would fail below.
    camera->SetNear(2.0f);
    camera->SetFieldOfView(30.0f);
    camera->SetOrthographic(true);
    camera->SetDepth(4.0f);
    camera->SetBackgroundColor(ColorRGBAf(1, 1, 1, 1));
    camera->Reset();
    EXPECT_EQ(camera->GetGateFitMode(), kGateFitFill);
    EXPECT_EQ(camera->GetCullingMask(), 0x5u);
    EXPECT_EQ(camera->GetEventMask(), 0x3u);
    EXPECT_EQ(camera->GetDepthTextureMode(), kDepthTextureDepth);
    EXPECT_TRUE(camera->GetOcclusionCulling());
    EXPECT_EQ(camera->GetStereoSeparation(), 0.022f);
    EXPECT_EQ(camera->GetNear(), 0.3f);
    EXPECT_EQ(camera->GetFar(), 1000.0f);
    EXPECT_EQ(camera->GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera->GetOrthographicSize(), 5.0f);
    EXPECT_FALSE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetDepth(), 0.0f);
    EXPECT_EQ(camera->GetClearFlags(), uint32_t(kCameraClearSkybox));
    EXPECT_EQ(camera->GetRenderingPath(), -1);
    EXPECT_EQ(camera->GetTargetEye(), 3);
    EXPECT_EQ(camera->GetAspect(), 1.0f);
    EXPECT_EQ(camera->GetFocalLength(), 50.0f);
    EXPECT_EQ(camera->GetSensorSize(), Vector2f(36, 24));
    EXPECT_TRUE(camera->GetAllowHDR());
    EXPECT_TRUE(camera->GetAllowMSAA());
    const ColorRGBAf background = camera->GetBackgroundColor();
    EXPECT_EQ(background.r, 49.0f / 255.0f);
    EXPECT_EQ(background.a, 0.0f);
    // Reset must leave the projection marked stale, or the next GetProjectionMatrix could still
    // answer with a matrix built from the old planes and angle.
    EXPECT_TRUE(camera->IsProjectionDirty());
}

TEST_F(CameraTest, CheckConsistencyRepairsClipPlanesPathAndFieldOfView)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        int32_t path;
        float fov;
        float wantNear, wantFar;
        int32_t wantPath;
        float wantFov;
    };
    // Row one is perspective: near 0 rises to 0.01, then far 0.005 is lifted to the repaired near
    // plus 0.01, giving 0.02. Row two is orthographic, so near may stay at -5 and far becomes
    // -4.99, while path 7 drops to 3 and 200 degrees to 179. Row three raises path -4 to -1 and a
    // zero angle to 1e-5.
    const Case cases[] = {
        {false, 0.0f, 0.005f, -1, 60.0f, 0.01f, 0.02f, -1, 60.0f},
        {true, -5.0f, -5.0f, 7, 200.0f, -5.0f, -4.99f, 3, 179.0f},
        {false, 1.0f, 100.0f, -4, 0.0f, 1.0f, 100.0f, -1, 1e-5f},
    };
    Camera* camera = MakeCamera("Main");
    for (const Case& c : cases)
    {
        // Stored values arrive as they are: patched into the camera's bytes at their offsets.
        camera->Reset();
        // Set before the bytes are written, so that the flag travels in them and survives the
        // read. It decides whether a negative near plane is allowed.
        camera->SetOrthographic(c.orthographic);
        std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*camera);
        // Near sits at 80: 16 bytes of Behaviour plus 64 of camera fields (4 + 16 + 4 + 8 + 8 + 4
        // + 4 + 16). Far and field of view follow at 84 and 88, and four more 4-byte slots put the
        // path at 108. A field added ahead of these shifts the offsets.
        std::memcpy(bytes.data() + 80, &c.nearPlane, 4);
        std::memcpy(bytes.data() + 84, &c.farPlane, 4);
        std::memcpy(bytes.data() + 88, &c.fov, 4);
        std::memcpy(bytes.data() + 108, &c.path, 4);
        orvan::test::MemoryReadTransfer reader(bytes);
        camera->TransferRead(reader);
        // The read has to deliver the raw value, 200 included. This shows that the offset is right
        // and that the repair happens in CheckConsistency, not during the transfer.
        ASSERT_EQ(camera->GetFieldOfView(), c.fov);
        camera->CheckConsistency();
        // The planes may come from a float addition such as -5 + 0.01, so they are compared with a
        // tolerance; path and angle are compared exactly.
        EXPECT_FLOAT_EQ(camera->GetNear(), c.wantNear);
        EXPECT_FLOAT_EQ(camera->GetFar(), c.wantFar);
        EXPECT_EQ(camera->GetRenderingPath(), c.wantPath);
        EXPECT_EQ(camera->GetFieldOfView(), c.wantFov);
    }
}

TEST_F(CameraTest, StoredFieldsRoundTripInTheirOrderWithTheirFlags)
{
    Camera* camera = MakeCamera("Main");
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetDepth(-1.0f);
    camera->SetCullingMask(0xF0F0F0F0u);
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*camera);
    // Behaviour 16, then 4 + 16 + 4 + 8 + 8 + 4 + 4 + 16 + 12 + 4 + 4 + 4 + 4 + 4 + 12 + 4 + 4 + 8 + 8.
    EXPECT_EQ(bytes.size(), 148u);
    Camera* read = MakeCamera("Copy");
    orvan::test::MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    // Reading must use up exactly the bytes that writing produced; a field handled on one side
    // only would leave the position short or past the end.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(read->GetClearFlags(), uint32_t(kCameraClearSolidColor));
    EXPECT_TRUE(read->GetOrthographic());
    EXPECT_EQ(read->GetCullingMask(), 0xF0F0F0F0u);
    EXPECT_EQ(read->GetDepth(), -1.0f);

    const TypeTree tree = orvan::test::OwnTypeTree(*camera, "Camera");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 2);
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree),
        (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_ClearFlags", "m_BackGroundColor", "m_projectionMatrixMode",
            "m_SensorSize", "m_LensShift", "m_GateFitMode", "m_FocalLength", "m_NormalizedViewPortRect", "near clip plane",
            "far clip plane", "field of view", "orthographic", "orthographic size", "m_Depth", "m_CullingMask", "m_RenderingPath",
            "m_TargetTexture", "m_TargetDisplay", "m_TargetEye", "m_HDR", "m_AllowMSAA", "m_AllowDynamicResolution", "m_ForceIntoRT",
            "m_OcclusionCulling", "m_StereoConvergence", "m_StereoSeparation"}));
    // Node 0 is the root, whose version is checked above, so the walk starts at 1. It covers
    // nested nodes too, which is how m_Bits is reached although it is not a top-level name.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        const std::string name = tree.GetFieldName(node);
        // Alignment is masked out so that the comparisons below see just the remaining flags.
        const uint32_t flags = node.m_MetaFlag & ~uint32_t(kAlignBytesFlag);
        if (name == "m_FocalLength" || name == "field of view" || name == "m_RenderingPath" || name == "m_TargetDisplay"
            || name == "m_AllowDynamicResolution")
        {
            EXPECT_EQ(flags, 0x800000u) << name;
        }
        if (name == "m_CullingMask")
        {
            EXPECT_EQ(node.m_Version, 2);
        }
        if (name == "m_Bits")
        {
            EXPECT_EQ(flags, 0x400001u);
        }
    }
}

TEST_F(CameraTest, TheOldOrthographicNameIsReadAsOrthographic)
{
    Camera* camera = MakeCamera("Main");
    // The tree's one field is spelled "is ortho graphic", so the flag can be set only if the read
    // maps that name to the orthographic field. The data is one bool byte of 1 and three bytes of
    // padding.
    const TypeTree tree = orvan::test::BuildTypeTree({{"Camera", "Base", -1, 0}, {"bool", "is ortho graphic", 1, 1}});
    orvan::test::ReadThroughTypeTree(*camera, tree, std::vector<uint8_t>{1, 0, 0, 0}, "Camera");
    EXPECT_TRUE(camera->GetOrthographic());
}

TEST_F(CameraTest, AllCamerasHoldsEveryCameraAndADestroyedOneLeaves)
{
    // Other cameras may already be listed, so sizes and positions are taken relative to this
    // count.
    const size_t before = GetAllCameras().size();
    Camera* first = MakeCamera("A");
    Camera* second = MakeCamera("B");
    Camera* third = MakeCamera("C");
    ASSERT_EQ(GetAllCameras().size(), before + 3);
    DestroyCamera(first);
    ASSERT_EQ(GetAllCameras().size(), before + 2);
    // Removal fills the gap with the last entry instead of shifting the rest: A, B, C becomes C,
    // B. Code that walks this list cannot count on creation order after a camera is destroyed.
    EXPECT_EQ(GetAllCameras()[before], third);
    EXPECT_EQ(GetAllCameras()[before + 1], second);

    // A camera freed without its clean-up (a failed load) does not stay listed.
    Object* loose = ProduceObject<Camera>(kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(GetAllCameras().size(), before + 3);
    DestroyObjectMemory(loose);
    EXPECT_EQ(GetAllCameras().size(), before + 2);
}

TEST_F(CameraTest, SettersMarkTheProjectionDirty)
{
    Camera* camera = MakeCamera("Main");
    // The unary plus turns each lambda into a plain function pointer, which gives the braced list
    // a single element type to loop over.
    for (void (*set)(Camera&) : {+[](Camera& c) { c.SetNear(1.0f); }, +[](Camera& c) { c.SetFar(9.0f); },
             +[](Camera& c) { c.SetOrthographicSize(3.0f); }, +[](Camera& c) { c.SetFieldOfView(45.0f); },
             +[](Camera& c) { c.SetAspect(2.0f); }, +[](Camera& c) { c.SetOrthographic(true); }})
    {
        // Asking for the matrix clears the dirty mark, so each setter is tested from a clean state
        // and cannot pass on the mark left by the one before.
        camera->GetProjectionMatrix();
        ASSERT_FALSE(camera->IsProjectionDirty());
        set(*camera);
        EXPECT_TRUE(camera->IsProjectionDirty());
    }
    EXPECT_FALSE(camera->HasImplicitAspect());
    // Setting the current value changes nothing.
    camera->GetProjectionMatrix();
    // The last setter in the loop already turned orthographic on, so this call repeats the current
    // value.
    camera->SetOrthographic(true);
    EXPECT_FALSE(camera->IsProjectionDirty());
}

TEST_F(CameraTest, MotionVectorsWithoutDepthAddDepthWithAWarning)
{
    Camera* camera = MakeCamera("Main Camera");
    orvan::test::LogCapture log;
    camera->SetDepthTextureMode(kDepthTextureMotionVectors);
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Motion vectors require depth texture for camera with name 'Main Camera'. Adding this flag to depthTextureMode."});
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, camera->GetInstanceID());
    EXPECT_EQ(camera->GetDepthTextureMode(), kDepthTextureMotionVectors | kDepthTextureDepth);
    // A new mode replaces the old one whole: the depth flag added for motion vectors does not
    // linger once motion vectors are gone.
    camera->SetDepthTextureMode(kDepthTextureDepthNormals);
    EXPECT_EQ(camera->GetDepthTextureMode(), kDepthTextureDepthNormals);
}

namespace
{
std::vector<std::string> s_BufferCalls;
}

TEST_F(CameraTest, CommandBuffersCheckTheEventAndTakeOneReferencePerListing)
{
    GetCameraServices().retainCommandBuffer = [](RenderingCommandBuffer*) { s_BufferCalls.push_back("retain"); };
    GetCameraServices().releaseCommandBuffer = [](RenderingCommandBuffer*) { s_BufferCalls.push_back("release"); };
    s_BufferCalls.clear();
    Camera* camera = MakeCamera("Main");
    // The address serves only as a distinct non-null handle; the stubs ignore their argument, so
    // nothing reads through it.
    RenderingCommandBuffer* buffer = reinterpret_cast<RenderingCommandBuffer*>(&s_BufferCalls);
    // Events run from 0 to 24. A refused call, whether for its event or for a null buffer, must
    // not take a reference either.
    EXPECT_FALSE(camera->AddCommandBuffer(25, buffer));
    EXPECT_FALSE(camera->AddCommandBuffer(-1, buffer));
    EXPECT_FALSE(camera->AddCommandBuffer(3, nullptr));
    EXPECT_TRUE(s_BufferCalls.empty());
    EXPECT_TRUE(camera->AddCommandBuffer(24, buffer));
    EXPECT_TRUE(camera->AddCommandBuffer(24, buffer));
    EXPECT_EQ(camera->GetCommandBuffers(24).size(), 2u);
    // One call removes every listing of the buffer under the event, so the two references taken
    // above are both given back.
    EXPECT_TRUE(camera->RemoveCommandBuffer(24, buffer));
    EXPECT_TRUE(camera->GetCommandBuffers(24).empty());
    EXPECT_EQ(s_BufferCalls, (std::vector<std::string>{"retain", "retain", "release", "release"}));
    camera->AddCommandBuffer(0, buffer);
    DestroyCamera(camera);
    EXPECT_EQ(s_BufferCalls.back(), "release");
    // Four calls so far, one retain for the listing at event 0, and one release when the destroyed
    // camera lets go of it.
    EXPECT_EQ(s_BufferCalls.size(), 6u);
}

TEST_F(CameraTest, CommandBuffersKeepTheirMasksInStepWithTheirListings)
{
    const auto savedServices = GetCameraServices();
    GetCameraServices().retainCommandBuffer = [](RenderingCommandBuffer*) {};
    GetCameraServices().releaseCommandBuffer = [](RenderingCommandBuffer*) {};
    Camera* camera = MakeCamera("Main");
    int a = 0, b = 0;
    RenderingCommandBuffer* first = reinterpret_cast<RenderingCommandBuffer*>(&a);
    RenderingCommandBuffer* second = reinterpret_cast<RenderingCommandBuffer*>(&b);
    ASSERT_TRUE(camera->AddCommandBuffer(4, first, 1));
    ASSERT_TRUE(camera->AddCommandBuffer(4, second, 2));
    ASSERT_TRUE(camera->AddCommandBuffer(4, first, 4));
    ASSERT_TRUE(camera->AddCommandBuffer(4, second));
    // Drops the first and third of four listings. The masks 1, 2, 4, -1 must lose the same
    // positions and leave 2, -1; otherwise a buffer would run under another's mask.
    ASSERT_TRUE(camera->RemoveCommandBuffer(4, first));
    EXPECT_EQ(std::vector<RenderingCommandBuffer*>(camera->GetCommandBuffers(4).begin(), camera->GetCommandBuffers(4).end()),
        (std::vector<RenderingCommandBuffer*>{second, second}));
    EXPECT_EQ(std::vector<int32_t>(camera->GetCommandBufferMasks(4).begin(), camera->GetCommandBufferMasks(4).end()), (std::vector<int32_t>{2, -1}))
        << "listed without a mask: every mask";
    camera->RemoveAllCommandBuffers();
    EXPECT_TRUE(camera->GetCommandBufferMasks(4).empty());
    DestroyCamera(camera);
    GetCameraServices() = savedServices;
}

namespace
{
// The addresses of these slots stand for the copied buffers, handed out in order by the counter.
// Eight slots allow eight copies per test, and the counter must be zeroed first.
int s_CameraCopyStorage[8];
int s_CameraCopies = 0;
}

TEST_F(CameraTest, CopiedCommandBufferListsHoldCopiesOfTheirOwnWithTheSameMasks)
{
    const auto savedServices = GetCameraServices();
    s_BufferCalls.clear();
    s_CameraCopies = 0;
    GetCameraServices().retainCommandBuffer = [](RenderingCommandBuffer*) { s_BufferCalls.push_back("retain"); };
    GetCameraServices().releaseCommandBuffer = [](RenderingCommandBuffer*) { s_BufferCalls.push_back("release"); };
    GetCameraServices().copyCommandBuffer = [](const RenderingCommandBuffer*) {
        return reinterpret_cast<RenderingCommandBuffer*>(&s_CameraCopyStorage[s_CameraCopies++]);
    };
    Camera* source = MakeCamera("Source");
    Camera* copy = MakeCamera("Copy");
    int a = 0, b = 0, old = 0;
    RenderingCommandBuffer* first = reinterpret_cast<RenderingCommandBuffer*>(&a);
    RenderingCommandBuffer* second = reinterpret_cast<RenderingCommandBuffer*>(&b);
    ASSERT_TRUE(source->AddCommandBuffer(4, first, 1));
    ASSERT_TRUE(source->AddCommandBuffer(4, second, 2));
    ASSERT_TRUE(source->AddCommandBuffer(20, first));
    ASSERT_TRUE(copy->AddCommandBuffer(0, reinterpret_cast<RenderingCommandBuffer*>(&old)));
    // Forgets the four retains from the set-up, so that the log holds just what the copying itself
    // does.
    s_BufferCalls.clear();

    ASSERT_TRUE(copy->CopyCommandBuffersFrom(*source));
    EXPECT_EQ(s_BufferCalls, std::vector<std::string>{"release"}) << "the lists held before go; copies need no extra reference";
    EXPECT_TRUE(copy->GetCommandBuffers(0).empty());
    ASSERT_EQ(copy->GetCommandBuffers(4).size(), 2u);
    // Slots 0 and 1 here mean that event 4 was copied before event 20, and in listing order.
    EXPECT_EQ(copy->GetCommandBuffers(4)[0], reinterpret_cast<RenderingCommandBuffer*>(&s_CameraCopyStorage[0]));
    EXPECT_EQ(copy->GetCommandBuffers(4)[1], reinterpret_cast<RenderingCommandBuffer*>(&s_CameraCopyStorage[1]));
    EXPECT_EQ(std::vector<int32_t>(copy->GetCommandBufferMasks(4).begin(), copy->GetCommandBufferMasks(4).end()), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(copy->GetCommandBuffers(20).size(), 1u);
    EXPECT_EQ(source->GetCommandBuffers(4)[0], first) << "the source keeps its own";

    GetCameraServices().copyCommandBuffer = nullptr;
    // Without a copy hook the call fails, yet the target's earlier lists are still emptied. A
    // false result does not mean that nothing changed.
    EXPECT_FALSE(copy->CopyCommandBuffersFrom(*source));
    EXPECT_TRUE(copy->GetCommandBuffers(4).empty());
    // Both cameras go while the stubs are still installed, because the source still lists fake
    // buffers that the saved release hook must not receive.
    DestroyCamera(copy);
    DestroyCamera(source);
    GetCameraServices() = savedServices;
}

namespace
{
// Notes every reference it is shown and moves the one of ID 44 to 1044.
class ShiftingIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID == 44 ? 1044 : instanceID;
    }
    std::vector<int32_t> seen;
};
}

TEST_F(CameraTest, RemappingVisitsTheGameObjectAndTheTargetTexture)
{
    Camera* camera = MakeCamera("Main");
    targets.textures[44] = {16, 16};
    camera->SetTargetTextureID(44);
    ShiftingIDs ids;
    ReferenceRemapTransfer remap(0, &ids, true);
    camera->TransferRemap(remap);
    ASSERT_EQ(ids.seen.size(), 2u);
    EXPECT_EQ(ids.seen[0], camera->GetGameObject().GetInstanceID());
    EXPECT_EQ(ids.seen[1], 44);
    // The ID returned by the functor is written back into the camera, so 44 becomes 1044.
    EXPECT_EQ(camera->GetTargetTextureID(), 1044);
}

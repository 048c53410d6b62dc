// A camera rendered into a cube on the recording device: the targets it refuses (each error naming
// the camera, the camera untouched), the faces a mask selects drawn at 90 degrees and aspect 1
// with the face's view and the forward path, and every camera and device setting back after.
#include "Runtime/RenderPaths/CameraCubemapCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Runtime/Cameras/CameraTargets.h"
#include "Runtime/Cameras/SkyboxGeometry.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Runtime/RenderPaths/CaptureDeviceScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/GfxDevice/RenderTextureCapsScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// What the camera looked like while each face was drawn.
struct FaceState
{
    float fieldOfView;
    float aspect;
    int32_t renderingPath;
    Matrix4x4f view;
    bool invertedCulling;
};
// The render callback gets only the camera, so this pointer leads it to the running test's list.
// It is null outside a test, and NoteFace then records nothing.
std::vector<FaceState>* s_Faces = nullptr;

void NoteFace(Camera& camera)
{
    // The values are copied while the face is being drawn, because the capture puts the camera and
    // the culling state back before it returns.
    if (s_Faces != nullptr)
        s_Faces->push_back({camera.GetFieldOfView(), camera.GetAspect(), camera.CalculateRenderingPath(), camera.GetWorldToCameraMatrix(),
            GetGfxDeviceInstance().IsInvertCulling()});
}

// Gives each test a recording device, a script mapper that knows the blit shader, and a camera at
// (1, 2, 3). Textures made through the helpers belong to the fixture and are deleted in TearDown.
class CameraCubemapCaptureTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        capture.emplace(device);
        // Blit materials are cached between calls. Dropping them here and again in TearDown keeps
        // one test's materials from being used with another test's shader and mapper.
        ForgetBlitMaterials();
        Shader* copy = shaders.Load(orvan::test::MaterialTestShaderBytes("Hidden/BlitCopy", false));
        ASSERT_NE(copy, nullptr);
        // The manager slot is global, so its former content is kept and put back at the end.
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        mapper->AddShader(copy->GetInstanceID(), core::string("Hidden/BlitCopy"));
        // Rebuilt after the shader is added, so that looking it up by name can find it.
        mapper->RebuildNameIndex();
        camera = MakeCamera("Probe Eye", Vector3f(1, 2, 3));
        s_Faces = &faces;
        GetGlobalCallbacks().cameraDidRender.Register(&NoteFace);
    }
    void TearDown() override
    {
        // Unhooked before anything is taken apart, so no later render can write into the list of a
        // finished test.
        GetGlobalCallbacks().cameraDidRender.Unregister(&NoteFace);
        s_Faces = nullptr;
        // The camera must let go of its target before the textures are deleted below.
        SetTargetTexture(*camera, nullptr);
        ForgetBlitMaterials();
        // The slot gets its old manager back before the mapper is deleted, so it never points to a
        // dead object.
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        for (Object* texture : textures)
            DeleteObject(texture);
        // The device scope ends only after the textures are gone, and before the base class takes
        // down its own environment.
        capture.reset();
        CameraTest::TearDown();
    }
    // Makes a 16 by 16 render texture. Dimension 4 is accepted as a cube by the capture, while 2
    // is refused as not being one.
    RenderTexture* MakeTarget(int32_t dimension)
    {
        RenderTexture* texture = CreateObject<RenderTexture>();
        texture->AwakeAfterLoad(kDidLoadFromDisk);
        texture->SetWidth(16);
        texture->SetHeight(16);
        texture->SetDimension(dimension);
        textures.push_back(texture);
        return texture;
    }
    Cubemap* MakeCubemap(int32_t format, bool readable)
    {
        Cubemap* cubemap = CreateObject<Cubemap>();
        cubemap->InitTexture(8, 8, format, 0, 6, 1, 0, kTexDimCUBE);
        cubemap->SetStoredReadable(readable);
        textures.push_back(cubemap);
        return cubemap;
    }

    // Declared before the scope that is built on it: members are destroyed in reverse order, so
    // the device outlives the scope even when TearDown has not reset it.
    orvan::test::RecordingGfxDevice device;
    std::optional<orvan::test::CaptureDeviceScope> capture;
    orvan::test::RenderTextureCapsScope caps;
    Camera* camera = nullptr;
    std::vector<Object*> textures;
    std::vector<FaceState> faces;
    orvan::test::MaterialShaderScope shaders;
    GameManager* previousMapper = nullptr;
    ScriptMapper* mapper = nullptr;
};

TEST_F(CameraCubemapCaptureTest, TargetsThatCannotBeRenderedIntoAreRefusedWithTheirErrorAndTheCameraUntouched)
{
    struct Case
    {
        Texture* target;
        const char* message;
    };
    // Each row fails one check. The unreadable cubemap has format 4, which the message about
    // formats does not concern, and the one with format 10 is readable, so neither error can hide
    // the other.
    const Case cases[] = {
        {MakeCubemap(4, false), "Unable to render to cubemap for camera with name 'Probe Eye'. Make sure it's marked as 'Readable'."},
        {MakeCubemap(10, true),
            "Unsupported texture format while rendering to cubemap for camera with name 'Probe Eye'. Needs to be RGBA32, ARGB32, RGB24, RGBAFloat or "
            "RGBAHalf."},
        {MakeTarget(2), "Render texture must be a cubemap for camera with name 'Probe Eye'"},
        {nullptr, "A valid cubemap texture or render texture must be provided for camera with name 'Probe Eye'."},
    };
    // Any value other than the capture's own 90 would do; it makes a field of view left behind by
    // a refused call visible.
    camera->SetFieldOfView(50.0f);
    for (const Case& c : cases)
    {
        // A fresh log for each row keeps the count at exactly one message per refusal.
        orvan::test::LogCapture log;
        EXPECT_FALSE(RenderCameraToCubemap(*camera, c.target, 63, nullptr, nullptr, 1, 2));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Messages()[0], c.message);
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    }
    // A device that cannot render into cubes refuses silently.
    GetGraphicsCaps().hasRenderToCubemap = false;
    {
        orvan::test::LogCapture log;
        // The target is a proper cube this time, so the missing capability is the only reason to
        // refuse.
        EXPECT_FALSE(RenderCameraToCubemap(*camera, MakeTarget(4), 63, nullptr, nullptr, 1, 2));
        EXPECT_EQ(log.Count(), 0u);
    }
    EXPECT_EQ(camera->GetFieldOfView(), 50.0f);
    EXPECT_TRUE(faces.empty());
}

TEST_F(CameraCubemapCaptureTest, TheSelectedFacesAreDrawnAtNinetyDegreesWithTheFaceViewsAndEverythingComesBack)
{
    camera->SetFieldOfView(50.0f);
    // Path 2 differs from the path 1 that the faces must report, so the test sees both the switch
    // to forward and the return from it.
    camera->SetRenderingPath(2);
    RenderTexture* previousTarget = MakeTarget(2);
    SetTargetTexture(*camera, previousTarget);
    // Read after the target is assigned, so that the values compared later are the ones the
    // capture started from.
    const float aspectBefore = camera->GetAspect();
    const bool implicitBefore = camera->HasImplicitAspect();
    RenderTexture* cube = MakeTarget(4);

    // Faces 1 (-X) and 4 (+Z) only, each drawn forward at 90 degrees and aspect 1, culling inverted.
    device.ClearCalls();
    ASSERT_TRUE(RenderCameraToCubemap(*camera, cube, (1u << 1) | (1u << 4), nullptr, nullptr, 1, 3));
    // Each face is copied into the cube with one blit quad, its old contents discarded first.
    size_t copies = 0;
    const std::vector<std::string> calls = device.Calls();
    // Each discard opens a stretch that runs to the next discard, and a stretch counts once if it
    // holds a draw. Further draws in it add nothing because of the break. Writing i + 1 < size
    // also copes with an empty list, where size - 1 would wrap around.
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].rfind("DiscardSurfaceContents", 0) == 0)
            for (size_t j = i + 1; j < calls.size() && calls[j].rfind("DiscardSurfaceContents", 0) != 0; ++j)
                if (calls[j].rfind("DrawGeometry", 0) == 0)
                {
                    ++copies;
                    break;
                }
    EXPECT_EQ(copies, 2u);
    // Asserted, since the loop below takes exactly two entries: the first for face 1 and the
    // second for face 4, in rising face order.
    ASSERT_EQ(faces.size(), 2u);
    for (size_t i = 0; i < faces.size(); ++i)
    {
        const int face = i == 0 ? 1 : 4;
        SCOPED_TRACE(face);
        EXPECT_EQ(faces[i].fieldOfView, 90.0f);
        EXPECT_EQ(faces[i].aspect, 1.0f);
        EXPECT_EQ(faces[i].renderingPath, 1);
        EXPECT_TRUE(faces[i].invertedCulling);
        // The face's basis rows times the translation by minus the position (1, 2, 3).
        for (int row = 0; row < 3; ++row)
        {
            const Vector3f& axis = kCubemapFaceBases[face][row];
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(faces[i].view.Get(row, column), axis[column]);
            // The last column is minus the dot product of the axis and the position; an axis of
            // (0, -1, 0) would give 2. This sum may round, so it is compared loosely, while the
            // axis entries above must match exactly.
            EXPECT_FLOAT_EQ(faces[i].view.Get(row, 3), -(axis.x * 1 + axis.y * 2 + axis.z * 3));
        }
    }
    EXPECT_EQ(camera->GetFieldOfView(), 50.0f);
    EXPECT_EQ(camera->GetRenderingPath(), 2);
    EXPECT_EQ(camera->GetAspect(), aspectBefore);
    EXPECT_EQ(camera->HasImplicitAspect(), implicitBefore);
    // Each face sets its own view matrix. The camera must compute its view from its transform
    // again afterwards, or it would stay fixed on the last face.
    EXPECT_TRUE(camera->IsImplicitWorldToCameraMatrix());
    EXPECT_EQ(camera->GetTargetTextureID(), previousTarget->GetInstanceID());
    EXPECT_FALSE(device.IsInvertCulling());

    // Stereo mode 2 skips the UI hooks after each face; a mask of 0 draws nothing and still succeeds.
    faces.clear();
    EXPECT_TRUE(RenderCameraToCubemap(*camera, cube, 63, nullptr, nullptr, 1, 2));
    // An empty list says only that the callback did not run in this mode; it does not show whether
    // faces were drawn.
    EXPECT_TRUE(faces.empty());
    EXPECT_TRUE(RenderCameraToCubemap(*camera, cube, 0, nullptr, nullptr, 1, 3));
    EXPECT_TRUE(faces.empty());
    // Neither the full mask in mode 2 nor the empty mask may leave a trace on the camera.
    EXPECT_EQ(camera->GetFieldOfView(), 50.0f);
    EXPECT_EQ(camera->GetTargetTextureID(), previousTarget->GetInstanceID());
}
}

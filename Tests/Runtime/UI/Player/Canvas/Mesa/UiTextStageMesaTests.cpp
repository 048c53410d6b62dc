// The ui-text stage run by the player loop on the GLES device over real Mesa: its overlay renderers
// and the camera canvas's are given coloured quads in the display's lower left corner (the panel's
// image and its mask disabled), and the presented frame shows them through the stage's own UI shader over
// the sprite, the group's half alpha included, the nested canvas's icon over the frame it overlaps, and
// the menu's quad in front of the sprite. A process of its own, like the other drawing tests.
#include <array>
#include <cstring>
#include <vector>

#include "Managed/Engine/EngineImages.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"
#include "Runtime/Cameras/MaterialRenderNodeSource.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/CanvasPlayerChecks.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using orvan::test::FindLiveComponent;

// A quad over [x0, x1] x [y0, y1] of the canvas's pixels, whose origin is the screen's centre:
// the stage's 750x1334 screen puts pixel (0, 0) of the display at (-375, -667).
Mesh* CornerQuad(float x0, float x1, float y0, float y1)
{
    Mesh* mesh = CreateObject<Mesh>();
    mesh->Reset();
    const Vector3f corners[4] = {{x0 - 375, y0 - 667, 0}, {x0 - 375, y1 - 667, 0}, {x1 - 375, y1 - 667, 0}, {x1 - 375, y0 - 667, 0}};
    mesh->SetVertices(corners, 4);
    mesh->SetSubMeshCount(1, false);
    const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, true, 0);
    return mesh;
}

// The engine's run-time statics (the graphics caps among them) go only after the fixture has deleted its device,
// which still reads them.
// The job queue has the worker count of the parameter: the batches are built and written by one worker
// or by two, and the frame is the same. One player run per process (the shutdown takes the engine down).
class UiTextStageOnMesa : public GlesDeviceOnMesa, public testing::WithParamInterface<int32_t>
{
protected:
    void SetUp() override
    {
        if (s_PlayerRan)
            GTEST_SKIP() << "one player run per process";
        s_PlayerRan = true;
        GlesDeviceOnMesa::SetUp();
        CreateJobQueue("Job", "Worker", GetParam());
    }
    void TearDown() override
    {
        GlesDeviceOnMesa::TearDown();
        PlayerCleanupRuntime();
    }
    static inline bool s_PlayerRan = false;
};
}

INSTANTIATE_TEST_SUITE_P(Workers, UiTextStageOnMesa, testing::Values(1, 2));

TEST_P(UiTextStageOnMesa, TheUiTextStageDrawsItsCanvasesExactly)
{
    ASSERT_EQ(GetJobQueueWorkerThreadCount(), GetParam());
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "ui-text");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    UI::RegisterUIModule();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    orvan::test::OfferCameraCallsAndScreen();
    // As the player wires it: render nodes draw with their materials' shared data.
    InstallMaterialRenderNodeSource();
    InstallGraphicsSettingsMaterials();
    RegisterSpriteRendererBindings();
    SetGfxDeviceInstance(m_Device);
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // The fixture's one display, as the platform layer reports it.
    GetPlayerFrameServices().displayCount = [] { return 1; };
    // The platform layer makes the built-in textures once the device is up.
    CreateBuiltinTextures();
    PlayerLoop();

    Material* material = UI::GetDefaultCanvasMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader() != nullptr ? std::string(material->GetShader()->GetName()) : std::string(), "UI/Default");
    struct Paint
    {
        const char* renderer;
        float x0, x1, y0, y1;
        ColorRGBAf color;
    };
    // The lower half of the display's rows: Panel red on the left (half alpha from its group),
    // Frame blue on the right with the badge's green icon over its right half.
    const Paint paints[] = {{"Panel", 0, 8, 0, 4, {1, 0, 0, 1}}, {"Frame", 8, 16, 0, 4, {0, 0, 1, 1}},
        {"BadgeIcon", 12, 16, 0, 4, {0, 1, 0, 1}}, {"MenuQuad", 8, 16, 4, 8, {1, 0, 1, 1}}};
    // The panel's own image and shadow and its mask stand down and both go back to the canvas's centre, so the
    // painted quad is what the panel draws, where the others' are.
    for (const char* name : {"PanelMask", "Panel"})
    {
        GameObject* object = orvan::test::FindLiveGameObject(name);
        ASSERT_NE(object, nullptr) << name;
        for (int i = 0; i < object->GetComponentCount(); ++i)
            if (auto* script = dynamic_cast<MonoBehaviour*>(&object->GetComponentAt(i)))
                script->SetEnabled(false);
        object->GetTransformPtr<UI::RectTransform>()->SetAnchoredPosition(Vector2f(0.0f, 0.0f));
    }
    std::vector<Mesh*> meshes;
    for (const Paint& paint : paints)
    {
        auto* renderer = FindLiveComponent<UI::CanvasRenderer>(paint.renderer);
        ASSERT_NE(renderer, nullptr) << paint.renderer;
        meshes.push_back(CornerQuad(paint.x0, paint.x1, paint.y0, paint.y1));
        renderer->SetMesh(meshes.back());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        renderer->SetTexture(GetWhiteTexture());
        renderer->SetColor(paint.color);
    }
    // The camera renders the screen's 750x1334 pixels, of which the display keeps the lower left 16x8: the camera
    // moves so that corner of its view lies on the sprite (1 x 1 about the origin), and the menu canvas follows it.
    auto* camera = static_cast<Camera*>(FindMainCamera());
    ASSERT_NE(camera, nullptr);
    Transform& eye = *camera->GetGameObject().GetTransformPtr<Transform>();
    const float size = camera->GetOrthographicSize();
    eye.SetPosition(Vector3f(0.1f + size * camera->GetAspect(), 0.1f + size, eye.GetPosition().z));
    for (int frame = 0; frame < 2; ++frame)
        PlayerLoop();

    const auto frames = m_Observer->Frames();
    ASSERT_FALSE(frames.empty());
    const host::framesink::StoredFrame& last = frames.back();
    // Above the overlay's quads: the sprite, with the menu's quad over its right half (the menu canvas is sorted
    // with the sprite, nearer the camera). The panel's half alpha blends its red over the sprite; the badge's
    // icon, on a canvas sorted after the root, covers the frame's right half.
    const std::array<uint8_t, 4> background = last.PixelAt(0, 0);
    EXPECT_NE(background, (std::array<uint8_t, 4>{64, 128, 191, 255}));
    // The vertex alpha is the byte 128 (0.5 rounded), blended as 128 / 255.
    const float alpha = 128.0f / 255.0f;
    const auto blend = [&](float source, uint8_t destination) { return uint8_t(source * alpha + float(destination) * (1.0f - alpha) + 0.5f); };
    const std::array<uint8_t, 4> panel = {blend(255, background[0]), blend(0, background[1]), blend(0, background[2]), 255};
    ExpectLastFrame([&](int32_t x, int32_t rowFromTop) -> std::array<uint8_t, 4> {
        const int32_t y = 7 - rowFromTop;
        if (y >= 4)
            return x >= 8 ? std::array<uint8_t, 4>{255, 0, 255, 255} : background;
        if (x >= 12)
            return {0, 255, 0, 255};
        return x >= 8 ? std::array<uint8_t, 4>{0, 0, 255, 255} : panel;
    });
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
    for (Mesh* mesh : meshes)
        DeleteObject(mesh);
    ASSERT_TRUE(PlayerCleanup(true));
}

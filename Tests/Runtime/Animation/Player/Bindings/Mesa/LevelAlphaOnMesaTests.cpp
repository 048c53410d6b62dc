// The level stage drawn by the player loop on the GLES device over real Mesa: a cell's sprite alpha written
// through its animation binding shows in the presented frame. The camera is brought close over the cell so its
// sprite covers the whole 16x8 display; the half-alpha frame lies halfway between the opaque and the clear one.
// A process of its own, like the other drawing tests.
#include <array>
#include <cstdlib>
#include <string>

#include "Managed/Engine/EngineImages.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/MaterialRenderNodeSource.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/MeshRendering/MeshFilterBindings.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/Bindings/RendererBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
Transform* ChildNamedOnMesa(Transform& parent, const char* name)
{
    for (Transform* child : parent.GetChildren())
        if (std::string(child->GetGameObject().GetName()) == name)
            return child;
    return nullptr;
}

// The "EnabledLook" of a cell the board placed in the scene (the prefab's own cell is not active).
Transform* FindSceneLook()
{
    dynamic_array<Object*> transforms(kMemTempAlloc);
    CollectLiveObjectsOfType(Transform::GetClassTypeStatic(), transforms, true);
    for (Object* object : transforms)
    {
        auto* transform = static_cast<Transform*>(object);
        Transform* look = ChildNamedOnMesa(*transform, "EnabledLook");
        if (look != nullptr && transform->GetGameObject().IsActiveInHierarchy())
            return look;
    }
    return nullptr;
}

class LevelAlphaOnMesa : public GlesDeviceOnMesa
{
protected:
    // The engine's run-time statics go only after the fixture has deleted its device, which still reads them.
    void TearDown() override
    {
        GlesDeviceOnMesa::TearDown();
        PlayerCleanupRuntime();
    }

    // The centre pixel of the frame presented after the camera was put over the look again.
    std::array<uint8_t, 4> FrameOverLook(Camera& camera, Transform& look)
    {
        const Vector3f centre = look.GetPosition();
        Transform& eye = *camera.GetGameObject().GetTransformPtr<Transform>();
        eye.SetPosition(Vector3f(centre.x, centre.y, eye.GetPosition().z));
        camera.SetOrthographicSize(0.05f);
        PlayerLoop();
        const auto frames = m_Observer->Frames();
        return frames.empty() ? std::array<uint8_t, 4>{} : frames.back().PixelAt(8, 4);
    }
};
}

TEST_F(LevelAlphaOnMesa, ACellsBoundAlphaShowsInThePresentedFrame)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    // The level's render probe blits a texture and draws a quad of its own with a material.
    RegisterGraphicsBindings();
    RegisterMaterialBindings();
    RegisterRendererBindings();
    RegisterMeshBindings();
    RegisterMeshFilterBindings();
    // As the player wires it: render nodes draw with their materials' shared data.
    InstallMaterialRenderNodeSource();
    SetGfxDeviceInstance(m_Device);
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    GetPlayerFrameServices().displayCount = [] { return 1; };
    CreateBuiltinTextures();
    PlayerLoop();

    auto* camera = static_cast<Camera*>(FindMainCamera());
    ASSERT_NE(camera, nullptr);
    // The camera's own scripts would take it back to the board.
    GameObject& eye = camera->GetGameObject();
    for (int i = 0; i < eye.GetComponentCount(); ++i)
        if (auto* script = dynamic_object_cast<MonoBehaviour>(&eye.GetComponentAt(i)))
            script->SetEnabled(false);
    Transform* look = FindSceneLook();
    ASSERT_NE(look, nullptr);
    // The cell shows only this look: its effects fade on their own clocks over the same spot.
    for (Transform* sibling : look->GetParent()->GetChildren())
        sibling->GetGameObject().SetActive(sibling == look);

    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    ASSERT_NE(registry, nullptr);
    GenericBinding alpha;
    registry->CreateGenericBinding(core::string("EnabledLook"), SpriteRenderer::GetClassTypeStatic(), 0, core::string("m_Color.a"), false, alpha);
    ResolvedBinding bound;
    ASSERT_NE(registry->ResolveFloatBinding(alpha, *look, bound), nullptr);

    std::array<std::array<uint8_t, 4>, 3> seen{};
    const float alphas[3] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        SetBoundFloatValue(bound, alphas[i]);
        seen[static_cast<size_t>(i)] = FrameOverLook(*camera, *look);
    }
    // The opaque and the clear frame differ (the sprite is drawn), and the half-alpha frame blends them, to
    // the rounding of one byte.
    EXPECT_NE(seen[0], seen[2]);
    for (int channel = 0; channel < 3; ++channel)
    {
        const int opaque = seen[0][static_cast<size_t>(channel)];
        const int clear = seen[2][static_cast<size_t>(channel)];
        const int half = seen[1][static_cast<size_t>(channel)];
        EXPECT_LE(std::abs(2 * half - (opaque + clear)), 1) << "channel " << channel << ": " << opaque << " " << half << " " << clear;
    }
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
    ASSERT_TRUE(PlayerCleanup(true));
}

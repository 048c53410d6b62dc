// The managed Renderer over a real native mesh renderer: settings and material slots cross the
// engine's internal calls. A process of its own:
// the scripting runtime starts once, with these bindings in its table.
#include <gtest/gtest.h>

#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/MeshRendering/MeshFilterBindings.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Mono/Bindings/RendererBindings.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
// Brings up what the bindings need once for the whole process. The object system, message handlers
// and property names come first, then the managed images and binding tables, and the runtime
// starts last because it must find those already registered.
class ScriptingEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        GetMessageHandlers().Build();
        InitializeFastPropertyNames();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        RegisterRendererBindings();
        RegisterMeshFilterBindings();
        const char* argv[] = {"TestsMeshRenderingScripting"};
        ASSERT_TRUE(StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv));
    }
};
// The global's initialiser registers the environment before main runs. GoogleTest takes ownership
// of it, so nothing here deletes it, and the variable itself is never read.
[[maybe_unused]] testing::Environment* const gScriptingEnvironment = testing::AddGlobalTestEnvironment(new ScriptingEnvironment);

// Provides a test device and a culling scene for the native renderers. The device is installed
// after the base fixture is up and removed once the fixture's objects are gone.
class MeshRenderingBindingTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override
    {
        GameObjectTestFixture::TearDown();
        SetGfxDeviceInstance(m_Previous);
    }

    // Allocates a managed object and ties it to an existing native one, so calls on the wrapper
    // reach that object. The native object has to outlive the calls made through the wrapper.
    template<class TManaged>
    zorbel::Ref<TManaged> WrapperOf(Object& native)
    {
        zorbel::Ref<TManaged> wrapper = zorbel::Allocate<TManaged>();
        AttachManagedWrapper(reinterpret_cast<ScriptingObjectRef>(wrapper.Get()), &native);
        return wrapper;
    }

    orvan::test::GeometryTestDevice device;
    CullingSceneTestScope scene;

private:
    GfxDevice* m_Previous = nullptr;
};
}

TEST_F(MeshRenderingBindingTest, RendererSettingsAndMaterialSlotsCrossTheCalls)
{
    GameObject* go = Root("Mesh");
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    renderer->Reset();
    go->AppendComponent(*renderer);
    auto wrapper = WrapperOf<Managed::OrvanEngine::Renderer>(*renderer);
    wrapper->set_sortingOrder(7);
    // Checked on the native object first and then through the getter, so a setter and getter that
    // agreed only with each other would still fail.
    EXPECT_EQ(renderer->GetSortingOrder(), 7);
    EXPECT_EQ(wrapper->get_sortingOrder(), 7);
    EXPECT_EQ(wrapper->get_sortingLayerID(), 0);
    wrapper->set_receiveShadows(false);
    // The managed flag and the shadow mode end up as bits in one native flags word, so each is
    // checked through its own mask.
    EXPECT_EQ(renderer->GetRendererData().flags & kRendererReceiveShadowsBit, 0u);
    wrapper->set_shadowCastingMode(Managed::OrvanEngine::Rendering::ShadowCastingMode(0));
    EXPECT_EQ(renderer->GetRendererData().flags & kRendererShadowCastingMask, 0u);
    // Nothing has culled or drawn this renderer, so it does not count as visible.
    EXPECT_FALSE(wrapper->get_isVisible());

    renderer->SetMaterialCount(2);
    // Both slots are still empty, and an empty slot reads as null on the managed side.
    EXPECT_EQ(wrapper->get_sharedMaterial().Get(), nullptr);
    // Null is a valid material to assign: it stores ID 0 in the first slot.
    wrapper->set_material(nullptr);
    EXPECT_EQ(renderer->GetMaterialID(0), 0);
    // The array's length sets the number of slots, so three null entries grow the renderer from 2
    // slots to 3.
    wrapper->set_materials(Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::Material>>::New(3));
    EXPECT_EQ(renderer->GetMaterialCount(), 3);
}

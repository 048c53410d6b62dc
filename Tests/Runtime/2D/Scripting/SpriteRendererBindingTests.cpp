// The managed SpriteRenderer over a real native renderer: its colour and sprite cross the
// engine's internal calls. A process of its own: the scripting runtime starts once, with these
// bindings in its table.
#include <gtest/gtest.h>

#include <memory>

#include "Managed/Engine/CoreModule/Renderers.h"
#include "Zorbel/Exception.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
// googletest runs SetUp of a registered environment once, before the first test. There is no
// matching TearDown, so the runtime stays up until the process ends.
class ScriptingEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        GetMessageHandlers().Build();
        InitializeFastPropertyNames();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        RegisterSpriteRendererBindings();
        const char* argv[] = {"Tests2DScripting"};
        // A fatal failure in a global SetUp keeps googletest from running the tests, so none of
        // them meets a runtime that did not start.
        ASSERT_TRUE(StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv));
    }
};
// The initialiser registers the environment during static initialisation, before the tests are
// run. googletest takes ownership of the object, so nothing here may delete it; the variable
// itself is not read.
[[maybe_unused]] testing::Environment* const gScriptingEnvironment = testing::AddGlobalTestEnvironment(new ScriptingEnvironment);

class SpriteRendererBindingTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first, then the test device replaces whatever the global
        // pointer held.
        GameObjectTestFixture::SetUp();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override
    {
        // The base teardown and the release of the assets run while the test device is still
        // installed. The old pointer goes back last, and it must go back here: device is a member
        // and dies with the fixture.
        GameObjectTestFixture::TearDown();
        assets.reset();
        SetGfxDeviceInstance(m_Previous);
    }

    // A managed wrapper bound to the native renderer, as the engine hands one out.
    zorbel::Ref<Managed::OrvanEngine::SpriteRenderer> WrapperOf(SpriteRenderer& renderer)
    {
        // Allocate alone gives an unbound object; the link to the native side is made only by
        // AttachManagedWrapper.
        zorbel::Ref<Managed::OrvanEngine::SpriteRenderer> wrapper = zorbel::Allocate<Managed::OrvanEngine::SpriteRenderer>();
        AttachManagedWrapper(reinterpret_cast<ScriptingObjectRef>(wrapper.Get()), &renderer);
        return wrapper;
    }

    // Declared before the scene and the assets, so it is built before them and destroyed after
    // them.
    orvan::test::GeometryTestDevice device;
    CullingSceneTestScope scene;
    std::unique_ptr<orvan::test::SpriteTestAssets> assets = std::make_unique<orvan::test::SpriteTestAssets>();

private:
    GfxDevice* m_Previous = nullptr;
};
}

TEST_F(SpriteRendererBindingTest, TheManagedColourIsTheNativeRenderersColour)
{
    GameObject* go = Root("Sprite");
    SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
    renderer->Reset();
    go->AppendComponent(*renderer);
    zorbel::Ref<Managed::OrvanEngine::SpriteRenderer> wrapper = WrapperOf(*renderer);
    // These channel values are exact in binary floating point, so the comparison needs no
    // tolerance.
    wrapper->set_color({0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(renderer->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    // The other direction: a native write must show through the managed getter. Red goes from 0.25
    // to 1 and alpha from 1 to 0.5, so a value remembered from the first write would fail.
    renderer->SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f));
    const Managed::OrvanEngine::Color back = wrapper->get_color();
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(back.g, 0.0f);
    EXPECT_EQ(back.a, 0.5f);
}

TEST_F(SpriteRendererBindingTest, TheManagedSpriteIsTheNativeRenderersSprite)
{
    orvan::test::SpriteMeshShape shape;
    shape.rect = Rectf(0, 0, 8, 4);
    // The 8 by 4 rectangle becomes a size of 2 by 1 units below, which is four pixels to a unit.
    Sprite& sprite = assets->AddSprite(assets->AddTexture(8, 4), shape);
    zorbel::Ref<Managed::OrvanEngine::Sprite> spriteWrapper = zorbel::Allocate<Managed::OrvanEngine::Sprite>();
    AttachManagedWrapper(reinterpret_cast<ScriptingObjectRef>(spriteWrapper.Get()), &sprite);

    GameObject* go = Root("Sprite");
    SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
    renderer->Reset();
    go->AppendComponent(*renderer);
    zorbel::Ref<Managed::OrvanEngine::SpriteRenderer> wrapper = WrapperOf(*renderer);
    // A renderer without a sprite gives a null reference and does not raise.
    EXPECT_EQ(wrapper->get_sprite().Get(), nullptr);
    wrapper->set_sprite(spriteWrapper);
    // The renderer holds both an instance ID and a cached pointer, and one managed call has to set
    // the two together.
    EXPECT_EQ(renderer->GetSprite(), sprite.GetInstanceID());
    EXPECT_EQ(renderer->GetCachedSprite(), &sprite);
    // The first sprite sizes the renderer, in units.
    EXPECT_EQ(renderer->GetSize(), Vector2f(2, 1));
    // Compares identity: the getter returns the wrapper already attached to the sprite, not a
    // second one.
    EXPECT_EQ(wrapper->get_sprite().Get(), spriteWrapper.Get());
    // Null crosses as instance ID 0 and clears the cached pointer as well.
    wrapper->set_sprite(nullptr);
    EXPECT_EQ(renderer->GetSprite(), 0);
    EXPECT_EQ(renderer->GetCachedSprite(), nullptr);
}

TEST_F(SpriteRendererBindingTest, AWrapperWithoutItsRendererRaises)
{
    // Allocated but not attached, so the setter has no native renderer to reach.
    zorbel::Ref<Managed::OrvanEngine::SpriteRenderer> wrapper = zorbel::Allocate<Managed::OrvanEngine::SpriteRenderer>();
    bool raised = false;
    try
    {
        // Only ManagedException is caught; an exception of another type would leave the test body
        // and be reported as a failure.
        wrapper->set_color({1.0f, 1.0f, 1.0f, 1.0f});
    }
    catch (const zorbel::ManagedException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
}

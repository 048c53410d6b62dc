#include <gtest/gtest.h>

#include <memory>

#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
class SpriteRendererGraphicsTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        static const bool s_Names = (InitializeFastPropertyNames(), true);
        (void)s_Names;
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override
    {
        GameObjectTestFixture::TearDown();
        assets.reset();
        SetGfxDeviceInstance(m_Previous);
    }

    orvan::test::GeometryTestDevice device;
    // Made before the device is installed and gone before it is taken away: their buffers are the device's.
    std::unique_ptr<orvan::test::SpriteTestAssets> assets = std::make_unique<orvan::test::SpriteTestAssets>();
    CullingSceneTestScope scene;

private:
    GfxDevice* m_Previous = nullptr;
};
}

TEST_F(SpriteRendererGraphicsTest, StencilStatesComeWithTheGraphicsDeviceAndGoBeforeIt)
{
    ForgetSpriteMaskStencilStates();
    ASSERT_EQ(GetSpriteMaskStencilState(1), nullptr);
    // The class start-up registered the creation once for the engine's graphics start.
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    ASSERT_NE(GetSpriteMaskStencilState(1), nullptr);
    EXPECT_EQ(GetSpriteMaskStencilState(2)->sourceState.stencilFuncFront, 5);
    EXPECT_EQ(GetSpriteMaskStencilState(0)->sourceState.stencilEnable, 0);

    orvan::test::SpriteMeshShape shape;
    shape.rect = Rectf(0, 0, 8, 4);
    Sprite& sprite = assets->AddSprite(assets->AddTexture(8, 4), shape);
    GameObject* go = Root("Sprite");
    SpriteRenderer* r = CreateObject<SpriteRenderer>();
    r->Reset();
    go->AppendComponent(*r);
    r->SetSprite(sprite.GetInstanceID());
    r->SetDrawMode(kSpriteDrawModeSliced);
    ASSERT_TRUE(r->PrepareForDraw(false));
    ASSERT_NE(r->GetSlicedRenderData().GetBuffers(), nullptr);
    ASSERT_TRUE(r->GetSlicedRenderData().GetBuffers()->HasBuffers());

    GetGfxDeviceLifecycleCallbacks().beforeCleanup.Invoke();
    EXPECT_EQ(GetSpriteMaskStencilState(1), nullptr);
    EXPECT_FALSE(r->GetSlicedRenderData().GetBuffers()->HasBuffers());
    EXPECT_EQ(r->GetSlicedRenderData().IsUploadDirty(), 1);
    GetGfxDeviceLifecycleCallbacks().afterInitialization.Invoke();
    EXPECT_NE(GetSpriteMaskStencilState(2), nullptr);
}

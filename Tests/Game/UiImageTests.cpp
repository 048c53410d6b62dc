// The image graphic over real sprites: its setters' rules, the meshes each mode draws onto the canvas renderer,
// the capped repeat's one error, the alpha threshold's bounds, waiting for an atlas, and a selectable swapping
// its image's sprite.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiButton.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

namespace ImgUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using ImgSprite = Managed::OrvanEngine::Sprite;
using ImgRect = Managed::OrvanEngine::RectTransform;
using ImgVec2 = Managed::OrvanEngine::Vector2;

class UiImageTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = Make("Root");
        root->AddComponent<ImgRect>();
        root->AddComponent<Managed::OrvanEngine::Canvas>();
        texture = assets.AddTexture(32, 32);
    }
    void TearDown() override
    {
        zorbel::Collect();
        zorbel::RunPendingFinalizers();
        GameTest::TearDown();
    }
    Ref<ImgUi::UiImage> Image(const char* name, ImgVec2 size)
    {
        Ref<Managed::OrvanEngine::GameObject> object = Make(name, nullptr, root);
        object->AddComponent<ImgRect>()->set_sizeDelta(size);
        object->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        return object->AddComponent<ImgUi::UiImage>();
    }
    // A sprite of the given pixel size at 100 pixels a unit (one canvas unit a pixel), with a border.
    Ref<ImgSprite> SpriteOf(float width, float height, float border, int32_t onTexture)
    {
        orvan::test::SpriteMeshShape shape;
        shape.rect = Rectf(0, 0, width, height);
        shape.pixelsToUnits = 100.0f;
        Sprite& native = assets.AddSprite(onTexture, shape);
        native.m_Border = Vector4f(border, border, border, border);
        return zorbel::Cast<ImgSprite>(
            Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&native))));
    }
    static uint32_t DrawnVertices(Ref<ImgUi::UiImage> image)
    {
        const SharedMeshData* mesh =
            reinterpret_cast<UI::CanvasRenderer*>(image->GetCanvasRenderer()->GetCachedPtr().value)->GetSharedMeshData();
        return mesh ? mesh->vertexData.GetVertexCount() : 0u;
    }

    orvan::test::SpriteTestAssets assets;
    Ref<Managed::OrvanEngine::GameObject> root;
    int32_t texture = 0;
};

TEST_F(UiImageTest, SettersKeepTheirRules)
{
    Ref<ImgUi::UiImage> image = Image("Image", ImgVec2{100, 100});
    EXPECT_EQ(image->Shape(), ImgUi::ProgressShape::Arc360);
    EXPECT_TRUE(image->FillCentre());
    image->SetProgressOrigin(3);
    image->SetShape(ImgUi::ProgressShape::Arc180);
    EXPECT_EQ(image->ProgressOrigin(), 0);
    image->SetProgressAmount(1.5f);
    EXPECT_EQ(image->ProgressAmount(), 1.0f);
    image->SetProgressAmount(std::nanf(""));
    EXPECT_EQ(image->ProgressAmount(), 0.0f);
    image->SetEventAlphaThreshold(0.25f);
    EXPECT_FLOAT_EQ(image->AlphaHitThreshold(), 0.75f);

    struct Case { ImgUi::ProgressShape shape; int32_t origin; int32_t kept; };
    const Case cases[] = {{ImgUi::ProgressShape::Horizontal, 2, 0}, {ImgUi::ProgressShape::Vertical, 1, 1},
                          {ImgUi::ProgressShape::Arc90, 3, 3}, {ImgUi::ProgressShape::Arc360, 4, 0},
                          {ImgUi::ProgressShape::Arc180, -1, 0}};
    for (const Case& c : cases) {
        image->progressShape = c.shape;
        image->progressOrigin = c.origin;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->ProgressOrigin(), c.kept) << static_cast<int>(c.shape) << " origin " << c.origin;
    }
}

TEST_F(UiImageTest, EachModeDrawsItsMesh)
{
    Ref<ImgUi::UiImage> image = Image("Image", ImgVec2{100, 40});
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(DrawnVertices(image), 4u) << "without a sprite: the plain quad";

    image->SetSprite(SpriteOf(32, 32, 8, texture));
    image->SetImageMode(ImgUi::UiImageMode::NineSlice);
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(DrawnVertices(image), 36u);
    image->SetFillCentre(false);
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(DrawnVertices(image), 32u);
    EXPECT_EQ(image->PreferredWidth(), 16.0f);  // the borders

    image->SetImageMode(ImgUi::UiImageMode::Progress);
    image->SetProgressAmount(0.0005f);
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(DrawnVertices(image), 0u);
    image->SetShape(ImgUi::ProgressShape::Arc360);
    image->SetProgressAmount(0.6f);
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(DrawnVertices(image), 12u);  // three of the four corner pieces

    image->SetImageMode(ImgUi::UiImageMode::Plain);
    EXPECT_EQ(image->PreferredWidth(), 32.0f);
    image->SizeToContent();
    EXPECT_EQ(image->GetRectTransform()->get_sizeDelta().x, 32.0f);
}

TEST_F(UiImageTest, ARepeatNeedingAMillionTilesLogsOnceAndDrawsEnlargedTiles)
{
    Ref<ImgUi::UiImage> image = Image("Tiles", ImgVec2{1000, 1000});
    image->SetSprite(SpriteOf(1, 1, 0, texture));
    image->GetSprite()->get_texture()->set_wrapMode(Managed::OrvanEngine::TextureWrapMode::Clamp);
    image->SetImageMode(ImgUi::UiImageMode::Repeat);
    orvan::test::LogCapture log;
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("Too many tiles"), std::string::npos);
    EXPECT_EQ(DrawnVertices(image), 64516u);

    // A repeating texture draws the region as one quad instead.
    image->GetSprite()->get_texture()->set_wrapMode(Managed::OrvanEngine::TextureWrapMode::Repeat);
    image->MarkAllDirty();
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(DrawnVertices(image), 4u);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(UiImageTest, AlphaThresholdBoundsAcceptOrRefuseWithoutSampling)
{
    Ref<ImgUi::UiImage> image = Image("Image", ImgVec2{100, 100});
    image->SetSprite(SpriteOf(32, 32, 0, texture));
    image->SetAlphaHitThreshold(0.0f);
    EXPECT_TRUE(image->IsHitLocationValid(ImgVec2{0, 0}, nullptr));
    image->SetAlphaHitThreshold(1.01f);
    EXPECT_FALSE(image->IsHitLocationValid(ImgVec2{0, 0}, nullptr));
    image->SetSprite(nullptr);
    image->SetAlphaHitThreshold(0.5f);
    EXPECT_TRUE(image->IsHitLocationValid(ImgVec2{0, 0}, nullptr)) << "no sprite accepts";
}

TEST_F(UiImageTest, ASpriteWithoutTextureWaitsForItsAtlasUntilDisabled)
{
    const int32_t waitingBefore = ImgUi::UiImage::WaitingCount();
    Ref<ImgUi::UiImage> image = Image("Waiting", ImgVec2{10, 10});
    image->SetSprite(SpriteOf(8, 8, 0, 0));
    EXPECT_TRUE(image->Tracked());
    EXPECT_EQ(ImgUi::UiImage::WaitingCount(), waitingBefore + 1);
    image->set_enabled(false);
    EXPECT_EQ(ImgUi::UiImage::WaitingCount(), waitingBefore);
    image->set_enabled(false);
    EXPECT_EQ(ImgUi::UiImage::WaitingCount(), waitingBefore);
}

TEST_F(UiImageTest, ASpriteSwapButtonShowsItsPressedSpriteOnItsImage)
{
    Ref<ImgUi::UiImage> image = Image("Button", ImgVec2{100, 40});
    Ref<ImgSprite> normal = SpriteOf(32, 32, 8, texture);
    Ref<ImgSprite> pressed = SpriteOf(32, 32, 8, texture);
    image->SetSprite(normal);
    Ref<ImgUi::UiButton> button = image->get_gameObject()->AddComponent<ImgUi::UiButton>();
    button->SetTargetGraphic(image);
    ImgUi::SpriteState sprites{};
    sprites.m_PressedSprite = pressed;
    button->SetStateSprites(sprites);
    button->SetTransition(ImgUi::UiTransitionKind::TransitionSprite);
    Ref<ImgUi::PointerEventInfo> p = zorbel::New<ImgUi::PointerEventInfo>(Ref<ImgUi::UiBehaviourBase>());
    p->button = ImgUi::PointerButton::Left;
    p->pressTarget = image->get_gameObject();
    orvan::test::LogCapture log;
    button->HandlePointerEnter(p);
    button->HandlePointerDown(p);
    EXPECT_EQ(image->OverrideSprite().Get(), pressed.Get());
    EXPECT_EQ(image->ActiveSprite().Get(), pressed.Get());
    button->HandlePointerUp(p);
    EXPECT_TRUE(zorbel::IsNull(image->OverrideSprite()));
    EXPECT_EQ(image->ActiveSprite().Get(), normal.Get());
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace GameTests

// The canvas scale controller over real canvases and a test screen (its three policies, the world-space pair,
// the values it restores when disabled and its setter clamps), and the raw image's quad over real textures.
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasScaleController.h"
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiRawImage.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"

namespace GameTests {
namespace {

namespace ScaleUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using ScaleCanvas = Managed::OrvanEngine::Canvas;
using ScaleVector = Managed::OrvanEngine::Vector2;

// Reports a fixed 1600 by 900 screen, so every expected ratio below can be worked out by hand. The
// dpi is a plain public field because one test changes it partway through.
class ScalingTestScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return 1600; }
    int GetHeight() const override { return 900; }
    float GetDPI() const override { return dpi; }
    float dpi = 326.0f;
};

// Holds one overlay canvas with its controller on the same object, both reading the test screen. A
// test changes the controller, runs a frame and then reads the result back from the canvas.
class CanvasScaleControllerTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Installed before the controller is added, so no size or dpi it reads can come from
        // another screen.
        SetScreenManager(&screen);
        Ref<Managed::OrvanEngine::GameObject> o = Make("Canvas");
        o->AddComponent<Managed::OrvanEngine::RectTransform>();
        canvas = o->AddComponent<ScaleCanvas>();
        canvas->set_renderMode(0);  // an overlay canvas
        controller = o->AddComponent<ScaleUi::CanvasScaleController>();
    }
    void TearDown() override
    {
        // The base teardown runs while the test screen is still installed. The pointer is cleared
        // afterwards because the screen is a member of this fixture and would dangle once the
        // fixture is destroyed.
        GameTest::TearDown();
        SetScreenManager(nullptr);
    }
    ScalingTestScreen screen;
    Ref<ScaleCanvas> canvas;
    Ref<ScaleUi::CanvasScaleController> controller;
};

TEST_F(CanvasScaleControllerTest, EachPolicyWritesItsScaleFactorAndPixelsPerUnit)
{
    EXPECT_EQ(canvas->get_scaleFactor(), 1.0f) << "fixed pixels with factor 1 by default";
    using Mode = ScaleUi::CanvasScaleMode;
    using Fit = ScaleUi::ScreenFitMode;
    struct Case
    {
        const char* name;
        Mode mode;
        Fit fit;
        float blend;
        float scale;
        float pixelsPerUnit;
    };
    // The ratios 2 and 1.5 are 1600 / 800 and 900 / 600. Halfway between them is the geometric
    // mean, sqrt(2 * 1.5) = 1.7320508, not the average 1.75. A blend of 4 acts as 1 and gives the
    // height ratio. For points, 326 / 72 is about 4.53 and the 75 pixels per unit is 100 * 72 /
    // 96.
    const Case cases[] = {
        {"width", Mode::ScreenRelative, Fit::BlendWidthHeight, 0.0f, 2.0f, 100.0f},
        {"height", Mode::ScreenRelative, Fit::BlendWidthHeight, 1.0f, 1.5f, 100.0f},
        {"halfway", Mode::ScreenRelative, Fit::BlendWidthHeight, 0.5f, 1.7320508f, 100.0f},
        {"blend clamped", Mode::ScreenRelative, Fit::BlendWidthHeight, 4.0f, 1.5f, 100.0f},
        {"smaller", Mode::ScreenRelative, Fit::UseSmallerRatio, 0.0f, 1.5f, 100.0f},
        {"larger", Mode::ScreenRelative, Fit::UseLargerRatio, 0.0f, 2.0f, 100.0f},
        {"points at 326 dpi", Mode::PhysicalSize, Fit::BlendWidthHeight, 0.0f, 326.0f / 72.0f, 75.0f},
        {"fixed", Mode::FixedPixels, Fit::BlendWidthHeight, 0.0f, 1.0f, 100.0f},
    };
    for (const Case& c : cases)
    {
        // One controller goes through all the rows, so each row sets mode, fit and blend and
        // inherits nothing from the row before. The canvas is read only after a frame has run.
        controller->SetScaleMode(c.mode);
        controller->SetMatchMode(c.fit);
        controller->SetWidthHeightBlend(c.blend);
        Frame();
        EXPECT_NEAR(canvas->get_scaleFactor(), c.scale, 1e-5f) << c.name;
        EXPECT_EQ(canvas->get_referencePixelsPerUnit(), c.pixelsPerUnit) << c.name;
    }
    // A screen reporting no dpi uses the default one.
    screen.dpi = 0.0f;
    controller->SetScaleMode(Mode::PhysicalSize);
    // With inches the scale is the dpi itself, so the 96 expected below is the fallback dpi read
    // directly.
    controller->SetLengthUnit(ScaleUi::LengthUnit::Inches);
    Frame();
    EXPECT_EQ(canvas->get_scaleFactor(), 96.0f);
}

TEST_F(CanvasScaleControllerTest, WorldSpaceGetsTheFixedPairAndDisablingRestoresTheDefaults)
{
    controller->SetScaleMode(ScaleUi::CanvasScaleMode::ScreenRelative);
    controller->SetWorldPixelsPerUnit(3.0f);
    controller->SetPixelsPerUnit(50.0f);
    // Render mode 2 is world space. The screen-relative mode set above would give a factor taken
    // from the screen size, so reading exactly 3 shows that the fixed pair wins over the scale
    // mode.
    canvas->set_renderMode(2);
    Frame();
    EXPECT_EQ(canvas->get_scaleFactor(), 3.0f);
    EXPECT_EQ(canvas->get_referencePixelsPerUnit(), 50.0f);
    // No frame runs between this call and the checks: disabling has to restore 1 and 100 at once.
    controller->set_enabled(false);
    EXPECT_EQ(canvas->get_scaleFactor(), 1.0f);
    EXPECT_EQ(canvas->get_referencePixelsPerUnit(), 100.0f);

    controller->SetFixedScaleFactor(0.0f);
    controller->SetAssetDpi(0.0f);
    // The clamp works on magnitude and keeps the sign: -0.000001 becomes -0.00001, while zero
    // counts as positive and becomes 0.00001.
    controller->SetDesignResolution(ScaleVector{0.0f, -0.000001f});
    EXPECT_EQ(controller->FixedScaleFactor(), 0.01f);
    EXPECT_EQ(controller->AssetDpi(), 1.0f);
    EXPECT_EQ(controller->DesignResolution().x, 0.00001f);
    EXPECT_EQ(controller->DesignResolution().y, -0.00001f);
}

TEST_F(CanvasScaleControllerTest, ANestedCanvasIsLeftAlone)
{
    Ref<Managed::OrvanEngine::GameObject> child = Make("Nested", nullptr, canvas->get_gameObject());
    child->AddComponent<Managed::OrvanEngine::RectTransform>();
    child->AddComponent<ScaleCanvas>();
    Ref<ScaleUi::CanvasScaleController> inner = child->AddComponent<ScaleUi::CanvasScaleController>();
    // A factor of 4 differs from the outer canvas's 1, so a nested controller that wrote to the
    // outer canvas would show up in the check.
    inner->SetFixedScaleFactor(4.0f);
    Frame();
    EXPECT_EQ(canvas->get_scaleFactor(), 1.0f);
}

class UiRawImageTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = Make("Root");
        root->AddComponent<Managed::OrvanEngine::RectTransform>();
        root->AddComponent<ScaleCanvas>();
    }
    void TearDown() override
    {
        // Collects unreachable wrappers and runs their finalizers while the base fixture is still
        // up, rather than after its teardown.
        zorbel::Collect();
        zorbel::RunPendingFinalizers();
        GameTest::TearDown();
    }
    // Starts at 40 by 20, a size that differs from the 128 by 64 expected later, so the resize
    // can't pass by accident.
    Ref<ScaleUi::UiRawImage> Image()
    {
        Ref<Managed::OrvanEngine::GameObject> o = Make("Raw", nullptr, root);
        o->AddComponent<Managed::OrvanEngine::RectTransform>()->set_sizeDelta(ScaleVector{40, 20});
        o->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        return o->AddComponent<ScaleUi::UiRawImage>();
    }
    Ref<Managed::OrvanEngine::Texture> TextureOf(int width, int height)
    {
        const int32_t id = assets.AddTexture(width, height);
        return Ref<Managed::OrvanEngine::Texture>::FromObject(
            reinterpret_cast<Managed::System::Object*>(InstanceIDToScriptingWrapper(id)));
    }
    // The builder is shared by all graphics, so this reads the UVs of whichever mesh was built
    // last. Read it straight after a rebuild with a single image in the scene.
    static Ref<ScaleUi::UiList<ScaleVector>> BuiltUvs() { return ScaleUi::UiGraphic::SharedBuilder()->uv0; }
    Ref<Managed::OrvanEngine::GameObject> root;
    orvan::test::SpriteTestAssets assets;
};

TEST_F(UiRawImageTest, TheQuadShowsTheUvRectAndSizesToIt)
{
    Ref<ScaleUi::UiRawImage> image = Image();
    // No texture and a material without one: the white texture.
    EXPECT_EQ(image->MainTexture().Object(), Managed::OrvanEngine::Texture2D::get_whiteTexture().Object());
    Ref<Managed::OrvanEngine::Texture> texture = TextureOf(256, 128);
    image->SetTexture(texture);
    image->SetUvRect(Managed::OrvanEngine::Rect{0.0f, 0.0f, 2.0f, 2.0f});
    // Rebuilds the dirty image directly, without running a frame, and so fills the shared builder
    // read below.
    ScaleCanvas::SendWillRenderCanvases();
    ASSERT_EQ(BuiltUvs()->get_Count(), 4);
    EXPECT_EQ(BuiltUvs()->get_Item(0), (ScaleVector{0, 0}));
    EXPECT_EQ(BuiltUvs()->get_Item(2), (ScaleVector{2, 2})) << "twice over in each direction";
    EXPECT_EQ(image->MainTexture().Object(), texture.Object());

    // The same texture again marks nothing.
    image->verticesDirty = image->materialDirty = false;
    image->SetTexture(texture);
    image->SetUvRect(Managed::OrvanEngine::Rect{0.0f, 0.0f, 2.0f, 2.0f});
    EXPECT_FALSE(image->verticesDirty || image->materialDirty);

    image->SetUvRect(Managed::OrvanEngine::Rect{0.0f, 0.0f, 0.5f, 0.5f});
    // The size is the texture's size times the UV rect's: 256 * 0.5 = 128 and 128 * 0.5 = 64. The
    // anchors must also coincide, since with stretched anchors the size delta would be relative to
    // the parent's size.
    image->SizeToContent();
    EXPECT_EQ(image->GetRectTransform()->get_sizeDelta(), (ScaleVector{128, 64}));
    EXPECT_EQ(image->GetRectTransform()->get_anchorMax(), image->GetRectTransform()->get_anchorMin());
}

}  // namespace
}  // namespace GameTests

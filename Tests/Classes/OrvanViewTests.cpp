/*
 * Drives OrvanView with chosen sizes, insets and orientations and compares the calls it makes on a
 * fake bridge, written as strings, with the expected ones. The bridge also feeds values back, such
 * as the screen orientation a new view takes for its content. The rendering selection, the layer
 * class and the table of host frameworks are shared beyond a single view, so the fixture and the
 * layer test put them into a known state around their work. Tests that compare calls clear the
 * list just before the step they examine.
 */
#include "Classes/OrvanView.h"
#include "Classes/ShellRendering.h"
#include "Host/Darwin/Frameworks.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Tests/Classes/ShellTestFixture.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using Calls = std::vector<std::string>;

class OrvanViewTest : public ShellTest
{
protected:
    OrvanViewTest()
    {
        ShellResetRenderingSelection();
        // The recorder is in place before a test builds its view, so calls made during
        // construction are collected too. It holds `this`, and is meant to be used only while the
        // fixture lives.
        FakeBridge().record = [this](const std::string& call) { calls.push_back(call); };
    }
    // Runs after each test of the class, so a Metal layer class enabled by one test cannot be
    // found by the next.
    ~OrvanViewTest() override { host::darwin::HostFrameworks().Disable(kQuartzCore); }

    static constexpr const char* kQuartzCore = "/System/Library/Frameworks/QuartzCore.framework";
    Calls calls;
};

TEST_F(OrvanViewTest, SizeAndSafeAreaReachTheEngineInWholePixelsFromTheBottomLeft)
{
    struct Row
    {
        const char* name;
        Size points;
        double scale;
        EdgeInsets insets;    // top, left, bottom, right
        Calls expected;
    };
    // Traced for the notch row: 375 x 812 points at scale 3 are 1125 x 2436 pixels. The origin is
    // at the bottom left, so y is the bottom inset, 34 * 3 = 102, and the height is (812 - 44 -
    // 34) * 3 = 2202. In the fractions row the width is cut only after subtracting: (100.7 - 1.3)
    // * 1.5 = 149.1 gives 149, where 151 - 1 would give 150. A height of 10 - 20 becomes 0 instead
    // of negative.
    const Row rows[] = {
        {"no insets: the whole view", {375, 667}, 2, {}, {"BridgeUpdateScreenSize(750,1334,1)", "BridgeSetSafeArea(0,0,750,1334)"}},
        {"notch and home indicator", {375, 812}, 3, {44, 0, 34, 0},
         {"BridgeUpdateScreenSize(1125,2436,1)", "BridgeSetSafeArea(0,102,1125,2202)"}},
        {"fractions truncate", {100.7, 50.9}, 1.5, {0.5, 1.3, 0, 0},
         {"BridgeUpdateScreenSize(151,76,1)", "BridgeSetSafeArea(1,0,149,75)"}},
        {"insets larger than the view give 0", {10, 10}, 1, {20, 0, 0, 0},
         {"BridgeUpdateScreenSize(10,10,1)", "BridgeSetSafeArea(0,0,10,0)"}},
    };
    for (const Row& row : rows)
    {
        auto view = std::make_shared<OrvanView>(Rect{{0, 0}, row.points}, row.scale);
        // Fixes the content orientation at 1 and ends the rotation before anything is measured.
        view->willRotateToOrientation(1, 0);
        view->didRotate();
        view->SetSafeAreaInsets(row.insets);
        calls.clear();
        view->onUpdateSurfaceSize(row.points);
        EXPECT_EQ(calls, row.expected) << row.name;
    }
}

TEST_F(OrvanViewTest, TheEnginesAnswerSetsTheContentOrientation)
{
    // A landscape-shaped size with a portrait orientation: the screen manager turns it.
    FakeBridge().screenOrientationAnswer = 3;
    // The answer has to be set before this line, because the constructor alone brings the content
    // orientation to 3.
    OrvanView view(Rect{{0, 0}, {667, 375}}, 2);
    EXPECT_EQ(view.contentOrientation(), 3);
    EXPECT_TRUE(view.multipleTouchEnabled);
    EXPECT_TRUE(view.exclusiveTouch);
    EXPECT_TRUE(view.isAccessibilityElement);
    EXPECT_NE(view.accessibilityTraits & kAccessibilityTraitAllowsDirectInteraction, 0u);
}

TEST_F(OrvanViewTest, RotationsFromNoOrientationTakeTheTargetAndOthersTurnTheContent)
{
    OrvanView view(Rect{{0, 0}, {375, 667}}, 2);
    view.willRotateToOrientation(7, 0);    // clamped to portrait
    EXPECT_EQ(view.contentOrientation(), 1);
    EXPECT_TRUE(view.viewIsRotating());
    view.didRotate();
    EXPECT_FALSE(view.viewIsRotating());
    // With a known starting orientation the content is turned by the step between the two. Content
    // and interface agree here, so 1 to 4 and then 4 to 2 land on the targets.
    view.willRotateToOrientation(4, 1);
    EXPECT_EQ(view.contentOrientation(), 4);
    view.willRotateToOrientation(2, 4);
    EXPECT_EQ(view.contentOrientation(), 2);
}

TEST_F(OrvanViewTest, BeforeTheDeviceIsReadyReCreationOnlyClearsTheRequest)
{
    auto view = std::make_shared<OrvanView>(Rect{{0, 0}, {375, 667}}, 2);
    view->SetBounds({{0, 0}, {667, 375}});
    view->LayoutIfNeeded();
    // Asserted first, since the later false proves a cleared request only if one was pending.
    ASSERT_TRUE(view->shouldRecreateView());
    calls.clear();
    view->recreateRenderingSurfaceIfNeeded();
    EXPECT_FALSE(view->shouldRecreateView());
    EXPECT_EQ(calls, Calls{});
}

TEST_F(OrvanViewTest, TheLayerKindFollowsTheSelectedApi)
{
    // The choice belongs to the class, not to a view, so it is made before building the view that
    // should show it.
    OrvanRenderingView::InitializeForAPI(apiOpenGLES3);
    EXPECT_EQ(OrvanView(Rect{}).Layer().Kind(), host::quartzcore::LayerKind::Gles);
    // Any other API leaves the layer class as it was.
    OrvanRenderingView::InitializeForAPI(apiNone);
    EXPECT_EQ(OrvanRenderingView::LayerClass(), host::quartzcore::LayerKind::Gles);

    // Metal takes the layer class from the QuartzCore framework.
    struct MetalLayer : host::quartzcore::Layer
    {
        host::quartzcore::LayerKind Kind() const override { return host::quartzcore::LayerKind::Metal; }
    };
    // The table stores only a pointer to this object, and the framework stays enabled until the
    // fixture's destructor, after the test body has ended. Static storage keeps that pointer valid
    // until then.
    static const host::quartzcore::LayerClass metalLayerClass{
        []() -> std::shared_ptr<host::quartzcore::Layer> { return std::make_shared<MetalLayer>(); }};
    host::darwin::FrameworkTable table;
    table.classes["CAMetalLayer"] = &metalLayerClass;
    // Must come before the Metal selection, which looks the layer class up in this framework.
    host::darwin::HostFrameworks().Enable(kQuartzCore, table);
    OrvanRenderingView::InitializeForAPI(apiMetal);
    EXPECT_EQ(OrvanView(Rect{}).Layer().Kind(), host::quartzcore::LayerKind::Metal);
    // Moves the class-wide choice off Metal before the fixture disables the framework it came
    // from.
    OrvanRenderingView::InitializeForAPI(apiOpenGLES2);
}
}
}

/*
 * Exercises views, windows and touches directly, without an application or a run loop. A view's
 * frame, bounds and centre describe one rectangle, and its layer takes size and scale from it.
 * Joining a tree links a view to its superview and window, and through the window to the display
 * its layer presents on. Ownership runs downwards: a superview keeps its subviews alive, whereas a
 * touch does not keep its view.
 */
#include <gtest/gtest.h>

#include "Host/QuartzCore/GlesLayer.h"
#include "Host/UIKit/Touch.h"
#include "Host/UIKit/View.h"
#include "Host/UIKit/Window.h"

using namespace host::uikit;

namespace
{
// Counts its layout passes, so that a test can tell a pass that did work from one that found
// nothing marked.
class GlesView : public View
{
public:
    using View::View;
    int layouts = 0;

protected:
    std::shared_ptr<host::quartzcore::Layer> MakeLayer() const override
    {
        return std::make_shared<host::quartzcore::GlesLayer>();
    }
    void LayoutSubviews() override { ++layouts; }
};
}

TEST(HostView, FrameBoundsAndCenterStayConsistent)
{
    View view(Rect{{10, 20}, {100, 50}});
    EXPECT_EQ(view.Bounds(), (Rect{{0, 0}, {100, 50}}));
    // The centre is the origin plus half the size: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(view.Center(), (Point{60, 45}));
    view.SetBounds({{0, 0}, {200, 50}});
    // The centre stays at x 60 while the width becomes 200, so the left edge moves to 60 - 100 =
    // -40.
    EXPECT_EQ(view.Frame(), (Rect{{-40, 20}, {200, 50}})) << "bounds grow around the centre";
    view.SetCenter({100, 100});
    // Moving the centre keeps the size: 100 - 200 / 2 = 0 and 100 - 50 / 2 = 75.
    EXPECT_EQ(view.Frame().origin, (Point{0, 75}));
}

TEST(HostView, TheLayerFollowsBoundsAndScaleAndHasTheClassKind)
{
    auto view = std::make_shared<GlesView>(Rect{{0, 0}, {375, 667}});
    view->SetContentScaleFactor(2.0);
    auto& layer = static_cast<host::quartzcore::GlesLayer&>(view->Layer());
    // Stops before the GLES call below if the cast above named the wrong type.
    ASSERT_EQ(layer.Kind(), host::quartzcore::LayerKind::Gles);
    EXPECT_EQ(layer.DrawableSize(), (host::quartzcore::PixelSize{750, 1334}));
    view->SetFrame({{0, 0}, {320, 568}});
    view->SetContentScaleFactor(0.0);    // refused: the scale stays
    // 320 x 568 at the kept scale of 2 gives 640 x 1136. The reference was taken before the frame
    // changed, so the view has to resize its layer and not replace it.
    EXPECT_EQ(layer.DrawableSize(), (host::quartzcore::PixelSize{640, 1136}));
    EXPECT_EQ(View().Layer().Kind(), host::quartzcore::LayerKind::Plain);
}

TEST(HostView, TheTreeRefusesCyclesAndMovesReparentedViews)
{
    auto root = std::make_shared<View>();
    auto child = std::make_shared<View>();
    auto grandchild = std::make_shared<View>();
    EXPECT_TRUE(root->AddSubview(child));
    EXPECT_TRUE(child->AddSubview(grandchild));
    // The root is already above the grandchild, so adding it below would close a loop. A view
    // inside itself and a null view are refused as well.
    EXPECT_FALSE(grandchild->AddSubview(root));
    EXPECT_FALSE(child->AddSubview(child));
    EXPECT_FALSE(root->AddSubview(nullptr));

    // Adding a view that already has a superview moves it: it leaves the child's list without
    // being removed by hand first.
    EXPECT_TRUE(root->AddSubview(grandchild));
    EXPECT_EQ(grandchild->Superview(), root.get());
    EXPECT_TRUE(child->Subviews().empty());
    EXPECT_EQ(root->Subviews().size(), 2u);

    std::weak_ptr<View> watch = child;
    child.reset();
    // The pointer from lock() keeps the child alive during the call in which the root drops it. It
    // ends with the statement, and the child goes with it.
    watch.lock()->RemoveFromSuperview();
    EXPECT_TRUE(watch.expired()) << "the superview held the last reference";
}

TEST(HostWindow, TheRootControllerViewFillsTheWindowAndLayoutRunsTopDown)
{
    auto window = std::make_shared<Window>(Rect{{0, 0}, {320, 568}});
    EXPECT_TRUE(window->IsHidden());
    auto controller = std::make_shared<ViewController>();
    window->SetRootViewController(controller);
    const auto& content = controller->GetView();
    // The controller's view becomes a direct subview of the window and takes the window's bounds
    // as its frame.
    EXPECT_EQ(content->Superview(), window.get());
    EXPECT_EQ(content->Frame(), window->Bounds());
    EXPECT_EQ(content->GetWindow(), window.get());
    EXPECT_EQ(controller->GetInterfaceOrientation(), InterfaceOrientation::Portrait);

    auto gles = std::make_shared<GlesView>(Rect{{0, 0}, {10, 10}});
    content->AddSubview(gles);
    // The first pass lays out the new view and clears its mark. After that only a change of size
    // marks it again, as from 10 to 20 wide below.
    window->LayoutIfNeeded();
    EXPECT_EQ(gles->layouts, 1);
    window->LayoutIfNeeded();
    EXPECT_EQ(gles->layouts, 1) << "nothing marked";
    gles->SetFrame({{0, 0}, {10, 10}});
    window->LayoutIfNeeded();
    EXPECT_EQ(gles->layouts, 1) << "same size: no layout";
    gles->SetFrame({{0, 0}, {20, 10}});
    window->LayoutIfNeeded();
    EXPECT_EQ(gles->layouts, 2);

    // No shared pointer owns this window, so showing it must not depend on being able to get one.
    Window onStack(Rect{{0, 0}, {10, 10}});
    onStack.MakeKeyAndVisible();
    EXPECT_FALSE(onStack.IsHidden()) << "a window not held by a shared pointer still shows";

    // Swapping the root controller takes the old content out.
    window->SetRootViewController(std::make_shared<ViewController>());
    // The content is a reference into the old controller, which the local pointer keeps alive
    // after the window has let go of it.
    EXPECT_EQ(content->Superview(), nullptr);
    EXPECT_EQ(window->Subviews().size(), 1u);
}

TEST(HostWindow, LayersPresentOnTheDisplayOfTheirWindowsScreen)
{
    // The display index is given to the screen before the window gets the screen, and the layers
    // below take their index from it.
    auto external = std::make_shared<Screen>(Size{1920, 1080}, 1.0, 1.0, 60);
    external->SetDisplayIndex(2);
    auto window = std::make_shared<Window>(Rect{{0, 0}, {1920, 1080}});
    auto before = std::make_shared<GlesView>(Rect{{0, 0}, {10, 10}});
    auto child = std::make_shared<GlesView>(Rect{{0, 0}, {5, 5}});
    before->AddSubview(child);
    child->Layer();    // made before the view is in any window
    window->AddSubview(before);
    EXPECT_EQ(child->Layer().DisplayIndex(), 0) << "a window without a screen shows nothing elsewhere";

    // The index has to reach layers that already exist, at every depth: the child sits one level
    // below the view that was added to the window.
    window->SetScreen(external);
    EXPECT_EQ(before->Layer().DisplayIndex(), 2);
    EXPECT_EQ(child->Layer().DisplayIndex(), 2);
    auto after = std::make_shared<GlesView>(Rect{{0, 0}, {10, 10}});
    after->Layer();
    child->AddSubview(after);
    EXPECT_EQ(after->Layer().DisplayIndex(), 2) << "added to a window already on the screen";

    // A screen that was given no index presents on display 0, so changing the window's screen
    // takes even the deepest view back there.
    window->SetScreen(std::make_shared<Screen>(Size{320, 568}, 1.0, 1.0, 60));
    EXPECT_EQ(after->Layer().DisplayIndex(), 0);
}

TEST(HostTouch, TheViewIsNamedWhileItLivesAndNullOnceItIsGoneWithoutBeingKeptAlive)
{
    auto first = std::make_shared<GlesView>(Rect{{0, 0}, {10, 10}});
    auto second = std::make_shared<View>(Rect{{0, 0}, {20, 20}});
    Touch touch;
    EXPECT_EQ(touch.GetView(), nullptr);
    touch.SetView(first);
    // The copy refers to the same view but does so on its own, so both touches have to notice when
    // the view is gone.
    Touch copy = touch;
    std::weak_ptr<View> watch = first;
    first.reset();
    EXPECT_TRUE(watch.expired()) << "a touch does not own its view";
    EXPECT_EQ(touch.GetView(), nullptr);
    EXPECT_EQ(copy.GetView(), nullptr);

    // A touch moved to another view follows that view's life, not the first one's.
    copy.SetView(second);
    EXPECT_EQ(copy.GetView(), second.get());
    copy.SetView(nullptr);
    EXPECT_EQ(copy.GetView(), nullptr);
    // A touch whose first view has died can be given a new one and loses that one in the same way.
    touch.SetView(second);
    second.reset();
    EXPECT_EQ(touch.GetView(), nullptr);
}

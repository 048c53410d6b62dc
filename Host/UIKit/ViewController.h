#pragma once
// Owns a view (made on first use) and answers the interface questions the window asks: which
// orientations it supports, status-bar and home-indicator wishes. The window tells it when its
// view appears and disappears; rotations reach it as a transition to a new size.
#include <functional>
#include <memory>
#include <vector>

#include "Host/UIKit/View.h"

namespace host::uikit
{
// What a rotation hands the controllers: the rotation from the old interface to the new one, and
// blocks to run alongside it and when it ends.
class TransitionCoordinator
{
public:
    explicit TransitionCoordinator(const quartzcore::AffineTransform& targetTransform) : m_Target(targetTransform) {}

    const quartzcore::AffineTransform& TargetTransform() const { return m_Target; }
    // The host shows no animation: the animation block runs at once, the completion when the
    // transition completes.
    void AnimateAlongsideTransition(const std::function<void()>& animation, std::function<void()> completion);
    // Ends the transition: runs the completions in the order they were given.
    void CompleteTransition();

private:
    quartzcore::AffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

class ViewController
{
public:
    virtual ~ViewController() = default;

    // The controller's view, loaded on first use (LoadView, then ViewDidLoad).
    const std::shared_ptr<View>& GetView();
    bool IsViewLoaded() const { return m_View != nullptr; }
    void SetView(std::shared_ptr<View> view) { m_View = std::move(view); }

    virtual unsigned SupportedInterfaceOrientations() const { return kOrientationMaskAllButUpsideDown; }
    virtual bool ShouldAutorotate() const { return true; }
    virtual bool PrefersStatusBarHidden() const { return false; }
    virtual int PreferredStatusBarStyle() const { return 0; }
    // Edges (top 1, left 2, bottom 4, right 8) where the app's gestures go before the system's.
    virtual unsigned PreferredScreenEdgesDeferringSystemGestures() const { return 0; }
    virtual bool PrefersHomeIndicatorAutoHidden() const { return false; }
    InterfaceOrientation GetInterfaceOrientation() const { return InterfaceOrientation::Portrait; }

    // Appearance and layout of the controller's view.
    virtual void ViewWillAppear(bool /*animated*/) {}
    virtual void ViewDidAppear(bool /*animated*/) {}
    virtual void ViewWillDisappear(bool /*animated*/) {}
    virtual void ViewDidDisappear(bool /*animated*/) {}
    virtual void ViewWillLayoutSubviews() {}
    virtual void ViewDidLayoutSubviews() {}
    // The interface is about to rotate to a new size; the coordinator may be null.
    virtual void ViewWillTransitionToSize(const Size& /*size*/, TransitionCoordinator* /*coordinator*/) {}

    // The controller this one presents, if any.
    const std::shared_ptr<ViewController>& PresentedViewController() const { return m_Presented; }
    void SetPresentedViewController(std::shared_ptr<ViewController> presented) { m_Presented = std::move(presented); }

    // Ask the system to read the home-indicator and edge-gesture wishes again; counted.
    virtual void SetNeedsUpdateOfHomeIndicatorAutoHidden() { ++m_HomeIndicatorUpdates; }
    virtual void SetNeedsUpdateOfScreenEdgesDeferringSystemGestures() { ++m_ScreenEdgesUpdates; }
    int HomeIndicatorUpdateCount() const { return m_HomeIndicatorUpdates; }
    int ScreenEdgesUpdateCount() const { return m_ScreenEdgesUpdates; }

    // Asks the system to rotate to the device orientation if the controllers now allow it; the
    // host counts the requests.
    static void AttemptRotationToDeviceOrientation();
    static int RotationAttemptCount();

protected:
    virtual void LoadView() { m_View = std::make_shared<View>(); }
    virtual void ViewDidLoad() {}

private:
    std::shared_ptr<View> m_View;
    std::shared_ptr<ViewController> m_Presented;
    int m_HomeIndicatorUpdates = 0;
    int m_ScreenEdgesUpdates = 0;
};
}

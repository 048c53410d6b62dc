/*
 * Swaps root controllers, keeps the root view filling the window, and turns the screen when a new
 * root does not support its orientation. SetRootViewController works in a fixed order: the old
 * root leaves, the orientation is settled, then the new view is sized, added and announced.
 */
#include "Host/UIKit/Window.h"

#include "Host/UIKit/Application.h"

namespace host::uikit
{
Window::Window(const Rect& frame) : View(frame)
{
    SetHidden(true);
}

void Window::SetScreen(std::shared_ptr<Screen> screen)
{
    m_Screen = std::move(screen);
    SyncDisplayOfTree();
}

void Window::SetRootViewController(std::shared_ptr<ViewController> controller)
{
    // Holds the old controller until its ViewDidDisappear has run, since replacing the member
    // could drop the last owner.
    std::shared_ptr<ViewController> previous = m_RootViewController;
    if (previous == controller)
        return;
    if (previous)
        previous->ViewWillDisappear(false);
    if (previous && previous->IsViewLoaded())
    {
        const auto& old = previous->GetView();
        if (old->Superview() == this)
            old->RemoveFromSuperview();
    }
    m_RootViewController = std::move(controller);
    if (previous)
        previous->ViewDidDisappear(false);
    if (m_RootViewController)
    {
        // Comes before sizing the view, because a turn changes Bounds().
        FollowRootControllerOrientations();
        m_RootViewController->ViewWillAppear(false);
        const auto& view = m_RootViewController->GetView();
        view->SetFrame(Bounds());
        AddSubview(view);
        m_RootViewController->ViewDidAppear(false);
    }
}

void Window::FollowRootControllerOrientations()
{
    // A root controller that does not support the current interface orientation turns the
    // interface to the first one it supports, upright first.
    if (!m_Screen || !m_RootViewController)
        return;
    // A mask with one bit per orientation: if a portrait screen gets a root with both landscape
    // bits, Portrait fails and LandscapeRight is taken. A mask with none of the four changes
    // nothing.
    const unsigned supported = m_RootViewController->SupportedInterfaceOrientations();
    if (supported & OrientationMask(m_Screen->GetInterfaceOrientation()))
        return;
    for (InterfaceOrientation orientation :
         {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft,
          InterfaceOrientation::PortraitUpsideDown})
    {
        if (supported & OrientationMask(orientation))
        {
            m_Screen->SetInterfaceOrientation(orientation);
            SetFrame(m_Screen->Bounds());
            return;
        }
    }
}

void Window::LayoutSubviews()
{
    // Tests IsViewLoaded first, so that a layout pass does not itself load the view.
    if (m_RootViewController && m_RootViewController->IsViewLoaded())
        m_RootViewController->GetView()->SetFrame(Bounds());
}

void Window::MakeKeyAndVisible()
{
    SetHidden(false);
    m_Key = true;
    // Only a shared window can be tracked by the application; a window on the stack just shows.
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    Application* application = Application::Shared();
    if (application && self)
        application->WindowBecameKey(self);
}
}

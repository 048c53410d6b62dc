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
    if (m_RootViewController && m_RootViewController->IsViewLoaded())
    {
        const auto& old = m_RootViewController->GetView();
        if (old->Superview() == this)
            old->RemoveFromSuperview();
    }
    m_RootViewController = std::move(controller);
    if (m_RootViewController)
    {
        const auto& view = m_RootViewController->GetView();
        view->SetFrame(Bounds());
        AddSubview(view);
    }
}

void Window::LayoutSubviews()
{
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

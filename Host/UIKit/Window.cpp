#include "Host/UIKit/Window.h"

#include "Host/UIKit/Application.h"

namespace host::uikit
{
Window::Window(const Rect& frame) : View(frame)
{
    SetHidden(true);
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
    if (Application* application = Application::Shared())
        application->WindowBecameKey(std::static_pointer_cast<Window>(shared_from_this()));
}
}

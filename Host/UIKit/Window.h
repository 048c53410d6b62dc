#pragma once
// The root of a view tree on a screen. Its root view controller's view fills it; making it key
// and visible shows it, and from then on the application's layout pass covers it.
#include <memory>
#include <vector>

#include "Host/UIKit/View.h"
#include "Host/UIKit/ViewController.h"

namespace host::uikit
{
class Window : public View
{
public:
    explicit Window(const Rect& frame = {});

    Window* GetWindow() override { return this; }
    // Views in the window show on this screen's display from now on.
    void SetScreen(std::shared_ptr<Screen> screen);
    const std::shared_ptr<Screen>& GetScreen() const { return m_Screen; }

    // Installs the controller's view as the window's content, sized to the window. The old root's
    // view disappears and the new one's appears; when the new root does not support the screen's
    // interface orientation, the interface turns to one it supports.
    void SetRootViewController(std::shared_ptr<ViewController> controller);
    const std::shared_ptr<ViewController>& RootViewController() const { return m_RootViewController; }

    void MakeKeyAndVisible();
    bool IsKeyWindow() const { return m_Key; }
    void ResignKeyWindow() { m_Key = false; }

protected:
    void LayoutSubviews() override;

private:
    void FollowRootControllerOrientations();

    std::shared_ptr<Screen> m_Screen;
    std::shared_ptr<ViewController> m_RootViewController;
    bool m_Key = false;
};
}

#pragma once
// Owns a view (made on first use) and answers the interface questions the window asks. The
// interface orientation stays fixed at portrait.
#include <memory>

#include "Host/UIKit/View.h"

namespace host::uikit
{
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
    InterfaceOrientation GetInterfaceOrientation() const { return InterfaceOrientation::Portrait; }

protected:
    virtual void LoadView() { m_View = std::make_shared<View>(); }
    virtual void ViewDidLoad() {}

private:
    std::shared_ptr<View> m_View;
};
}

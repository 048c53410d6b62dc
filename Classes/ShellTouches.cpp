#include "Classes/ShellTouches.h"

#include "Classes/TouchTable.h"
#include "Host/UIKit/ScriptedTouches.h"

void ConnectTouchTable(const std::shared_ptr<host::uikit::View>& view)
{
    if (!view)
        return;
    std::weak_ptr<host::uikit::View> weak = view;
    TouchTableEnvironment environment;
    environment.screenSize = [weak](float& width, float& height) {
        std::shared_ptr<host::uikit::View> view = weak.lock();
        const double scale = view ? view->ContentScaleFactor() : 0.0;
        width = view ? float(view->Bounds().Width() * scale) : 0.0f;
        height = view ? float(view->Bounds().Height() * scale) : 0.0f;
    };
    environment.renderingView = [weak] { return weak.lock(); };
    SetTouchTableEnvironment(std::move(environment));
    host::uikit::HostTouches().SetReceiver(view, [](auto changed, auto all) { TouchTableUpdate(changed, all); });
}

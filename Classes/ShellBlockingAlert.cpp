#include "Classes/ShellBlockingAlert.h"

#include <memory>

#include "Classes/OrvanAppController.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/AlertController.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Window.h"

void ShellShowBlockingAlert(const char* message, void (*pump)())
{
    static int result = -1;
    result = -1;
    auto alert = std::make_shared<host::uikit::AlertController>("Debug", message ? message : "");
    alert->AddAction({"Ok", [] {
                          if (result == -1)
                              result = 0;
                      }});
    std::shared_ptr<host::uikit::ViewController> presenter;
    if (OrvanAppController* controller = ShellAppController(); controller && controller->window())
        presenter = controller->window()->RootViewController();
    host::uikit::Application* application = host::uikit::Application::Shared();
    host::foundation::RunLoop& loop = application ? application->GetRunLoop() : host::foundation::RunLoop::Main();
    host::uikit::AlertController::Present(alert, presenter, loop);

    while (result == -1)
    {
        if (pump)
            pump();
        loop.RunOnce(host::foundation::kDefaultRunLoopMode, loop.GetClock().Uptime() + static_cast<double>(0.1f));
    }
}

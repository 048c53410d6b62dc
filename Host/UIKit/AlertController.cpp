/*
 * Logs an alert and records it on its presenter, then queues a press that dismisses it and runs
 * the first button's handler.
 */
#include "Host/UIKit/AlertController.h"

#include "Host/Foundation/Log.h"

namespace host::uikit
{
namespace
{
std::optional<double> gPressDelay;
}

void SetAlertPressDelay(std::optional<double> seconds)
{
    gPressDelay = seconds;
}

std::optional<double> AlertPressDelay()
{
    return gPressDelay;
}

void AlertController::Present(const std::shared_ptr<AlertController>& alert,
                              const std::shared_ptr<ViewController>& presenter, foundation::RunLoop& loop)
{
    if (!alert)
        return;
    foundation::Log("Alert \"%s\": %s", alert->Title().c_str(), alert->Message().c_str());
    if (presenter)
        presenter->SetPresentedViewController(alert);
    // The queued press owns the alert but not the presenter, so waiting does not prolong the
    // presenter's life.
    std::weak_ptr<ViewController> weakPresenter = presenter;
    auto press = [alert, weakPresenter] {
        // Clearing before the handler runs lets that handler present another alert here; an alert
        // that already replaced this one stays.
        if (auto owner = weakPresenter.lock(); owner && owner->PresentedViewController() == alert)
            owner->SetPresentedViewController(nullptr);
        if (!alert->Actions().empty() && alert->Actions().front().handler)
            alert->Actions().front().handler();
    };
    if (gPressDelay)
        loop.AddTimer(*gPressDelay, false, press);
    else
        loop.DispatchAsync(press);
}
}

#pragma once
// A modal alert with a title, a message and buttons. Nobody sits at the host's screen, so the host
// presses the first button itself: on a later run-loop turn, or after the wait the launcher sets
// (--host-alert). The alert is logged when presented, so a run's output shows it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/ViewController.h"

namespace host::uikit
{
struct AlertAction
{
    std::string title;
    std::function<void()> handler;
};

class AlertController : public ViewController
{
public:
    AlertController(std::string title, std::string message) : m_Title(std::move(title)), m_Message(std::move(message)) {}

    const std::string& Title() const { return m_Title; }
    const std::string& Message() const { return m_Message; }
    void AddAction(AlertAction action) { m_Actions.push_back(std::move(action)); }
    const std::vector<AlertAction>& Actions() const { return m_Actions; }

    // Presents the alert over `presenter` (or on its own when null) and schedules the press of
    // its first button on `loop`; the button's handler runs once, then the alert goes.
    static void Present(const std::shared_ptr<AlertController>& alert, const std::shared_ptr<ViewController>& presenter,
                        foundation::RunLoop& loop);

private:
    std::string m_Title;
    std::string m_Message;
    std::vector<AlertAction> m_Actions;
};

// How long the host waits before pressing an alert's button; none: the next run-loop turn.
void SetAlertPressDelay(std::optional<double> seconds);
std::optional<double> AlertPressDelay();
}

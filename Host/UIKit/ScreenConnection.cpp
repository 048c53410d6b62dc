/*
 * Keeps the application's list of screens and tells observers as external ones come and go. A
 * screen's index is its place in the list when it joins.
 */
#include <algorithm>

#include "Host/UIKit/Application.h"

namespace host::uikit
{
void Application::ConnectScreen(const std::shared_ptr<Screen>& screen)
{
    if (!screen || std::ranges::find(m_Screens, screen) != m_Screens.end())
        return;
    screen->SetDisplayIndex(static_cast<int>(m_Screens.size()));
    m_Screens.push_back(screen);
    m_Notifications.Post(kScreenDidConnectNotification, screen.get());
}

void Application::DisconnectScreen(const std::shared_ptr<Screen>& screen)
{
    const auto found = std::ranges::find(m_Screens, screen);
    if (!screen || found == m_Screens.begin() || found == m_Screens.end())
        return;
    // Observers still find the screen while they hear of its going.
    m_Notifications.Post(kScreenDidDisconnectNotification, screen.get());
    // Searched again, since an observer that connects a screen may have invalidated `found`.
    m_Screens.erase(std::ranges::find(m_Screens, screen));
}
}

#pragma once
// The system opening a URL for the application. The host has no other applications to hand a URL
// to, so it keeps the URLs it was asked to open, in order; safe to use from any thread.
#include <string>
#include <vector>

namespace host::uikit
{
void OpenURL(const std::string& url);
std::vector<std::string> OpenedURLs();
void ClearOpenedURLs();
}

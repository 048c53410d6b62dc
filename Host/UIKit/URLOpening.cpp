/*
 * Keeps one process-wide list of URLs behind a mutex; readers get a copy, so later opens never
 * change it.
 */
#include "Host/UIKit/URLOpening.h"

#include <mutex>

namespace host::uikit
{
namespace
{
std::mutex gMutex;
std::vector<std::string> gOpened;
}

void OpenURL(const std::string& url)
{
    std::lock_guard lock(gMutex);
    gOpened.push_back(url);
}

std::vector<std::string> OpenedURLs()
{
    std::lock_guard lock(gMutex);
    return gOpened;
}

void ClearOpenedURLs()
{
    std::lock_guard lock(gMutex);
    gOpened.clear();
}
}

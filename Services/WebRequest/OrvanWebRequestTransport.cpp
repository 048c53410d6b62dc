/*
 * Keeps the one installed transport factory in an atomic pointer and decides which URLs name a
 * file on this machine.
 */
#include "Services/WebRequest/OrvanWebRequestTransport.h"

#include <atomic>

#include "Runtime/Core/StringCompare.h"

namespace
{
// The release store and acquire load pair up, so a thread that reads the pointer also sees the
// factory fully built.
std::atomic<WebRequestTransportFactory*> gFactory{nullptr};
}

void SetWebRequestTransportFactory(WebRequestTransportFactory* factory)
{
    gFactory.store(factory, std::memory_order_release);
}

WebRequestTransportFactory* GetWebRequestTransportFactory()
{
    return gFactory.load(std::memory_order_acquire);
}

bool IsLocalFileUrl(const char* url)
{
    if (url == nullptr || !BeginsWithCaseInsensitive(url, "file://"))
        return false;
    const char* rest = url + 7;
    if (rest[0] == '/')
        return rest[1] != '/';
    // The host must end there: "file://localhost.example/x" names another machine.
    const auto hostIs = [rest](const char* host, size_t length) {
        return BeginsWithCaseInsensitive(rest, host) && (rest[length] == '\0' || rest[length] == '/');
    };
    return hostIs("localhost", 9) || hostIs("127.0.0.1", 9);
}

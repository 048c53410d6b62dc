#include "Services/WebTransport/WebConnection.h"

#include <mutex>

#include "Runtime/Logging/LogAssert.h"

namespace
{
// Filled on the main thread at start-up, read on the request threads: copied under the lock.
struct ConnectionHookState
{
    std::mutex mutex;
    WebConnectionHooks hooks;
    bool missingReported = false;
};

ConnectionHookState& HookState()
{
    static ConnectionHookState state;
    return state;
}

WebConnectionHooks CurrentHooks()
{
    std::lock_guard lock(HookState().mutex);
    return HookState().hooks;
}

bool Complete(const WebConnectionHooks& hooks)
{
    return hooks.create != nullptr && hooks.start != nullptr && hooks.cancel != nullptr && hooks.destroy != nullptr;
}
}

void SetWebConnectionHooks(const WebConnectionHooks& hooks)
{
    std::lock_guard lock(HookState().mutex);
    HookState().hooks = hooks;
    HookState().missingReported = false;
}

bool WebConnectionAvailable()
{
    {
        std::lock_guard lock(HookState().mutex);
        if (Complete(HookState().hooks))
            return true;
        if (HookState().missingReported)
            return false;
        HookState().missingReported = true;
    }
    ErrorString("Web requests cannot leave the process: no platform web connection is installed");
    return false;
}

WebConnectionHandle CreateWebConnection(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
    size_t headerCount, const char* url)
{
    const WebConnectionHooks hooks = CurrentHooks();
    return hooks.create != nullptr ? hooks.create(client, method, headers, headerCount, url) : nullptr;
}

void StartWebConnection(WebConnectionHandle connection, const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds,
    bool wantCertificateCallback)
{
    const WebConnectionHooks hooks = CurrentHooks();
    if (connection != nullptr && hooks.start != nullptr)
        hooks.start(connection, body, bodyLength, timeoutSeconds, wantCertificateCallback);
}

void CancelWebConnection(WebConnectionHandle connection)
{
    const WebConnectionHooks hooks = CurrentHooks();
    if (connection != nullptr && hooks.cancel != nullptr)
        hooks.cancel(connection);
}

void DestroyWebConnection(WebConnectionHandle connection)
{
    const WebConnectionHooks hooks = CurrentHooks();
    if (connection != nullptr && hooks.destroy != nullptr)
        hooks.destroy(connection);
}

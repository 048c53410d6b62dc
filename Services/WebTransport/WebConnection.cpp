/*
 * Holds the process-wide table of platform hooks and forwards the transport's create, start,
 * cancel and destroy calls to it. The forwarding calls copy the table under the mutex and call the
 * hook after releasing it, so a hook may block or call back in here without holding up other
 * threads. Availability is judged on the same table, and its first missing answer is remembered
 * until hooks are set again.
 */
#include "Services/WebTransport/WebConnection.h"

#include <mutex>

namespace
{
// Filled on the main thread at start-up, read on the request threads: copied under the lock.
struct ConnectionHookState
{
    std::mutex mutex;
    WebConnectionHooks hooks;
    bool missingReported = false;
};

ConnectionHookState& ConnectionHooks()
{
    // Built on first use, so hooks can be set during static initialization whatever the order of
    // the source files.
    static ConnectionHookState state;
    return state;
}

WebConnectionHooks CopyConnectionHooks()
{
    std::lock_guard lock(ConnectionHooks().mutex);
    return ConnectionHooks().hooks;
}

bool AllHooksFilled(const WebConnectionHooks& hooks)
{
    // A partly filled table counts as missing: without releaseConnection, for example, a
    // connection could be made but not released.
    return hooks.makeConnection != nullptr && hooks.beginConnection != nullptr && hooks.stopConnection != nullptr &&
        hooks.releaseConnection != nullptr;
}
}

void SetWebConnectionHooks(const WebConnectionHooks& hooks)
{
    std::lock_guard lock(ConnectionHooks().mutex);
    ConnectionHooks().hooks = hooks;
    ConnectionHooks().missingReported = false;
}

WebConnectionAvailability GetWebConnectionAvailability()
{
    std::lock_guard lock(ConnectionHooks().mutex);
    if (AllHooksFilled(ConnectionHooks().hooks))
        return WebConnectionAvailability::Installed;
    if (ConnectionHooks().missingReported)
        return WebConnectionAvailability::Missing;
    // Tested and set under one lock, so of several threads asking at once only one gets
    // NewlyMissing and logs the error.
    ConnectionHooks().missingReported = true;
    return WebConnectionAvailability::NewlyMissing;
}

WebConnectionHandle CreateWebConnection(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
    size_t headerCount, const char* url)
{
    const WebConnectionHooks hooks = CopyConnectionHooks();
    return hooks.makeConnection != nullptr ? hooks.makeConnection(client, method, headers, headerCount, url) : nullptr;
}

void StartWebConnection(WebConnectionHandle connection, const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds,
    bool wantCertificateCallback)
{
    const WebConnectionHooks hooks = CopyConnectionHooks();
    if (connection != nullptr && hooks.beginConnection != nullptr)
        hooks.beginConnection(connection, body, bodyLength, timeoutSeconds, wantCertificateCallback);
}

void CancelWebConnection(WebConnectionHandle connection)
{
    const WebConnectionHooks hooks = CopyConnectionHooks();
    // A null handle is normal here: the transport cancels whatever m_Connection holds, which is
    // null before a connection is published and after Cleanup.
    if (connection != nullptr && hooks.stopConnection != nullptr)
        hooks.stopConnection(connection);
}

void DestroyWebConnection(WebConnectionHandle connection)
{
    const WebConnectionHooks hooks = CopyConnectionHooks();
    if (connection != nullptr && hooks.releaseConnection != nullptr)
        hooks.releaseConnection(connection);
}

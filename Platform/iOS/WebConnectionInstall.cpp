/*
 * Connects the engine's transport hooks to the platform connection. Hook calls go down to the
 * WebConnection functions with the handle cast back to a delegate, and events come up through
 * callbacks that cast the user data back to a WebConnectionClient. InstallPlatformWebConnection
 * fills both tables and has to run before the transport makes connections through these hooks.
 */
#include "Platform/iOS/WebConnectionInstall.h"

#include <algorithm>
#include <cstring>

#include "Platform/iOS/WebConnection.h"
#include "Services/WebTransport/WebConnection.h"
#include "Services/WebTransport/WebConnectionClient.h"

namespace
{
// Every connection this installs carries its transport's client as its user data.
WebConnectionClient& TransportClient(void* udata)
{
    // Valid only because CreateTransportConnection passes a WebConnectionClient pointer as the
    // user data. The client must outlive the connection or its cancellation.
    return *static_cast<WebConnectionClient*>(udata);
}

OrvanWWWConnectionDelegate* PlatformDelegate(WebConnectionHandle connection)
{
    return reinterpret_cast<OrvanWWWConnectionDelegate*>(connection);
}

size_t CopyTransportUploadChunk(void* udata, uint8_t* buffer, size_t capacity)
{
    // count goes in as the room available and comes back as the bytes on offer. The read position
    // stays put until consumeUpload calls AdvanceBody.
    size_t count = capacity;
    const uint8_t* chunk = TransportClient(udata).PeekBodyChunk(count);
    if (chunk == nullptr || count == 0)
        return 0;
    // Limits the copy to the buffer even if the client offers more: 4096 offered for a capacity of
    // 1024 copies 1024.
    count = std::min(count, capacity);
    std::memcpy(buffer, chunk, count);
    return count;
}

WebTransportCallbacks ClientCallbacks()
{
    WebTransportCallbacks callbacks;
    // The client takes an unsigned status. A negative one becomes 0 here, where a bare cast would
    // turn it into a huge number.
    callbacks.reportStatus = [](void* u, int32_t status) { TransportClient(u).OnStatus(status < 0 ? 0 : static_cast<uint64_t>(status)); };
    callbacks.reportHeader = [](void* u, const char* name, const char* value) { TransportClient(u).OnHeader(name, value); };
    callbacks.reportResponseDone = [](void* u, uint64_t expected) { TransportClient(u).OnHeadersDone(expected); };
    callbacks.reportData = [](void* u, const uint8_t* bytes, size_t length, uint64_t expected) {
        TransportClient(u).OnData(bytes, length, expected);
    };
    callbacks.reportUploadProgress = [](void* u, int64_t total, int64_t) {
        TransportClient(u).OnBodySent(total < 0 ? 0 : static_cast<uint64_t>(total));
    };
    callbacks.getUploadChunk = &CopyTransportUploadChunk;
    callbacks.consumeUpload = [](void* u, size_t count) { TransportClient(u).AdvanceBody(count); };
    callbacks.validateCertificate = [](void* u, const uint8_t* der, size_t length) {
        return TransportClient(u).ValidateServerCertificate(der, length);
    };
    callbacks.failed = [](void* u, int64_t code) { TransportClient(u).OnFailed(code); };
    callbacks.reportFinished = [](void* u) { TransportClient(u).OnFinished(); };
    return callbacks;
}

WebConnectionHandle CreateTransportConnection(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
    size_t headerCount, const char* url)
{
    host::network::Headers dictionary;
    dictionary.reserve(headerCount);
    for (size_t i = 0; i < headerCount; ++i)
        dictionary.emplace_back(headers[i].name, headers[i].value);
    // A null from WebConnectionCreate becomes a null handle, which the start, cancel and destroy
    // functions ignore.
    return reinterpret_cast<WebConnectionHandle>(WebConnectionCreate(client, method, dictionary, url));
}
}

void InstallPlatformWebConnection()
{
    // The callbacks go in before the hooks, so a connection made through a hook already finds them
    // set.
    SetWebTransportCallbacks(ClientCallbacks());
    WebConnectionHooks hooks;
    hooks.makeConnection = &CreateTransportConnection;
    hooks.beginConnection = [](WebConnectionHandle connection, const uint8_t* body, uint64_t length, uint64_t timeoutSeconds, bool wantCertificate) {
        WebConnectionStart(PlatformDelegate(connection), body, length, timeoutSeconds, wantCertificate);
    };
    hooks.stopConnection = [](WebConnectionHandle connection) { WebConnectionCancel(PlatformDelegate(connection)); };
    hooks.releaseConnection = [](WebConnectionHandle connection) { WebConnectionDestroy(PlatformDelegate(connection)); };
    SetWebConnectionHooks(hooks);
}

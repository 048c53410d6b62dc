#include "Services/WebTransport/WebConnection.h"

#include <cstring>
#include <mutex>

#include "Platform/iOS/WebConnection.h"
#include "Services/WebTransport/WebConnectionClient.h"

namespace
{
WebConnectionClient& Client(void* udata)
{
    return *static_cast<WebConnectionClient*>(udata);
}

size_t CopyUploadChunk(void* udata, uint8_t* buffer, size_t capacity)
{
    size_t count = capacity;
    const uint8_t* chunk = Client(udata).PeekBodyChunk(count);
    if (chunk == nullptr || count == 0)
        return 0;
    count = std::min(count, capacity);
    std::memcpy(buffer, chunk, count);
    return count;
}

// The platform connection's callbacks, once for the process: every connection's user data is a client.
void InstallTransportCallbacksOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WebTransportCallbacks callbacks;
        callbacks.reportStatus = [](void* u, int32_t status) { Client(u).OnStatus(status < 0 ? 0 : static_cast<uint64_t>(status)); };
        callbacks.reportHeader = [](void* u, const char* name, const char* value) { Client(u).OnHeader(name, value); };
        callbacks.reportResponseDone = [](void* u, uint64_t expected) { Client(u).OnHeadersDone(expected); };
        callbacks.reportData = [](void* u, const uint8_t* bytes, size_t length, uint64_t expected) { Client(u).OnData(bytes, length, expected); };
        callbacks.reportUploadProgress = [](void* u, int64_t total, int64_t) { Client(u).OnBodySent(total < 0 ? 0 : static_cast<uint64_t>(total)); };
        callbacks.getUploadChunk = &CopyUploadChunk;
        callbacks.consumeUpload = [](void* u, size_t count) { Client(u).AdvanceBody(count); };
        callbacks.validateCertificate = [](void* u, const uint8_t* der, size_t length) { return Client(u).ValidateServerCertificate(der, length); };
        callbacks.reportError = [](void* u, int64_t code) { Client(u).OnFailed(code); };
        callbacks.reportFinished = [](void* u) { Client(u).OnFinished(); };
        SetWebTransportCallbacks(callbacks);
    });
}
}

WebConnectionHandle CreateWebConnection(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
    size_t headerCount, const char* url)
{
    InstallTransportCallbacksOnce();
    host::network::Headers dictionary;
    dictionary.reserve(headerCount);
    for (size_t i = 0; i < headerCount; ++i)
        dictionary.emplace_back(headers[i].name, headers[i].value);
    return WebConnectionCreate(client, method, dictionary, url);
}

void StartWebConnection(WebConnectionHandle connection, const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds,
    bool wantCertificateCallback)
{
    WebConnectionStart(connection, body, bodyLength, timeoutSeconds, wantCertificateCallback);
}

void CancelWebConnection(WebConnectionHandle connection)
{
    WebConnectionCancel(connection);
}

void DestroyWebConnection(WebConnectionHandle connection)
{
    WebConnectionDestroy(connection);
}

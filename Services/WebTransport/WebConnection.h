#pragma once
// The URL connection over libcurl: one transfer per connection on a thread of the shared operation
// queue, no automatic redirects (a redirect is reported with an absolute "Location" and the
// connection cancelled), http and https only, no proxy, and an idle timeout.
//
// The loopback guard (on unless turned off) refuses every host but 127.0.0.1, ::1 and "localhost"
// before any name is resolved, with platform code -1009; a socket-open check refuses any
// non-loopback address behind it.
#include <cstddef>
#include <cstdint>

class WebConnectionClient;
struct HeaderDictionaryEntry;
class OrvanWWWConnectionDelegate;

using WebConnectionHandle = OrvanWWWConnectionDelegate*;

inline constexpr uint64_t kWebConnectionNoTimeout = ~uint64_t{0};
inline constexpr size_t kWebConnectionChunkSize = 1024;

struct WebConnectionHeader
{
    const char* name;
    const char* value;
};

WebConnectionHandle CreateWebConnection(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
    size_t headerCount, const char* url);
// With bytes: copied as the body. With a length but no bytes: the body streams from the client's
// PeekBodyChunk in chunks of 1024 bytes. timeoutSeconds: kWebConnectionNoTimeout, or whole seconds
// (0 keeps the idle timeout setting).
void StartWebConnection(WebConnectionHandle connection, const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds,
    bool wantCertificateCallback);
// No callback is delivered once this returns.
void CancelWebConnection(WebConnectionHandle connection);
// Cancels, waits for the transfer thread and frees the connection.
void DestroyWebConnection(WebConnectionHandle connection);

// Settings (set before requests run). The guard is on by default.
void SetWebConnectionLoopbackOnly(bool loopbackOnly);
bool IsWebConnectionLoopbackOnly();
// Seconds without a byte moving before a transfer fails as timed out (default 60).
void SetWebConnectionIdleTimeout(uint32_t seconds);

// Whether the guard lets this URL's host through: 127.0.0.1, ::1, "localhost" (any case).
bool IsLoopbackUrl(const char* url);
// libcurl's result to the URL-loading system's error number.
int64_t MapCurlResultToPlatformCode(int curlResult);

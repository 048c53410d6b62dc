#pragma once
// The platform's web connection as the request transport uses it: one connection per hop over the
// shell's connection delegate, whose callbacks reach the transport's WebConnectionClient on the
// connection's operation-queue thread. No redirect is followed (it is reported, then the
// connection stops); where requests go (canned, offline, live behind the loopback guard) is the
// host network's setting.
#include <cstddef>
#include <cstdint>

class WebConnectionClient;
class OrvanWWWConnectionDelegate;

using WebConnectionHandle = OrvanWWWConnectionDelegate*;

inline constexpr uint64_t kWebConnectionNoTimeout = ~uint64_t{0};

struct WebConnectionHeader
{
    const char* name;
    const char* value;
};

// Null for a URL that does not parse.
WebConnectionHandle CreateWebConnection(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
    size_t headerCount, const char* url);
// With bytes: copied as the body. With a length but no bytes: the body streams from the client's
// PeekBodyChunk in chunks of 1024 bytes. timeoutSeconds: kWebConnectionNoTimeout, or whole seconds
// (0 leaves the platform's idle timeout setting).
void StartWebConnection(WebConnectionHandle connection, const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds,
    bool wantCertificateCallback);
// No callback starts once this returns.
void CancelWebConnection(WebConnectionHandle connection);
// Runs the connection's clean-up and releases it.
void DestroyWebConnection(WebConnectionHandle connection);

#pragma once
// The web connection as the request transport uses it: one connection per hop, whose callbacks
// reach the transport's WebConnectionClient on the connection's own thread. No redirect is
// followed (it is reported, then the connection stops). The platform fills the hooks at start-up;
// without them no connection is made (see GetWebConnectionAvailability).
#include <cstddef>
#include <cstdint>

class WebConnectionClient;

// A connection the platform made; only the hooks that made it know what it is.
struct PlatformWebConnection;
using WebConnectionHandle = PlatformWebConnection*;

inline constexpr uint64_t kWebConnectionNoTimeout = ~uint64_t{0};

struct WebConnectionHeader
{
    const char* name;
    const char* value;
};

// What the platform's URL connection offers the transport. Filled once at start-up, before any
// request is sent.
struct WebConnectionHooks
{
    // Null for a URL that does not parse.
    WebConnectionHandle (*makeConnection)(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
        size_t headerCount, const char* url) = nullptr;
    // With bytes: copied as the body. With a length but no bytes: the body streams from the client's
    // PeekBodyChunk in chunks of 1024 bytes. timeoutSeconds: kWebConnectionNoTimeout, or whole
    // seconds (0 leaves the platform's idle timeout setting).
    void (*beginConnection)(WebConnectionHandle connection, const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds,
        bool wantCertificateCallback) = nullptr;
    // No callback starts once this returns.
    void (*stopConnection)(WebConnectionHandle connection) = nullptr;
    // Runs the connection's clean-up and releases it.
    void (*releaseConnection)(WebConnectionHandle connection) = nullptr;
};
// Empty hooks take the connection away again (only while no connection is live: each is released
// through the hooks that made it); the next request then reports the missing connection anew.
void SetWebConnectionHooks(const WebConnectionHooks& hooks);

enum class WebConnectionAvailability
{
    Installed,
    // The first answer while the hooks are unfilled (since they were last set): the caller reports it.
    NewlyMissing,
    Missing,
};
WebConnectionAvailability GetWebConnectionAvailability();

// Thin callers over the hooks; without them Create answers null and the rest do nothing.
WebConnectionHandle CreateWebConnection(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
    size_t headerCount, const char* url);
void StartWebConnection(WebConnectionHandle connection, const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds,
    bool wantCertificateCallback);
void CancelWebConnection(WebConnectionHandle connection);
void DestroyWebConnection(WebConnectionHandle connection);

#pragma once
// A connection's exchange over libcurl (OpenSSL), run on the connection's delegate queue thread.
// Redirects are handed to the delegate's WillSendRequest and followed only when it answers with a
// request; http and https only, no proxy; folded response headers are unfolded; a transfer that
// moves no byte for the request's timeout interval (or the idle timeout setting) fails as timed
// out. Server trust is decided inside the handshake: the chain is evaluated (ServerTrust.h) and put
// to the delegate as a server-trust challenge, so no byte of the request reaches a server it
// refused. A basic or digest challenge is put to the delegate, and answered credentials are sent
// on a new attempt.
#include <atomic>
#include <cstdint>

#include "Host/Network/UrlConnection.h"

namespace host::network
{
void RunLiveTransfer(UrlConnection& connection, const UrlRequest& request, UrlConnectionDelegate& delegate,
                     const std::atomic<bool>& cancelled);

// libcurl's result to the URL-loading system's error number (-1 for anything without one).
int64_t MapCurlResultToErrorCode(int curlResult);
}

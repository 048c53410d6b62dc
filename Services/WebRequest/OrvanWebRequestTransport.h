#pragma once
// What carries one hop of a request: the request hands it the hop's parameters and reads back its
// status and errors. A synchronous transport finishes inside Perform; an asynchronous one returns
// at once and later calls TransportFinished on its own thread.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class CertificateHandler;
class DownloadHandler;
class HeaderHelper;
class OrvanWebRequest;
class StatusHelper;
class UploadHandler;

enum WebRequestMethod : uint32_t
{
    kWebRequestMethodGet = 0,
    kWebRequestMethodPost = 1,
    kWebRequestMethodPut = 2,
    kWebRequestMethodHead = 3,
    kWebRequestMethodCustom = 4,
};

struct WebRequestTransportParams
{
    core::string url{kMemWebRequest};
    uint64_t timeoutMs = 0;
    uint32_t method = kWebRequestMethodGet;
    core::string customMethod{kMemWebRequest};
    bool chunked = false;
    const HeaderHelper* requestHeaders = nullptr;
    // Null when this hop carries no body.
    UploadHandler* uploadHandler = nullptr;
    DownloadHandler* downloadHandler = nullptr;
    StatusHelper* status = nullptr;
    CertificateHandler* certificateHandler = nullptr;
    OrvanWebRequest* request = nullptr;
};

class OrvanWebRequestTransport
{
public:
    virtual ~OrvanWebRequestTransport() = default;

    // 0, or an error code of the hop.
    virtual int Perform(const WebRequestTransportParams& params) = 0;
    virtual bool IsSynchronous() const = 0;
    virtual uint64_t GetResponseCode() const = 0;
    // The error the final response means (an HTTP error for a final status of 400 or more).
    virtual int GetResultError() const = 0;
    // 0, or 17 once aborted.
    virtual int GetError() const = 0;
    // Any thread; stops a transfer in progress.
    virtual void Abort() = 0;
    virtual void Cancel() = 0;
    // Releases the connection.
    virtual void Cleanup() = 0;
};

// Where requests get their transports: the file transport for local URLs, the platform transport
// for every other. Until one is installed, a request fails with "Backend Initialization Error".
class WebRequestTransportFactory
{
public:
    virtual ~WebRequestTransportFactory() = default;
    // Both under "WebRequest"; the request destroys them with DestroyTransport.
    virtual OrvanWebRequestTransport* CreateFileTransport(OrvanWebRequest& request) = 0;
    virtual OrvanWebRequestTransport* CreatePlatformTransport(OrvanWebRequest& request) = 0;
    virtual void DestroyTransport(OrvanWebRequestTransport* transport) = 0;
};

// Not owned; null removes it. Set before any request is sent.
void SetWebRequestTransportFactory(WebRequestTransportFactory* factory);
WebRequestTransportFactory* GetWebRequestTransportFactory();

// "file://" (any case) followed by a third slash that is not a fourth, or by "localhost" or
// "127.0.0.1" (any case).
bool IsLocalFileUrl(const char* url);

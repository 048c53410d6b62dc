#pragma once
// One engine web request carried over the platform's URL loading. The connection reports what
// happens on the wire to the engine's transport record (`udata`) through the transport callbacks;
// it never follows a redirect (it reports it and stops), answers a basic or digest challenge once
// with the credentials the URL carried, and leaves server trust to the engine's certificate check
// when the request has one. Delegate messages arrive on the web operation queue's threads.
//
// A connection that was cancelled or destroyed is detached: a callback already running finishes
// before Cancel or Destroy returns, and none starts afterwards.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Host/Foundation/OperationQueue.h"
#include "Host/Network/UrlConnection.h"

// What the engine's transport hears, `udata` first. The upload pair: GetUploadChunk copies up to
// `capacity` bytes of the pending body without taking them; ConsumeUpload takes `count` of them.
// Lengths are 64-bit: a body may pass 4 GB.
struct WebTransportCallbacks
{
    void (*reportStatus)(void* udata, int32_t status) = nullptr;
    void (*reportHeader)(void* udata, const char* name, const char* value) = nullptr;
    void (*reportResponseDone)(void* udata, uint64_t estimatedLength) = nullptr;
    void (*reportData)(void* udata, const uint8_t* bytes, size_t length, uint64_t estimatedLength) = nullptr;
    void (*reportUploadProgress)(void* udata, int64_t totalWritten, int64_t totalExpected) = nullptr;
    size_t (*getUploadChunk)(void* udata, uint8_t* buffer, size_t capacity) = nullptr;
    void (*consumeUpload)(void* udata, size_t count) = nullptr;
    int (*validateCertificate)(void* udata, const uint8_t* der, size_t length) = nullptr;
    void (*failed)(void* udata, int64_t code) = nullptr;
    void (*reportFinished)(void* udata) = nullptr;
};
void SetWebTransportCallbacks(const WebTransportCallbacks& callbacks);

// The classes connections and requests are made of, by name (read at every creation).
void SetWebConnectionDelegateClassName(const char* name);
void SetWebRequestProviderClassName(const char* name);

class OrvanWWWRequestProvider
{
public:
    virtual ~OrvanWWWRequestProvider() = default;
    virtual host::network::UrlRequest allocRequestForHTTPMethod(const std::string& method, const host::foundation::Url& url,
                                                                 const host::network::Headers& headers) = 0;
};

class OrvanWWWRequestDefaultProvider : public OrvanWWWRequestProvider
{
public:
    host::network::UrlRequest allocRequestForHTTPMethod(const std::string& method, const host::foundation::Url& url,
                                                         const host::network::Headers& headers) override;
};

class OrvanWWWConnectionDelegate : public host::network::UrlConnectionDelegate,
                                   public std::enable_shared_from_this<OrvanWWWConnectionDelegate>
{
public:
    // A new connection object of the configured class; null for a URL that does not parse.
    static std::shared_ptr<OrvanWWWConnectionDelegate> newDelegateWithCStringURL(const char* url, void* udata);
    static std::shared_ptr<OrvanWWWConnectionDelegate> newDelegateWithURL(const std::optional<host::foundation::Url>& url,
                                                                          void* udata);
    static std::optional<host::network::UrlRequest> newRequestForHTTPMethod(const std::string& method,
                                                                             const host::foundation::Url& url,
                                                                             const host::network::Headers& headers);

    void initWithURL(const std::optional<host::foundation::Url>& url, void* udata);
    // The URL without its user and password, which are kept.
    host::foundation::Url extractUserPassFromUrl(const host::foundation::Url& url);
    void start(const uint8_t* body, uint64_t length, uint64_t timeoutSeconds, bool wantCertificate);
    void startConnection();
    void cancelConnection();
    void abort() { cancelConnection(); }
    void cleanup();

    const std::optional<host::foundation::Url>& url() const { return _url; }
    const std::optional<std::string>& user() const { return _user; }
    const std::optional<std::string>& password() const { return _password; }
    int64_t status() const { return _status; }
    uint64_t estimatedLength() const { return _estimatedLength; }
    int32_t retryCount() const { return _retryCount; }
    bool connectionStarted() const { return _connectionStarted.load(); }
    bool connectionCancelled() const { return _connectionCancelled.load(); }
    std::optional<host::network::UrlRequest> request() const;
    void setRequest(std::optional<host::network::UrlRequest> request);
    bool hasOutputStream() const;

    // The delegate messages.
    std::optional<host::network::UrlRequest> WillSendRequest(host::network::UrlConnection&, const host::network::UrlRequest& proposed,
                                                             const host::network::HttpResponse* redirect) override;
    void DidReceiveResponse(host::network::UrlConnection&, const host::network::HttpResponse& response) override;
    void DidReceiveData(host::network::UrlConnection&, const std::vector<uint8_t>& data) override;
    void DidFail(host::network::UrlConnection&, int64_t code) override;
    void DidFinishLoading(host::network::UrlConnection&) override;
    void DidSendBodyData(host::network::UrlConnection&, int64_t bytesWritten, int64_t totalWritten, int64_t totalExpected) override;
    void WillSendRequestForAuthenticationChallenge(host::network::UrlConnection&, host::network::AuthenticationChallenge& challenge) override;

protected:
    // A subclass's own answer to a non-server-trust challenge; false: not handled.
    virtual bool handleAuthenticationChallenge(host::network::AuthenticationChallenge& challenge);

private:
    void handleResponse(const host::network::HttpResponse& response);
    // Writes the next upload chunk to the stream; true when the stream stays open for more.
    bool writeUploadChunk(void* udata);

    // Guards `udata`: callbacks run under it and return when it is null.
    mutable std::recursive_mutex _lock;
    void* _udata = nullptr;
    std::optional<host::network::UrlRequest> _request;
    std::shared_ptr<host::network::UrlConnection> _connection;
    std::optional<host::foundation::Url> _url;
    std::optional<std::string> _user;
    std::optional<std::string> _password;
    int64_t _status = 0;
    uint64_t _estimatedLength = 0;
    int32_t _retryCount = 0;
    std::shared_ptr<host::network::BoundStreamPair> _outputStream;
    std::atomic<bool> _connectionStarted{false};
    std::atomic<bool> _connectionCancelled{false};
    bool _manuallyHandleRedirect = false;
    bool _wantCertificateCallback = false;
};

// Behaves as its base: it answers no challenge of its own.
class OrvanWWWConnectionSelfSignedCertDelegate : public OrvanWWWConnectionDelegate
{
protected:
    bool handleAuthenticationChallenge(host::network::AuthenticationChallenge& challenge) override;
};

// The web operation queue, made on first use.
host::foundation::OperationQueue& WebOperationQueue();

// The engine transport's entry points. Create answers null for a URL that does not parse.
OrvanWWWConnectionDelegate* WebConnectionCreate(void* udata, const char* method, const host::network::Headers& headers, const char* url);
void WebConnectionStart(OrvanWWWConnectionDelegate* connection, const uint8_t* body, uint64_t length, uint64_t timeoutSeconds,
                        bool wantCertificate);
void WebConnectionCancel(OrvanWWWConnectionDelegate* connection);
void WebConnectionDestroy(OrvanWWWConnectionDelegate* connection);

// The engine's web error for a platform error code.
int WebErrorFromPlatformCode(int64_t code);
// The engine's web error for an HTTP status: 10 (HTTP error) from 400 up, else 0.
int WebErrorFromHttpStatus(int64_t status);

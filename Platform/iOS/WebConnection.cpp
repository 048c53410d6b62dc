/*
 * Carries an engine web request over the host's URL connection and passes its events to a table of
 * transport callbacks. WebConnectionCreate makes a delegate by class name and gives it a request,
 * WebConnectionStart attaches the body and starts loading, and the delegate messages then report
 * progress until a redirect, WebConnectionCancel or WebConnectionDestroy detaches the user data.
 * The process-wide settings have their own mutex, held for short reads and writes, while each
 * delegate's recursive lock is held during its callbacks. Where both are needed, the delegate's
 * lock is taken first.
 */
#include "Platform/iOS/WebConnection.h"

#include <strings.h>

#include <cstring>
#include <map>
#include <thread>

#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/ClassRegistry.h"
#include "Host/Foundation/Log.h"

using host::foundation::Url;
using host::network::AuthenticationChallenge;
using host::network::HttpResponse;
using host::network::UrlConnection;
using host::network::UrlRequest;

namespace
{
// Serves both as the read size and as the test for more: a chunk that fills it means the body may
// go on.
constexpr size_t kUploadChunkSize = 1024;
constexpr const char* kDefaultDelegateClass = "OrvanWWWConnectionDelegate";
constexpr const char* kDefaultProviderClass = "OrvanWWWRequestDefaultProvider";

// One instance serves the process. The mutex covers all the members and is not recursive, so code
// that holds it must not call Callbacks() or a setter.
struct WebSettings
{
    std::mutex mutex;
    WebTransportCallbacks callbacks;
    std::string delegateClass = kDefaultDelegateClass;
    std::string providerClass = kDefaultProviderClass;
    // The creation references the transport holds.
    std::map<OrvanWWWConnectionDelegate*, std::shared_ptr<OrvanWWWConnectionDelegate>> created;
};

WebSettings& Settings()
{
    static WebSettings settings;
    return settings;
}

// Returns a copy, so the settings mutex is free again before a callback runs. A callback can then
// create or destroy connections, which lock the same mutex.
WebTransportCallbacks Callbacks()
{
    std::lock_guard lock(Settings().mutex);
    return Settings().callbacks;
}

// Has to run before a class is looked up by name, since the default names are registered here too.
// call_once makes concurrent first requests wait until the registration is complete.
void RegisterWebClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        host::foundation::ClassRegistry& classes = host::foundation::HostClasses();
        classes.Register<OrvanWWWConnectionDelegate>("OrvanWWWConnectionDelegate");
        classes.Register<OrvanWWWConnectionSelfSignedCertDelegate, OrvanWWWConnectionDelegate>("OrvanWWWConnectionSelfSignedCertDelegate");
        classes.Register<OrvanWWWRequestDefaultProvider, OrvanWWWRequestProvider>("OrvanWWWRequestDefaultProvider");
    });
}

// Percent-encodes what may not stand in a URL's host or path as it is.
std::string Encode(const std::string& text, const char* alsoAllowed)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text)
    {
        // strchr also matches the terminating zero, so without the c != 0 test a zero byte would
        // count as plain.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c != 0 && (std::strchr("-._~!$&'()*+,;=", c) != nullptr || std::strchr(alsoAllowed, c) != nullptr));
        if (plain)
            out += static_cast<char>(c);
        else
        {
            // A space (0x20) becomes %20 and a percent sign becomes %25, so text passed in already
            // encoded would be encoded twice. Bytes above 0x7F are written one at a time: C3 A9
            // gives %C3%A9.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}

void SetWebTransportCallbacks(const WebTransportCallbacks& callbacks)
{
    std::lock_guard lock(Settings().mutex);
    Settings().callbacks = callbacks;
}

// Null restores the default. The name is not checked here; an unknown one shows up when
// newDelegateWithURL tries to create the class.
void SetWebConnectionDelegateClassName(const char* name)
{
    std::lock_guard lock(Settings().mutex);
    Settings().delegateClass = name ? name : kDefaultDelegateClass;
}

void SetWebRequestProviderClassName(const char* name)
{
    std::lock_guard lock(Settings().mutex);
    Settings().providerClass = name ? name : kDefaultProviderClass;
}

host::foundation::OperationQueue& WebOperationQueue()
{
    // Four hardware threads give 20. hardware_concurrency() may return 0 when the count is
    // unknown, and max then keeps the result at 5.
    static host::foundation::OperationQueue queue("com.orvan3d.WebOperationQueue",
                                                  5 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    return queue;
}

UrlRequest OrvanWWWRequestDefaultProvider::allocRequestForHTTPMethod(const std::string& method, const Url& url,
                                                                     const host::network::Headers& headers)
{
    UrlRequest request;
    request.url = url;
    request.method = method;
    for (const auto& [name, value] : headers)
        request.SetHeader(name, value);
    request.reloadIgnoringLocalCache = true;
    return request;
}

std::shared_ptr<OrvanWWWConnectionDelegate> OrvanWWWConnectionDelegate::newDelegateWithCStringURL(const char* url, void* udata)
{
    return newDelegateWithURL(url ? Url::Parse(url) : std::nullopt, udata);
}

// Copies the class name under the mutex and creates the object after releasing it, so a configured
// class may use the settings while it is constructed. An object comes back even for an empty url;
// WebConnectionCreate recognizes that case by url() being empty.
std::shared_ptr<OrvanWWWConnectionDelegate> OrvanWWWConnectionDelegate::newDelegateWithURL(const std::optional<Url>& url, void* udata)
{
    RegisterWebClasses();
    std::string name;
    {
        std::lock_guard lock(Settings().mutex);
        name = Settings().delegateClass;
    }
    std::shared_ptr<OrvanWWWConnectionDelegate> delegate = host::foundation::HostClasses().Create<OrvanWWWConnectionDelegate>(name);
    if (!delegate)
    {
        host::foundation::ReportProgrammingError("You MUST subclass OrvanWWWConnectionDelegate", "+[OrvanWWWConnectionDelegate newDelegateWithURL:udata:]",
                                                 __FILE__, __LINE__);
        // The base class still carries the request.
        delegate = std::make_shared<OrvanWWWConnectionDelegate>();
    }
    delegate->initWithURL(url, udata);
    return delegate;
}

std::optional<UrlRequest> OrvanWWWConnectionDelegate::newRequestForHTTPMethod(const std::string& method, const Url& url,
                                                                              const host::network::Headers& headers)
{
    RegisterWebClasses();
    std::string name;
    {
        std::lock_guard lock(Settings().mutex);
        name = Settings().providerClass;
    }
    // This reference ends with the call, so the request returned must not depend on its provider
    // staying alive.
    std::shared_ptr<OrvanWWWRequestProvider> provider = host::foundation::HostClasses().Create<OrvanWWWRequestProvider>(name);
    if (!provider)
    {
        host::foundation::ReportProgrammingError("You MUST implement OrvanWWWRequestProvider protocol",
                                                 "+[OrvanWWWConnectionDelegate newRequestForHTTPMethod:url:headers:]", __FILE__, __LINE__);
        provider = std::make_shared<OrvanWWWRequestDefaultProvider>();
    }
    return provider->allocRequestForHTTPMethod(method, url, headers);
}

// Takes no lock, because newDelegateWithURL calls it before any other code has the object. On a
// running connection it would race with the delegate messages.
void OrvanWWWConnectionDelegate::initWithURL(const std::optional<Url>& url, void* udata)
{
    _retryCount = 0;
    std::optional<Url> kept = url;
    // The credentials leave the URL before a request is built from it. They wait in _user and
    // _password until a challenge asks for them.
    if (kept && !kept->user.empty())
        kept = extractUserPassFromUrl(*kept);
    _url = kept;
    _udata = udata;
    // The scheme is compared without regard to case. This only logs; the request goes ahead.
    if (_url && strcasecmp(_url->scheme.c_str(), "http") == 0)
        host::foundation::Log("You are using download over http. Currently Orvan adds NSAllowsArbitraryLoads to Info.plist to simplify "
                              "transition, but it will be removed soon. Please consider updating to https.");
}

// Host and path are encoded again, while query and fragment are appended as they stand, since
// encoding those would double their percent signs. Host "h", port 8443, path "/a b" and query
// "q=%20" give "h:8443/a%20b?q=%20" after the scheme. Colon and brackets stay plain in the host
// for IPv6 literals.
Url OrvanWWWConnectionDelegate::extractUserPassFromUrl(const Url& url)
{
    _user = url.user;
    _password = url.password;
    // Rebuilt from its parts, keeping the query and the percent-encoding, so the request is the
    // same URL but for the credentials.
    std::string text = url.scheme + "://" + Encode(url.host, ":[]");
    if (url.port)
        text += ":" + std::to_string(*url.port);
    text += Encode(url.path, "/:@");
    if (!url.query.empty())
        text += "?" + url.query;
    if (!url.fragment.empty())
        text += "#" + url.fragment;
    std::optional<Url> rebuilt = Url::Parse(text);
    return rebuilt ? *rebuilt : url;
}

std::optional<UrlRequest> OrvanWWWConnectionDelegate::request() const
{
    std::lock_guard lock(_lock);
    return _request;
}

void OrvanWWWConnectionDelegate::setRequest(std::optional<UrlRequest> request)
{
    std::lock_guard lock(_lock);
    _request = std::move(request);
}

bool OrvanWWWConnectionDelegate::hasOutputStream() const
{
    std::lock_guard lock(_lock);
    return _outputStream != nullptr;
}

// Consumes only as many bytes as the stream took, so an unwritten tail is offered again by the
// next read. The caller must hold _lock and have checked that _outputStream is set.
bool OrvanWWWConnectionDelegate::writeUploadChunk(void* udata)
{
    const WebTransportCallbacks callbacks = Callbacks();
    uint8_t chunk[kUploadChunkSize];
    const size_t size = callbacks.getUploadChunk ? callbacks.getUploadChunk(udata, chunk, sizeof(chunk)) : 0;
    size_t written = 0;
    if (size > 0)
    {
        written = _outputStream->Write(chunk, size);
        if (callbacks.consumeUpload)
            callbacks.consumeUpload(udata, written);
    }
    // A full read or a short write keeps the stream open: 1024 read, or 700 read and 300 written,
    // which leaves 400. With 700 read and 700 written the body is done. After a last chunk of
    // exactly 1024, one more call reads 0 and returns false.
    return size > kUploadChunkSize - 1 || written < size;
}

// Sends the body in one of two ways: a given buffer goes whole with its Content-Length, while a
// null body with a nonzero length is pulled from the transport in chunks. In the second way length
// is only tested against 0. Without a request, as after cleanup(), the call does nothing.
void OrvanWWWConnectionDelegate::start(const uint8_t* body, uint64_t length, uint64_t timeoutSeconds, bool wantCertificate)
{
    std::lock_guard lock(_lock);
    if (!_request)
        return;
    UrlRequest& request = *_request;
    if (length != 0)
    {
        if (body)
        {
            // The bytes are copied, so the caller's buffer need not outlive this call.
            request.body = std::vector<uint8_t>(body, body + length);
            request.SetHeader("Content-Length", std::to_string(static_cast<unsigned long long>(length)));
        }
        else if (_udata)
        {
            // Peek the first chunk before making the stream, so an empty body makes none.
            const WebTransportCallbacks callbacks = Callbacks();
            uint8_t peek[kUploadChunkSize];
            const size_t size = callbacks.getUploadChunk ? callbacks.getUploadChunk(_udata, peek, sizeof(peek)) : 0;
            if (size > 0)
            {
                _outputStream = std::make_shared<host::network::BoundStreamPair>(kUploadChunkSize);
                request.bodyStream = _outputStream;
                request.SetHeader("Transfer-Encoding", "chunked");
                // Only the first chunk is written here. DidSendBodyData writes the rest, one chunk
                // for each progress message.
                const size_t written = _outputStream->Write(peek, size);
                if (callbacks.consumeUpload)
                    callbacks.consumeUpload(_udata, written);
                // The same test as in writeUploadChunk. A 300-byte body written whole is complete
                // already, so its stream is closed before loading starts.
                if (!(size > kUploadChunkSize - 1 || written < size))
                {
                    _outputStream->CloseWriteEnd();
                    _outputStream.reset();
                }
            }
        }
    }
    request.timeoutInterval = static_cast<double>(timeoutSeconds);
    host::foundation::OperationQueue& queue = WebOperationQueue();
    if (wantCertificate)
        _wantCertificateCallback = true;
    // The request must be complete by now, body and timeout included, as the connection is made
    // from it. shared_from_this() needs an object owned by a shared_ptr, which newDelegateWithURL
    // provides, and otherwise throws std::bad_weak_ptr.
    _connection = std::make_shared<UrlConnection>(request, shared_from_this());
    // Set before loading starts, because WillSendRequest lets redirects through while this is
    // false.
    _manuallyHandleRedirect = true;
    _connection->SetDelegateQueue(&queue);
    // Takes _lock a second time on this thread, which works only because the mutex is recursive.
    startConnection();
}

void OrvanWWWConnectionDelegate::startConnection()
{
    std::lock_guard lock(_lock);
    // A cancel that came first wins: the connection exists but is not started. _connectionStarted
    // is set either way, so it says that this point was reached, not that loading is under way.
    if (!_connectionCancelled.load() && _connection)
        _connection->Start();
    _connectionStarted.store(true);
}

// Can be called repeatedly, since cleanup() cancels again after an earlier cancel. A call from
// inside a callback gets through because _lock is recursive; one from another thread waits for the
// callback to end.
void OrvanWWWConnectionDelegate::cancelConnection()
{
    std::lock_guard lock(_lock);
    // Before the start there is no loading to stop; the cancelled flag set below then keeps
    // startConnection() from beginning it.
    if (_connectionStarted.load() && _connection)
        _connection->Cancel();
    _connectionCancelled.store(true);
    // Detached: nothing more reaches the transport.
    _udata = nullptr;
    if (_outputStream)
    {
        // The request was handed this stream as well, so the end of the body is marked explicitly
        // and not left to the release of this pointer.
        _outputStream->CloseWriteEnd();
        _outputStream.reset();
    }
}

void OrvanWWWConnectionDelegate::cleanup()
{
    cancelConnection();
    std::lock_guard lock(_lock);
    // The connection was constructed with a shared pointer to this object. Dropping it here keeps
    // the two from holding each other alive if it stores that pointer.
    _connection.reset();
    _request.reset();
}

std::optional<UrlRequest> OrvanWWWConnectionDelegate::WillSendRequest(UrlConnection&, const UrlRequest& proposed,
                                                                      const HttpResponse* redirect)
{
    std::lock_guard lock(_lock);
    // Without a redirect response this is an ordinary send, and the request passes unchanged.
    if (redirect == nullptr || !_manuallyHandleRedirect)
        return proposed;
    if (_udata)
    {
        HttpResponse reported = *redirect;
        bool replaced = false;
        // Location is replaced by the full URL of the proposed request, so a relative "/b" reaches
        // the transport already resolved. Names are compared without regard to case, so "location"
        // is overwritten and not joined by a second entry.
        for (auto& [name, value] : reported.headers)
            if (strcasecmp(name.c_str(), "Location") == 0)
            {
                value = proposed.url ? proposed.url->absoluteString : value;
                replaced = true;
            }
        if (!replaced && proposed.url)
            reported.headers.emplace_back("Location", proposed.url->absoluteString);
        // Must come before cancelConnection(), which clears _udata. Later messages find it null,
        // so a redirect ends with reportResponseDone and no reportFinished.
        handleResponse(reported);
    }
    cancelConnection();
    return std::nullopt;
}

// Reports in a fixed order: status, each header, then the end of the headers with the expected
// length. Callers hold _lock.
void OrvanWWWConnectionDelegate::handleResponse(const HttpResponse& response)
{
    void* udata = _udata;
    if (!udata)
        return;
    const WebTransportCallbacks callbacks = Callbacks();
    _status = response.statusCode;
    if (callbacks.reportStatus)
        callbacks.reportStatus(udata, static_cast<int32_t>(_status));
    for (const auto& [name, value] : response.headers)
        if (callbacks.reportHeader)
            callbacks.reportHeader(udata, name.c_str(), value.c_str());
    const bool redirect = _status >= 300 && _status <= 399;
    // 0 stands for no estimate. A 200 with length 5000 gives 5000, a 200 with length -1 gives 0,
    // and a 302 gives 0 whatever its length. DidReceiveData passes the same value along with each
    // block.
    _estimatedLength = response.expectedContentLength >= 1 && !redirect ? static_cast<uint64_t>(response.expectedContentLength) : 0;
    if (callbacks.reportResponseDone)
        callbacks.reportResponseDone(udata, _estimatedLength);
}

void OrvanWWWConnectionDelegate::DidReceiveResponse(UrlConnection&, const HttpResponse& response)
{
    std::lock_guard lock(_lock);
    handleResponse(response);
}

void OrvanWWWConnectionDelegate::DidReceiveData(UrlConnection&, const std::vector<uint8_t>& data)
{
    std::lock_guard lock(_lock);
    const WebTransportCallbacks callbacks = Callbacks();
    if (_udata && callbacks.reportData)
        callbacks.reportData(_udata, data.data(), data.size(), _estimatedLength);
}

void OrvanWWWConnectionDelegate::DidFail(UrlConnection&, int64_t code)
{
    std::lock_guard lock(_lock);
    const WebTransportCallbacks callbacks = Callbacks();
    if (!_udata)
        return;
    // The failure code goes out before reportFinished, so the transport knows the outcome when it
    // hears the end. Success and failure both end in reportFinished.
    if (callbacks.failed)
        callbacks.failed(_udata, code);
    if (callbacks.reportFinished)
        callbacks.reportFinished(_udata);
}

void OrvanWWWConnectionDelegate::DidFinishLoading(UrlConnection&)
{
    std::lock_guard lock(_lock);
    const WebTransportCallbacks callbacks = Callbacks();
    if (_udata && callbacks.reportFinished)
        callbacks.reportFinished(_udata);
}

void OrvanWWWConnectionDelegate::DidSendBodyData(UrlConnection&, int64_t, int64_t totalWritten, int64_t totalExpected)
{
    std::lock_guard lock(_lock);
    if (!_udata)
        return;
    const WebTransportCallbacks callbacks = Callbacks();
    if (callbacks.reportUploadProgress)
        callbacks.reportUploadProgress(_udata, totalWritten, totalExpected);
    // The stream is tested after the progress callback because that callback may cancel on this
    // same thread, which resets the stream. A false result means the whole body has been written,
    // so the write end is closed.
    if (_outputStream && !writeUploadChunk(_udata))
    {
        _outputStream->CloseWriteEnd();
        _outputStream.reset();
    }
}

// An override that returns true must have answered the challenge itself, as nothing more is done
// with it. It runs under _lock, and a challenge it handles does not count in _retryCount.
bool OrvanWWWConnectionDelegate::handleAuthenticationChallenge(AuthenticationChallenge&)
{
    return false;
}

bool OrvanWWWConnectionSelfSignedCertDelegate::handleAuthenticationChallenge(AuthenticationChallenge& challenge)
{
    return OrvanWWWConnectionDelegate::handleAuthenticationChallenge(challenge);
}

// Server trust is decided by the platform or by the engine's certificate callback. Other
// challenges go first to the subclass hook and then to the credentials taken from the URL. Each
// path ends in one answer to the challenge.
void OrvanWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(UrlConnection&, AuthenticationChallenge& challenge)
{
    std::lock_guard lock(_lock);
    if (challenge.method == AuthenticationChallenge::Method::ServerTrust)
    {
        if (!_wantCertificateCallback)
            return challenge.PerformDefaultHandling();
        // A missing result counts as OtherError and so goes to the platform's default handling.
        // Only the three results tested below reach the engine's callback, a recoverable failure
        // among them, so the callback can accept a certificate the platform did not.
        const host::network::TrustResult result = challenge.trust.value_or(host::network::TrustResult::OtherError);
        if (result != host::network::TrustResult::Proceed && result != host::network::TrustResult::Unspecified &&
            result != host::network::TrustResult::RecoverableTrustFailure)
            return challenge.PerformDefaultHandling();
        const WebTransportCallbacks callbacks = Callbacks();
        // Acceptance takes a nonzero answer for the first certificate. A detached connection, an
        // empty certificate list, an unset callback or an answer of 0 falls through to Cancel().
        if (_udata && !challenge.certificates.empty() && callbacks.validateCertificate &&
            callbacks.validateCertificate(_udata, challenge.certificates[0].data(), challenge.certificates[0].size()) != 0)
            return challenge.UseTrust();
        return challenge.Cancel();
    }
    if (handleAuthenticationChallenge(challenge))
        return;
    ++_retryCount;
    // The credentials are offered on the first challenge only. If they are refused, the next one
    // makes _retryCount 2 and is cancelled, which prevents an endless exchange. An empty user or
    // password is not sent.
    if (_retryCount == 1 && _user && _password && !_user->empty() && !_password->empty())
        return challenge.UseCredential(*_user, *_password);
    challenge.Cancel();
}

// Returns a raw pointer as the handle, owned by the created map until WebConnectionDestroy. A null
// method means GET. Nothing is sent until WebConnectionStart.
OrvanWWWConnectionDelegate* WebConnectionCreate(void* udata, const char* method, const host::network::Headers& headers, const char* url)
{
    std::shared_ptr<OrvanWWWConnectionDelegate> connection = OrvanWWWConnectionDelegate::newDelegateWithCStringURL(url, udata);
    if (!connection->url())
    {
        // Not the URL itself: its user, path or query may carry secrets.
        host::foundation::LogText("Cannot make a web request: its URL is not valid");
        // The object was never put in the map, so it is detached here and freed when the local
        // pointer goes.
        connection->cleanup();
        return nullptr;
    }
    connection->setRequest(OrvanWWWConnectionDelegate::newRequestForHTTPMethod(method ? method : "GET", *connection->url(), headers));
    std::lock_guard lock(Settings().mutex);
    Settings().created[connection.get()] = connection;
    return connection.get();
}

void WebConnectionStart(OrvanWWWConnectionDelegate* connection, const uint8_t* body, uint64_t length, uint64_t timeoutSeconds,
                        bool wantCertificate)
{
    if (connection)
        connection->start(body, length, timeoutSeconds, wantCertificate);
}

void WebConnectionCancel(OrvanWWWConnectionDelegate* connection)
{
    if (connection)
        connection->cancelConnection();
}

// The handle must still be live, because cleanup() uses it before the map is searched. Cleaning up
// first also keeps the delegate's lock from being taken inside the settings mutex.
void WebConnectionDestroy(OrvanWWWConnectionDelegate* connection)
{
    if (!connection)
        return;
    connection->cleanup();
    // Declared outside the locked block so that, if this is the last reference, the destructor
    // runs after the settings mutex is released.
    std::shared_ptr<OrvanWWWConnectionDelegate> reference;
    {
        std::lock_guard lock(Settings().mutex);
        const auto found = Settings().created.find(connection);
        if (found != Settings().created.end())
        {
            reference = std::move(found->second);
            Settings().created.erase(found);
        }
    }
}

// Several codes can share a result: -1004 and -1005 both give 8. A code not listed, 0 included,
// gives 2.
int WebErrorFromPlatformCode(int64_t code)
{
    switch (code)
    {
    case -1001: case -72007: return 14;
    case -999: return 17;
    case -1002: case 305: return 5;
    case -1003: return 7;
    case -1004: case -1005: return 8;
    case -1007: return 18;
    case -1009: return 38;
    case -1010: return 30;
    case -1015: case -1016: return 26;
    case -1200: return 16;
    case -1201: case -1202: case -1203: case -1204: case -1205: case -1206: return 23;
    case -1102: return 12;
    case -3003: return 11;
    case 122: return 27;
    case 300: return 20;
    case 303: return 32;
    case 306: return 6;
    default: return 2;
    }
}

int WebErrorFromHttpStatus(int64_t status)
{
    return status >= 400 ? 10 : 0;
}

#pragma once
// The host's URL loading, in one of three modes (one setting for the process):
// - canned (the default): a connection never touches the network. Its exchanges come from the
//   canned server, keyed by the request URL's absolute string; a URL with no canned exchange fails
//   as an unknown host.
// - offline: every connection fails as not connected to the Internet.
// - live: the request goes out over libcurl (see LiveTransfer.h), behind the loopback guard.
// A started connection runs its exchange as one operation on its delegate queue: authentication
// challenges, the request body (streamed bodies are drained in chunks of at most 1024 bytes,
// reporting progress after each), a redirect or the response, the body data, then finish or
// failure. After Cancel no delegate message starts.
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
#include "Host/Foundation/Url.h"

namespace host::network
{
using Headers = std::vector<std::pair<std::string, std::string>>;

// Seconds a live transfer may go without a byte moving before it fails as timed out: the session's
// resource timeout, one setting for the whole process (default 60; 0 keeps the default).
void SetIdleTimeoutSeconds(uint32_t seconds);
uint32_t IdleTimeoutSeconds();

enum class NetworkMode
{
    Canned,
    Offline,
    Live,
};
// Read when a connection starts.
void SetNetworkMode(NetworkMode mode);
NetworkMode GetNetworkMode();

// The loopback guard of the live mode, on unless turned off: every host but 127.0.0.1, ::1 and
// "localhost" is refused before its name is resolved, on every hop, and a socket-open check refuses
// any address that is not a loopback one behind it.
void SetLoopbackOnly(bool loopbackOnly);
bool IsLoopbackOnly();
// Whether the guard lets this URL's host through: 127.0.0.1, [::1], "localhost" (any case).
bool IsLoopbackUrl(const std::string& url);

// Error codes connections fail with.
inline constexpr int64_t kErrorCancelled = -999;
inline constexpr int64_t kErrorCannotFindHost = -1003;
inline constexpr int64_t kErrorTimedOut = -1001;
inline constexpr int64_t kErrorUnsupportedUrl = -1002;
inline constexpr int64_t kErrorTooManyRedirects = -1007;
inline constexpr int64_t kErrorNotConnectedToInternet = -1009;
inline constexpr int64_t kErrorUserCancelledAuthentication = -1012;
inline constexpr int64_t kErrorServerCertificateUntrusted = -1202;

// Streamed bodies move in chunks of at most this many bytes.
inline constexpr size_t kUploadChunkSize = 1024;
// Hops a connection follows, and answers it sends to one challenge, before it gives up.
inline constexpr int kMaxRedirects = 10;
inline constexpr int kMaxCredentialAttempts = 3;

// A pipe with a fixed buffer: what the write end holds is what the connection sends next.
class BoundStreamPair
{
public:
    explicit BoundStreamPair(size_t capacity) : m_Capacity(capacity) {}
    // Bytes accepted: at most the free room.
    size_t Write(const uint8_t* data, size_t size);
    void CloseWriteEnd();
    bool WriteEndClosed() const;
    // Up to `size` bytes from the buffer.
    std::vector<uint8_t> Read(size_t size);
    // Up to `size` bytes from the buffer into `out`; the count moved.
    size_t ReadInto(uint8_t* out, size_t size);
    size_t Capacity() const { return m_Capacity; }

private:
    mutable std::mutex m_Mutex;
    size_t m_Capacity;
    std::vector<uint8_t> m_Buffer;
    bool m_Closed = false;
};

struct UrlRequest
{
    std::optional<foundation::Url> url;
    std::string method = "GET";
    Headers headers;
    std::optional<std::vector<uint8_t>> body;
    std::shared_ptr<BoundStreamPair> bodyStream;
    double timeoutInterval = 60.0;
    bool reloadIgnoringLocalCache = false;

    void SetHeader(const std::string& name, const std::string& value);
    const std::string* Header(const std::string& name) const;
};

struct HttpResponse
{
    std::optional<foundation::Url> url;
    int64_t statusCode = 0;
    Headers headers;
    // -1 when the response does not say.
    int64_t expectedContentLength = -1;
};

enum class TrustResult
{
    Proceed,
    Unspecified,
    RecoverableTrustFailure,
    Deny,
    OtherError,
};

enum class ChallengeAnswer
{
    None,
    Credential,
    TrustCredential,
    Cancel,
    DefaultHandling,
};

struct AuthenticationChallenge
{
    enum class Method
    {
        ServerTrust,
        HttpBasic,
        HttpDigest,
    };
    Method method = Method::HttpBasic;
    // Server trust: no trust object when absent.
    std::optional<TrustResult> trust;
    std::vector<std::vector<uint8_t>> certificates;

    // Filled by the delegate.
    ChallengeAnswer answer = ChallengeAnswer::None;
    std::string user;
    std::string password;
    void UseCredential(std::string userName, std::string secret);
    void UseTrust() { answer = ChallengeAnswer::TrustCredential; }
    void Cancel() { answer = ChallengeAnswer::Cancel; }
    void PerformDefaultHandling() { answer = ChallengeAnswer::DefaultHandling; }
};

class UrlConnection;

class UrlConnectionDelegate
{
public:
    virtual ~UrlConnectionDelegate() = default;
    // The request about to go (redirect null), or the one a redirect proposes; null stops it.
    virtual std::optional<UrlRequest> WillSendRequest(UrlConnection&, const UrlRequest& proposed, const HttpResponse* redirect)
    {
        (void)redirect;
        return proposed;
    }
    virtual void DidReceiveResponse(UrlConnection&, const HttpResponse&) {}
    virtual void DidReceiveData(UrlConnection&, const std::vector<uint8_t>&) {}
    virtual void DidFail(UrlConnection&, int64_t code) { (void)code; }
    virtual void DidFinishLoading(UrlConnection&) {}
    virtual void DidSendBodyData(UrlConnection&, int64_t bytesWritten, int64_t totalWritten, int64_t totalExpected)
    {
        (void)bytesWritten, (void)totalWritten, (void)totalExpected;
    }
    virtual void WillSendRequestForAuthenticationChallenge(UrlConnection&, AuthenticationChallenge& challenge)
    {
        challenge.PerformDefaultHandling();
    }
};

// One canned exchange.
struct CannedExchange
{
    // Each must be answered as stated, or the connection fails.
    struct Challenge
    {
        AuthenticationChallenge::Method method = AuthenticationChallenge::Method::HttpBasic;
        std::optional<TrustResult> trust;
        std::vector<std::vector<uint8_t>> certificates;
        // Basic and digest: the credential the server accepts.
        std::string user;
        std::string password;
    };
    std::vector<Challenge> challenges;
    // A redirect: the status, headers and the target (relative or absolute).
    std::optional<std::string> redirectTo;
    int64_t statusCode = 200;
    Headers headers;
    bool sendContentLength = true;
    // The body, sent in these pieces.
    std::vector<std::vector<uint8_t>> bodyPieces;
    // Fails with this code after the response head instead of finishing.
    std::optional<int64_t> failWith;
};

class CannedServer
{
public:
    static CannedServer& Shared();
    void Add(const std::string& url, CannedExchange exchange);
    std::optional<CannedExchange> Find(const std::string& url) const;
    // The requests the server received, with their bodies as sent (tests).
    struct Received
    {
        UrlRequest request;
        std::vector<uint8_t> body;
    };
    std::vector<Received> ReceivedRequests() const;
    void Record(Received received);
    void Reset();

private:
    mutable std::mutex m_Mutex;
    std::vector<std::pair<std::string, CannedExchange>> m_Exchanges;
    std::vector<Received> m_Received;
};

class UrlConnection : public std::enable_shared_from_this<UrlConnection>
{
public:
    UrlConnection(UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate);
    void SetDelegateQueue(foundation::OperationQueue* queue) { m_Queue = queue; }
    void Start();
    void Cancel();
    const UrlRequest& Request() const { return m_Request; }

private:
    void Run();
    void RunCanned();

    UrlRequest m_Request;
    std::shared_ptr<UrlConnectionDelegate> m_Delegate;
    foundation::OperationQueue* m_Queue = nullptr;
    std::atomic<bool> m_Cancelled{false};
};
}

#include "Host/Network/LiveTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>
#include <sys/socket.h>

#include "Host/Foundation/Log.h"
#include "Host/Network/ServerTrust.h"

namespace host::network
{
namespace
{
constexpr int64_t kErrorUnknown = -1;
constexpr int64_t kErrorRequestBodyStreamExhausted = -1021;

std::atomic<bool> gLoopbackOnly{true};

// libcurl and the two dozen libraries it brings in are loaded on the first use of the live mode: most runs
// never make a live transfer, and loading them would cost every start-up.
struct CurlLibrary
{
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_free) free;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

template <typename Function>
bool ResolveCurlFunction(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Null when libcurl cannot be loaded; that is logged once and every live transfer then fails.
const CurlLibrary* LoadedCurl()
{
    static const CurlLibrary* const loaded = []() -> const CurlLibrary* {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        static CurlLibrary api{};
        const bool complete = library != nullptr && ResolveCurlFunction(library, "curl_global_init", api.global_init) &&
            ResolveCurlFunction(library, "curl_url", api.url) && ResolveCurlFunction(library, "curl_url_set", api.url_set) &&
            ResolveCurlFunction(library, "curl_url_get", api.url_get) &&
            ResolveCurlFunction(library, "curl_url_cleanup", api.url_cleanup) &&
            ResolveCurlFunction(library, "curl_free", api.free) &&
            ResolveCurlFunction(library, "curl_easy_init", api.easy_init) &&
            ResolveCurlFunction(library, "curl_easy_setopt", api.easy_setopt) &&
            ResolveCurlFunction(library, "curl_easy_getinfo", api.easy_getinfo) &&
            ResolveCurlFunction(library, "curl_easy_perform", api.easy_perform) &&
            ResolveCurlFunction(library, "curl_easy_cleanup", api.easy_cleanup) &&
            ResolveCurlFunction(library, "curl_slist_append", api.slist_append) &&
            ResolveCurlFunction(library, "curl_slist_free_all", api.slist_free_all);
        if (!complete)
        {
            const char* reason = dlerror();
            foundation::LogText(std::string("Live URL loading is unavailable: libcurl could not be loaded (") +
                            (reason != nullptr ? reason : "a function is missing") + ")");
            return nullptr;
        }
        api.global_init(CURL_GLOBAL_DEFAULT);
        return &api;
    }();
    return loaded;
}

void InitializeCurlOnce()
{
    LoadedCurl();
}

// The URL's host as libcurl reads it ("[::1]" for an IPv6 literal); false when it cannot be parsed.
bool GetUrlHost(const std::string& url, std::string& host)
{
    const CurlLibrary* curl = LoadedCurl();
    if (curl == nullptr)
        return false;
    CURLU* parsed = curl->url();
    char* part = nullptr;
    const bool ok = parsed != nullptr && curl->url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl->url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK;
    if (ok)
        host = part;
    curl->free(part);
    curl->url_cleanup(parsed);
    return ok;
}

// `location` made absolute against `base`; unchanged when either does not parse.
std::string ResolveAgainst(const std::string& base, const std::string& location)
{
    std::string absolute = location;
    const CurlLibrary* curl = LoadedCurl();
    if (curl == nullptr)
        return absolute;
    CURLU* parsed = curl->url();
    char* text = nullptr;
    if (parsed != nullptr && curl->url_set(parsed, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl->url_set(parsed, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK && curl->url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK)
        absolute = text;
    curl->free(text);
    curl->url_cleanup(parsed);
    return absolute;
}

// Once per host, and only the host: a URL's path and query may carry tokens.
void LogRefusedHostOnce(const std::string& host)
{
    static std::mutex mutex;
    static std::set<std::string> logged;
    {
        std::lock_guard lock(mutex);
        if (!logged.insert(host).second)
            return;
    }
    foundation::LogText("Web connection to \"" + host + "\" refused: only loopback hosts (127.0.0.1, ::1, localhost) are allowed");
}

bool IsLoopbackAddress(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    if (address->sa_family == AF_INET6)
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return false;
}

std::string Trim(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    return std::string(begin, end);
}

bool IsHeaderNamed(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool ToDer(X509* certificate, std::vector<uint8_t>& der)
{
    const int length = i2d_X509(certificate, nullptr);
    if (length <= 0)
        return false;
    der.resize(static_cast<size_t>(length));
    unsigned char* out = der.data();
    return i2d_X509(certificate, &out) == length;
}

class CurlHandle
{
public:
    CurlHandle() : curl(LoadedCurl() != nullptr ? LoadedCurl()->easy_init() : nullptr) {}
    ~CurlHandle()
    {
        if (headers != nullptr)
            LoadedCurl()->slist_free_all(headers);
        if (curl != nullptr)
            LoadedCurl()->easy_cleanup(curl);
    }
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;
    CURL* curl;
    curl_slist* headers = nullptr;
};

// One connection's hops and attempts; every delegate message comes from this thread.
class LiveTransfer
{
public:
    LiveTransfer(UrlConnection& connection, UrlConnectionDelegate& delegate, const std::atomic<bool>& cancelled)
        : m_Connection(connection), m_Delegate(delegate), m_Cancelled(cancelled)
    {
    }

    void Run(const UrlRequest& first)
    {
        std::optional<UrlRequest> next = m_Delegate.WillSendRequest(m_Connection, first, nullptr);
        int redirects = 0;
        while (next && !Cancelled())
        {
            m_Request = std::move(*next);
            next.reset();
            if (!m_Request.url)
                return Fail(kErrorUnsupportedUrl);
            m_Url = m_Request.url->absoluteString;
            if (gLoopbackOnly.load(std::memory_order_acquire) && !IsLoopbackUrl(m_Url))
            {
                std::string host;
                if (GetUrlHost(m_Url, host))
                    LogRefusedHostOnce(host);
                return Fail(kErrorNotConnectedToInternet);
            }
            m_Credential.reset();
            m_CredentialAttempts = 0;
            Outcome outcome;
            do
                outcome = Attempt();
            while (outcome == Outcome::Retry && !Cancelled());
            if (outcome != Outcome::Redirect || Cancelled())
                return;
            if (++redirects > kMaxRedirects)
                return Fail(kErrorTooManyRedirects);
            next = m_Delegate.WillSendRequest(m_Connection, m_Proposed, &m_RedirectResponse);
        }
    }

private:
    enum class Outcome
    {
        Ended,
        Retry,
        Redirect,
    };

    bool Cancelled() const { return m_Cancelled.load(std::memory_order_acquire); }

    void Fail(int64_t code)
    {
        if (!Cancelled())
            m_Delegate.DidFail(m_Connection, code);
    }

    Outcome Attempt()
    {
        InitializeCurlOnce();
        CurlHandle handle;
        if (handle.curl == nullptr)
        {
            Fail(kErrorUnknown);
            return Outcome::Ended;
        }
        m_Curl = handle.curl;
        m_Status = 0;
        m_ResponseHeaders.clear();
        m_Stop = Stop::None;
        m_ResponseDelivered = false;
        m_DigestNonceTaken = false;
        m_TrustRefused = false;
        m_UploadStalled = false;
        m_ReportedSent = 0;
        m_StreamedSent = 0;
        Configure(handle);
        const CURLcode result = LoadedCurl()->easy_perform(handle.curl);
        m_Curl = nullptr;
        if (Cancelled())
            return Outcome::Ended;
        switch (m_Stop)
        {
        case Stop::Retry: return Outcome::Retry;
        case Stop::Redirect: return Outcome::Redirect;
        case Stop::CancelledChallenge: Fail(kErrorUserCancelledAuthentication); return Outcome::Ended;
        case Stop::BodyStreamExhausted: Fail(kErrorRequestBodyStreamExhausted); return Outcome::Ended;
        case Stop::None: break;
        }
        if (m_TrustRefused)
            Fail(kErrorServerCertificateUntrusted);
        else if (m_UploadStalled)
            Fail(kErrorTimedOut);
        else if (result != CURLE_OK)
            Fail(MapCurlResultToErrorCode(result));
        else
            m_Delegate.DidFinishLoading(m_Connection);
        return Outcome::Ended;
    }

    uint32_t IdleSeconds() const
    {
        const double interval = m_Request.timeoutInterval;
        // No interval, or one too long to mean anything ("no timeout"): the session's setting.
        if (!(interval > 0.0) || interval > 86400.0 * 365.0)
            return IdleTimeoutSeconds();
        return static_cast<uint32_t>(std::max(1.0, std::ceil(interval)));
    }

    void Configure(CurlHandle& handle)
    {
        CURL* c = handle.curl;
        const long idle = static_cast<long>(IdleSeconds());
        LoadedCurl()->easy_setopt(c, CURLOPT_URL, m_Url.c_str());
        LoadedCurl()->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        LoadedCurl()->easy_setopt(c, CURLOPT_PROXY, "");
        LoadedCurl()->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        LoadedCurl()->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        LoadedCurl()->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        LoadedCurl()->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        LoadedCurl()->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, idle);
        LoadedCurl()->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, idle);
        LoadedCurl()->easy_setopt(c, CURLOPT_HEADERFUNCTION, &LiveTransfer::HeaderLine);
        LoadedCurl()->easy_setopt(c, CURLOPT_HEADERDATA, this);
        LoadedCurl()->easy_setopt(c, CURLOPT_WRITEFUNCTION, &LiveTransfer::BodyBytes);
        LoadedCurl()->easy_setopt(c, CURLOPT_WRITEDATA, this);
        LoadedCurl()->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        LoadedCurl()->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &LiveTransfer::Progress);
        LoadedCurl()->easy_setopt(c, CURLOPT_XFERINFODATA, this);
        LoadedCurl()->easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &LiveTransfer::OpenSocket);
        LoadedCurl()->easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
        // Trust is ours: OpenSSL's chain check is replaced by the platform's evaluation and the
        // delegate's answer, which also judge the host name.
        LoadedCurl()->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        LoadedCurl()->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
        LoadedCurl()->easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &LiveTransfer::ConfigureTls);
        LoadedCurl()->easy_setopt(c, CURLOPT_SSL_CTX_DATA, this);
        if (m_Credential)
        {
            LoadedCurl()->easy_setopt(c, CURLOPT_HTTPAUTH, m_Credential->digest ? CURLAUTH_DIGEST : CURLAUTH_BASIC);
            LoadedCurl()->easy_setopt(c, CURLOPT_USERNAME, m_Credential->user.c_str());
            LoadedCurl()->easy_setopt(c, CURLOPT_PASSWORD, m_Credential->password.c_str());
        }

        for (const auto& [name, value] : m_Request.headers)
        {
            // libcurl's form for a header sent with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            handle.headers = LoadedCurl()->slist_append(handle.headers, line.c_str());
        }
        // No "Expect: 100-continue" wait before a body.
        handle.headers = LoadedCurl()->slist_append(handle.headers, "Expect:");

        const std::string& method = m_Request.method;
        const bool streamed = m_Request.bodyStream != nullptr;
        const bool hasBody = streamed || m_Request.body.has_value();
        if (method == "HEAD")
            LoadedCurl()->easy_setopt(c, CURLOPT_NOBODY, 1L);
        else if (method != "GET" || hasBody)
        {
            if (hasBody || method == "POST")
            {
                LoadedCurl()->easy_setopt(c, CURLOPT_POST, 1L);
                if (streamed)
                {
                    LoadedCurl()->easy_setopt(c, CURLOPT_READFUNCTION, &LiveTransfer::BodyChunk);
                    LoadedCurl()->easy_setopt(c, CURLOPT_READDATA, this);
                }
                else
                {
                    static const char kEmpty[] = "";
                    const std::vector<uint8_t>* body = m_Request.body ? &*m_Request.body : nullptr;
                    LoadedCurl()->easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body != nullptr ? body->size() : 0));
                    LoadedCurl()->easy_setopt(c, CURLOPT_POSTFIELDS,
                                     body == nullptr || body->empty() ? kEmpty : reinterpret_cast<const char*>(body->data()));
                }
            }
            if (method != "POST")
                LoadedCurl()->easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        LoadedCurl()->easy_setopt(c, CURLOPT_HTTPHEADER, handle.headers);
    }

    static size_t HeaderLine(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<LiveTransfer*>(user);
        const size_t length = size * count;
        if (self->Cancelled())
            return CURL_WRITEFUNC_ERROR;
        // Lines after the response's head are the trailers of a chunked body: not a response.
        if (self->m_ResponseDelivered)
            return length;
        if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
        {
            const char* space = static_cast<const char*>(std::memchr(data, ' ', length));
            self->m_Status = space != nullptr ? std::strtoll(space + 1, nullptr, 10) : 0;
            self->m_ResponseHeaders.clear();
            return length;
        }
        const std::string line = Trim(data, data + length);
        if (line.empty())
            return self->HeadersDone() ? length : CURL_WRITEFUNC_ERROR;
        if (data[0] == ' ' || data[0] == '\t')
        {
            // A folded line continues the previous header's value.
            if (!self->m_ResponseHeaders.empty())
                self->m_ResponseHeaders.back().second += " " + line;
            return length;
        }
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            self->m_ResponseHeaders.emplace_back(Trim(line.data(), line.data() + colon),
                                                 Trim(line.data() + colon + 1, line.data() + line.size()));
        return length;
    }

    // False stops the transfer: a redirect, a challenge answered or cancelled, or a cancel.
    bool HeadersDone()
    {
        // Interim responses (100 Continue) are not the response.
        if (m_Status >= 100 && m_Status < 200)
            return true;
        HttpResponse response;
        response.url = m_Request.url;
        response.statusCode = m_Status;
        response.headers = m_ResponseHeaders;
        curl_off_t length = -1;
        LoadedCurl()->easy_getinfo(m_Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        response.expectedContentLength = length >= 0 ? static_cast<int64_t>(length) : -1;

        const std::string* location = nullptr;
        const std::string* authenticate = nullptr;
        for (const auto& [name, value] : response.headers)
        {
            if (IsHeaderNamed(name, "Location"))
                location = &value;
            else if (IsHeaderNamed(name, "WWW-Authenticate") && authenticate == nullptr)
                authenticate = &value;
        }
        if (m_Status >= 300 && m_Status <= 399 && location != nullptr)
        {
            m_Proposed = m_Request;
            m_Proposed.url = foundation::Url::Parse(ResolveAgainst(m_Url, *location));
            const bool keepsMethod = m_Status == 307 || m_Status == 308;
            if (!keepsMethod && m_Proposed.method != "HEAD")
                m_Proposed.method = "GET";
            if (!keepsMethod || m_Proposed.bodyStream)
            {
                m_Proposed.body.reset();
                m_Proposed.bodyStream.reset();
            }
            m_RedirectResponse = std::move(response);
            m_Stop = Stop::Redirect;
            return false;
        }
        const bool basic = authenticate != nullptr && strncasecmp(authenticate->c_str(), "Basic", 5) == 0;
        const bool digest = authenticate != nullptr && strncasecmp(authenticate->c_str(), "Digest", 6) == 0;
        // A digest answer needs the server's nonce: libcurl asks without credentials first and
        // answers that challenge itself on the same attempt.
        if (m_Status == 401 && digest && m_Credential && m_Credential->digest && !m_DigestNonceTaken)
        {
            m_DigestNonceTaken = true;
            return true;
        }
        if (m_Status == 401 && (basic || digest))
        {
            AuthenticationChallenge challenge;
            challenge.method = digest ? AuthenticationChallenge::Method::HttpDigest : AuthenticationChallenge::Method::HttpBasic;
            m_Delegate.WillSendRequestForAuthenticationChallenge(m_Connection, challenge);
            if (Cancelled())
                return false;
            if (challenge.answer == ChallengeAnswer::Credential)
            {
                if (++m_CredentialAttempts > kMaxCredentialAttempts)
                {
                    m_Stop = Stop::CancelledChallenge;
                    return false;
                }
                // A streamed body has gone (in part) with the refused attempt and cannot be sent again.
                if (m_Request.bodyStream)
                {
                    m_Stop = Stop::BodyStreamExhausted;
                    return false;
                }
                m_Credential = Credential{challenge.user, challenge.password, digest};
                m_Stop = Stop::Retry;
                return false;
            }
            if (challenge.answer != ChallengeAnswer::DefaultHandling && challenge.answer != ChallengeAnswer::None)
            {
                m_Stop = Stop::CancelledChallenge;
                return false;
            }
        }
        m_ResponseDelivered = true;
        m_Delegate.DidReceiveResponse(m_Connection, response);
        return !Cancelled();
    }

    static size_t BodyBytes(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<LiveTransfer*>(user);
        if (self->Cancelled())
            return CURL_WRITEFUNC_ERROR;
        // The body of a response that is not reported (a challenge libcurl answers itself) is no data.
        if (!self->m_ResponseDelivered)
            return size * count;
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        self->m_Delegate.DidReceiveData(self->m_Connection, std::vector<uint8_t>(bytes, bytes + size * count));
        return size * count;
    }

    // The streamed body, at most 1024 bytes a time: each chunk taken is reported as sent, and the
    // delegate answers by writing the next one (or closing the stream).
    static size_t BodyChunk(char* buffer, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<LiveTransfer*>(user);
        if (self->Cancelled())
            return CURL_READFUNC_ABORT;
        BoundStreamPair& stream = *self->m_Request.bodyStream;
        const size_t taken = stream.ReadInto(reinterpret_cast<uint8_t*>(buffer), std::min(size * count, kUploadChunkSize));
        if (taken == 0)
        {
            if (stream.WriteEndClosed())
                return 0;
            // Nobody writes any more: the upload has stalled.
            self->m_UploadStalled = true;
            return CURL_READFUNC_ABORT;
        }
        self->m_StreamedSent += static_cast<int64_t>(taken);
        self->m_Delegate.DidSendBodyData(self->m_Connection, static_cast<int64_t>(taken), self->m_StreamedSent, -1);
        return taken;
    }

    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
    {
        auto* self = static_cast<LiveTransfer*>(user);
        if (self->Cancelled())
            return 1;
        // A streamed body reports each chunk as it is taken.
        if (!self->m_Request.bodyStream && uploaded > self->m_ReportedSent)
        {
            const curl_off_t written = uploaded - self->m_ReportedSent;
            self->m_ReportedSent = uploaded;
            self->m_Delegate.DidSendBodyData(self->m_Connection, static_cast<int64_t>(written), static_cast<int64_t>(uploaded),
                                             static_cast<int64_t>(uploadTotal));
        }
        return 0;
    }

    static curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address)
    {
        // Behind the host check: whatever a name resolved to, only loopback addresses are dialled.
        if (gLoopbackOnly.load(std::memory_order_acquire) && !IsLoopbackAddress(&address->addr))
        {
            foundation::LogText("Web connection refused: the address is not a loopback address");
            return CURL_SOCKET_BAD;
        }
        return socket(address->family, address->socktype, address->protocol);
    }

    static CURLcode ConfigureTls(CURL*, void* sslContext, void* user)
    {
        SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), &LiveTransfer::EvaluateTrust, user);
        return CURLE_OK;
    }

    static int EvaluateTrust(X509_STORE_CTX* store, void* user)
    {
        auto* self = static_cast<LiveTransfer*>(user);
        const bool accepted = self->AnswerServerTrust(store);
        if (!accepted)
        {
            self->m_TrustRefused = true;
            X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
        }
        return accepted ? 1 : 0;
    }

    bool AnswerServerTrust(X509_STORE_CTX* store)
    {
        if (Cancelled())
            return false;
        AuthenticationChallenge challenge;
        challenge.method = AuthenticationChallenge::Method::ServerTrust;
        X509* leaf = X509_STORE_CTX_get0_cert(store);
        std::vector<uint8_t> der;
        if (leaf != nullptr && ToDer(leaf, der))
            challenge.certificates.push_back(std::move(der));
        STACK_OF(X509)* presented = X509_STORE_CTX_get0_untrusted(store);
        for (int i = 0; leaf != nullptr && presented != nullptr && i < sk_X509_num(presented); ++i)
        {
            X509* next = sk_X509_value(presented, i);
            if (X509_cmp(next, leaf) != 0 && ToDer(next, der))
                challenge.certificates.push_back(std::move(der));
        }
        std::string host;
        GetUrlHost(m_Url, host);
        if (host.size() > 2 && host.front() == '[')
            host = host.substr(1, host.size() - 2);
        challenge.trust = EvaluateServerTrust(challenge.certificates, host);
        m_Delegate.WillSendRequestForAuthenticationChallenge(m_Connection, challenge);
        if (Cancelled())
            return false;
        const bool trusted = challenge.trust == TrustResult::Proceed || challenge.trust == TrustResult::Unspecified;
        return challenge.answer == ChallengeAnswer::TrustCredential ||
            ((challenge.answer == ChallengeAnswer::DefaultHandling || challenge.answer == ChallengeAnswer::None) && trusted);
    }

    enum class Stop
    {
        None,
        Retry,
        Redirect,
        CancelledChallenge,
        BodyStreamExhausted,
    };

    UrlConnection& m_Connection;
    UrlConnectionDelegate& m_Delegate;
    const std::atomic<bool>& m_Cancelled;
    UrlRequest m_Request;
    std::string m_Url;
    CURL* m_Curl = nullptr;
    int64_t m_Status = 0;
    std::vector<std::pair<std::string, std::string>> m_ResponseHeaders;
    Stop m_Stop = Stop::None;
    bool m_ResponseDelivered = false;
    bool m_TrustRefused = false;
    bool m_UploadStalled = false;
    curl_off_t m_ReportedSent = 0;
    int64_t m_StreamedSent = 0;
    struct Credential
    {
        std::string user;
        std::string password;
        bool digest = false;
    };
    std::optional<Credential> m_Credential;
    bool m_DigestNonceTaken = false;
    int m_CredentialAttempts = 0;
    UrlRequest m_Proposed;
    HttpResponse m_RedirectResponse;
};
}

void SetLoopbackOnly(bool loopbackOnly)
{
    gLoopbackOnly.store(loopbackOnly, std::memory_order_release);
}

bool IsLoopbackOnly()
{
    return gLoopbackOnly.load(std::memory_order_acquire);
}

bool IsLoopbackUrl(const std::string& url)
{
    std::string host;
    if (!GetUrlHost(url, host))
        return false;
    return host == "127.0.0.1" || host == "[::1]" || strcasecmp(host.c_str(), "localhost") == 0;
}

void RunLiveTransfer(UrlConnection& connection, const UrlRequest& request, UrlConnectionDelegate& delegate,
                     const std::atomic<bool>& cancelled)
{
    LiveTransfer(connection, delegate, cancelled).Run(request);
    // The queue's threads outlive the process's OpenSSL clean-up: give back this thread's state now
    // (OpenSSL makes it again for the thread's next transfer).
    OPENSSL_thread_stop();
}

int64_t MapCurlResultToErrorCode(int curlResult)
{
    switch (curlResult)
    {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return -1002;
    case CURLE_COULDNT_RESOLVE_PROXY: return 306;
    case CURLE_COULDNT_RESOLVE_HOST: return -1003;
    case CURLE_COULDNT_CONNECT: return -1004;
    case CURLE_OPERATION_TIMEDOUT: return -1001;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return -1005;
    case CURLE_TOO_MANY_REDIRECTS: return -1007;
    case CURLE_BAD_CONTENT_ENCODING: return -1015;
    case CURLE_WRITE_ERROR: return -3003;
    case CURLE_READ_ERROR: return -1102;
    case CURLE_ABORTED_BY_CALLBACK: return -999;
    case CURLE_SSL_CONNECT_ERROR: return -1200;
    case CURLE_PEER_FAILED_VERIFICATION: return -1202;
    case CURLE_SSL_CERTPROBLEM: return -1206;
    case CURLE_LOGIN_DENIED: return 122;
    case CURLE_SEND_FAIL_REWIND: return kErrorRequestBodyStreamExhausted;
    default: return kErrorUnknown;
    }
}
}

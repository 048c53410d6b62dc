#include "Services/WebTransport/WebConnection.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>
#include <sys/socket.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Services/TLS/TlsInterface.h"
#include "Services/WebTransport/WebConnectionClient.h"

namespace
{
std::atomic<bool> gLoopbackOnly{true};
std::atomic<uint32_t> gIdleTimeoutSeconds{60};

// The shared operation queue: at most 5 x the processors' transfers run at once, the others wait.
class WebOperationQueue
{
public:
    void Enter()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Free.wait(lock, [this] { return m_Running < m_Limit; });
        ++m_Running;
    }
    void Leave()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_Running;
        m_Free.notify_one();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Free;
    unsigned m_Running = 0;
    unsigned m_Limit = 5 * std::max(1u, std::thread::hardware_concurrency());
};

WebOperationQueue& GetWebOperationQueue()
{
    static WebOperationQueue queue;
    return queue;
}

void InitializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The URL's host as libcurl reads it ("[::1]" for an IPv6 literal); false when it cannot be parsed.
bool GetUrlHost(const char* url, std::string& host)
{
    CURLU* parsed = curl_url();
    char* part = nullptr;
    const bool ok = parsed != nullptr && curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK;
    if (ok)
        host = part;
    curl_free(part);
    curl_url_cleanup(parsed);
    return ok;
}

// Once per host, and only the host: a URL's path and query may carry tokens.
void LogRefusedHostOnce(const std::string& host)
{
    static std::mutex mutex;
    static std::set<std::string> logged;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!logged.insert(host).second)
            return;
    }
    const std::string message = "Web connection to \"" + host + "\" refused: only loopback hosts (127.0.0.1, ::1, localhost) are allowed";
    WarningString(message.c_str());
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
}

class OrvanWWWConnectionDelegate
{
public:
    OrvanWWWConnectionDelegate(WebConnectionClient* client, const char* method, const char* url) : m_Client(client), m_Method(method), m_Url(url) {}
    ~OrvanWWWConnectionDelegate()
    {
        if (m_Headers != nullptr)
            curl_slist_free_all(m_Headers);
        if (m_Curl != nullptr)
            curl_easy_cleanup(m_Curl);
    }

    void AddHeader(const char* name, const char* value)
    {
        // libcurl's form for a header sent with an empty value.
        const std::string line = value[0] == '\0' ? std::string(name) + ";" : std::string(name) + ": " + value;
        m_Headers = curl_slist_append(m_Headers, line.c_str());
    }

    void Start(const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds, bool wantCertificate)
    {
        m_WantCertificate = wantCertificate;
        if (body != nullptr)
            m_Body.assign(body, body + bodyLength);
        m_HasBody = body != nullptr || bodyLength != 0;
        m_Streamed = body == nullptr && bodyLength != 0;
        m_IdleSeconds = gIdleTimeoutSeconds.load(std::memory_order_relaxed);
        if (timeoutSeconds != kWebConnectionNoTimeout && timeoutSeconds != 0)
            m_IdleSeconds = static_cast<uint32_t>(std::min<uint64_t>(timeoutSeconds, UINT32_MAX));
        m_Thread = std::thread([this] { Run(); });
    }

    void Cancel() { m_Cancelled.store(true, std::memory_order_release); }
    bool IsCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }

    void Destroy()
    {
        Cancel();
        if (m_Thread.joinable())
        {
            if (m_Thread.get_id() == std::this_thread::get_id())
            {
                // Destroyed from one of its own callbacks: the thread frees the connection when it ends.
                m_Thread.detach();
                m_FreeOnExit.store(true, std::memory_order_release);
                return;
            }
            m_Thread.join();
        }
        ORVAN_DELETE(this, kMemWebRequest);
    }

private:
    void Run()
    {
        GetWebOperationQueue().Enter();
        Transfer();
        GetWebOperationQueue().Leave();
        if (m_FreeOnExit.load(std::memory_order_acquire))
            ORVAN_DELETE(this, kMemWebRequest);
    }

    void Transfer()
    {
        std::string host;
        if (gLoopbackOnly.load(std::memory_order_acquire) && GetUrlHost(m_Url.c_str(), host) && !IsLoopbackUrl(m_Url.c_str()))
        {
            LogRefusedHostOnce(host);
            Fail(-1009);
            return;
        }
        InitializeCurlOnce();
        m_Curl = curl_easy_init();
        if (m_Curl == nullptr)
        {
            Fail(-1);
            return;
        }
        Configure();
        const CURLcode result = curl_easy_perform(m_Curl);
        if (IsCancelled() || m_Redirected)
            return;
        if (result != CURLE_OK)
            m_Client->OnFailed(MapCurlResultToPlatformCode(result));
        m_Client->OnFinished();
    }

    void Fail(int64_t code)
    {
        if (IsCancelled())
            return;
        m_Client->OnFailed(code);
        m_Client->OnFinished();
    }

    void Configure()
    {
        CURL* c = m_Curl;
        curl_easy_setopt(c, CURLOPT_URL, m_Url.c_str());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_IdleSeconds));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_IdleSeconds));
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OrvanWWWConnectionDelegate::HeaderLine);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OrvanWWWConnectionDelegate::BodyBytes);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OrvanWWWConnectionDelegate::Progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &OrvanWWWConnectionDelegate::OpenSocket);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
        // Trust is ours: OpenSSL's chain check is replaced by the TLS layer's evaluation, which also
        // judges the host name.
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &OrvanWWWConnectionDelegate::ConfigureTls);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, this);

        // No "Expect: 100-continue" wait before a body.
        m_Headers = curl_slist_append(m_Headers, "Expect:");
        if (m_Method == "HEAD")
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        else if (m_Method != "GET" || m_HasBody)
        {
            if (m_HasBody || m_Method == "POST")
            {
                curl_easy_setopt(c, CURLOPT_POST, 1L);
                if (m_Streamed)
                {
                    m_Headers = curl_slist_append(m_Headers, "Transfer-Encoding: chunked");
                    curl_easy_setopt(c, CURLOPT_READFUNCTION, &OrvanWWWConnectionDelegate::BodyChunk);
                    curl_easy_setopt(c, CURLOPT_READDATA, this);
                }
                else
                {
                    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_Body.size()));
                    curl_easy_setopt(c, CURLOPT_POSTFIELDS, m_Body.empty() ? "" : reinterpret_cast<const char*>(m_Body.data()));
                }
            }
            if (m_Method != "POST")
                curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, m_Method.c_str());
        }
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, m_Headers);
    }

    static size_t HeaderLine(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<OrvanWWWConnectionDelegate*>(user);
        const size_t length = size * count;
        if (self->IsCancelled())
            return CURL_WRITEFUNC_ERROR;
        const char* end = data + length;
        if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
        {
            const char* space = static_cast<const char*>(std::memchr(data, ' ', length));
            self->m_Status = space != nullptr ? std::strtoull(space + 1, nullptr, 10) : 0;
            self->m_ResponseHeaders.clear();
            return length;
        }
        const std::string line = Trim(data, end);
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
            self->m_ResponseHeaders.emplace_back(Trim(line.data(), line.data() + colon), Trim(line.data() + colon + 1, line.data() + line.size()));
        return length;
    }

    // False stops the transfer (a redirect, or a cancel meanwhile).
    bool HeadersDone()
    {
        // Interim responses (100 Continue) are not the response.
        if (m_Status >= 100 && m_Status < 200)
            return true;
        const bool redirectStatus = m_Status >= 300 && m_Status <= 399;
        bool redirect = false;
        for (auto& [name, value] : m_ResponseHeaders)
        {
            if (redirectStatus && strcasecmp(name.c_str(), "Location") == 0)
            {
                value = ResolveAgainstUrl(value);
                redirect = true;
            }
        }
        m_Client->OnStatus(m_Status);
        for (const auto& [name, value] : m_ResponseHeaders)
            m_Client->OnHeader(name.c_str(), value.c_str());
        curl_off_t length = -1;
        curl_easy_getinfo(m_Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        m_ExpectedLength = length < 1 || redirectStatus ? 0 : static_cast<uint64_t>(length);
        m_Client->OnHeadersDone(m_ExpectedLength);
        if (redirect)
        {
            // The request follows the redirect itself, on a connection of its own.
            m_Redirected = true;
            Cancel();
            return false;
        }
        return !IsCancelled();
    }

    std::string ResolveAgainstUrl(const std::string& location) const
    {
        std::string absolute = location;
        CURLU* parsed = curl_url();
        char* text = nullptr;
        if (parsed != nullptr && curl_url_set(parsed, CURLUPART_URL, m_Url.c_str(), 0) == CURLUE_OK &&
            curl_url_set(parsed, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK && curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK)
            absolute = text;
        curl_free(text);
        curl_url_cleanup(parsed);
        return absolute;
    }

    static size_t BodyBytes(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<OrvanWWWConnectionDelegate*>(user);
        if (self->IsCancelled())
            return CURL_WRITEFUNC_ERROR;
        self->m_Client->OnData(reinterpret_cast<const uint8_t*>(data), size * count, self->m_ExpectedLength);
        return size * count;
    }

    static size_t BodyChunk(char* buffer, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<OrvanWWWConnectionDelegate*>(user);
        if (self->IsCancelled())
            return CURL_READFUNC_ABORT;
        size_t available = std::min(size * count, kWebConnectionChunkSize);
        const uint8_t* chunk = self->m_Client->PeekBodyChunk(available);
        if (chunk == nullptr || available == 0)
            return 0;
        std::memcpy(buffer, chunk, available);
        self->m_Client->AdvanceBody(available);
        return available;
    }

    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
    {
        auto* self = static_cast<OrvanWWWConnectionDelegate*>(user);
        if (self->IsCancelled())
            return 1;
        if (uploaded > self->m_ReportedSent)
        {
            self->m_ReportedSent = uploaded;
            self->m_Client->OnBodySent(static_cast<uint64_t>(uploaded));
        }
        return 0;
    }

    static curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address)
    {
        // Behind the host check: whatever a name resolved to, only loopback addresses are dialled.
        if (gLoopbackOnly.load(std::memory_order_acquire) && !IsLoopbackAddress(&address->addr))
        {
            WarningString("Web connection refused: the address is not a loopback address");
            return CURL_SOCKET_BAD;
        }
        return socket(address->family, address->socktype, address->protocol);
    }

    static CURLcode ConfigureTls(CURL*, void* sslContext, void* user)
    {
        SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), &OrvanWWWConnectionDelegate::EvaluateTrust, user);
        return CURLE_OK;
    }

    static int EvaluateTrust(X509_STORE_CTX* store, void* user)
    {
        auto* self = static_cast<OrvanWWWConnectionDelegate*>(user);
        const bool accepted = self->JudgeChain(store);
        if (!accepted)
            X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
        return accepted ? 1 : 0;
    }

    bool JudgeChain(X509_STORE_CTX* store)
    {
        if (IsCancelled())
            return false;
        X509* leaf = X509_STORE_CTX_get0_cert(store);
        if (leaf == nullptr)
            return false;
        std::vector<uint8_t> leafDer;
        if (!ToDer(leaf, leafDer))
            return false;
        const TlsInterface& tls = GetTlsInterface();
        TlsErrorState state = tls.CreateErrorState();
        TlsCertificateList* chain = tls.CreateCertificateList(&state);
        tls.AppendCertificateDer(chain, leafDer.data(), leafDer.size(), &state);
        STACK_OF(X509)* presented = X509_STORE_CTX_get0_untrusted(store);
        for (int i = 0; presented != nullptr && i < sk_X509_num(presented); ++i)
        {
            X509* next = sk_X509_value(presented, i);
            std::vector<uint8_t> der;
            if (X509_cmp(next, leaf) != 0 && ToDer(next, der))
                tls.AppendCertificateDer(chain, der.data(), der.size(), &state);
        }
        std::string host;
        GetUrlHost(m_Url.c_str(), host);
        if (host.size() > 2 && host.front() == '[')
            host = host.substr(1, host.size() - 2);
        const TlsVerifyResult result = state.code == 0
            ? tls.VerifyWithSystemRoots(chain, host.data(), host.size(), nullptr, nullptr, &state)
            : kTlsVerifyFatal;
        tls.FreeCertificateList(chain);
        const bool trusted = result == kTlsVerifySuccess;
        // Untrusted, expired, revoked or misnamed chains may still be accepted by the request's handler.
        const bool recoverable = !trusted && result != kTlsVerifyFatal && (result & ~uint32_t{0xF}) == 0;
        if (m_WantCertificate && (trusted || recoverable))
            return !IsCancelled() && m_Client->ValidateServerCertificate(leafDer.data(), leafDer.size()) != 0;
        return trusted;
    }

    static bool ToDer(X509* certificate, std::vector<uint8_t>& der)
    {
        const int length = i2d_X509(certificate, nullptr);
        if (length <= 0)
            return false;
        der.resize(static_cast<size_t>(length));
        unsigned char* out = der.data();
        return i2d_X509(certificate, &out) == length;
    }

    WebConnectionClient* m_Client;
    std::string m_Method;
    std::string m_Url;
    CURL* m_Curl = nullptr;
    curl_slist* m_Headers = nullptr;
    std::vector<uint8_t> m_Body;
    bool m_HasBody = false;
    bool m_Streamed = false;
    bool m_WantCertificate = false;
    bool m_Redirected = false;
    uint32_t m_IdleSeconds = 60;
    uint64_t m_Status = 0;
    uint64_t m_ExpectedLength = 0;
    curl_off_t m_ReportedSent = 0;
    std::vector<std::pair<std::string, std::string>> m_ResponseHeaders;
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_FreeOnExit{false};
    std::thread m_Thread;
};

WebConnectionHandle CreateWebConnection(WebConnectionClient* client, const char* method, const WebConnectionHeader* headers,
    size_t headerCount, const char* url)
{
    OrvanWWWConnectionDelegate* connection = ORVAN_NEW(OrvanWWWConnectionDelegate, kMemWebRequest, client, method, url);
    for (size_t i = 0; i < headerCount; ++i)
        connection->AddHeader(headers[i].name, headers[i].value);
    return connection;
}

void StartWebConnection(WebConnectionHandle connection, const uint8_t* body, uint64_t bodyLength, uint64_t timeoutSeconds,
    bool wantCertificateCallback)
{
    if (connection != nullptr)
        connection->Start(body, bodyLength, timeoutSeconds, wantCertificateCallback);
}

void CancelWebConnection(WebConnectionHandle connection)
{
    if (connection != nullptr)
        connection->Cancel();
}

void DestroyWebConnection(WebConnectionHandle connection)
{
    if (connection != nullptr)
        connection->Destroy();
}

void SetWebConnectionLoopbackOnly(bool loopbackOnly)
{
    gLoopbackOnly.store(loopbackOnly, std::memory_order_release);
}

bool IsWebConnectionLoopbackOnly()
{
    return gLoopbackOnly.load(std::memory_order_acquire);
}

void SetWebConnectionIdleTimeout(uint32_t seconds)
{
    gIdleTimeoutSeconds.store(seconds == 0 ? 60 : seconds, std::memory_order_relaxed);
}

bool IsLoopbackUrl(const char* url)
{
    std::string host;
    if (url == nullptr || !GetUrlHost(url, host))
        return false;
    return host == "127.0.0.1" || host == "[::1]" || strcasecmp(host.c_str(), "localhost") == 0;
}

int64_t MapCurlResultToPlatformCode(int curlResult)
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
    default: return -1;
    }
}

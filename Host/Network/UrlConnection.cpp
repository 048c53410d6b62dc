/*
 * Runs a URL connection as one queued operation and plays canned exchanges out in full; live ones
 * are handed to RunLiveTransfer. Start queues Run, which picks the path from the process-wide
 * mode. RunCanned loops once per hop: it looks up the exchange for the request the delegate
 * approved, settles the challenges, drains the body, records what was sent, then goes round again
 * for a redirect or delivers the response. Connections share one canned server, so an exchange
 * must be added before the operation looks it up. Cancel only raises a flag, which the running
 * operation polls between its steps.
 */
#include "Host/Network/UrlConnection.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

#include "Host/Network/LiveTransfer.h"

namespace host::network
{
namespace
{

// Header names match without regard to case: "content-length" finds "Content-Length".
bool SameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The target of a redirect, made absolute against the request it answers.
std::optional<foundation::Url> ResolveTarget(const foundation::Url& base, const std::string& target)
{
    if (auto absolute = foundation::Url::Parse(target); absolute && !absolute->scheme.empty() && !absolute->host.empty())
        return absolute;
    std::string origin = base.scheme + "://" + base.host + (base.port ? ":" + std::to_string(*base.port) : "");
    if (!target.empty() && target.front() == '/')
        return foundation::Url::Parse(origin + target);
    const size_t slash = base.path.rfind('/');
    const std::string folder = slash == std::string::npos ? "/" : base.path.substr(0, slash + 1);
    return foundation::Url::Parse(origin + folder + target);
}

constexpr uint32_t kDefaultIdleTimeoutSeconds = 60;
std::atomic<uint32_t> gIdleTimeoutSeconds{kDefaultIdleTimeoutSeconds};
std::atomic<NetworkMode> gNetworkMode{NetworkMode::Canned};

foundation::OperationQueue& DefaultQueue()
{
    static foundation::OperationQueue queue("host.network.default", 4);
    return queue;
}
}

void SetIdleTimeoutSeconds(uint32_t seconds)
{
    // Zero stores the default rather than leaving the old value: after 30, a call with 0 gives 60.
    // Relaxed order is enough, as no other data is published through this number.
    gIdleTimeoutSeconds.store(seconds == 0 ? kDefaultIdleTimeoutSeconds : seconds, std::memory_order_relaxed);
}

uint32_t IdleTimeoutSeconds()
{
    return gIdleTimeoutSeconds.load(std::memory_order_relaxed);
}

void SetNetworkMode(NetworkMode mode)
{
    // Release here pairs with the acquire in GetNetworkMode: a thread that sees the new mode also
    // sees what was written before the switch.
    gNetworkMode.store(mode, std::memory_order_release);
}

NetworkMode GetNetworkMode()
{
    return gNetworkMode.load(std::memory_order_acquire);
}

size_t BoundStreamPair::Write(const uint8_t* data, size_t size)
{
    std::lock_guard lock(m_Mutex);
    if (m_Closed || data == nullptr)
        return 0;
    // The buffer never outgrows the capacity, so the subtraction can't wrap. With a capacity of
    // 1024 and 1000 bytes held, a write of 100 accepts 24; the caller has to offer the rest again.
    const size_t accepted = std::min(size, m_Capacity - m_Buffer.size());
    m_Buffer.insert(m_Buffer.end(), data, data + accepted);
    return accepted;
}

void BoundStreamPair::CloseWriteEnd()
{
    std::lock_guard lock(m_Mutex);
    // Bytes already buffered stay readable; only later writes are turned away.
    m_Closed = true;
}

bool BoundStreamPair::WriteEndClosed() const
{
    std::lock_guard lock(m_Mutex);
    return m_Closed;
}

// An empty result means no bytes right now, not the end of the stream; WriteEndClosed tells the
// two apart.
std::vector<uint8_t> BoundStreamPair::Read(size_t size)
{
    std::lock_guard lock(m_Mutex);
    const size_t count = std::min(size, m_Buffer.size());
    std::vector<uint8_t> out(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(count));
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(count));
    return out;
}

size_t BoundStreamPair::ReadInto(uint8_t* out, size_t size)
{
    std::lock_guard lock(m_Mutex);
    const size_t count = std::min(size, m_Buffer.size());
    // memcpy must not be given a null pointer even for zero bytes, and an empty buffer's data()
    // may be null.
    if (count != 0)
        std::memcpy(out, m_Buffer.data(), count);
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

void UrlRequest::SetHeader(const std::string& name, const std::string& value)
{
    // Replaces the value of the first match and keeps the name's existing spelling.
    for (auto& [key, existing] : headers)
        if (SameName(key, name))
        {
            existing = value;
            return;
        }
    headers.emplace_back(name, value);
}

// The pointer refers into `headers`, so it is good only until that list is changed.
const std::string* UrlRequest::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (SameName(key, name))
            return &value;
    return nullptr;
}

void AuthenticationChallenge::UseCredential(std::string userName, std::string secret)
{
    answer = ChallengeAnswer::Credential;
    user = std::move(userName);
    password = std::move(secret);
}

CannedServer& CannedServer::Shared()
{
    static CannedServer server;
    return server;
}

void CannedServer::Add(const std::string& url, CannedExchange exchange)
{
    std::lock_guard lock(m_Mutex);
    // Entries are appended and Find takes the first match, so a second exchange for the same URL
    // stays hidden until Reset clears the first.
    m_Exchanges.emplace_back(url, std::move(exchange));
}

// Returns a copy, so a connection can play its exchange to the end while the server is changed or
// reset.
std::optional<CannedExchange> CannedServer::Find(const std::string& url) const
{
    std::lock_guard lock(m_Mutex);
    for (const auto& [key, exchange] : m_Exchanges)
        if (key == url)
            return exchange;
    return std::nullopt;
}

std::vector<CannedServer::Received> CannedServer::ReceivedRequests() const
{
    std::lock_guard lock(m_Mutex);
    return m_Received;
}

void CannedServer::Record(Received received)
{
    std::lock_guard lock(m_Mutex);
    m_Received.push_back(std::move(received));
}

void CannedServer::Reset()
{
    std::lock_guard lock(m_Mutex);
    m_Exchanges.clear();
    m_Received.clear();
}

UrlConnection::UrlConnection(UrlRequest request, std::shared_ptr<UrlConnectionDelegate> delegate)
    : m_Request(std::move(request)), m_Delegate(std::move(delegate))
{
}

void UrlConnection::Start()
{
    if (m_Cancelled.load())
        return;
    // The captured pointer keeps the connection alive until the operation is done, even if the
    // caller lets go of it. It requires the connection to be owned by a shared_ptr; otherwise
    // shared_from_this throws.
    std::shared_ptr<UrlConnection> self = shared_from_this();
    (m_Queue ? *m_Queue : DefaultQueue()).AddOperation([self] { self->Run(); });
}

void UrlConnection::Cancel()
{
    m_Cancelled.store(true);
}

void UrlConnection::Run()
{
    // The mode is read when the operation runs, so a change made while it waits in the queue still
    // counts.
    switch (GetNetworkMode())
    {
    case NetworkMode::Canned: return RunCanned();
    case NetworkMode::Offline:
        if (!m_Cancelled.load())
            m_Delegate->DidFail(*this, kErrorNotConnectedToInternet);
        return;
    case NetworkMode::Live: return RunLiveTransfer(*this, m_Request, *m_Delegate, m_Cancelled);
    }
}

void UrlConnection::RunCanned()
{
    UrlConnectionDelegate& delegate = *m_Delegate;
    auto cancelled = [this] { return m_Cancelled.load(); };
    // Once cancelled, a failure ends the run without a message to the delegate.
    auto fail = [&](int64_t code) {
        if (!cancelled())
            delegate.DidFail(*this, code);
    };
    if (!m_Request.url)
        return fail(kErrorUnsupportedUrl);
    std::optional<UrlRequest> next = delegate.WillSendRequest(*this, m_Request, nullptr);
    // A delegate that answers with no request ends the loop without a finish or failure message.
    for (int redirects = 0; next && !cancelled(); ++redirects)
    {
        UrlRequest request = std::move(*next);
        next.reset();
        // Checked again on each hop, as the delegate may hand back a request without a URL and a
        // redirect target may not parse.
        if (!request.url)
            return fail(kErrorUnsupportedUrl);
        const std::optional<CannedExchange> exchange = CannedServer::Shared().Find(request.url->absoluteString);
        if (!exchange)
            return fail(kErrorCannotFindHost);

        for (const CannedExchange::Challenge& canned : exchange->challenges)
        {
            bool passed = false;
            // Only a wrong credential leads to another attempt, at most three in all. Server trust
            // is settled on the first one: it passes or the connection fails.
            for (int attempt = 0; attempt < kMaxCredentialAttempts && !passed; ++attempt)
            {
                // Built anew for each attempt, so an earlier answer can't be taken for a reply to
                // this one.
                AuthenticationChallenge challenge;
                challenge.method = canned.method;
                challenge.trust = canned.trust;
                challenge.certificates = canned.certificates;
                if (cancelled())
                    return;
                delegate.WillSendRequestForAuthenticationChallenge(*this, challenge);
                if (challenge.method == AuthenticationChallenge::Method::ServerTrust)
                {
                    // Read after the delegate has answered. An absent trust result equals neither
                    // value, so default handling then fails as untrusted.
                    const bool trusted = challenge.trust == TrustResult::Proceed || challenge.trust == TrustResult::Unspecified;
                    if (challenge.answer == ChallengeAnswer::TrustCredential ||
                        (challenge.answer == ChallengeAnswer::DefaultHandling && trusted))
                        passed = true;
                    else if (challenge.answer == ChallengeAnswer::DefaultHandling)
                        return fail(kErrorServerCertificateUntrusted);
                    else
                        return fail(kErrorUserCancelledAuthentication);
                }
                else if (challenge.answer == ChallengeAnswer::Credential)
                    passed = challenge.user == canned.user && challenge.password == canned.password;
                else
                    return fail(kErrorUserCancelledAuthentication);
            }
            if (!passed)
                return fail(kErrorUserCancelledAuthentication);
        }

        CannedServer::Received received{request, request.body.value_or(std::vector<uint8_t>{})};
        if (request.body && !request.body->empty() && !cancelled())
        {
            const auto size = static_cast<int64_t>(request.body->size());
            delegate.DidSendBodyData(*this, size, size, size);
        }
        if (request.bodyStream)
        {
            int64_t total = 0;
            while (!cancelled())
            {
                // With 2500 bytes waiting, the chunks are 1024, 1024 and 452, and the reported
                // totals 1024, 2048 and 2500. The stream's lock is released before the progress
                // call, so the delegate can refill the buffer from there; the expected total is -1
                // because a stream's length is unknown.
                const std::vector<uint8_t> chunk = request.bodyStream->Read(kUploadChunkSize);
                if (chunk.empty())
                {
                    if (request.bodyStream->WriteEndClosed())
                        break;
                    // Nobody writes any more: the upload stalls until its time-out.
                    return fail(kErrorTimedOut);
                }
                received.body.insert(received.body.end(), chunk.begin(), chunk.end());
                total += static_cast<int64_t>(chunk.size());
                delegate.DidSendBodyData(*this, static_cast<int64_t>(chunk.size()), total, -1);
            }
        }
        // A request cancelled partway is recorded too, with the bytes drained so far; one whose
        // stream stalled has already returned and is not.
        CannedServer::Shared().Record(received);
        if (cancelled())
            return;

        HttpResponse response;
        response.url = request.url;
        response.statusCode = exchange->statusCode;
        response.headers = exchange->headers;
        if (exchange->redirectTo)
        {
            response.headers.emplace_back("Location", *exchange->redirectTo);
            UrlRequest proposed = request;
            proposed.url = ResolveTarget(*request.url, *exchange->redirectTo);
            // The body and its stream are not carried over to the next hop; the delegate can put
            // one back in its answer.
            proposed.body.reset();
            proposed.bodyStream.reset();
            // `redirects` counts the hops already followed, so ten redirects pass and the eleventh
            // fails before the delegate is asked.
            if (redirects >= kMaxRedirects)
                return fail(kErrorTooManyRedirects);
            next = delegate.WillSendRequest(*this, proposed, &response);
            continue;
        }
        // Pieces of 3 and 5 bytes announce a length of 8. Without sendContentLength the expected
        // length stays -1.
        size_t length = 0;
        for (const auto& piece : exchange->bodyPieces)
            length += piece.size();
        if (exchange->sendContentLength)
        {
            response.headers.emplace_back("Content-Length", std::to_string(length));
            response.expectedContentLength = static_cast<int64_t>(length);
        }
        delegate.DidReceiveResponse(*this, response);
        for (const auto& piece : exchange->bodyPieces)
        {
            if (cancelled())
                return;
            delegate.DidReceiveData(*this, piece);
        }
        // Comes after the body pieces, so the delegate has the response and its data before the
        // failure.
        if (exchange->failWith)
            return fail(*exchange->failWith);
        if (!cancelled())
            delegate.DidFinishLoading(*this);
        return;
    }
}
}

// The host's URL connection in its offline and live modes, against loopback servers only.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <mbedtls/md.h>

#include "Host/Foundation/OperationQueue.h"
#include "Host/Network/UrlConnection.h"
#include "Tests/Support/WebRequest/LoopbackHttpServer.h"

namespace
{
using host::network::AuthenticationChallenge;
using host::network::HttpResponse;
using host::network::NetworkMode;
using host::network::UrlConnection;
using host::network::UrlRequest;
using orvan::test::LoopbackHttpRequest;
using orvan::test::LoopbackHttpServer;

// Follows redirects as the system would, answers basic challenges with the credentials it was
// given (each pair once), and notes every message.
class RecordingDelegate : public host::network::UrlConnectionDelegate
{
public:
    std::optional<UrlRequest> WillSendRequest(UrlConnection&, const UrlRequest& proposed, const HttpResponse* redirect) override
    {
        if (redirect != nullptr)
            Note("redirect " + std::to_string(redirect->statusCode) + " to " + proposed.url->absoluteString + " as " + proposed.method);
        return proposed;
    }
    void DidReceiveResponse(UrlConnection&, const HttpResponse& response) override
    {
        Note("response " + std::to_string(response.statusCode) + " " + std::to_string(response.expectedContentLength));
    }
    void DidReceiveData(UrlConnection&, const std::vector<uint8_t>& data) override
    {
        std::lock_guard lock(m_Mutex);
        body.append(data.begin(), data.end());
    }
    void DidFail(UrlConnection&, int64_t code) override { End("failed " + std::to_string(code)); }
    void DidFinishLoading(UrlConnection&) override { End("finished"); }
    void WillSendRequestForAuthenticationChallenge(UrlConnection&, AuthenticationChallenge& challenge) override
    {
        Note("challenge");
        if (credentials.empty())
            return challenge.Cancel();
        challenge.UseCredential(credentials.front().first, credentials.front().second);
        credentials.erase(credentials.begin());
    }

    std::vector<std::string> Wait()
    {
        std::unique_lock lock(m_Mutex);
        m_Ended.wait(lock, [this] { return m_Done; });
        return events;
    }

    std::vector<std::pair<std::string, std::string>> credentials;
    std::vector<std::string> events;
    std::string body;

private:
    void Note(std::string event)
    {
        std::lock_guard lock(m_Mutex);
        events.push_back(std::move(event));
    }
    void End(std::string event)
    {
        std::lock_guard lock(m_Mutex);
        events.push_back(std::move(event));
        m_Done = true;
        m_Ended.notify_all();
    }
    std::mutex m_Mutex;
    std::condition_variable m_Ended;
    bool m_Done = false;
};

class HostConnection : public testing::Test
{
protected:
    void TearDown() override { host::network::SetNetworkMode(NetworkMode::Canned); }

    std::vector<std::string> Run(NetworkMode mode, const std::string& url, RecordingDelegate& delegate, const std::string& method = "GET",
                                 const std::string& body = "", double timeoutInterval = 60.0,
                                 std::shared_ptr<host::network::BoundStreamPair> bodyStream = nullptr)
    {
        host::network::SetNetworkMode(mode);
        UrlRequest request;
        request.url = host::foundation::Url::Parse(url);
        request.method = method;
        request.timeoutInterval = timeoutInterval;
        request.bodyStream = std::move(bodyStream);
        if (!body.empty())
            request.body = std::vector<uint8_t>(body.begin(), body.end());
        auto shared = std::shared_ptr<RecordingDelegate>(&delegate, [](RecordingDelegate*) {});
        auto connection = std::make_shared<UrlConnection>(request, shared);
        connection->SetDelegateQueue(&queue);
        connection->Start();
        return delegate.Wait();
    }

    host::foundation::OperationQueue queue{"host.network.test", 2};
};

TEST_F(HostConnection, OfflineEveryRequestFailsAsNotConnectedWithoutReachingTheServer)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); });
    RecordingDelegate delegate;
    EXPECT_EQ(Run(NetworkMode::Offline, server.Url("/a"), delegate), (std::vector<std::string>{"failed -1009"}));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HostConnection, LiveRedirectsTheDelegateSendsOnAreFollowedWithTheSystemsMethods)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request) -> std::string {
        if (request.target == "/a/start")
            return "HTTP/1.1 303 See Other\r\nLocation: ../b/next\r\nContent-Length: 5\r\n\r\nmoved";
        if (request.target == "/b/next")
            return "HTTP/1.1 307 Temporary Redirect\r\nLocation: /end\r\nContent-Length: 0\r\n\r\n";
        return "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone";
    });
    RecordingDelegate delegate;
    EXPECT_EQ(Run(NetworkMode::Live, server.Url("/a/start"), delegate, "POST", "k=v"),
              (std::vector<std::string>{"redirect 303 to " + server.Url("/b/next") + " as GET",
                                        "redirect 307 to " + server.Url("/end") + " as GET", "response 200 4", "finished"}));
    EXPECT_EQ(delegate.body, "done") << "a redirect's own body is not data";
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "k=v");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[2].target, "/end");
}

TEST_F(HostConnection, LiveResponsesAreReportedOnceWithTheirBodies)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request) -> std::string {
        if (request.target == "/chunked")
            return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Sum\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\nX-Sum: 5\r\n\r\n";
        return "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing";
    });
    struct Case
    {
        const char* path;
        std::vector<std::string> events;
        const char* body;
    };
    const Case cases[] = {
        {"/chunked", {"response 200 -1", "finished"}, "abcde"},
        {"/interim", {"response 404 7", "finished"}, "missing"},
    };
    for (const Case& c : cases)
    {
        RecordingDelegate delegate;
        EXPECT_EQ(Run(NetworkMode::Live, server.Url(c.path), delegate), c.events) << c.path;
        EXPECT_EQ(delegate.body, c.body) << c.path;
    }
}

TEST_F(HostConnection, ALiveTransferThatMovesNoByteForItsIdleTimeFailsAsTimedOut)
{
    // The request's own interval, else (none, or "no timeout") the session's setting.
    LoopbackHttpServer stalled([](const LoopbackHttpRequest&) { return std::string(); });
    struct Case
    {
        double interval;
        uint32_t setting;
    };
    for (const Case c : {Case{1.0, 60}, Case{0.0, 1}, Case{1.8e19, 1}})
    {
        host::network::SetIdleTimeoutSeconds(c.setting);
        RecordingDelegate delegate;
        EXPECT_EQ(Run(NetworkMode::Live, stalled.Url("/wait"), delegate, "GET", "", c.interval), (std::vector<std::string>{"failed -1001"}))
            << c.interval;
    }
    host::network::SetIdleTimeoutSeconds(0);
    EXPECT_EQ(host::network::IdleTimeoutSeconds(), 60u);
}

// The value of `key="..."` in a digest header, or empty.
std::string DigestField(const std::string& header, const std::string& key)
{
    const size_t at = header.find(key + "=\"");
    if (at == std::string::npos)
        return {};
    const size_t begin = at + key.size() + 2;
    return header.substr(begin, header.find('"', begin) - begin);
}

std::string Md5Hex(const std::string& text)
{
    unsigned char digest[16];
    mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_MD5), reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest)
        hex += {kHex[byte >> 4], kHex[byte & 15]};
    return hex;
}

TEST_F(HostConnection, LiveBasicAndDigestChallengesAreAnsweredWithTheDelegatesCredentials)
{
    // Basic: "user:secret" in base 64. Digest (no qop): MD5(MD5(user:realm:password):nonce:MD5(method:uri)).
    LoopbackHttpServer server([](const LoopbackHttpRequest& request) -> std::string {
        const std::string* authorization = request.Header("Authorization");
        const std::string given = authorization != nullptr ? *authorization : "";
        const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nin";
        if (request.target == "/digest")
        {
            const std::string expected = Md5Hex(Md5Hex("user:r:secret") + ":n0nce:" + Md5Hex(request.method + ":" + DigestField(given, "uri")));
            if (given.starts_with("Digest ") && DigestField(given, "username") == "user" && DigestField(given, "response") == expected)
                return ok;
            return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n0nce\"\r\nContent-Length: 4\r\n\r\nnope";
        }
        if (given == "Basic dXNlcjpzZWNyZXQ=")
            return ok;
        return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 4\r\n\r\nnope";
    });
    struct Case
    {
        const char* path;
        std::vector<std::pair<std::string, std::string>> credentials;
        std::vector<std::string> events;
        size_t requests;
    };
    const Case cases[] = {
        {"/basic", {{"user", "secret"}}, {"challenge", "response 200 2", "finished"}, 2},
        {"/basic", {{"user", "wrong"}}, {"challenge", "challenge", "failed -1012"}, 2},
        {"/basic", {}, {"challenge", "failed -1012"}, 1},
        {"/digest", {{"user", "secret"}}, {"challenge", "response 200 2", "finished"}, 3},
        {"/digest", {{"user", "wrong"}}, {"challenge", "challenge", "failed -1012"}, 3},
    };
    size_t before = 0;
    for (const Case& c : cases)
    {
        RecordingDelegate delegate;
        delegate.credentials = c.credentials;
        EXPECT_EQ(Run(NetworkMode::Live, server.Url(c.path), delegate), c.events) << c.path << " " << c.credentials.size();
        EXPECT_EQ(delegate.body, c.events[1] == "response 200 2" ? "in" : "") << "a challenge's own body is no data";
        EXPECT_EQ(server.Requests().size() - before, c.requests) << c.path;
        before = server.Requests().size();
    }

    // A streamed body went with the refused attempt: it cannot be sent again with the credentials.
    auto stream = std::make_shared<host::network::BoundStreamPair>(1024);
    const uint8_t bytes[] = {'k', '=', 'v'};
    stream->Write(bytes, sizeof(bytes));
    stream->CloseWriteEnd();
    RecordingDelegate delegate;
    delegate.credentials = {{"user", "secret"}};
    EXPECT_EQ(Run(NetworkMode::Live, server.Url("/basic"), delegate, "POST", "", 60.0, stream),
              (std::vector<std::string>{"challenge", "failed -1021"}));
    EXPECT_EQ(server.Requests().size() - before, 1u);
}
}

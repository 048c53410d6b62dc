#include <gtest/gtest.h>

#include <sched.h>
#include <string>

#include "Host/Foundation/Log.h"
#include "Host/Network/ServerTrust.h"
#include "Host/Network/UrlConnection.h"
#include "Platform/iOS/WebConnectionInstall.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/WebRequest/UploadHandler.h"
#include "Services/TLS/TlsInterface.h"
#include "Services/WebTransport/TransportiPhone.h"
#include "Services/WebTransport/WebTransports.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WebRequest/LoopbackHttpServer.h"
#include "Tests/Support/WebRequest/LoopbackHttpsServer.h"

namespace
{
using orvan::test::LoopbackHttpRequest;
using orvan::test::LoopbackHttpServer;

class LiveWebConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host::network::IsLoopbackOnly()) << "the loopback guard must be on by default";
        host::network::SetNetworkMode(host::network::NetworkMode::Live);
        InstallPlatformWebConnection();
        InstallWebTransports();
        GetWebRequestManager().Initialize();
    }
    void TearDown() override
    {
        for (OrvanWebRequest* request : requests)
            request->Release();
        Drain([] { return GetWebRequestManager().GetLiveRequestCount() == 0; });
        SetWebRequestTransportFactory(nullptr);
        host::network::SetNetworkMode(host::network::NetworkMode::Canned);
    }

    template<class Condition>
    static void Drain(Condition condition)
    {
        while (!condition())
        {
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            sched_yield();
        }
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    OrvanWebRequest* Send(const std::string& url, uint32_t method = kWebRequestMethodGet, const std::string* body = nullptr,
        bool chunked = false, uint64_t timeoutMs = 0, CertificateHandler* certificates = nullptr)
    {
        OrvanWebRequest* request = OrvanWebRequest::Create();
        requests.push_back(request);
        EXPECT_EQ(request->SetUrl(url.c_str()), 0);
        EXPECT_EQ(request->SetMethod(method), 0);
        EXPECT_EQ(request->SetChunked(chunked), 0);
        EXPECT_EQ(request->SetTimeout(timeoutMs), 0);
        DownloadHandlerBuffer* download = CreateDownloadHandlerBuffer();
        request->SetDownloadHandler(download);
        download->Release();
        if (body != nullptr)
        {
            UploadHandlerRaw* upload = CreateUploadHandlerRaw(body->data(), body->size());
            request->SetUploadHandler(upload);
            upload->Release();
        }
        if (certificates != nullptr)
        {
            EXPECT_EQ(request->SetCertificateHandler(certificates), 0);
        }
        EXPECT_EQ(request->Begin(), 0);
        Drain([request] { return request->IsDone(); });
        return request;
    }

    static std::string Body(OrvanWebRequest* request)
    {
        const DownloadHandler* handler = request->GetDownloadHandler();
        return std::string(reinterpret_cast<const char*>(handler->GetData()), handler->GetDataLength());
    }

    orvan::test::JobSystemScope jobs;
    std::vector<OrvanWebRequest*> requests;
};

TEST_F(LiveWebConnection, AnswersOfALoopbackServer)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request) -> std::string {
        if (request.target == "/ok")
            return "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Twice: a\r\nX-Twice: b\r\nX-Folded: one\r\n two\r\n\r\nhello";
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing";
    });
    OrvanWebRequest* ok = Send(server.Url("/ok"));
    EXPECT_EQ(ok->GetState(), kWebRequestDone);
    EXPECT_EQ(ok->GetError(), 0u);
    EXPECT_EQ(ok->GetResponseCode(), 200u);
    EXPECT_EQ(Body(ok), "hello");
    const HeaderHelper& headers = ok->GetResponse(0).GetHeaders();
    ASSERT_NE(headers.Find("X-Twice"), nullptr);
    EXPECT_EQ(headers.Find("X-Twice")->view(), "a,b");
    ASSERT_NE(headers.Find("X-Folded"), nullptr);
    EXPECT_EQ(headers.Find("X-Folded")->view(), "one two");

    OrvanWebRequest* missing = Send(server.Url("/nothing"));
    EXPECT_EQ(missing->GetState(), kWebRequestHttpError);
    EXPECT_EQ(missing->GetError(), uint64_t{kWebErrorGenericHttpError});
    EXPECT_EQ(missing->GetResponseCode(), 404u);
    EXPECT_EQ(Body(missing), "missing");
}

TEST_F(LiveWebConnection, AFoundRedirectWithARelativeLocationIsFollowedWithGet)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request) -> std::string {
        if (request.target == "/dir/start")
            return "HTTP/1.1 302 Found\r\nLocation: next?x=1\r\nContent-Length: 4\r\n\r\nmove";
        return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    });
    const std::string payload = "form=1";
    OrvanWebRequest* request = Send(server.Url("/dir/start"), kWebRequestMethodPost, &payload);
    EXPECT_EQ(request->GetError(), 0u);
    EXPECT_EQ(Body(request), "ok") << "the redirect's own body is not delivered";
    EXPECT_EQ(request->GetUrl().view(), server.Url("/dir/next?x=1"));
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, payload);
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].target, "/dir/next?x=1");
    EXPECT_TRUE(seen[1].body.empty());
}

TEST_F(LiveWebConnection, TheUrlsCredentialsAnswerTheFirstChallengeOnly)
{
    // "user:secret" in base 64.
    LoopbackHttpServer server([](const LoopbackHttpRequest& request) -> std::string {
        const std::string* authorization = request.Header("Authorization");
        if (authorization != nullptr && *authorization == "Basic dXNlcjpzZWNyZXQ=")
            return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nin";
        return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 4\r\n\r\nnope";
    });
    const std::string port = std::to_string(server.Port());
    OrvanWebRequest* accepted = Send("http://user:secret@127.0.0.1:" + port + "/a");
    EXPECT_EQ(accepted->GetError(), 0u);
    EXPECT_EQ(Body(accepted), "in");
    // A refused answer is not asked again: the challenge is cancelled.
    OrvanWebRequest* refused = Send("http://user:wrong@127.0.0.1:" + port + "/b");
    EXPECT_EQ(refused->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(refused->GetError(), uint64_t{kWebErrorUnknown});
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].Header("Authorization"), nullptr) << "credentials go only in answer to a challenge";
    EXPECT_EQ(seen[0].target, "/a");
}

TEST_F(LiveWebConnection, AChunkedUploadStreamsPiecesOf1024Bytes)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"); });
    std::string body(3000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7);
    OrvanWebRequest* request = Send(server.Url("/up"), kWebRequestMethodPut, &body, true);
    EXPECT_EQ(request->GetError(), 0u);
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].chunkSizes, (std::vector<size_t>{1024, 1024, 952}));
}

TEST_F(LiveWebConnection, FailuresEndAsTheirErrors)
{
    {
        LoopbackHttpServer stalled([](const LoopbackHttpRequest&) { return std::string(); });
        OrvanWebRequest* request = Send(stalled.Url("/wait"), kWebRequestMethodGet, nullptr, false, 1000);
        EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
        EXPECT_EQ(request->GetError(), uint64_t{kWebErrorTimeout});
    }
    int closedPort;
    {
        LoopbackHttpServer gone([](const LoopbackHttpRequest&) { return std::string(); });
        closedPort = gone.Port();
    }
    OrvanWebRequest* refused = Send("http://127.0.0.1:" + std::to_string(closedPort) + "/x");
    EXPECT_EQ(refused->GetError(), uint64_t{kWebErrorCannotConnectToHost});
    // A URL the platform cannot make a request of (a space in its path) ends at once, and the log
    // keeps what it carried to itself.
    host::foundation::LogCaptureScope log;
    OrvanWebRequest* malformed = Send("http://user:secret@127.0.0.1:" + std::to_string(closedPort) + "/a b?key=token");
    EXPECT_EQ(malformed->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(malformed->GetError(), uint64_t{kWebErrorMalformattedUrl});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot make a web request: its URL is not valid"});
}

TEST_F(LiveWebConnection, WithoutThePlatformConnectionRequestsFailAtOnceAndItIsLoggedOnce)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"); });
    SetWebConnectionHooks({});
    {
        orvan::test::LogCapture log;
        for (int i = 0; i < 2; ++i)
        {
            OrvanWebRequest* request = Send(server.Url("/a"));
            EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
            EXPECT_EQ(request->GetError(), uint64_t{kWebErrorUnsupportedProtocol});
        }
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Web requests cannot leave the process: no platform web connection is installed"});
    }
    EXPECT_TRUE(server.Requests().empty());

    // Installed again, requests go out, and a later removal is reported anew.
    InstallPlatformWebConnection();
    EXPECT_EQ(Body(Send(server.Url("/b"))), "ok");
    SetWebConnectionHooks({});
    orvan::test::LogCapture log;
    EXPECT_EQ(Send(server.Url("/c"))->GetError(), uint64_t{kWebErrorUnsupportedProtocol});
    EXPECT_EQ(log.Count(), 1u);
    InstallPlatformWebConnection();
}

TEST_F(LiveWebConnection, ACallbackAfterTheTimeoutAbortsWithTimeout)
{
    // Bytes keep coming, so only the transport's own check on each callback can end it.
    LoopbackHttpServer slow([](const LoopbackHttpRequest&) {
        return "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n" + std::string(400, 'x');
    });
    slow.Trickle(20, 100);
    OrvanWebRequest* request = Send(slow.Url("/slow"), kWebRequestMethodGet, nullptr, false, 700);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), uint64_t{kWebErrorTimeout});
    EXPECT_LT(request->GetDownloadHandler()->GetDataLength(), 400u);
}

TEST_F(LiveWebConnection, AnAbortDuringAHeldTransferEndsTheRequestOnce)
{
    LoopbackHttpServer held([](const LoopbackHttpRequest&) { return std::string(); });
    OrvanWebRequest* request = OrvanWebRequest::Create();
    requests.push_back(request);
    ASSERT_EQ(request->SetUrl(held.Url("/hold").c_str()), 0);
    ASSERT_EQ(request->Begin(), 0);
    while (held.Requests().empty())
        sched_yield();
    request->Abort();
    request->Abort();
    Drain([request] { return request->IsDone(); });
    EXPECT_EQ(request->GetError(), uint64_t{kWebErrorAborted});
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
}

TEST_F(LiveWebConnection, TheLoopbackGuardRefusesOtherHostsBeforeResolvingThem)
{
    // The platform connection logs on the host's channel.
    auto refusals = [](const host::foundation::LogCaptureScope& log) {
        std::vector<std::string> found;
        for (const std::string& message : log.Messages())
            if (message.find("refused") != std::string::npos)
                found.push_back(message);
        return found;
    };
    {
        host::foundation::LogCaptureScope log;
        for (const char* url : {"http://example.invalid/a?token=secret", "http://example.invalid/b", "https://10.0.0.1/", "http://127.0.0.1.example/"})
        {
            SCOPED_TRACE(url);
            OrvanWebRequest* request = Send(url);
            EXPECT_EQ(request->GetError(), uint64_t{kWebErrorNoInternetConnection});
            EXPECT_STREQ(GetWebErrorString(request->GetError()), "No Internet Connection");
        }
        // Once per host, and never the URL's path or query.
        size_t exampleWarnings = 0;
        for (const std::string& message : log.Messages())
        {
            EXPECT_EQ(message.find("secret"), std::string::npos);
            if (message.find("\"example.invalid\"") != std::string::npos)
                ++exampleWarnings;
        }
        EXPECT_EQ(exampleWarnings, 1u);
        EXPECT_EQ(refusals(log).size(), 3u);
    }

    // Every redirect hop passes the guard again.
    host::foundation::LogCaptureScope log;
    LoopbackHttpServer away([](const LoopbackHttpRequest&) {
        return std::string("HTTP/1.1 302 Found\r\nLocation: http://elsewhere.invalid/x\r\nContent-Length: 0\r\n\r\n");
    });
    OrvanWebRequest* redirected = Send(away.Url("/go"));
    EXPECT_EQ(redirected->GetError(), uint64_t{kWebErrorNoInternetConnection});
    EXPECT_EQ(away.Requests().size(), 1u);
    EXPECT_EQ(refusals(log),
        (std::vector<std::string>{"Web connection to \"elsewhere.invalid\" refused: only loopback hosts (127.0.0.1, ::1, localhost) are allowed"}));

    struct Case
    {
        const char* url;
        bool loopback;
    };
    for (const Case& c : {Case{"http://127.0.0.1:8/a", true}, Case{"https://[::1]/", true}, Case{"http://LocalHost/", true},
             Case{"http://localhost.example/", false}, Case{"http://127.0.0.2/", false}, Case{"http://user@10.1.1.1/", false}})
        EXPECT_EQ(host::network::IsLoopbackUrl(c.url), c.loopback) << c.url;
}

// Answers every chain the same way and counts the questions.
class FixedCertificateAnswer : public CertificateHandler
{
public:
    explicit FixedCertificateAnswer(int answer) : m_Answer(answer) {}
    int ValidateCertificate(void* chain) override
    {
        TlsErrorState state = GetTlsInterface().CreateErrorState();
        if (GetTlsInterface().GetCertificateAt(static_cast<TlsCertificateList*>(chain), 0, &state) != nullptr)
            ++questions;
        return m_Answer;
    }
    std::atomic<int> questions{0};

private:
    int m_Answer;
};

TEST_F(LiveWebConnection, ServerTrustIsDecidedInsideTheHandshake)
{
    orvan::test::LoopbackHttpsServer server([](const LoopbackHttpRequest&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure");
    });
    orvan::test::TempFolder folder;
    const std::string roots = folder.WriteFile("roots.pem", orvan::test::Pki().caPem).string();
    const std::string defaultRoots = "/etc/ssl/certs/ca-certificates.crt";

    // Trusted by the platform's roots: no handler needed.
    host::network::SetTrustRootsPath(roots);
    OrvanWebRequest* trusted = Send(server.Url("/a"));
    EXPECT_EQ(trusted->GetError(), 0u);
    EXPECT_EQ(Body(trusted), "secure");
    host::network::SetTrustRootsPath(defaultRoots);

    // Untrusted: refused without a handler, before the request is written.
    OrvanWebRequest* refused = Send(server.Url("/b"));
    EXPECT_EQ(refused->GetError(), uint64_t{kWebErrorSSLCertificateError});
    EXPECT_EQ(refused->GetResponseCode(), 0u);

    FixedCertificateAnswer accept(1), refuse(0);
    accept.AddRef();
    refuse.AddRef();
    OrvanWebRequest* accepted = Send(server.Url("/c"), kWebRequestMethodGet, nullptr, false, 0, &accept);
    EXPECT_EQ(accepted->GetError(), 0u);
    EXPECT_EQ(Body(accepted), "secure");
    EXPECT_EQ(accept.questions.load(), 1);
    OrvanWebRequest* declined = Send(server.Url("/d"), kWebRequestMethodGet, nullptr, false, 0, &refuse);
    EXPECT_EQ(declined->GetError(), uint64_t{kWebErrorSSLCertificateError});
    EXPECT_EQ(refuse.questions.load(), 1);

    std::vector<std::string> targets;
    for (const LoopbackHttpRequest& request : server.Requests())
        targets.push_back(request.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"/a", "/c"})) << "no byte of a request reaches an untrusted server";
    for (OrvanWebRequest* request : requests)
        request->Release();
    requests.clear();
    Drain([] { return GetWebRequestManager().GetLiveRequestCount() == 0; });
}

TEST(PlatformErrorCodes, MapToRequestErrors)
{
    const std::pair<int64_t, int> cases[] = {{-999, 17}, {-1001, 14}, {-72007, 14}, {-1002, 5}, {305, 5}, {-1003, 7}, {-1004, 8},
        {-1005, 8}, {-1007, 18}, {-1009, 38}, {-1010, 30}, {-1015, 26}, {-1016, 26}, {-1102, 12}, {-1200, 16}, {-1201, 23},
        {-1206, 23}, {-3003, 11}, {122, 27}, {300, 20}, {303, 32}, {306, 6}, {-1207, 2}, {0, 2}, {-1, 2}};
    for (const auto& [platform, error] : cases)
        EXPECT_EQ(MapPlatformErrorCode(platform), error) << platform;
}
}

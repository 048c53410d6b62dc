// The web connection against the host's canned, offline URL loading and a recording transport.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/Log.h"
#include "Host/Network/UrlConnection.h"
#include "Platform/iOS/WebConnection.h"

namespace
{
using host::network::CannedExchange;
using host::network::CannedServer;

struct Transport
{
    std::mutex mutex;
    std::vector<std::string> events;
    std::string upload;
    size_t consumed = 0;
    int certificateVerdict = 0;
    std::vector<uint8_t> certificate;
    // Set: the first header report waits here until released.
    std::atomic<bool> holdFirstHeader{false};
    std::atomic<bool> inHeader{false};
    std::atomic<bool> releaseHeader{false};

    void Note(std::string event)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    std::vector<std::string> Events()
    {
        std::lock_guard lock(mutex);
        return events;
    }
};

Transport& Of(void* udata)
{
    return *static_cast<Transport*>(udata);
}

WebTransportCallbacks RecordingCallbacks()
{
    WebTransportCallbacks callbacks;
    callbacks.reportStatus = [](void* u, int32_t status) { Of(u).Note("status " + std::to_string(status)); };
    callbacks.reportHeader = [](void* u, const char* name, const char* value) {
        Transport& transport = Of(u);
        if (transport.holdFirstHeader.exchange(false))
        {
            transport.inHeader = true;
            while (!transport.releaseHeader)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            transport.Note("header end");
            transport.inHeader = false;
            return;
        }
        transport.Note(std::string("header ") + name + ": " + value);
    };
    callbacks.reportResponseDone = [](void* u, uint64_t length) { Of(u).Note("done " + std::to_string(length)); };
    callbacks.reportData = [](void* u, const uint8_t*, size_t length, uint64_t estimated) {
        Of(u).Note("data " + std::to_string(length) + "/" + std::to_string(estimated));
    };
    callbacks.reportUploadProgress = [](void* u, int64_t written, int64_t) { Of(u).Note("progress " + std::to_string(written)); };
    callbacks.getUploadChunk = [](void* u, uint8_t* buffer, size_t capacity) {
        Transport& transport = Of(u);
        const size_t count = std::min(capacity, transport.upload.size() - transport.consumed);
        std::memcpy(buffer, transport.upload.data() + transport.consumed, count);
        return count;
    };
    callbacks.consumeUpload = [](void* u, size_t count) {
        Of(u).consumed += count;
        Of(u).Note("consume " + std::to_string(count));
    };
    callbacks.validateCertificate = [](void* u, const uint8_t* der, size_t length) {
        Of(u).certificate.assign(der, der + length);
        return Of(u).certificateVerdict;
    };
    callbacks.failed = [](void* u, int64_t code) { Of(u).Note("error " + std::to_string(code)); };
    callbacks.reportFinished = [](void* u) { Of(u).Note("finished"); };
    return callbacks;
}

class WebConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CannedServer::Shared().Reset();
        SetWebTransportCallbacks(RecordingCallbacks());
    }
    void TearDown() override { CannedServer::Shared().Reset(); }

    // Runs one request to its end and returns what the transport heard.
    std::vector<std::string> Run(const char* url, const uint8_t* body = nullptr, uint32_t length = 0, bool wantCertificate = false,
                                 const char* method = "GET")
    {
        OrvanWWWConnectionDelegate* connection = WebConnectionCreate(&transport, method, {{"X-Test", "1"}}, url);
        EXPECT_NE(connection, nullptr);
        WebConnectionStart(connection, body, length, 30, wantCertificate);
        WebOperationQueue().WaitUntilAllOperationsAreFinished();
        WebConnectionDestroy(connection);
        return transport.Events();
    }

    Transport transport;
};

std::vector<uint8_t> Bytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}

TEST_F(WebConnectionTest, ACancelBeforeTheStartKeepsTheConnectionFromStarting)
{
    CannedServer::Shared().Add("https://example.org/a", {});
    OrvanWWWConnectionDelegate* connection = WebConnectionCreate(&transport, "GET", {}, "https://example.org/a");
    WebConnectionCancel(connection);
    WebConnectionStart(connection, nullptr, 0, 30, false);
    WebOperationQueue().WaitUntilAllOperationsAreFinished();
    EXPECT_TRUE(connection->connectionStarted());
    WebConnectionDestroy(connection);
    EXPECT_TRUE(transport.Events().empty());
    EXPECT_TRUE(CannedServer::Shared().ReceivedRequests().empty());
}

TEST_F(WebConnectionTest, ARedirectIsReportedWithAnAbsoluteLocationAndThenNothing)
{
    CannedExchange redirect;
    redirect.statusCode = 302;
    redirect.redirectTo = "/next?page=2";
    redirect.headers = {{"Content-Length", "50"}};
    CannedServer::Shared().Add("https://example.org/start", redirect);
    CannedServer::Shared().Add("https://example.org/next?page=2", {});
    EXPECT_EQ(Run("https://example.org/start"),
              (std::vector<std::string>{"status 302", "header Content-Length: 50", "header Location: https://example.org/next?page=2",
                                        "done 0"}));
    EXPECT_EQ(CannedServer::Shared().ReceivedRequests().size(), 1u);
}

TEST_F(WebConnectionTest, ResponsesAndBodiesReachTheTransport)
{
    CannedExchange ok;
    ok.bodyPieces = {Bytes(3), Bytes(2)};
    CannedServer::Shared().Add("https://example.org/ok", ok);
    ok.sendContentLength = false;
    CannedServer::Shared().Add("https://example.org/unknown-length", ok);
    CannedExchange missing;
    missing.statusCode = 404;
    CannedServer::Shared().Add("https://example.org/missing", missing);

    EXPECT_EQ(Run("https://example.org/ok"),
              (std::vector<std::string>{"status 200", "header Content-Length: 5", "done 5", "data 3/5", "data 2/5", "finished"}));
    transport.events.clear();
    EXPECT_EQ(Run("https://example.org/unknown-length"),
              (std::vector<std::string>{"status 200", "done 0", "data 3/0", "data 2/0", "finished"}));
    transport.events.clear();
    EXPECT_EQ(Run("https://nowhere.example/"), (std::vector<std::string>{"error -1003", "finished"}));
    transport.events.clear();
    EXPECT_EQ(Run("https://example.org/missing")[0], "status 404");
    EXPECT_EQ(WebErrorFromHttpStatus(404), 10);
    EXPECT_EQ(WebErrorFromHttpStatus(399), 0);
}

TEST_F(WebConnectionTest, CredentialsLeaveTheUrlAndAnswerTheFirstChallengeOnly)
{
    CannedExchange guarded;
    guarded.challenges = {{host::network::AuthenticationChallenge::Method::HttpBasic, std::nullopt, {}, "bob", "s cret"}};
    const char* stripped = "https://example.org:8443/a%20b/c?x=1#frag";
    CannedServer::Shared().Add(stripped, guarded);
    {
        host::foundation::LogCaptureScope capture;
        EXPECT_EQ(Run("https://bob:s%20cret@example.org:8443/a%20b/c?x=1#frag").back(), "finished");
        EXPECT_TRUE(capture.Messages().empty());
    }
    // The query and the encoded path survive; the credentials do not.
    ASSERT_EQ(CannedServer::Shared().ReceivedRequests().size(), 1u);
    EXPECT_EQ(CannedServer::Shared().ReceivedRequests()[0].request.url->absoluteString, stripped);
    EXPECT_EQ(*CannedServer::Shared().ReceivedRequests()[0].request.Header("X-Test"), "1");
    EXPECT_TRUE(CannedServer::Shared().ReceivedRequests()[0].request.reloadIgnoringLocalCache);

    // A second challenge on the same connection is cancelled, as is any with an empty password.
    CannedExchange twice;
    twice.challenges = {guarded.challenges[0], guarded.challenges[0]};
    CannedServer::Shared().Add("https://example.org/twice", twice);
    transport.events.clear();
    EXPECT_EQ(Run("https://bob:s%20cret@example.org/twice"), (std::vector<std::string>{"error -1012", "finished"}));
    CannedServer::Shared().Add("https://example.org/empty", guarded);
    transport.events.clear();
    EXPECT_EQ(Run("https://bob:@example.org/empty"), (std::vector<std::string>{"error -1012", "finished"}));

    // Plain http is warned about.
    CannedServer::Shared().Add("http://example.org/plain", {});
    host::foundation::LogCaptureScope capture;
    transport.events.clear();
    Run("http://example.org/plain");
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].rfind("You are using download over http.", 0), 0u);
}

TEST_F(WebConnectionTest, BodiesAreSentWholeOrStreamedInChunks)
{
    CannedServer::Shared().Add("https://example.org/up", {});
    const std::vector<uint8_t> ten = Bytes(10);

    // Length 0: no body, no length header, whether or not bytes are given.
    Run("https://example.org/up", ten.data(), 0, false, "POST");
    ASSERT_EQ(CannedServer::Shared().ReceivedRequests().size(), 1u);
    EXPECT_EQ(CannedServer::Shared().ReceivedRequests()[0].request.Header("Content-Length"), nullptr);
    EXPECT_TRUE(CannedServer::Shared().ReceivedRequests()[0].body.empty());

    Run("https://example.org/up", ten.data(), 10, false, "POST");
    EXPECT_EQ(*CannedServer::Shared().ReceivedRequests()[1].request.Header("Content-Length"), "10");
    EXPECT_EQ(CannedServer::Shared().ReceivedRequests()[1].body, ten);

    struct Case
    {
        size_t size;
        std::vector<std::string> uploadEvents;
    };
    const Case cases[] = {
        // The whole body fits the first chunk: the stream closes at the start, and progress is all that follows.
        {300, {"consume 300", "progress 300", "status 200"}},
        // Chunks of 1024 from the start and from each progress report, until a short one is written whole.
        {5000, {"consume 1024", "progress 1024", "consume 1024", "progress 2048", "consume 1024", "progress 3072", "consume 1024",
                      "progress 4096", "consume 904", "progress 5000", "status 200"}},
    };
    for (const Case& c : cases)
    {
        CannedServer::Shared().Reset();
        CannedServer::Shared().Add("https://example.org/up", {});
        transport.events.clear();
        const std::vector<uint8_t> body = Bytes(c.size);
        transport.upload.assign(body.begin(), body.end());
        transport.consumed = 0;
        std::vector<std::string> events = Run("https://example.org/up", nullptr, static_cast<uint32_t>(c.size), false, "PUT");
        events.resize(std::min(events.size(), c.uploadEvents.size()));
        EXPECT_EQ(events, c.uploadEvents) << c.size;
        ASSERT_EQ(CannedServer::Shared().ReceivedRequests().size(), 1u);
        EXPECT_EQ(CannedServer::Shared().ReceivedRequests()[0].body, body) << c.size;
        EXPECT_EQ(*CannedServer::Shared().ReceivedRequests()[0].request.Header("Transfer-Encoding"), "chunked");
        EXPECT_EQ(transport.Events().back(), "finished");
    }
}

TEST_F(WebConnectionTest, ServerTrustIsTheEnginesCallWhenItHasACertificateCheck)
{
    CannedExchange selfSigned;
    selfSigned.challenges = {{host::network::AuthenticationChallenge::Method::ServerTrust,
                              host::network::TrustResult::RecoverableTrustFailure, {{0x30, 0x82, 0x01}, {0x30}}, "", ""}};
    CannedServer::Shared().Add("https://self.example/", selfSigned);

    EXPECT_EQ(Run("https://self.example/"), (std::vector<std::string>{"error -1202", "finished"}));
    transport.events.clear();
    transport.certificateVerdict = 1;
    EXPECT_EQ(Run("https://self.example/", nullptr, 0, true).back(), "finished");
    EXPECT_EQ(transport.certificate, (std::vector<uint8_t>{0x30, 0x82, 0x01}));
    transport.events.clear();
    transport.certificateVerdict = 0;
    EXPECT_EQ(Run("https://self.example/", nullptr, 0, true), (std::vector<std::string>{"error -1012", "finished"}));
}

TEST_F(WebConnectionTest, DestroyWaitsForARunningCallbackAndNothingFollows)
{
    CannedExchange ok;
    ok.headers = {{"A", "1"}, {"B", "2"}};
    ok.bodyPieces = {Bytes(4)};
    CannedServer::Shared().Add("https://example.org/slow", ok);
    transport.holdFirstHeader = true;
    OrvanWWWConnectionDelegate* connection = WebConnectionCreate(&transport, "GET", {}, "https://example.org/slow");
    WebConnectionStart(connection, nullptr, 0, 30, false);
    while (!transport.inHeader)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    transport.releaseHeader = true;
    WebConnectionDestroy(connection);
    transport.Note("destroyed");
    WebOperationQueue().WaitUntilAllOperationsAreFinished();
    // The held callback (20 ms after its release) ended before Destroy returned, and nothing came after.
    const std::vector<std::string> events = transport.Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "status 200");
    EXPECT_EQ(events[1], "header end");
    EXPECT_EQ(events.back(), "destroyed");
}

TEST(WebConnectionClasses, AClassThatIsNoConnectionDelegateOrProviderIsReported)
{
    host::foundation::ClearRecordedProgrammingErrors();
    SetWebConnectionDelegateClassName("OrvanWWWRequestDefaultProvider");
    SetWebRequestProviderClassName("NoSuchProvider");
    int record = 0;
    OrvanWWWConnectionDelegate* connection = WebConnectionCreate(&record, "GET", {}, "https://example.org/");
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->request());
    WebConnectionDestroy(connection);
    SetWebConnectionDelegateClassName(nullptr);
    SetWebRequestProviderClassName(nullptr);
    const auto reports = host::foundation::RecordedProgrammingErrors();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].description, "You MUST subclass OrvanWWWConnectionDelegate");
    EXPECT_EQ(reports[1].description, "You MUST implement OrvanWWWRequestProvider protocol");
    host::foundation::ClearRecordedProgrammingErrors();
    EXPECT_EQ(WebConnectionCreate(&record, "GET", {}, "not a url"), nullptr);
}

TEST(WebErrorMap, PlatformCodesBecomeTheEnginesErrors)
{
    const std::pair<int64_t, int> cases[] = {{-1001, 14}, {-72007, 14}, {-999, 17}, {-1002, 5}, {305, 5}, {-1003, 7}, {-1004, 8},
        {-1005, 8}, {-1007, 18}, {-1009, 38}, {-1010, 30}, {-1015, 26}, {-1016, 26}, {-1200, 16}, {-1201, 23}, {-1206, 23},
        {-1102, 12}, {-3003, 11}, {122, 27}, {300, 20}, {303, 32}, {306, 6}, {-1207, 2}, {0, 2}};
    for (const auto& [code, error] : cases)
        EXPECT_EQ(WebErrorFromPlatformCode(code), error) << code;
}
}

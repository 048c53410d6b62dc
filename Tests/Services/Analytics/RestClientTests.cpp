/*
 * Runs the REST client, its upload and download handlers and the file downloaders against scripted
 * responses instead of a network. A client test queues responses on the transport factory, sets up
 * the request, starts it with Get or Post, where a false result means it started, and pumps
 * main-thread jobs until the client is done. Response bytes end up in a RecordingDownloader or a
 * file, while the requests as sent are read back from the factory's recorded hops.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sched.h>
#include <sstream>
#include <strings.h>
#include <string>

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Services/Analytics/RestClient.h"
#include "Services/Analytics/RestDownloader.h"
#include "Services/Analytics/RestRequestHandlers.h"
#include "Services/Analytics/WebFileDownloader.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
using namespace OrvanEngine::Analytics;

// Keeps what the downloader was handed and when it finished.
class RecordingDownloader final : public RestDownloader, public IRestDownloaderListener
{
public:
    // Being its own listener, it counts its own done notifications in completions.
    RecordingDownloader() { SetListener(this); }
    size_t Write(const void* data, size_t size) override
    {
        body.append(static_cast<const char*>(data), size);
        return size;
    }
    void OnRestDownloaderDone(RestDownloader*) override { ++completions; }

    std::string body;
    int completions = 0;
};

class RestClientTest : public orvan::test::FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        SetWebRequestTransportFactory(&transports);
        GetWebRequestManager().Initialize();
    }
    void TearDown() override
    {
        // The client is a member and lives on past TearDown, so it has to let go of its request
        // here for the wait below to reach a live count of zero.
        client.ReleaseRequest();
        DrainUntil([] { return GetWebRequestManager().GetLiveRequestCount() == 0; });
        // Taken out only after the last request has ended, since live requests may still use the
        // transports.
        SetWebRequestTransportFactory(nullptr);
        FilesFixture::TearDown();
    }
    template<class Condition>
    void DrainUntil(Condition condition)
    {
        // There is no time limit, so the condition must be one that the jobs run here or other
        // threads will make true. The yield gives those threads a chance to run.
        while (!condition())
        {
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            sched_yield();
        }
        // One more round picks up jobs posted just before the condition was seen to hold, and runs
        // even if it held from the start.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }
    void Finish(WebRequestRestClient& rest)
    {
        DrainUntil([&rest] { return rest.IsDone(); });
    }

    // Members are destroyed in reverse order: the client goes first, then the transports, and the
    // job system they ran on goes last.
    orvan::test::JobSystemScope jobs;
    orvan::test::ScriptedWebTransportFactory transports;
    WebRequestRestClient client;
};

TEST_F(RestClientTest, APostSendsEveryHeaderSetAndTheBodyAndForwardsTheResponse)
{
    // Responses are used in the order queued: the Post gets the 200, the later Get the 204.
    transports.Respond(200, {{"ETag", "\"v1\""}}, "accepted");
    transports.Respond(204);
    RecordingDownloader downloader;
    client.SetDownloader(&downloader);
    client.SetUrl(core::string("http://127.0.0.1/events"));
    client.SetHeader(core::string("Content-Type"), core::string("application/json"));
    client.SetHeader(core::string("content-type"), core::string("text/plain"));    // only the header changes
    client.SetHeader(core::string("X-Count"), core::string("1"));
    const std::string body = "{\"a\":1}";
    client.SetBody(body.data(), body.size());
    ASSERT_FALSE(client.Post());
    Finish(client);
    EXPECT_EQ(client.GetResponseCode(), 200u);
    EXPECT_EQ(downloader.body, "accepted");
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_FALSE(downloader.HasFailed());
    EXPECT_EQ(downloader.completions, 1);
    ASSERT_NE(client.GetResponseHeader(core::string("ETag")), nullptr);
    // Header lookup ignores case: the response carried "ETag" and is found as "etag" too.
    EXPECT_EQ(client.GetResponseHeader(core::string("etag"))->view(), "\"v1\"");
    // The content type stays as the first SetHeader gave it, although the header actually sent is
    // text/plain, as the recorded hop shows further down.
    EXPECT_EQ(client.GetContentType().view(), "application/json");
    EXPECT_EQ(client.GetRequest()->GetUploadHandler()->GetContentType().view(), "application/json");

    client.SetHeader(core::string("X-Count"), core::string("2"));
    // A null body of size 0 removes the one set for the Post, so the second request goes out
    // without a body.
    client.SetBody(nullptr, 0);
    ASSERT_FALSE(client.Get());
    Finish(client);
    const std::vector<orvan::test::RecordedHop> hops = transports.Hops();
    ASSERT_EQ(hops.size(), 2u);
    // Post is recorded as method 1 and Get as method 0.
    EXPECT_EQ(hops[0].method, 1u);
    EXPECT_EQ(hops[0].body, body);
    EXPECT_EQ(hops[1].method, 0u);
    EXPECT_FALSE(hops[1].hasBody);
    // Finds a sent header whatever its case. A missing one gives an empty string, which makes the
    // comparisons below fail instead of crashing.
    auto header = [](const orvan::test::RecordedHop& hop, const char* name) {
        for (const auto& [n, v] : hop.requestHeaders)
            if (strcasecmp(n.c_str(), name) == 0)
                return v;
        return std::string();
    };
    EXPECT_EQ(header(hops[0], "content-type"), "text/plain");
    EXPECT_EQ(header(hops[1], "X-Count"), "2");
    EXPECT_EQ(client.GetResponseCode(), 204u);
}

TEST_F(RestClientTest, AnErrorStatusFailsTheDownloader)
{
    transports.Respond(500, {}, "no");
    RecordingDownloader downloader;
    client.SetDownloader(&downloader);
    client.SetUrl(core::string("http://127.0.0.1/events"));
    ASSERT_FALSE(client.Post());
    Finish(client);
    EXPECT_EQ(client.GetResponseCode(), 500u);
    EXPECT_TRUE(downloader.HasFailed());
    // A failed request also ends in a done notification. More than one is accepted here, whereas
    // the successful Post must give exactly one.
    EXPECT_GE(downloader.completions, 1);
}

TEST(RestRequestHandlers, DetachedDownloadsReachNothingAndUploadsReadTheirCopy)
{
    RecordingDownloader downloader;
    WebRequestDownloadHandler* download = ORVAN_NEW(WebRequestDownloadHandler, kMemWebRequest, &downloader);
    EXPECT_EQ(download->GetProgress(), 0.5f);    // no length announced
    download->ReceiveData("ab", 2);
    download->ReceiveContentLength(8);
    // Bytes received before the length was known still count: 2 of 8 is 0.25.
    EXPECT_FLOAT_EQ(download->GetProgress(), 0.25f);
    // From here on the handler is cut off from the downloader: a block is answered with 0 bytes
    // taken, and completing the content notifies nobody.
    download->Detach();
    EXPECT_EQ(download->ReceiveData("cd", 2), 0u);
    download->CompleteContent();
    EXPECT_EQ(downloader.body, "ab");
    EXPECT_EQ(downloader.completions, 0);
    download->Release();

    std::string source = "hello";
    WebRequestUploadHandler* upload = ORVAN_NEW(WebRequestUploadHandler, kMemWebRequest, source.data(), source.size());
    // Changing the source after construction shows that the handler owns a copy: it still reads
    // "hel", not "jel".
    source[0] = 'j';
    char out[8] = {};
    EXPECT_EQ(upload->ReadData(out, 1, 3), 3u);
    EXPECT_EQ(std::string(out, 3), "hel");
    EXPECT_EQ(upload->GetRemaining(), 2u);
    // The request is element size times count, but the result is in bytes: 2 x 4 asks for 8, two
    // are left, and 2 comes back.
    EXPECT_EQ(upload->ReadData(out, 2, 4), 2u);
    EXPECT_EQ(upload->ReadData(out, 1, 1), 0u);
    EXPECT_FLOAT_EQ(upload->GetProgress(), 1.0f);
    upload->Release();
    WebRequestUploadHandler* empty = ORVAN_NEW(WebRequestUploadHandler, kMemWebRequest, nullptr, 0);
    // Having no body at all is told apart from a body read to its end, which gave 0 above.
    EXPECT_EQ(empty->ReadData(out, 1, 1), UploadHandler::kNoData);
    empty->Release();
}

TEST_F(RestClientTest, AFileTargetIsWrittenOnlyWhenBytesArrive)
{
    const std::string path = PathOf("Orvan/app/Analytics/config");
    WebRequestFileDownloader downloader;
    ASSERT_TRUE(downloader.Open(core::string(path.c_str())));
    EXPECT_EQ(downloader.fileName.view(), path);
    downloader.OnComplete();    // a response without a body leaves the file as it was
    std::ifstream empty(path);
    EXPECT_TRUE(empty.good());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(empty), {}), "");

    temp.WriteFile("Orvan/app/Analytics/config", "old contents");
    transports.Respond(200, {{"ETag", "\"e2\""}}, "{\"new\":true}");
    downloader.Open(core::string(path.c_str()));
    downloader.restClient.SetUrl(core::string("http://127.0.0.1/config"));
    ASSERT_FALSE(downloader.restClient.Get());
    Finish(downloader.restClient);
    std::ifstream written(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "{\"new\":true}");
    // The length of {"new":true}: 1 + 5 + 1 + 4 + 1 = 12.
    EXPECT_EQ(downloader.GetBytesWritten(), 12u);
    EXPECT_EQ(downloader.restClient.GetResponseHeader(core::string("ETag"))->view(), "\"e2\"");

    RestFileDownloader intoAFolder;
    std::filesystem::create_directories(temp / "folder");
    // A folder cannot be opened as a target file, and a write after the failed Open takes no
    // bytes.
    EXPECT_FALSE(intoAFolder.Open(core::string(PathOf("folder").c_str())));
    EXPECT_EQ(intoAFolder.Write("x", 1), 0u);
}
}

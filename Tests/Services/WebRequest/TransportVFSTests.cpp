/*
 * Drives TransportVFS over files in a temporary folder, first directly and then beneath a whole
 * OrvanWebRequest. The fixture creates the file system for each test and owns the status, headers
 * and parameter block that Perform passes on, while the tests pair a fresh transport with a
 * download handler that counts pieces and can refuse bytes. The direct tests compare the return
 * value with the response code and error the transport keeps. The last test registers a factory,
 * so it has to run main-thread jobs itself until the request is done and the manager has let go of
 * it.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <string>

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/WebRequest/TransportVFS.h"
#include "Services/WebRequest/UploadHandler.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// Keeps at most `limit` bytes, then refuses, as a full fixed-size receiver would.
class LimitedDownload : public DownloadHandlerBuffer
{
public:
    explicit LimitedDownload(size_t limit) : m_Limit(limit) {}
    size_t ReceiveData(const void* bytes, size_t length) override
    {
        // Counted before the limit check, so a refused piece counts too, and a test that expects 0
        // shows that no bytes were even offered.
        ++pieces;
        // The check is on the running total, so a piece is stored whole or not at all. With a
        // limit of 1000, a first piece of 32768 bytes is refused and the buffer stays empty.
        if (GetDataLength() + length > m_Limit)
            return 0;
        return DownloadHandlerBuffer::ReceiveData(bytes, length);
    }
    int pieces = 0;

private:
    size_t m_Limit;
};

class FileTransport : public ::testing::Test
{
protected:
    // The file system is handed a pointer to a member, which outlives it: members are built before
    // SetUp and destroyed after TearDown.
    void SetUp() override { CreateFileSystem(&platform); }
    void TearDown() override { DestroyFileSystem(); }

    // The parameter block only borrows the URL text and the handler, so both must live until the
    // call returns. Status and headers are shared by successive calls within one test.
    int Perform(TransportVFS& transport, const std::string& url, DownloadHandler* download, uint32_t method = kWebRequestMethodGet)
    {
        params.url = url.c_str();
        params.method = method;
        params.downloadHandler = download;
        params.status = &status;
        params.requestHeaders = &headers;
        return transport.Perform(params);
    }

    orvan::test::FakePlatformFileServices platform;
    orvan::test::TempFolder folder;
    WebRequestTransportParams params;
    StatusHelper status;
    HeaderHelper headers;
};

TEST_F(FileTransport, EveryLocalUrlFormReadsThePathInPiecesOf32KiB)
{
    std::string contents(100000, '\0');
    // A cycle of 23 letters does not divide 32768, so swapped or repeated pieces would change the
    // text and fail the comparison.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>('a' + i % 23);
    const std::string path = folder.WriteFile("dir/b.txt", contents).string();
    // The path begins with a slash, so each prefix ends at the host. An empty host, localhost and
    // the loopback address count as local, whatever the letter case.
    for (const char* prefix : {"file://", "FILE://localhost", "file://127.0.0.1", "File://LOCALHOST"})
    {
        SCOPED_TRACE(prefix);
        TransportVFS transport;
        LimitedDownload download(1 << 20);
        EXPECT_EQ(Perform(transport, prefix + path, &download), 0);
        EXPECT_EQ(transport.GetResponseCode(), 200u);
        EXPECT_EQ(transport.GetError(), 0);
        EXPECT_EQ(download.pieces, 4);  // 3 x 32768 + 1696
        ASSERT_EQ(download.GetDataLength(), contents.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(download.GetData()), download.GetDataLength()), contents);
    }
    // The path is the same existing file, so the foreign host alone makes the URL non-local.
    EXPECT_FALSE(IsLocalFileUrl(("file://otherhost" + path).c_str()));
}

TEST_F(FileTransport, FailuresOfTheLocalTransport)
{
    // 70000 bytes make three pieces: 2 x 32768 + 4464.
    const std::string path = folder.WriteFile("a.txt", std::string(70000, 'x')).string();
    {
        // A POST fails before the file is touched: no status is recorded.
        TransportVFS transport;
        LimitedDownload download(1 << 20);
        EXPECT_EQ(Perform(transport, "file://" + path, &download, kWebRequestMethodPost), kWebErrorInvalidMethod);
        EXPECT_EQ(transport.GetResponseCode(), 0u);
        EXPECT_EQ(download.pieces, 0);
    }
    {
        TransportVFS transport;
        LimitedDownload download(1 << 20);
        EXPECT_EQ(Perform(transport, "file://" + folder.Path().string() + "/missing.txt", &download), kWebErrorGenericHttpError);
        EXPECT_EQ(transport.GetResponseCode(), 404u);
    }
    {
        // A handler that refuses bytes aborts the transfer, also when it refuses the last piece.
        for (size_t limit : {size_t{1000}, size_t{65536}})
        {
            // With 1000 the first piece is refused. With 65536 the first two fit exactly, and the
            // last 4464 bytes are refused.
            TransportVFS transport;
            LimitedDownload download(limit);
            EXPECT_EQ(Perform(transport, "file://" + path, &download), kWebErrorAborted) << limit;
            EXPECT_EQ(transport.GetError(), kWebErrorAborted);
        }
    }
    {
        TransportVFS transport;
        // An abort that comes before Perform must not be forgotten when the transfer starts.
        transport.Abort();
        LimitedDownload download(1 << 20);
        EXPECT_EQ(Perform(transport, "file://" + path, &download), kWebErrorAborted);
        EXPECT_EQ(download.pieces, 0);
    }
}

// The engine's transports as a request sees them: files through TransportVFS.
class FileOnlyFactory : public WebRequestTransportFactory
{
public:
    OrvanWebRequestTransport* CreateFileTransport(OrvanWebRequest&) override { return ORVAN_NEW(TransportVFS, kMemWebRequest); }
    OrvanWebRequestTransport* CreatePlatformTransport(OrvanWebRequest&) override { return nullptr; }
    void DestroyTransport(OrvanWebRequestTransport* transport) override { ORVAN_DELETE(transport, kMemWebRequest); }
};

TEST_F(FileTransport, ARequestForAMissingFileEndsAsAnHttpErrorWith404)
{
    orvan::test::JobSystemScope jobs;
    FileOnlyFactory factory;
    SetWebRequestTransportFactory(&factory);
    GetWebRequestManager().Initialize();
    const std::string present = folder.WriteFile("here.txt", "local text").string();
    struct Case
    {
        std::string url;
        uint32_t state;
        uint64_t error;
        uint64_t code;
        std::string body;
    };
    const Case cases[] = {
        {"file://localhost" + present, kWebRequestDone, 0, 200, "local text"},
        {"file://" + folder.Path().string() + "/gone.txt", kWebRequestHttpError, kWebErrorGenericHttpError, 404, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        OrvanWebRequest* request = OrvanWebRequest::Create();
        ASSERT_EQ(request->SetUrl(c.url.c_str()), 0);
        DownloadHandlerBuffer* download = CreateDownloadHandlerBuffer();
        request->SetDownloadHandler(download);
        // The request holds its own reference, so from here on the body is read through the
        // request.
        download->Release();
        ASSERT_EQ(request->Begin(), 0);
        // No player loop runs here, so the test has to execute the main-thread jobs the request
        // waits for.
        while (!request->IsDone())
        {
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            sched_yield();
        }
        EXPECT_EQ(request->GetState(), c.state);
        EXPECT_EQ(request->GetError(), c.error);
        EXPECT_EQ(request->GetResponseCode(), c.code);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(request->GetDownloadHandler()->GetData()), request->GetDownloadHandler()->GetDataLength()), c.body);
        request->Release();
    }
    // The factory is a local object, so it stays registered until no live request is left.
    while (GetWebRequestManager().GetLiveRequestCount() != 0)
    {
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        sched_yield();
    }
    SetWebRequestTransportFactory(nullptr);
}
}

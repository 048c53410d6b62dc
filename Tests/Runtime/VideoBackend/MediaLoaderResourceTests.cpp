/*
 * Hands loading requests made by the tests straight to the loader and checks what it answers:
 * content information, data in chunks, an error, or a refusal. Requests are served inside the
 * call, so finished state, error and data are read right after it returns, without pumping. Before
 * a track is known the loader uses default chunk sizes, and OpenBytes creates that state with
 * bytes that are no clip; the last test opens the real sample to get the track's own chunk size.
 */
#include <gtest/gtest.h>

#include "Runtime/VideoBackend/VideoReadBufferPool.h"
#include "Tests/Runtime/VideoBackend/VideoBackendFixture.h"

namespace orvan::test
{
namespace
{
namespace avf = host::avfoundation;

class MediaLoaderResourceTest : public MediaLoaderFixture
{
protected:
    static constexpr uint64_t kMiB = 1048576;

    // A range of `size` bytes the loader cannot decode: its requests are answered all the same.
    void OpenBytes(uint64_t size)
    {
        std::vector<uint8_t> bytes(size);
        // The pattern is the offset times 7, cut to eight bits: offset 100 holds 700 mod 256 =
        // 188. Offsets count from the start of the range, after the prefix.
        for (uint64_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        const std::string path = WriteRange("bytes.resource", bytes);
        ASSERT_TRUE(loader->OpenWithFile(path.c_str(), kPrefixSize, size));
    }

    // With no data part the request asks for content information only. The default URL has the
    // loader's custom scheme; a URL with another scheme is declined.
    std::shared_ptr<avf::ResourceLoadingRequest> Request(bool information, std::optional<avf::ResourceLoadingRequest::DataRequest> data,
                                                         const char* url = "orvanvideo:///clip")
    {
        return std::make_shared<avf::ResourceLoadingRequest>(*host::foundation::Url::Parse(url), information, data);
    }
};
}

TEST_F(MediaLoaderResourceTest, ContentInformationAloneIsAnsweredWithoutFinishing)
{
    OpenBytes(3000);
    auto request = Request(true, std::nullopt);
    EXPECT_TRUE(loader->ShouldWaitForLoadingOfRequestedResource(request));
    EXPECT_EQ(request->ContentInformationRequest()->contentType, "public.mpeg-4");
    // The length is that of the range, without the prefix that precedes it in the file.
    EXPECT_EQ(request->ContentInformationRequest()->contentLength, 3000);
    EXPECT_TRUE(request->ContentInformationRequest()->byteRangeAccessSupported);
    // Answering the information does not finish the request, although the loader has accepted it.
    EXPECT_FALSE(request->IsFinished());
    EXPECT_FALSE(loader->ShouldWaitForLoadingOfRequestedResource(Request(true, std::nullopt, "https://127.0.0.1/clip")));
}

TEST_F(MediaLoaderResourceTest, BeforeTheTrackIsKnownRequestsGoIn4MiBChunksUpTo8MiB)
{
    OpenBytes(12 * kMiB);
    // Zero means no track has set a chunk size yet, which is what selects the 4 MiB default.
    ASSERT_EQ(loader->GetReadChunkSize(), 0u);
    // The 12 MiB range covers all 10 MiB asked for, so it is the 8 MiB limit that ends the answer.
    // The request still finishes without an error, with 2 MiB left unserved.
    auto request = Request(false, avf::ResourceLoadingRequest::DataRequest{100, static_cast<int64_t>(10 * kMiB)});
    EXPECT_TRUE(loader->ShouldWaitForLoadingOfRequestedResource(request));
    EXPECT_TRUE(request->IsFinished());
    EXPECT_TRUE(request->Error().empty());
    std::vector<std::shared_ptr<avf::MediaData>> data = request->TakeData();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0]->Length(), 4 * kMiB);
    EXPECT_EQ(data[1]->Length(), 4 * kMiB);
    EXPECT_EQ(data[0]->Bytes()[0], static_cast<uint8_t>(100 * 7));
    EXPECT_EQ(data[1]->Bytes()[0], static_cast<uint8_t>((100 + 4 * kMiB) * 7));
    // The bytes are the pool's buffers, given back when the data goes.
    const int32_t pooled = PooledReadBufferCount();
    // The vector holds the last references, so clearing it returns both buffers to the pool and
    // the count rises by 2.
    data.clear();
    EXPECT_EQ(PooledReadBufferCount(), pooled + 2);
}

TEST_F(MediaLoaderResourceTest, ARangePastTheEndIsServedToTheEndThenDeclinedWithAnError)
{
    OpenBytes(5 * kMiB);
    // Starts 100 bytes before the end and asks for 4096, so 100 can be served and 3996 cannot.
    auto request = Request(false, avf::ResourceLoadingRequest::DataRequest{static_cast<int64_t>(5 * kMiB - 100), 4096});
    EXPECT_FALSE(loader->ShouldWaitForLoadingOfRequestedResource(request));
    std::vector<std::shared_ptr<avf::MediaData>> data = request->TakeData();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]->Length(), 100u);
    EXPECT_TRUE(request->IsFinished());    // with an error, so nothing waits for the rest
    EXPECT_FALSE(request->Error().empty());
}

TEST_F(MediaLoaderResourceTest, ACancelledRequestStopsAfterTheDataSent)
{
    OpenBytes(12 * kMiB);
    auto request = Request(false, avf::ResourceLoadingRequest::DataRequest{0, static_cast<int64_t>(8 * kMiB)});
    // Cancelled before the loader sees it. One chunk is sent all the same, because the
    // cancellation takes effect after a send; uncancelled, these 8 MiB would come as two chunks.
    request->Cancel();
    EXPECT_TRUE(loader->ShouldWaitForLoadingOfRequestedResource(request));
    EXPECT_EQ(request->TakeData().size(), 1u);
    EXPECT_TRUE(request->IsFinished());
}

TEST_F(MediaLoaderResourceTest, AKnownTrackServesEightChunksOfItsSize)
{
    ASSERT_TRUE(OpenAndWaitReady());
    const uint64_t chunk = loader->GetReadChunkSize();
    ASSERT_EQ(chunk, kVideoReadChunkMin);
    const int64_t size = static_cast<int64_t>(SampleMovie().size());
    auto request = Request(false, avf::ResourceLoadingRequest::DataRequest{0, size});
    EXPECT_TRUE(loader->ShouldWaitForLoadingOfRequestedResource(request));
    std::vector<std::shared_ptr<avf::MediaData>> data = request->TakeData();
    // Rounds up, so a movie one byte longer than two chunks needs three. The count holds only
    // while a single request can serve the whole movie.
    ASSERT_EQ(data.size(), static_cast<size_t>((size + chunk - 1) / chunk));
    EXPECT_EQ(std::memcmp(data[0]->Bytes(), SampleMovie().data(), data[0]->Length()), 0);

    loader->Close();
    EXPECT_FALSE(loader->ShouldWaitForLoadingOfRequestedResource(request));    // no provider any more
}
}

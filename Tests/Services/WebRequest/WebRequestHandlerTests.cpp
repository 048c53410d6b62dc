/*
 * Checks the buffering download handler, the raw upload handler and the content-length parser
 * without any transport. The download tests take the transport's part in its order, headers, then
 * length if known, then data, then completion, and look at capacity and progress between the
 * steps. The upload tests move one read position through a small block by peeking, advancing and
 * reading. The last test gives both handlers to a request and follows their reference counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/HeaderHelper.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/WebRequest/UploadHandler.h"

namespace
{
struct DownloadHandlerBufferTest : ::testing::Test
{
    // Drops the single reference the create call returned; each test gets a new fixture and so a
    // new handler.
    void TearDown() override { handler->Release(); }
    void ReceiveHeaders(const char* length)
    {
        HeaderHelper headers;
        headers.Set("Content-Type", "text/plain", true);
        if (length != nullptr)
            headers.Set("Content-Length", length, true);
        handler->OnResponseHeaders(headers);
        // An unknown length is not passed on as 0; the call is left out, so nothing is reserved
        // from it.
        if (handler->IsLengthKnown())
            handler->ReceiveContentLength(handler->GetExpectedLength());
    }
    DownloadHandlerBuffer* handler = CreateDownloadHandlerBuffer();
};

TEST_F(DownloadHandlerBufferTest, ContentLengthReservesAndProgressIsTheReceivedFraction)
{
    ReceiveHeaders("1000");
    EXPECT_EQ(handler->GetCapacity(), 1000u);
    EXPECT_EQ(handler->GetContentType().view(), "text/plain");
    const std::string part(250, 'x');
    EXPECT_EQ(handler->ReceiveData(part.data(), part.size()), 250u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.25f);
    handler->CompleteContent();
    EXPECT_TRUE(handler->IsComplete());
    EXPECT_EQ(handler->GetProgress(), 1.0f);
}

TEST_F(DownloadHandlerBufferTest, HugeAnnouncedLengthReservesOnlyTheCapAndStillReportsProgress)
{
    // The reservation stops at the cap, but progress still divides by the full announced length:
    // 1024 / 17179869184 is about 6e-8, above zero and far below 0.001.
    ReceiveHeaders("17179869184");    // 16 GiB
    EXPECT_EQ(handler->GetExpectedLength(), 17179869184u);
    EXPECT_EQ(handler->GetCapacity(), DownloadHandlerBuffer::kMaxContentLengthReserve);
    const std::string part(1024, 'x');
    handler->ReceiveData(part.data(), part.size());
    EXPECT_GT(handler->GetProgress(), 0.0f);
    EXPECT_LT(handler->GetProgress(), 0.001f);
}

TEST_F(DownloadHandlerBufferTest, WithoutContentLengthProgressStaysBelowOneUntilComplete)
{
    ReceiveHeaders(nullptr);
    EXPECT_FALSE(handler->IsLengthKnown());
    EXPECT_EQ(handler->GetExpectedLength(), 0u);
    EXPECT_EQ(handler->GetProgress(), 0.0f);
    // The total grows to 4228 bytes, yet without a length no amount of data may look finished;
    // only CompleteContent gives 1.
    for (size_t size : {1u, 15u, 16u, 100u, 4096u})
    {
        const std::string part(size, 'y');
        handler->ReceiveData(part.data(), part.size());
        EXPECT_LT(handler->GetProgress(), 1.0f);
    }
    handler->CompleteContent();
    EXPECT_EQ(handler->GetProgress(), 1.0f);
}

TEST_F(DownloadHandlerBufferTest, EstimateIsUnknownBeforeTheFirstByte)
{
    ReceiveHeaders("100");
    handler->OnStart();
    // With nothing received there is no rate to calculate with, so the answer is infinity rather
    // than 0, which would mean finished.
    EXPECT_TRUE(std::isinf(handler->EstimateSecondsLeft()));
    const std::string part(100, 'z');
    handler->ReceiveData(part.data(), part.size());
    EXPECT_EQ(handler->EstimateSecondsLeft(), 0.0);
}

TEST(ContentLengthParsing, BlanksSignAndDigits)
{
    // Leading blanks are skipped, one sign is accepted, and digits are read up to the first other
    // character, so "  42abc" gives 42. A negative number gives 0, and one too large for 64 bits
    // stops at the maximum.
    const struct
    {
        const char* text;
        uint64_t value;
    } cases[] = {
        {"42", 42}, {"  42abc", 42}, {"\t\r\n\v\f 7", 7}, {"+9", 9}, {"-5", 0}, {"", 0}, {"abc", 0}, {"99999999999999999999999", UINT64_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseContentLength(c.text, std::char_traits<char>::length(c.text)), c.value) << c.text;
}

TEST(UploadHandlerRawTest, EmptyDataAnswersNoData)
{
    UploadHandlerRaw* handler = CreateUploadHandlerRaw(nullptr, 0);
    char buffer[4];
    EXPECT_EQ(handler->GetData(), nullptr);
    EXPECT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(handler->GetRemaining(), 0u);
    // A handler without data answers all ones, unlike one that has been read to its end, which
    // answers 0.
    EXPECT_EQ(handler->ReadData(buffer, 1, sizeof(buffer)), 0xFFFFFFFFu);
    handler->Release();
}

TEST(UploadHandlerRawTest, ReadsAndPeeksInChunks)
{
    const char data[] = "0123456789";
    UploadHandlerRaw* handler = CreateUploadHandlerRaw(data, 10);
    size_t sizes[4];
    for (size_t& size : sizes)
    {
        // The size goes in as a wish and comes back as what is left: ten bytes asked for in fours
        // give 4, 4, 2 and 0.
        size = 4;
        const uint8_t* chunk = handler->PeekChunk(size);
        if (size != 0)
        {
            // Peeking returns a pointer into the handler's own data and leaves the position alone;
            // only Advance moves it.
            EXPECT_EQ(chunk, handler->GetData() + handler->GetPosition());
            handler->Advance(size);
        }
        else
            EXPECT_EQ(chunk, nullptr);
    }
    EXPECT_EQ(sizes[0], 4u);
    EXPECT_EQ(sizes[1], 4u);
    EXPECT_EQ(sizes[2], 2u);
    EXPECT_EQ(sizes[3], 0u);
    EXPECT_EQ(handler->GetProgress(), 1.0f);

    handler->Rewind();
    char buffer[16] = {};
    EXPECT_EQ(handler->ReadData(buffer, 2, 3), 6u);
    EXPECT_EQ(std::string(buffer, 6), "012345");
    // A size times count that would wrap is not a small read.
    EXPECT_EQ(handler->ReadData(buffer, SIZE_MAX / 2, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(handler->ReadData(buffer, 1, 4), 0u);
    handler->Release();
}

TEST(HandlerReferences, ARequestKeepsItsHandlersAlive)
{
    GetWebRequestManager().Initialize();
    OrvanWebRequest* request = OrvanWebRequest::Create();
    DownloadHandlerBuffer* download = CreateDownloadHandlerBuffer();
    UploadHandlerRaw* upload = CreateUploadHandlerRaw("ab", 2);
    ASSERT_EQ(request->SetDownloadHandler(download), 0);
    ASSERT_EQ(request->SetUploadHandler(upload), 0);
    // Setting the same handler again must neither add nor lose a reference, so the count stays at
    // 2: the creator's and the request's.
    ASSERT_EQ(request->SetUploadHandler(upload), 0);
    EXPECT_EQ(download->GetReferenceCount(), 2u);
    EXPECT_EQ(upload->GetReferenceCount(), 2u);
    download->Release();
    upload->Release();
    EXPECT_EQ(request->GetDownloadHandler()->GetReferenceCount(), 1u);
    EXPECT_EQ(request->GetUploadHandler()->GetRemaining(), 2u);
    request->Release();
}
}

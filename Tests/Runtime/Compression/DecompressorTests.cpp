#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Runtime/Compression/Decompressor.h"
#include "Runtime/Compression/Lz4Decompressor.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/ArchiveWriter.h"
#include "Tests/Support/LogCapture.h"

using namespace orvan::test;

namespace
{
struct DecompressorDeleter
{
    void operator()(IDecompressor* decompressor) const { ORVAN_DELETE(decompressor, kMemTempAlloc); }
};
using DecompressorPtr = std::unique_ptr<IDecompressor, DecompressorDeleter>;

DecompressorPtr Make(int kind)
{
    return DecompressorPtr(DecompressorForKind(kind, kMemTempAlloc));
}

struct FactoryCase
{
    int kind;
    bool made;
    int kindOf;
    const char* message;
};

TEST(DecompressorForKindTest, PicksTheCodecOrRefusesTheKind)
{
    const FactoryCase cases[] = {
        {0, false, 0, nullptr},
        {1, true, 1, nullptr},
        {2, true, 2, nullptr},
        {3, true, 2, nullptr},
        {4, false, 0, "Decompressing this format (4) is not supported on this platform."},
        {63, false, 0, "Decompressing this format (63) is not supported on this platform."},
        {-1, false, 0, "Decompressing this format (-1) is not supported on this platform."},
    };
    for (const FactoryCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        LogCapture log;
        DecompressorPtr decompressor = Make(c.kind);
        EXPECT_EQ(decompressor != nullptr, c.made);
        if (decompressor)
        {
            EXPECT_EQ(decompressor->KindOf(), c.kindOf);
        }
        if (c.message)
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        else
            EXPECT_EQ(log.Count(), 0u);
    }
}

class CodecRoundTripTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CodecRoundTripTest, DecodesWhatTheEncoderWrote)
{
    const Bytes original = MakeCompressibleBytes(100000, 7);
    const Bytes stored = CompressBlock(GetParam(), original);
    ASSERT_LT(stored.size(), original.size());
    DecompressorPtr decompressor = Make(GetParam());
    Bytes decoded(original.size());
    uint64_t sourceLength = stored.size();
    uint64_t destinationLength = decoded.size();
    ASSERT_TRUE(decompressor->DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));
    EXPECT_EQ(destinationLength, original.size());
    EXPECT_EQ(decoded, original);
}

TEST_P(CodecRoundTripTest, DamagedOrShortInputFailsWithoutOverrunningTheDestination)
{
    const Bytes original = MakeCompressibleBytes(20000, 3);
    Bytes stored = CompressBlock(GetParam(), original);
    DecompressorPtr decompressor = Make(GetParam());
    // Cut to half: an exact-size destination buffer is never written past (ASan watches).
    Bytes decoded(original.size());
    uint64_t sourceLength = stored.size() / 2;
    uint64_t destinationLength = decoded.size();
    const bool ok = decompressor->DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength);
    EXPECT_TRUE(!ok || destinationLength < original.size());
}

TEST_P(CodecRoundTripTest, DestinationSmallerThanTheOutputIsRefusedAndNotWrittenPast)
{
    const Bytes original = MakeCompressibleBytes(20000, 5);
    const Bytes stored = CompressBlock(GetParam(), original);
    DecompressorPtr decompressor = Make(GetParam());
    for (size_t room : {size_t(0), size_t(1), original.size() / 2, original.size() - 1})
    {
        SCOPED_TRACE(room);
        // The bytes behind the room given must stay as they were.
        Bytes decoded(original.size(), 0xAB);
        uint64_t sourceLength = stored.size();
        uint64_t destinationLength = room;
        EXPECT_FALSE(decompressor->DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));
        EXPECT_TRUE(std::all_of(decoded.begin() + static_cast<std::ptrdiff_t>(room), decoded.end(), [](uint8_t b) { return b == 0xAB; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CodecRoundTripTest, ::testing::Values(1, 2, 3));

TEST(Lz4DecompressorTest, SizesAboveTheCodecLimitAreRefused)
{
    const Bytes original = MakeCompressibleBytes(1000, 1);
    const Bytes stored = CompressBlock(2, original);
    Lz4Decompressor decompressor;
    // The codec may copy in whole words up to the room it is told of: leave it slack.
    Bytes decoded(original.size() + 1024);

    uint64_t sourceLength = stored.size();
    uint64_t destinationLength = kLz4MaxDecodeLength;
    EXPECT_TRUE(decompressor.DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));
    EXPECT_EQ(destinationLength, original.size());

    destinationLength = kLz4MaxDecodeLength + 1;
    EXPECT_FALSE(decompressor.DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));
    sourceLength = kLz4MaxDecodeLength + 1;
    destinationLength = decoded.size();
    EXPECT_FALSE(decompressor.DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));

    DecompressorStreamState* state = nullptr;
    EXPECT_FALSE(decompressor.OpenStreamState(state));
    EXPECT_EQ(state, nullptr);
}

TEST(LzmaDecompressorTest, SourceShorterThanItsPropertiesIsRefusedBeforeDecoding)
{
    const Bytes stored = CompressBlock(1, MakeCompressibleBytes(1000, 2));
    DecompressorPtr decompressor = Make(1);
    Bytes decoded(1000);
    for (uint64_t length = 0; length < kLzmaPropertiesSize; ++length)
    {
        SCOPED_TRACE(length);
        // Exactly length bytes exist, so a read past them is an ASan error.
        Bytes shortSource(stored.begin(), stored.begin() + static_cast<ptrdiff_t>(length));
        uint64_t sourceLength = length;
        uint64_t destinationLength = decoded.size();
        EXPECT_FALSE(decompressor->DecodeAll(shortSource.data(), sourceLength, decoded.data(), destinationLength));
        EXPECT_EQ(destinationLength, 0u);
    }
}

TEST(LzmaDecompressorTest, StreamDecodesInPiecesOfAnySize)
{
    const Bytes original = MakeCompressibleBytes(300000, 9);
    const Bytes stored = CompressBlock(1, original);
    DecompressorPtr decompressor = Make(1);
    DecompressorStreamState* state = nullptr;
    ASSERT_TRUE(decompressor->OpenStreamState(state));

    Bytes decoded(original.size());
    size_t in = 0;
    size_t out = 0;
    const size_t inputChunk = 777;
    const size_t outputChunk = 65536;
    while (out < original.size())
    {
        const size_t available = std::min(inputChunk, stored.size() - in);
        uint64_t sourceLength = available;
        uint64_t destinationLength = std::min(outputChunk, original.size() - out);
        const bool finish = in + available == stored.size() && out + destinationLength == original.size();
        ASSERT_TRUE(decompressor->DecodeStreamChunk(state, stored.data() + in, sourceLength, decoded.data() + out, destinationLength, finish));
        ASSERT_TRUE(sourceLength != 0 || destinationLength != 0);
        in += sourceLength;
        out += destinationLength;
    }
    EXPECT_EQ(decoded, original);

    // Reopening resets the state for a new stream.
    ASSERT_TRUE(decompressor->OpenStreamState(state));
    uint64_t sourceLength = stored.size();
    uint64_t destinationLength = 100;
    ASSERT_TRUE(decompressor->DecodeStreamChunk(state, stored.data(), sourceLength, decoded.data(), destinationLength, false));
    EXPECT_EQ(destinationLength, 100u);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + 100, original.begin()));
    decompressor->FreeStreamState(state);
    decompressor->FreeStreamState(nullptr);
}

TEST(LzmaDecompressorTest, FirstStreamChunkShorterThanThePropertiesFailsWithoutConsuming)
{
    const Bytes stored = CompressBlock(1, MakeCompressibleBytes(1000, 4));
    DecompressorPtr decompressor = Make(1);
    DecompressorStreamState* state = nullptr;
    ASSERT_TRUE(decompressor->OpenStreamState(state));
    Bytes decoded(1000);
    uint64_t sourceLength = 4;
    uint64_t destinationLength = decoded.size();
    EXPECT_FALSE(decompressor->DecodeStreamChunk(state, stored.data(), sourceLength, decoded.data(), destinationLength, false));
    EXPECT_EQ(sourceLength, 0u);
    EXPECT_EQ(destinationLength, 0u);
    EXPECT_FALSE(decompressor->DecodeStreamChunk(nullptr, stored.data(), sourceLength, decoded.data(), destinationLength, false));
    decompressor->FreeStreamState(state);
}
}

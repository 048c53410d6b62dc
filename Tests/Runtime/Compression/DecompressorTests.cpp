/*
 * Checks the decompressors by encoding generated bytes with the test encoders and decoding them
 * again, whole or in pieces. Each decode call takes its two lengths by reference: they go in as
 * the bytes offered and the room given, and come back as the bytes consumed and produced. The
 * streaming tests depend on that, since they advance by what came back and not by what they asked
 * for. Damaged, cut and oversized inputs are tried too, with buffer sizes, guard bytes and
 * allocation counts showing that a decoder stays within its bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Runtime/Compression/Decompressor.h"
#include "Runtime/Compression/Lz4Decompressor.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/ArchiveWriter.h"
#include "Tests/Support/LogCapture.h"

using namespace orvan::test;

namespace
{
// Frees under kMemTempAlloc, the label that Make allocates with; the two must change together.
struct DecompressorDeleter
{
    void operator()(IDecompressor* decompressor) const { ORVAN_DELETE(decompressor, kMemTempAlloc); }
};
using DecompressorPtr = std::unique_ptr<IDecompressor, DecompressorDeleter>;

DecompressorPtr Make(int kind)
{
    return DecompressorPtr(DecompressorForKind(kind, kMemTempAlloc));
}

// One row of the factory table. kindOf is compared only when a decompressor is made, and a null
// message means that nothing may be logged.
struct FactoryCase
{
    int kind;
    bool made;
    int kindOf;
    const char* message;
};

TEST(DecompressorForKindTest, PicksTheCodecOrRefusesTheKind)
{
    // Kind 3 yields a decompressor that reports kind 2, so the two share a codec. Kind 0 yields
    // none but stays silent, while 4, 63 and -1 are refused with a message naming the number.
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
        // A fresh capture for each row, so a message from one kind is not counted against the
        // next.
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

// The parameter is the compression kind, given to both the encoder and the factory so that the two
// match.
class CodecRoundTripTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CodecRoundTripTest, DecodesWhatTheEncoderWrote)
{
    const Bytes original = MakeCompressibleBytes(100000, 7);
    const Bytes stored = CompressBlock(GetParam(), original);
    // Makes sure the encoder really shortened the data; otherwise a decoder that merely copied its
    // input might pass.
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
    // Either outcome is accepted: an error, or success with fewer bytes. Half the input must not
    // be reported as the full 20000 bytes.
    EXPECT_TRUE(!ok || destinationLength < original.size());
}

TEST_P(CodecRoundTripTest, DestinationSmallerThanTheOutputIsRefusedAndNotWrittenPast)
{
    const Bytes original = MakeCompressibleBytes(20000, 5);
    const Bytes stored = CompressBlock(GetParam(), original);
    DecompressorPtr decompressor = Make(GetParam());
    // For 20000 bytes the rooms are 0, 1, 10000 and 19999, so the last case is short by a single
    // byte.
    for (size_t room : {size_t(0), size_t(1), original.size() / 2, original.size() - 1})
    {
        SCOPED_TRACE(room);
        // The bytes behind the room given must stay as they were.
        Bytes decoded(original.size(), 0xAB);
        uint64_t sourceLength = stored.size();
        // The decoder is told of less room than the buffer has, so an overrun lands in the 0xAB
        // filler, where it can be seen.
        uint64_t destinationLength = room;
        EXPECT_FALSE(decompressor->DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));
        // The check starts at the first byte past the room: the whole buffer for room 0, only the
        // last byte for room 19999.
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
    // The limit itself is still accepted. The length then drops to the 1000 bytes really produced.
    uint64_t destinationLength = kLz4MaxDecodeLength;
    EXPECT_TRUE(decompressor.DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));
    EXPECT_EQ(destinationLength, original.size());

    // One above the limit is tried for the destination first, then for the source with an ordinary
    // destination, so each check is shown to refuse by itself.
    destinationLength = kLz4MaxDecodeLength + 1;
    EXPECT_FALSE(decompressor.DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));
    sourceLength = kLz4MaxDecodeLength + 1;
    destinationLength = decoded.size();
    EXPECT_FALSE(decompressor.DecodeAll(stored.data(), sourceLength, decoded.data(), destinationLength));

    // This codec offers no streaming: opening fails and leaves the pointer null, so there is no
    // state to free.
    DecompressorStreamState* state = nullptr;
    EXPECT_FALSE(decompressor.OpenStreamState(state));
    EXPECT_EQ(state, nullptr);
}

TEST(LzmaDecompressorTest, SourceShorterThanItsPropertiesIsRefusedBeforeDecoding)
{
    const Bytes stored = CompressBlock(1, MakeCompressibleBytes(1000, 2));
    DecompressorPtr decompressor = Make(1);
    Bytes decoded(1000);
    // Tries each length from 0 up to one byte less than the properties need.
    for (uint64_t length = 0; length < kLzmaPropertiesSize; ++length)
    {
        SCOPED_TRACE(length);
        // Exactly length bytes exist, so a read past them is an ASan error.
        Bytes shortSource(stored.begin(), stored.begin() + static_cast<ptrdiff_t>(length));
        uint64_t sourceLength = length;
        uint64_t destinationLength = decoded.size();
        EXPECT_FALSE(decompressor->DecodeAll(shortSource.data(), sourceLength, decoded.data(), destinationLength));
        // The length went in as 1000, so 0 shows that a refusal overwrites it.
        EXPECT_EQ(destinationLength, 0u);
    }
}

// A stream read into exactly its own size is complete whether or not an end mark closes it; one
// room short it is refused. Only an end mark says where a stream stops inside a larger room.
TEST(LzmaDecompressorTest, StreamEndingAtTheDestinationsEndReads)
{
    const Bytes original = MakeCompressibleBytes(4096, 11);
    const Bytes withMark = CompressLzmaWithEndMark(original);
    const Bytes withoutMark = CompressBlock(1, original);
    const struct
    {
        // Held by reference, not copied: the trace below tells the two streams apart by address.
        const Bytes& stored;
        size_t room;
        bool reads;
    } cases[] = {
        {withMark, 4096, true},
        {withMark, 4097, true},
        {withMark, 8192, true},
        {withMark, 4095, false},
        {withMark, 1, false},
        {withoutMark, 4096, true},
        {withoutMark, 4097, false},
        {withoutMark, 4095, false},
    };
    // One decompressor serves all rows, so a refused decode must leave it fit for the next.
    DecompressorPtr decompressor = Make(1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (&c.stored == &withMark ? "end mark" : "no end mark") << ", room " << c.room);
        Bytes decoded(c.room);
        uint64_t sourceLength = c.stored.size();
        uint64_t destinationLength = decoded.size();
        EXPECT_EQ(decompressor->DecodeAll(c.stored.data(), sourceLength, decoded.data(), destinationLength), c.reads);
        if (!c.reads)
            continue;
        // With room 8192 the produced length still comes back as 4096, and the whole source counts
        // as consumed, end mark included.
        EXPECT_EQ(destinationLength, original.size());
        EXPECT_EQ(sourceLength, c.stored.size());
        // Compares only the first 4096 bytes, because decoded has the size of the room and may be
        // longer.
        EXPECT_TRUE(std::equal(original.begin(), original.end(), decoded.begin()));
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
    // The two chunk sizes are unrelated, so input and output run out at different times and the
    // state has to carry the rest over.
    const size_t inputChunk = 777;
    const size_t outputChunk = 65536;
    while (out < original.size())
    {
        const size_t available = std::min(inputChunk, stored.size() - in);
        uint64_t sourceLength = available;
        // Never asks beyond the end: with out at 262144, the request is 37856 bytes and not 65536.
        uint64_t destinationLength = std::min(outputChunk, original.size() - out);
        // True only if this call offers the last input and also asks for the last output. Setting
        // it earlier would announce an end that has not been reached.
        const bool finish = in + available == stored.size() && out + destinationLength == original.size();
        ASSERT_TRUE(decompressor->DecodeStreamChunk(state, stored.data() + in, sourceLength, decoded.data() + out, destinationLength, finish));
        // A call that neither consumes nor produces would repeat forever, so it ends the test
        // here.
        ASSERT_TRUE(sourceLength != 0 || destinationLength != 0);
        in += sourceLength;
        // Moves on by what was consumed and produced; input that was not taken is offered again in
        // the next call.
        out += destinationLength;
    }
    EXPECT_EQ(decoded, original);

    // Reopening resets the state for a new stream.
    ASSERT_TRUE(decompressor->OpenStreamState(state));
    uint64_t sourceLength = stored.size();
    // The whole stream is offered but only 100 bytes of room, so the decoder must stop at the
    // room. Finish is false because more output would follow.
    uint64_t destinationLength = 100;
    ASSERT_TRUE(decompressor->DecodeStreamChunk(state, stored.data(), sourceLength, decoded.data(), destinationLength, false));
    EXPECT_EQ(destinationLength, 100u);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + 100, original.begin()));
    decompressor->FreeStreamState(state);
    // Freeing a null state must be accepted.
    decompressor->FreeStreamState(nullptr);
}

TEST(LzmaDecompressorTest, FirstStreamChunkShorterThanThePropertiesFailsWithoutConsuming)
{
    const Bytes stored = CompressBlock(1, MakeCompressibleBytes(1000, 4));
    DecompressorPtr decompressor = Make(1);
    DecompressorStreamState* state = nullptr;
    ASSERT_TRUE(decompressor->OpenStreamState(state));
    Bytes decoded(1000);
    // Four bytes are fewer than the properties take, and the first chunk has to bring those
    // complete. Reporting 0 consumed lets a caller offer the same bytes again.
    uint64_t sourceLength = 4;
    uint64_t destinationLength = decoded.size();
    EXPECT_FALSE(decompressor->DecodeStreamChunk(state, stored.data(), sourceLength, decoded.data(), destinationLength, false));
    EXPECT_EQ(sourceLength, 0u);
    EXPECT_EQ(destinationLength, 0u);
    EXPECT_FALSE(decompressor->DecodeStreamChunk(nullptr, stored.data(), sourceLength, decoded.data(), destinationLength, false));
    decompressor->FreeStreamState(state);
}

// Pseudo-random bytes the encoder cannot shorten except by repeating earlier runs.
Bytes MakeNoise(size_t count, uint32_t seed)
{
    Bytes out(count);
    // Unsigned arithmetic wraps at 32 bits by definition, so a given seed yields the same bytes on
    // each platform.
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : out)
    {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte, since the low bits of such a generator repeat after very short
        // periods; the lowest one merely alternates.
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

// Feeds the stream in small pieces until it ends, fails or stops making progress; returns
// whether every call succeeded and, in decoded, what came out.
bool DecodeInPieces(IDecompressor& decompressor, DecompressorStreamState* state, const Bytes& stored, size_t room, size_t inputChunk,
    size_t outputChunk, Bytes& decoded)
{
    decoded.assign(room, 0);
    size_t in = 0;
    size_t out = 0;
    while (out < room)
    {
        // Becomes 0 once the input is used up; the calls go on, so that output still held in the
        // state can drain.
        const size_t available = std::min(inputChunk, stored.size() - in);
        uint64_t sourceLength = available;
        uint64_t destinationLength = std::min(outputChunk, room - out);
        const bool finish = in + available == stored.size() && out + destinationLength == room;
        if (!decompressor.DecodeStreamChunk(state, stored.data() + in, sourceLength, decoded.data() + out, destinationLength, finish))
        {
            // Keeps only what earlier calls produced; bytes from the failing call are dropped.
            decoded.resize(out);
            return false;
        }
        in += sourceLength;
        out += destinationLength;
        // No progress counts as success with a shorter result, which is how a stream that ends
        // before the room is full leaves the loop.
        if (sourceLength == 0 && destinationLength == 0)
            break;
    }
    decoded.resize(out);
    return true;
}

struct HostileStreamCase
{
    const char* name;
    // Written over the properties' dictionary size.
    uint32_t dictionary;
    // What the stream's owner declares it will produce (the dictionary's cap).
    uint64_t declared;
    // Bytes after the properties replaced by noise.
    bool damaged;
};

TEST(LzmaDecompressorTest, StreamsClaimingHugeSizesCostOnlyWhatTheyProduce)
{
    const HostileStreamCase cases[] = {
        {"4 GiB dictionary, 2.4 GB declared", 0xffffffffu, 2408550303u, false},
        {"4 GiB dictionary, no limit", 0xffffffffu, UINT64_MAX, false},
        {"2 GiB dictionary, 2.4 GB declared, damaged data", 0x80000000u, 2408550303u, true},
        {"4 GiB dictionary, no limit, damaged data", 0xffffffffu, UINT64_MAX, true},
    };
    // Only 3000 real bytes stand behind the huge claims, so memory reserved according to a claim
    // would show up at once.
    const Bytes original = MakeCompressibleBytes(3000, 6);
    for (const HostileStreamCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes stored = CompressBlock(1, original);
        // Overwrites bytes 1 to 4, lowest byte first: 0x80000000 becomes 00 00 00 80. Byte 0,
        // which holds the other coding parameters, stays valid.
        for (int i = 0; i < 4; ++i)
            stored[1 + i] = static_cast<uint8_t>(c.dictionary >> (8 * i));
        if (c.damaged)
        {
            // The noise has the same length as the data it replaces, and the properties stay
            // intact, so decoding gets past them and meets the damage in the data.
            const Bytes noise = MakeNoise(stored.size() - kLzmaPropertiesSize, 11);
            std::copy(noise.begin(), noise.end(), stored.begin() + kLzmaPropertiesSize);
        }
        DecompressorPtr decompressor = Make(1);
        AllocationCounter counter;
        DecompressorStreamState* state = nullptr;
        ASSERT_TRUE(decompressor->OpenStreamState(state));
        // The cap is set between opening the state and feeding the first chunk.
        decompressor->LimitStreamOutput(state, c.declared);
        Bytes decoded;
        // The room is 1 MiB, far beyond the 3000 bytes, so the loop ends through the data and not
        // through a full buffer.
        const bool ok = DecodeInPieces(*decompressor, state, stored, 1u << 20, 100, 4096, decoded);
        decompressor->FreeStreamState(state);
        // The output ends with the data (or fails on it); memory follows the output, not the claim.
        EXPECT_LT(counter.RequestedBytes(kMemFile), 256u * 1024u);
        // Checked after the state is freed, so a block still live here is a leak, on the failing
        // paths too.
        EXPECT_EQ(counter.LiveBlocks(kMemFile), 0);
        if (!c.damaged)
        {
            EXPECT_TRUE(ok);
            // The stream carries no end mark, so the decoder cannot tell where it stops in a
            // larger room and may give extra bytes. Only the first 3000 are compared.
            ASSERT_GE(decoded.size(), original.size());
            EXPECT_TRUE(std::equal(original.begin(), original.end(), decoded.begin()));
        }
    }
}

TEST(LzmaDecompressorTest, StreamReachingBackFurtherThanItsFirstDictionaryDecodesExactlyInSmallPieces)
{
    // Three copies of 100 KB of noise: all the encoder can do is refer 100 KB back.
    const Bytes noise = MakeNoise(100000, 5);
    Bytes original;
    for (int i = 0; i < 3; ++i)
        original.insert(original.end(), noise.begin(), noise.end());
    // In the last row 1u << 17 is 131072 bytes: enough to reach 100000 back, but less than the
    // 300000 of output, so the window has to wrap.
    struct Case
    {
        const char* name;
        uint32_t encoderDictionary;
        uint64_t declared;
    } cases[] = {
        {"grows to the declared size", 1u << 20, 300000},
        {"grows to the properties' size", 1u << 20, UINT64_MAX},
        {"grows to 128 KiB, then wraps", 1u << 17, UINT64_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes stored = CompressLzmaWithDictionary(original, c.encoderDictionary);
        // One copy of the noise costs about 100000 bytes. Staying below 150000 for three proves
        // that the encoder used the long references this test is about.
        ASSERT_LT(stored.size(), 150000u);
        DecompressorPtr decompressor = Make(1);
        DecompressorStreamState* state = nullptr;
        ASSERT_TRUE(decompressor->OpenStreamState(state));
        decompressor->LimitStreamOutput(state, c.declared);
        Bytes decoded;
        // With 1000 bytes asked for at a time, a reference 100000 back reaches over at least 100
        // earlier calls, so history must survive between them.
        EXPECT_TRUE(DecodeInPieces(*decompressor, state, stored, original.size(), 333, 1000, decoded));
        EXPECT_TRUE(decoded == original);
        decompressor->FreeStreamState(state);
    }
}
}

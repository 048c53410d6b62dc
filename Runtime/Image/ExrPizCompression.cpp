// The OpenEXR PIZ method: a bitmap of the 16-bit values present, a table mapping them onto
// 0..n-1, the format's 2D wavelet over each channel plane and its Huffman code.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Image/ExrEncoder.h"

namespace
{
constexpr int kBitmapSize = 65536 >> 3;
constexpr int kHufEncodeSize = (1 << 16) + 1;
// In the packed table a 6-bit entry of 0 to 58 is a code length, 59 to 62 stand for 2 to 5 unused
// symbols in a row, and 63 is followed by 8 bits for 6 to 261 of them.
constexpr int kShortZeroCodeRun = 59;
constexpr int kLongZeroCodeRun = 63;
constexpr int kShortestLongRun = 2 + kLongZeroCodeRun - kShortZeroCodeRun;
constexpr int kLongestLongRun = 255 + kShortestLongRun;
constexpr int kMaxCodeLength = 58;

// ---- wavelet ----

void Wavelet14(uint16_t a, uint16_t b, uint16_t& l, uint16_t& h)
{
    // The floored average and the difference lose nothing, as the bit dropped from the sum equals
    // the lowest bit of the difference: 5 and 2 give 3 and 3. Starting from values below 2^14, no
    // difference leaves the signed 16-bit range.
    const auto as = static_cast<int16_t>(a);
    const auto bs = static_cast<int16_t>(b);
    const int ms = (as + bs) >> 1;
    const int ds = as - bs;
    l = static_cast<uint16_t>(ms);
    h = static_cast<uint16_t>(ds);
}

void Wavelet16(uint16_t a, uint16_t b, uint16_t& l, uint16_t& h)
{
    constexpr int kOffset = 1 << 15;
    constexpr int kMask = (1 << 16) - 1;
    // Works modulo 2^16 for values that may use the whole range. A negative difference wraps, and
    // moving the average by 2^15 keeps the pair recoverable: 0x8000 and 1 give ao 0 and d -1,
    // stored as 0x8000 and 0xFFFF.
    const int ao = (a + kOffset) & kMask;
    int m = (ao + b) >> 1;
    int d = ao - b;
    if (d < 0)
        m = (m + kOffset) & kMask;
    d &= kMask;
    l = static_cast<uint16_t>(m);
    h = static_cast<uint16_t>(d);
}

// nx by ny values, ox apart along x and oy along y, in place.
void WaveletEncode(uint16_t* in, int nx, int ox, int ny, int oy, uint16_t maxValue)
{
    // A decoder makes the same choice from the same maximum, so this threshold cannot move on its
    // own.
    const bool w14 = maxValue < (1 << 14);
    auto encode = [w14](uint16_t a, uint16_t b, uint16_t& l, uint16_t& h) {
        if (w14)
            Wavelet14(a, b, l, h);
        else
            Wavelet16(a, b, l, h);
    };
    const int n = std::min(nx, ny);
    int p = 1;
    int p2 = 2;
    // Each pass pairs values p apart and leaves the averages on the grid of spacing p2, the input
    // of the next pass. It ends when the shorter side has no pair left, so a chunk of a single
    // line stays as it is.
    while (p2 <= n)
    {
        const ptrdiff_t oy1 = ptrdiff_t(oy) * p, oy2 = ptrdiff_t(oy) * p2, ox1 = ptrdiff_t(ox) * p, ox2 = ptrdiff_t(ox) * p2;
        uint16_t i00, i01, i10, i11;
        ptrdiff_t py = 0;
        const ptrdiff_t ey = ptrdiff_t(oy) * (ny - p2);
        for (; py <= ey; py += oy2)
        {
            ptrdiff_t px = py;
            const ptrdiff_t ex = py + ptrdiff_t(ox) * (nx - p2);
            for (; px <= ex; px += ox2)
            {
                uint16_t* p00 = in + px;
                uint16_t* p01 = p00 + ox1;
                uint16_t* p10 = p00 + oy1;
                uint16_t* p11 = p10 + ox1;
                // Along x first, then along y: p00 ends with the average of the four, the others
                // with differences.
                encode(*p00, *p01, i00, i01);
                encode(*p10, *p11, i10, i11);
                encode(i00, i10, *p00, *p10);
                encode(i01, i11, *p01, *p11);
            }
            // When nx / p is odd the last column has no partner and is paired only along y; px
            // already points at it. For nx 5 and p 1 that is column 4.
            if (nx & p)
            {
                uint16_t* p10 = in + px + oy1;
                encode(in[px], *p10, i00, *p10);
                in[px] = i00;
            }
        }
        // Likewise the last row when ny / p is odd, paired only along x; the loop left py on it.
        if (ny & p)
        {
            ptrdiff_t px = py;
            const ptrdiff_t ex = py + ptrdiff_t(ox) * (nx - p2);
            for (; px <= ex; px += ox2)
            {
                uint16_t* p01 = in + px + ox1;
                encode(in[px], *p01, i00, *p01);
                in[px] = i00;
            }
        }
        p = p2;
        p2 <<= 1;
    }
}

// ---- Huffman ----

struct BitWriter
{
    uint8_t* out;
    uint64_t c = 0;
    int lc = 0;

    // Puts the highest bit first. `lc` counts the bits of `c` still to be written; those above
    // them are stale. `bits` must be zero beyond `count`, as it is ORed in. With 5 bits waiting, 6
    // more emit one byte and leave 3.
    void Bits(int count, uint64_t bits)
    {
        c = (c << count) | bits;
        lc += count;
        while (lc >= 8)
            *out++ = static_cast<uint8_t>(c >> (lc -= 8));
    }
    void Code(uint64_t code) { Bits(static_cast<int>(code & 63), code >> 6); }
};

// Replaces each code length by the length and its code. Walking from the longest length down finds
// the first code of each, and symbols of one length then count up in index order, so a reader can
// rebuild the codes from the lengths alone. Lengths 1, 2, 2 give the codes 1, 00 and 01.
void CanonicalCodeTable(uint64_t* codes)
{
    uint64_t counts[kMaxCodeLength + 1] = {};
    for (int i = 0; i < kHufEncodeSize; ++i)
        counts[codes[i]] += 1;
    uint64_t c = 0;
    for (int i = kMaxCodeLength; i > 0; --i)
    {
        const uint64_t next = (c + counts[i]) >> 1;
        counts[i] = c;
        c = next;
    }
    for (int i = 0; i < kHufEncodeSize; ++i)
    {
        const uint64_t length = codes[i];
        if (length > 0)
            codes[i] = length | (counts[length]++ << 6);
    }
}

// Turns the frequencies into canonical codes (length in the low 6 bits); false when a code would
// be longer than the format allows.
bool BuildEncodingTable(uint64_t* frequencies, int& minIndex, int& maxIndex, dynamic_array<int32_t>& links,
                        dynamic_array<uint64_t*>& heap, dynamic_array<uint64_t>& lengths)
{
    minIndex = 0;
    // Needs at least one nonzero frequency to stop; HuffmanCompress turns away empty input first.
    while (frequencies[minIndex] == 0)
        ++minIndex;
    int count = 0;
    for (int i = minIndex; i < kHufEncodeSize; ++i)
    {
        // `links` chains the symbols of one subtree; a symbol linked to itself ends its chain.
        links[i] = i;
        if (frequencies[i] != 0)
        {
            heap[count++] = &frequencies[i];
            maxIndex = i;
        }
    }
    // A pseudo-symbol of frequency 1 codes the runs.
    ++maxIndex;
    // It also gives an input of one repeated value a second symbol, so that value gets a code of
    // length 1 rather than 0.
    frequencies[maxIndex] = 1;
    heap[count++] = &frequencies[maxIndex];
    auto compare = [](const uint64_t* a, const uint64_t* b) { return *a > *b; };
    std::make_heap(heap.begin(), heap.begin() + count, compare);
    std::fill(lengths.begin(), lengths.end(), 0);
    // Each round joins the two rarest subtrees, and the symbols in both get one bit longer.
    // Frequencies 5 and 2 plus the 1 of the run symbol join 1 with 2, then 3 with 5: lengths 1, 2,
    // 2.
    while (count > 1)
    {
        const int mm = static_cast<int>(heap[0] - frequencies);
        std::pop_heap(heap.begin(), heap.begin() + count, compare);
        --count;
        const int m = static_cast<int>(heap[0] - frequencies);
        std::pop_heap(heap.begin(), heap.begin() + count, compare);
        // The heap compares through its pointers, so a frequency may change only while its entry
        // is out of it: pop_heap has moved m to the end of the range, and push_heap takes it back
        // from there.
        frequencies[m] += frequencies[mm];
        std::push_heap(heap.begin(), heap.begin() + count, compare);
        for (int j = m;; j = links[j])
        {
            if (++lengths[j] > kMaxCodeLength)
                return false;
            if (links[j] == j)
            {
                links[j] = mm;
                break;
            }
        }
        for (int j = mm;; j = links[j])
        {
            if (++lengths[j] > kMaxCodeLength)
                return false;
            if (links[j] == j)
                break;
        }
    }
    CanonicalCodeTable(lengths.data());
    // From here on `frequencies` holds codes, and HuffmanCompress reads it as such.
    std::memcpy(frequencies, lengths.data(), sizeof(uint64_t) * kHufEncodeSize);
    return true;
}

void PackEncodingTable(const uint64_t* codes, int minIndex, int maxIndex, BitWriter& writer)
{
    for (int i = minIndex; i <= maxIndex; ++i)
    {
        const int length = static_cast<int>(codes[i] & 63);
        if (length == 0)
        {
            // A single zero is written as length 0, three as 59 + 3 - 2 = 60, and six as 63
            // followed by 0.
            int zeroRun = 1;
            while (i < maxIndex && zeroRun < kLongestLongRun)
            {
                if ((codes[i + 1] & 63) > 0)
                    break;
                ++i;
                ++zeroRun;
            }
            if (zeroRun >= 2)
            {
                if (zeroRun >= kShortestLongRun)
                {
                    writer.Bits(6, kLongZeroCodeRun);
                    writer.Bits(8, static_cast<uint64_t>(zeroRun - kShortestLongRun));
                }
                else
                    writer.Bits(6, static_cast<uint64_t>(kShortZeroCodeRun + zeroRun - 2));
                continue;
            }
        }
        writer.Bits(6, static_cast<uint64_t>(length));
    }
    // Pad to a whole byte, as the coded data starts on one.
    if (writer.lc > 0)
    {
        *writer.out++ = static_cast<uint8_t>(writer.c << (8 - writer.lc));
        writer.lc = 0;
    }
}

// `runCount` is the number of repeats after the first occurrence, at most 255. The run form is
// taken only when shorter: with a 3-bit symbol and a 6-bit run code, 10 repeats compare 17 bits
// with 30, while 5 end up as six plain codes.
void SendCode(uint64_t symbolCode, int runCount, uint64_t runCode, BitWriter& writer)
{
    const uint64_t symbolLength = symbolCode & 63;
    if (symbolLength + (runCode & 63) + 8 < symbolLength * static_cast<uint64_t>(runCount))
    {
        writer.Code(symbolCode);
        writer.Code(runCode);
        writer.Bits(8, static_cast<uint64_t>(runCount));
    }
    else
        while (runCount-- >= 0)
            writer.Code(symbolCode);
}

void WriteUInt(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

// Returns the bytes written, 0 when the table cannot be built.
size_t HuffmanCompress(const uint16_t* raw, size_t count, uint8_t* compressed)
{
    if (count == 0)
        return 0;
    dynamic_array<uint64_t> frequencies(kHufEncodeSize, kMemTempAlloc);
    dynamic_array<int32_t> links(kHufEncodeSize, kMemTempAlloc);
    dynamic_array<uint64_t*> heap(kHufEncodeSize, kMemTempAlloc);
    dynamic_array<uint64_t> lengths(kHufEncodeSize, kMemTempAlloc);
    if (frequencies.size() != size_t(kHufEncodeSize) || links.size() != size_t(kHufEncodeSize) || heap.size() != size_t(kHufEncodeSize) ||
        lengths.size() != size_t(kHufEncodeSize))
        return 0;
    std::fill(frequencies.begin(), frequencies.end(), 0);
    for (size_t i = 0; i < count; ++i)
        ++frequencies[raw[i]];
    int minIndex = 0, maxIndex = 0;
    if (!BuildEncodingTable(frequencies.data(), minIndex, maxIndex, links, heap, lengths))
        return 0;
    BitWriter table{compressed + 20};
    PackEncodingTable(frequencies.data(), minIndex, maxIndex, table);
    const size_t tableLength = static_cast<size_t>(table.out - (compressed + 20));
    uint8_t* dataStart = table.out;
    BitWriter data{dataStart};
    const uint64_t runCode = frequencies[maxIndex];
    int symbol = raw[0];
    int run = 0;
    for (size_t i = 1; i < count; ++i)
    {
        // The run count has 8 bits, so a longer stretch starts again with run 0 on the same
        // symbol.
        if (symbol == raw[i] && run < 255)
            ++run;
        else
        {
            SendCode(frequencies[symbol], run, runCode, data);
            run = 0;
        }
        symbol = raw[i];
    }
    SendCode(frequencies[symbol], run, runCode, data);
    // Counted before the last byte is padded, so that a reader can stop at the last real bit.
    const uint64_t bitCount = static_cast<uint64_t>(data.out - dataStart) * 8 + static_cast<uint64_t>(data.lc);
    if (data.lc != 0)
        *data.out++ = static_cast<uint8_t>(data.c << (8 - data.lc));
    WriteUInt(compressed, static_cast<uint32_t>(minIndex));
    WriteUInt(compressed + 4, static_cast<uint32_t>(maxIndex));
    WriteUInt(compressed + 8, static_cast<uint32_t>(tableLength));
    WriteUInt(compressed + 12, static_cast<uint32_t>(bitCount));
    WriteUInt(compressed + 16, 0);
    return static_cast<size_t>(data.out - compressed);
}
}

// Every piece at its worst: the two bitmap indices, the whole bitmap, the length, the Huffman
// header, a table of six bits per symbol and 58 bits per word.
size_t ExrPIZBound(size_t size) { return 4 + kBitmapSize + 4 + 20 + (kHufEncodeSize + 1) * 6 / 8 + 2 + (size / 2) * kMaxCodeLength / 8 + 16; }

bool CompressExrPIZ(const uint8_t* data, size_t size, int32_t width, int32_t lines, const int32_t* wordsPerSample, int32_t channelCount,
                    uint8_t* out, size_t outCapacity, size_t& outSize)
{
    // The writers below check no space as they go, so the bound must hold from the start.
    if (outCapacity < ExrPIZBound(size) || size % 2 != 0 || width <= 0 || lines <= 0 || channelCount <= 0)
        return false;
    size_t lineWords = 0;
    for (int32_t c = 0; c < channelCount; ++c)
        lineWords += size_t(width) * wordsPerSample[c];
    if (lineWords * lines * 2 != size)
        return false;
    const size_t wordCount = size / 2;
    dynamic_array<uint16_t> planes(wordCount, kMemTempAlloc);
    dynamic_array<uint16_t> lut(65536, kMemTempAlloc);
    dynamic_array<uint8_t> bitmap(kBitmapSize, kMemTempAlloc);
    if (planes.size() != wordCount || lut.size() != 65536 || bitmap.size() != size_t(kBitmapSize))
        return false;

    // One plane per channel: its lines one after another.
    dynamic_array<size_t> planeStart(size_t(channelCount), kMemTempAlloc);
    if (planeStart.size() != size_t(channelCount))
        return false;
    size_t start = 0;
    for (int32_t c = 0; c < channelCount; ++c)
    {
        planeStart[c] = start;
        start += size_t(width) * wordsPerSample[c] * lines;
    }
    size_t read = 0;
    for (int32_t y = 0; y < lines; ++y)
        for (int32_t c = 0; c < channelCount; ++c)
        {
            const size_t n = size_t(width) * wordsPerSample[c];
            std::memcpy(planes.data() + planeStart[c] + n * y, data + read * 2, n * 2);
            read += n;
        }

    std::fill(bitmap.begin(), bitmap.end(), 0);
    for (size_t i = 0; i < wordCount; ++i)
        bitmap[planes[i] >> 3] |= static_cast<uint8_t>(1 << (planes[i] & 7));
    bitmap[0] &= ~1; // zero is always present and never stored
    // These start values stay crossed if no bit is set: for a chunk of zeros the minimum 8191
    // exceeds the maximum 0, and no bitmap bytes are written.
    uint16_t minNonZero = kBitmapSize - 1, maxNonZero = 0;
    for (int i = 0; i < kBitmapSize; ++i)
        if (bitmap[i] != 0)
        {
            minNonZero = std::min<uint16_t>(minNonZero, static_cast<uint16_t>(i));
            maxNonZero = std::max<uint16_t>(maxNonZero, static_cast<uint16_t>(i));
        }
    uint16_t k = 0;
    // Numbers the present values in rising order: 0, 5 and 300 become 0, 1 and 2. Zero takes an
    // entry even if absent, because a reader assumes it. With all 65536 present, k wraps to 0
    // after the last, and k - 1 cast back still gives 65535.
    for (int i = 0; i < 65536; ++i)
        lut[i] = (i == 0 || (bitmap[i >> 3] & (1 << (i & 7))) != 0) ? k++ : 0;
    const auto maxValue = static_cast<uint16_t>(k - 1);
    for (size_t i = 0; i < wordCount; ++i)
        planes[i] = lut[planes[i]];

    uint8_t* write = out;
    auto put16 = [&write](uint16_t value) {
        *write++ = static_cast<uint8_t>(value);
        *write++ = static_cast<uint8_t>(value >> 8);
    };
    put16(minNonZero);
    put16(maxNonZero);
    if (minNonZero <= maxNonZero)
    {
        std::memcpy(write, bitmap.data() + minNonZero, size_t(maxNonZero - minNonZero + 1));
        write += maxNonZero - minNonZero + 1;
    }
    // Has to follow the remapping, as `maxValue` describes the remapped values. The two words of a
    // float are transformed as separate planes, interleaved two apart.
    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t j = 0; j < wordsPerSample[c]; ++j)
            WaveletEncode(planes.data() + planeStart[c] + j, width, wordsPerSample[c], lines, width * wordsPerSample[c], maxValue);
    uint8_t* lengthAt = write;
    write += 4;
    const size_t huffmanLength = HuffmanCompress(planes.data(), wordCount, write);
    if (huffmanLength == 0)
        return false;
    WriteUInt(lengthAt, static_cast<uint32_t>(huffmanLength));
    write += huffmanLength;
    outSize = static_cast<size_t>(write - out);
    return outSize <= outCapacity;
}

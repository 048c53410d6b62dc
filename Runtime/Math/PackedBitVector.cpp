/*
 * Stores arrays of floats, integers and quaternions as tightly packed bit codes, lowest bits
 * first, and restores them. The pack methods choose a bit width, size the byte buffer and feed
 * codes to a BitWriter. The unpack methods first check that the buffer is long enough, then read
 * codes through 64-bit windows. Floats are stored as steps between a start value and start plus
 * range, so those two fields and the bit size must stay together with the data.
 */
#include "Runtime/Math/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends values of up to 32 bits at a running bit position.
class BitWriter
{
public:
    // Write only ORs bits in, so the buffer must be zeroed beforehand and large enough for
    // everything written.
    explicit BitWriter(uint8_t* data) : m_Data(data) {}
    void Write(uint32_t value, uint32_t bits)
    {
        while (bits > 0)
        {
            const uint32_t room = 8 - m_Bit;
            // A value is split at byte boundaries. A 10-bit value written after 3 bits puts its
            // low 5 bits in the rest of byte 0 and its high 5 bits in byte 1.
            const uint32_t take = std::min(room, bits);
            const uint32_t part = value & ((1u << take) - 1u);
            m_Data[m_Byte] = uint8_t(m_Data[m_Byte] | (part << m_Bit));
            value = take < 32 ? value >> take : 0;
            bits -= take;
            m_Bit += take;
            if (m_Bit == 8)
            {
                m_Bit = 0;
                ++m_Byte;
            }
        }
    }

private:
    uint8_t* m_Data;
    size_t m_Byte = 0;
    uint32_t m_Bit = 0;
};

// Reads values of up to 32 bits from a bit position: one 64-bit window per value, filled byte by
// byte only near the end of the data.
class BitReader
{
public:
    BitReader(const uint8_t* data, size_t size, uint64_t firstBit) : m_Data(data), m_Size(size), m_Bit(firstBit) {}
    uint32_t Read(uint32_t bits)
    {
        const size_t byte = size_t(m_Bit >> 3);
        const uint32_t shift = uint32_t(m_Bit & 7);
        uint64_t window = 0;
        // A shift of up to 7 plus 32 value bits fits easily in the 64-bit window. The direct load
        // matches the byte loop, which puts the first byte lowest, only on a little-endian
        // machine.
        if (byte + 8 <= m_Size)
            std::memcpy(&window, m_Data + byte, 8);
        else
            for (size_t i = byte; i < m_Size; ++i)
                window |= uint64_t(m_Data[i]) << (8 * (i - byte));
        // The position advances even past the end of the data, where the missing bytes read as
        // zero.
        m_Bit += bits;
        return uint32_t((window >> shift) & ((uint64_t(1) << bits) - 1));
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_Bit;
};

// Unpacks count values from item `first` on. Each value's window is loaded from its own bit
// position, so the loads carry no dependency on one another; only the last few values, whose
// 8-byte window would pass the end of the data, are read byte by byte.
template<class T>
void ReadBitValues(const uint8_t* data, size_t size, uint32_t bits, uint64_t first, uint32_t count, T* out)
{
    uint32_t fast = count;
    // Drops values from the end until the last window fits. Twelve 10-bit values fill 15 bytes;
    // value 6 starts in byte 7 and its window ends exactly at 15, so seven values take the fast
    // loop and five go to the tail reader.
    while (fast > 0 && (((first + fast - 1) * bits) >> 3) + 8 > size)
        --fast;
    // The mask is built in 64 bits, so a width of 32 is a valid shift. Width 0 gives mask 0, and
    // all values decode as 0.
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    for (uint32_t j = 0; j < fast; ++j)
    {
        const uint64_t bit = (first + j) * bits;
        uint64_t window;
        std::memcpy(&window, data + (bit >> 3), 8);
        out[j] = T((window >> (bit & 7)) & mask);
    }
    BitReader tail(data, size, (first + fast) * bits);
    for (uint32_t j = fast; j < count; ++j)
        out[j] = T(tail.Read(bits));
}

// value = (float)(step × code + start) in double precision, four codes at a time where they fit
// a signed 32-bit lane; the lanes round exactly as the scalar form does.
void ScaleCodes(const uint32_t* codes, uint32_t count, double step, double start, uint32_t bits, float* out)
{
    using Int4 = int32_t __attribute__((vector_size(16)));
    using Double4 = double __attribute__((vector_size(32)));
    using Float4 = float __attribute__((vector_size(16)));
    uint32_t j = 0;
    // Below 32 bits a code never reaches the sign bit, so the signed lanes hold it unchanged. Full
    // 32-bit codes, and the last one to three of other widths, go through the scalar loop.
    if (bits < 32)
        for (; j + 4 <= count; j += 4)
        {
            Int4 q;
            std::memcpy(&q, codes + j, sizeof(q));
            const Double4 value = __builtin_convertvector(q, Double4) * step + start;
            const Float4 narrow = __builtin_convertvector(value, Float4);
            std::memcpy(out + j, &narrow, sizeof(narrow));
        }
    for (; j < count; ++j)
        out[j] = float(step * double(codes[j]) + start);
}

uint32_t Mask(uint32_t bits)
{
    // Shifting a 32-bit value by 32 is undefined, so the full width has its own case.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

template<class T>
void PackIntValues(PackedBitVector& vector, const T* values, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    // The width of the largest value serves for all of them: 5 has 29 leading zeros and needs 3
    // bits. Zero is handled apart because __builtin_clz is undefined for it; an all-zero array
    // then takes no data bytes.
    const uint32_t bits = largest == 0 ? 0 : 32u - uint32_t(__builtin_clz(largest));
    vector.m_NumItems = count;
    vector.m_BitSize = uint8_t(bits);
    vector.m_Data.clear();
    vector.m_Data.resize_initialized((size_t(bits) * count + 7) / 8);
    BitWriter writer(vector.m_Data.data());
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}

template<class T>
bool UnpackIntValues(const PackedBitVector& vector, T* destination)
{
    const uint32_t bits = vector.m_BitSize;
    // Checked before anything is read, so on failure the destination is left untouched.
    if (bits > 32 || !vector.Holds(vector.m_NumItems, bits))
        return false;
    ReadBitValues(vector.m_Data.data(), vector.m_Data.size(), bits, 0, vector.m_NumItems, destination);
    return true;
}

float ReadFloatAt(const float* source, uint32_t chunkStride, uint32_t chunk, uint32_t item)
{
    float value;
    // The stride counts bytes, not floats, and the copy works for addresses that are not aligned
    // for a float.
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(source) + size_t(chunk) * chunkStride + size_t(item) * 4, 4);
    return value;
}
}

bool PackedBitVector::Holds(uint64_t items, uint32_t bitsPerItem) const
{
    // The product is taken in 64 bits and rounded up to whole bytes: five 3-bit items need 15
    // bits, hence 2 bytes.
    return (items * bitsPerItem + 7) / 8 <= m_Data.size();
}

// Runs over the source twice: once for the smallest and largest value, which fix start and range,
// and once to turn each value into a code.
void PackedBitVector::PackFloats(const float* source, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t chunkCount, uint32_t bitSize,
    bool widenForRange)
{
    float mn = std::numeric_limits<float>::infinity();
    float mx = -std::numeric_limits<float>::infinity();
    for (uint32_t c = 0; c < chunkCount; ++c)
        for (uint32_t i = 0; i < itemsPerChunk; ++i)
        {
            const float v = ReadFloatAt(source, chunkStride, c, i);
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
    m_Range = mx - mn;
    // Wider ranges get extra bits so that the step size stays about the same: a range of 10 adds 4
    // bits, a range of 1 or less adds none.
    if (widenForRange && m_Range > 0.0f)
        bitSize += uint32_t(std::max(0.0f, std::ceil(std::log2(m_Range))));
    // A float represents integers exactly up to 24 bits, so the float arithmetic on the codes
    // below needs this cap.
    bitSize = std::min<uint32_t>(bitSize, 24);
    // Equal values need no codes; the start value alone restores them.
    if (mn == mx)
        bitSize = 0;
    m_Start = mn;
    m_NumItems = itemsPerChunk * chunkCount;
    m_BitSize = uint8_t(bitSize);
    m_Data.clear();
    m_Data.resize_initialized((size_t(bitSize) * m_NumItems + 7) / 8);
    if (bitSize == 0)
        return;
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const uint32_t top = Mask(bitSize);
    BitWriter writer(m_Data.data());
    for (uint32_t c = 0; c < chunkCount; ++c)
        for (uint32_t i = 0; i < itemsPerChunk; ++i)
        {
            const float x = std::clamp((ReadFloatAt(source, chunkStride, c, i) - m_Start) * scale, 0.0f, 1.0f);
            // Rounds to the nearest code. With 8 bits over 0 to 10, 2.5 becomes 64 and decodes to
            // about 2.51. The min is needed at 24 bits, where adding 0.5 to the top code rounds up
            // to one past it.
            const uint32_t q = std::min(uint32_t(float(top) * x + 0.5f), top);
            writer.Write(q, bitSize);
        }
}

// firstItem counts single values, not chunks, and chunkStride is in bytes. A chunkCount of -1
// means as many whole chunks as the item count holds. A request past the stored items or the
// buffer returns false before anything is written.
bool PackedBitVector::UnpackFloats(float* destination, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t firstItem, int32_t chunkCount) const
{
    const uint32_t bits = m_BitSize;
    if (bits > 32 || itemsPerChunk == 0)
        return false;
    const uint32_t chunks = chunkCount == -1 ? m_NumItems / itemsPerChunk : uint32_t(chunkCount);
    const uint64_t end = uint64_t(firstItem) + uint64_t(chunks) * itemsPerChunk;
    if (end > m_NumItems || !Holds(end, bits))
        return false;
    double step = double(m_Range);
    // With zero bits the mask is 0, so the division has to be skipped.
    if (bits != 0)
        step /= double(Mask(bits));
    // Locals: the stores below may alias anything.
    const double start = double(m_Start);
    if (bits == 0)
    {
        for (uint32_t c = 0; c < chunks; ++c)
            for (uint32_t i = 0; i < itemsPerChunk; ++i)
            {
                const float value = float(start);
                std::memcpy(reinterpret_cast<uint8_t*>(destination) + size_t(c) * chunkStride + size_t(i) * 4, &value, 4);
            }
        return true;
    }
    // Whole runs of codes first, then scaled: both loops stay free of the other's work.
    constexpr uint32_t kRun = 256;
    uint32_t codes[kRun];
    const uint64_t total = uint64_t(chunks) * itemsPerChunk;
    // Without gaps between chunks, item number and output position agree, so whole runs can be
    // scaled straight into the destination.
    const bool packedOutput = chunkStride == itemsPerChunk * 4;
    uint32_t chunk = 0, inChunk = 0;
    for (uint64_t done = 0; done < total;)
    {
        const uint32_t run = uint32_t(std::min<uint64_t>(kRun, total - done));
        ReadBitValues(m_Data.data(), m_Data.size(), bits, uint64_t(firstItem) + done, run, codes);
        if (packedOutput)
        {
            ScaleCodes(codes, run, step, start, bits, destination + done);
        }
        else
            for (uint32_t j = 0; j < run; ++j)
            {
                const float value = float(step * double(codes[j]) + start);
                std::memcpy(reinterpret_cast<uint8_t*>(destination) + size_t(chunk) * chunkStride + size_t(inChunk) * 4, &value, 4);
                // The chunk position carries over between runs, because a run may end inside a
                // chunk: with 3 items per chunk, 256 codes end after the first item of chunk 85.
                if (++inChunk == itemsPerChunk)
                {
                    inChunk = 0;
                    ++chunk;
                }
            }
        done += run;
    }
    return true;
}

void PackedBitVector::PackInts(const uint32_t* values, uint32_t count) { PackIntValues(*this, values, count); }
void PackedBitVector::PackInts(const uint16_t* values, uint32_t count) { PackIntValues(*this, values, count); }
bool PackedBitVector::UnpackInts(uint32_t* destination) const { return UnpackIntValues(*this, destination); }
bool PackedBitVector::UnpackInts(uint16_t* destination) const { return UnpackIntValues(*this, destination); }

// Each quaternion takes 32 bits: 3 for flags, then 9, 10 and 10 for three components. The
// component of largest magnitude is dropped and later rebuilt from unit length, so the input must
// be normalised.
void PackedBitVector::PackQuats(const float* quaternions, uint32_t count)
{
    m_NumItems = count;
    m_Data.clear();
    m_Data.resize_initialized(size_t(count) * 4);
    BitWriter writer(m_Data.data());
    for (uint32_t k = 0; k < count; ++k)
    {
        const float* q = quaternions + size_t(k) * 4;
        uint32_t largest = 0;
        for (uint32_t i = 1; i < 4; ++i)
            if (std::fabs(q[i]) > std::fabs(q[largest]))
                largest = i;
        // The low two bits name the dropped component and the third keeps its sign, which a square
        // root could not recover.
        writer.Write(largest | (q[largest] < 0.0f ? 4u : 0u), 3);
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            // The component after the dropped one, wrapping from 3 to 0, gets the 9 bits.
            // UnpackQuats must use the same rule to stay in step with the stream.
            const uint32_t bits = i == (largest + 1) % 4 ? 9u : 10u;
            // Maps -1..1 onto the code range and cuts off the fraction: 0 in 10 bits becomes 511,
            // which decodes to about -0.001.
            writer.Write(uint32_t(float(Mask(bits)) * std::clamp((q[i] + 1.0f) * 0.5f, 0.0f, 1.0f)), bits);
        }
    }
}

bool PackedBitVector::UnpackQuats(float* destination) const
{
    if (m_Data.size() < size_t(m_NumItems) * 4)
        return false;
    BitReader reader(m_Data.data(), m_Data.size(), 0);
    for (uint32_t k = 0; k < m_NumItems; ++k)
    {
        float* q = destination + size_t(k) * 4;
        const uint32_t flags = reader.Read(3);
        const uint32_t largest = flags & 3u;
        float sum = 0.0f;
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const uint32_t bits = i == (largest + 1) % 4 ? 9u : 10u;
            q[i] = float(double(reader.Read(bits)) / (double(Mask(bits)) * 0.5) - 1.0);
            sum += q[i] * q[i];
        }
        // The max keeps the root real when the squares of the three stored components add up to
        // more than 1.
        q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if ((flags & 4u) != 0)
            q[largest] = -q[largest];
    }
    return true;
}

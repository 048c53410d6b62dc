/*
 * Picks and runs the routines that turn a run of pixels from one format into another. FillTables
 * builds one process-wide set of tables: format number to dense index, luminance weights, and
 * direct conversions by index pair. GetPixelConverter looks a pair up there and returns either the
 * direct entry or two entries joined by an intermediate format. Run then passes each step to
 * RunSplitSpan, which divides the span between the vector and the scalar routine. IsUsable has to
 * be checked before Run, since a lookup that finds nothing yields null routines.
 */
#include "Runtime/Image/PixelConversion.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <iterator>
#include <utility>

#include "Runtime/Image/PixelFormats.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Index order of the conversion table.
constexpr int32_t kIndexedFormats[] = {kPixelARGB32, kPixelLuminance8, kPixelAlpha8, kPixelRGB565, kPixelRGB24, kPixelARGB1555, kPixelARGB4444,
    kPixelBGR24, kPixelABGR32, kPixelRGBA4444, kPixelBGRA32, kPixelRGBA32, kPixelR8, kPixelRG16, kPixelR16, kPixelRFloat, kPixelRGFloat,
    kPixelRGBFloat, kPixelRGBAFloat, kPixelARGBFloat, kPixelRHalf, kPixelRGHalf, kPixelRGBAHalf, kPixelRGB9e5Float};

struct BlitterTables
{
    int8_t lowIndices[66];     // formats 0 .. 65
    int8_t highIndices[3];     // formats 1000 .. 1002
    uint8_t luminance[256][3]; // truncated R, G, B weights
    PixelConversionEntry conversions[kConversionIndexCount][kConversionIndexCount];
};

// Filled exactly once; std::call_once keeps a second thread from reading a half-filled table.
BlitterTables g_Tables;
std::once_flag g_TablesFilled;
// Relaxed access is enough, as the flag only selects between two routines and publishes no other
// data.
std::atomic<bool> g_VectorConvertersEnabled{true};

void FillTables()
{
    // Filling with 0xFF bytes makes every int8_t entry -1, so a format left out of kIndexedFormats
    // reads as not convertible.
    std::memset(g_Tables.lowIndices, -1, sizeof(g_Tables.lowIndices));
    std::memset(g_Tables.highIndices, -1, sizeof(g_Tables.highIndices));
    for (int index = 0; index < static_cast<int>(std::size(kIndexedFormats)); ++index)
    {
        const int32_t format = kIndexedFormats[index];
        if (format >= 1000)
            g_Tables.highIndices[format - 1000] = static_cast<int8_t>(index);
        else
            g_Tables.lowIndices[format] = static_cast<int8_t>(index);
    }
    for (int i = 0; i < 256; ++i)
    {
        const float value = static_cast<float>(i);
        // Truncating each product keeps the three-way sum within a byte: 100 gives 29, 58 and 11,
        // so a grey of 100 comes out as 98.
        g_Tables.luminance[i][0] = static_cast<uint8_t>(value * 0.299f);
        g_Tables.luminance[i][1] = static_cast<uint8_t>(value * 0.587f);
        g_Tables.luminance[i][2] = static_cast<uint8_t>(value * 0.114f);
    }
    const DirectPixelConversionList direct = GetDirectPixelConversions();
    for (size_t i = 0; i < direct.count; ++i)
    {
        const DirectPixelConversion& row = direct.rows[i];
        // Reads the index maps directly because ConversionIndex would re-enter std::call_once on
        // the same flag from inside its own callback. The result goes unchecked into the table, so
        // both formats of a row must be listed in kIndexedFormats.
        const auto indexOf = [](int32_t format) {
            return format >= 1000 ? g_Tables.highIndices[format - 1000] : g_Tables.lowIndices[format];
        };
        g_Tables.conversions[indexOf(row.sourceFormat)][indexOf(row.destinationFormat)] = row.entry;
    }
}

const PixelConversionEntry kNoEntry{};

size_t CeilDivide(size_t value, size_t divisor) { return (value + divisor - 1) / divisor; }
}

void InitBlitterTables()
{
    std::call_once(g_TablesFilled, FillTables);
}

void SetPixelVectorConvertersEnabled(bool enabled)
{
    g_VectorConvertersEnabled.store(enabled, std::memory_order_relaxed);
}

int ConversionIndex(int32_t format)
{
    InitBlitterTables();
    if (format >= 1 && format <= 65)
        return g_Tables.lowIndices[format];
    if (format >= 1000 && format <= 1002)
        return g_Tables.highIndices[format - 1000];
    return -1;
}

const PixelConversionEntry& GetConversionEntry(int sourceIndex, int destinationIndex)
{
    InitBlitterTables();
    if (sourceIndex < 0 || sourceIndex >= kConversionIndexCount || destinationIndex < 0 || destinationIndex >= kConversionIndexCount)
        return kNoEntry;
    return g_Tables.conversions[sourceIndex][destinationIndex];
}

uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b)
{
    InitBlitterTables();
    return static_cast<uint8_t>(g_Tables.luminance[r][0] + g_Tables.luminance[g][1] + g_Tables.luminance[b][2]);
}

// Does not trigger the filling itself; before InitBlitterTables has run, the weights read as zero.
const uint8_t (&LuminanceWeights())[256][3]
{
    return g_Tables.luminance;
}

// The source gives up scratch and capacity together, so only one object frees the buffer and a
// moved-from one allocates afresh if it is run again.
PixelConverter::PixelConverter(PixelConverter&& other) noexcept
    : m_TwoStep(other.m_TwoStep), m_First(other.m_First), m_Second(other.m_Second), m_Scratch(std::exchange(other.m_Scratch, nullptr)),
      m_ScratchCapacity(std::exchange(other.m_ScratchCapacity, 0)), m_IntermediateBytes(other.m_IntermediateBytes)
{
}

PixelConverter& PixelConverter::operator=(PixelConverter&& other) noexcept
{
    if (this != &other)
    {
        // The old scratch goes first, since its pointer is about to be overwritten; the
        // self-assignment test keeps this from freeing the buffer being taken over.
        ORVAN_FREE(kMemTempAlloc, m_Scratch);
        m_TwoStep = other.m_TwoStep;
        m_First = other.m_First;
        m_Second = other.m_Second;
        m_Scratch = std::exchange(other.m_Scratch, nullptr);
        m_ScratchCapacity = std::exchange(other.m_ScratchCapacity, 0);
        m_IntermediateBytes = other.m_IntermediateBytes;
    }
    return *this;
}

PixelConverter::~PixelConverter()
{
    ORVAN_FREE(kMemTempAlloc, m_Scratch);
}

bool PixelConverter::IsUsable() const
{
    if (!m_TwoStep)
        return m_First.scalar != nullptr;
    return m_First.scalar != nullptr && m_Second.scalar != nullptr;
}

void PixelConverter::Run(const PixelSpan& span)
{
    if (!m_TwoStep)
    {
        RunSplitSpan(m_First, span);
        return;
    }
    // Old contents need no copy, because the first step rewrites count pixels before the second
    // reads them.
    if (m_ScratchCapacity < span.count)
    {
        ORVAN_FREE(kMemTempAlloc, m_Scratch);
        // One zeroed pixel follows the last one: with 4-byte pixels and a count of 100 the block
        // is 404 bytes.
        const size_t bytes = (span.count + 1) * m_IntermediateBytes;
        m_Scratch = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        std::memset(m_Scratch + span.count * m_IntermediateBytes, 0, m_IntermediateBytes);
        m_ScratchCapacity = span.count;
    }
    PixelSpan first;
    first.src = span.src;
    first.srcBytesPerPixel = span.srcBytesPerPixel;
    first.dst = m_Scratch;
    first.dstBytesPerPixel = m_IntermediateBytes;
    first.count = span.count;
    RunSplitSpan(m_First, first);
    PixelSpan second;
    second.src = m_Scratch;
    second.srcBytesPerPixel = m_IntermediateBytes;
    second.dst = span.dst;
    second.dstBytesPerPixel = span.dstBytesPerPixel;
    second.count = span.count;
    RunSplitSpan(m_Second, second);
}

PixelConverter GetPixelConverter(int32_t sourceFormat, int32_t destinationFormat)
{
    PixelConverter converter;
    const int source = ConversionIndex(sourceFormat);
    const int destination = ConversionIndex(destinationFormat);
    const PixelConversionEntry& direct = GetConversionEntry(source, destination);
    if (direct.scalar != nullptr)
    {
        converter.m_First = direct;
        return converter;
    }
    // Luminance8 to BGRA32, for example, has no direct row and goes through ARGB32. ARGB32 to
    // itself has no row either, so both its steps are empty and the converter is not usable.
    const int32_t intermediate = IsFloatLikeFormat(sourceFormat) && IsFloatLikeFormat(destinationFormat) ? kPixelRGBAFloat : kPixelARGB32;
    const int middle = ConversionIndex(intermediate);
    converter.m_TwoStep = true;
    converter.m_First = GetConversionEntry(source, middle);
    converter.m_Second = GetConversionEntry(middle, destination);
    converter.m_IntermediateBytes = static_cast<uint8_t>(GetPixelBytes(intermediate));
    return converter;
}

void RunSplitSpan(const PixelConversionEntry& entry, const PixelSpan& span)
{
    const size_t count = span.count;
    const size_t group = entry.vectorFlags & 0xFF;
    // Fewer than two whole groups run scalar: with a group of 4, counts up to 7 do.
    if (entry.vector == nullptr || group == 0 || !g_VectorConvertersEnabled.load(std::memory_order_relaxed) || count / group <= 1)
    {
        entry.scalar(span);
        return;
    }
    // Pixels held back so that a routine reading or writing past its last pixel stays inside the span.
    const size_t overrun = entry.vectorFlags >> 8;
    size_t usable = count;
    if (overrun > 0)
    {
        // Takes the larger pixel count of the two sides. ARGB32 to RGB24 with 4 overrun bytes
        // gives max(1, 2) = 2, so 10 pixels split into 8 vector and 2 scalar, while 9 leave 7
        // usable and run scalar throughout.
        const size_t heldBack = std::max(CeilDivide(overrun, span.srcBytesPerPixel), CeilDivide(overrun, span.dstBytesPerPixel));
        usable = count > heldBack ? count - heldBack : 0;
    }
    if (usable / group <= 1)
    {
        entry.scalar(span);
        return;
    }
    const size_t grouped = group * (usable / group);
    PixelSpan head = span;
    head.count = grouped;
    entry.vector(head);
    if (grouped == count)
        return;
    PixelSpan tail = span;
    // A span without rows (one that only measures the split) has nothing to step past.
    tail.src = span.src ? span.src + grouped * span.srcBytesPerPixel : nullptr;
    tail.dst = span.dst ? span.dst + grouped * span.dstBytesPerPixel : nullptr;
    tail.count = count - grouped;
    entry.scalar(tail);
}

#pragma once
// Span conversion between pixel formats. Each of the 24 convertible formats has a dense index; a
// 25 x 25 table holds the direct conversions (a pixel-by-pixel converter, and for some pairs a
// faster one for whole groups of pixels); any other pair runs in two steps through ARGB32, or
// through RGBAFloat when both sides are float-like.
#include <cstddef>
#include <cstdint>

// One job for a span routine: `count` destination pixels. The scaling fields are read only by the
// scaling routines.
struct PixelSpan
{
    uint8_t* dst = nullptr;
    const uint8_t* src = nullptr;
    const uint8_t* src2 = nullptr;
    uint8_t dstBytesPerPixel = 0;
    uint8_t srcBytesPerPixel = 0;
    size_t count = 0;
    uint32_t x = 0;
    uint32_t xStep = 0;
    // Integer formats: a 16-bit fraction in the low bits; float formats: a float in [0, 1).
    union
    {
        uint32_t fraction;
        float fractionFloat;
    } yFraction{0};
};

using PixelSpanFunction = void (*)(const PixelSpan& span);

struct PixelConversionEntry
{
    PixelSpanFunction scalar = nullptr;
    PixelSpanFunction vector = nullptr;
    // Low byte: group size in pixels; high byte: bytes the vector routine may read or write past
    // the span it is given.
    uint16_t vectorFlags = 0;
};

inline constexpr int kConversionIndexCount = 25;

// The dense index of a format, or -1 when it has no conversion (YUY2, compressed, unknown).
int ConversionIndex(int32_t format);
// The entry of a direct pair; an empty entry for pairs without one and indices out of range.
const PixelConversionEntry& GetConversionEntry(int sourceIndex, int destinationIndex);

// Fills the tables once per process; every blit calls it first.
void InitBlitterTables();

// Whether vector routines are used. On by default; benchmarks turn them off to measure them.
void SetPixelVectorConvertersEnabled(bool enabled);

// The conversion between two formats for one blit. Moves but does not copy: it owns the scratch
// span of a two-step conversion, which grows only when a longer span arrives.
class PixelConverter
{
public:
    PixelConverter() = default;
    PixelConverter(const PixelConverter&) = delete;
    PixelConverter& operator=(const PixelConverter&) = delete;
    PixelConverter(PixelConverter&& other) noexcept;
    PixelConverter& operator=(PixelConverter&& other) noexcept;
    ~PixelConverter();

    bool IsUsable() const;
    bool IsTwoStep() const { return m_TwoStep; }
    // Converts span.count pixels from span.src to span.dst; the converter must be usable.
    void Run(const PixelSpan& span);

private:
    friend PixelConverter GetPixelConverter(int32_t sourceFormat, int32_t destinationFormat);

    bool m_TwoStep = false;
    PixelConversionEntry m_First;
    PixelConversionEntry m_Second;
    uint8_t* m_Scratch = nullptr;
    size_t m_ScratchCapacity = 0;
    uint8_t m_IntermediateBytes = 0;
};

PixelConverter GetPixelConverter(int32_t sourceFormat, int32_t destinationFormat);
inline void RunPixelConverter(PixelConverter& converter, const PixelSpan& span) { converter.Run(span); }
// Runs one entry over a span: the vector routine over whole groups, the scalar one over the rest
// and over spans too short to be worth a group.
void RunSplitSpan(const PixelConversionEntry& entry, const PixelSpan& span);

// Luminance of 8-bit R, G, B through the truncated 0.299 / 0.587 / 0.114 weights (white is 254).
uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b);
// The weights themselves (row i: i x 0.299, i x 0.587, i x 0.114, truncated); filled by
// InitBlitterTables, for converters that already run behind it.
const uint8_t (&LuminanceWeights())[256][3];

// The direct conversions InitBlitterTables stores, by format pair.
struct DirectPixelConversion
{
    int32_t sourceFormat;
    int32_t destinationFormat;
    PixelConversionEntry entry;
};
struct DirectPixelConversionList
{
    const DirectPixelConversion* rows;
    size_t count;
};
DirectPixelConversionList GetDirectPixelConversions();

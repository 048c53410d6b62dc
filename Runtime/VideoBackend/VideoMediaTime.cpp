/*
 * Computes clip times, path forms, read sizes and rate multipliers without any shared state. The
 * numeric functions settle degenerate input themselves, such as a zero divisor or a value that is
 * not finite, so callers get a defined result. Path resolution is the one step that goes to the
 * file system layer.
 */
#include "Runtime/VideoBackend/VideoMediaTime.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Files/FileUtilities.h"

MediaTime DivideTime(const MediaTime& time, int32_t n)
{
    // Scaling the timescale leaves the value exact: 10/600 divided by 2 becomes 10/1200. The
    // product is taken in 64 bits so that one too large for int32 is noticed and sent to the
    // floating-point path.
    const int64_t scale = static_cast<int64_t>(time.timescale) * n;
    if (scale > 0 && scale <= std::numeric_limits<int32_t>::max())
    {
        MediaTime divided = MediaTime::Make(time.value, static_cast<int32_t>(scale));
        if (divided.IsValid() && time.IsNumeric())
            return divided;
    }
    if (n != 0)
        return time.MultiplyByFloat64(1.0 / n);
    if (!time.IsNumeric())
        return time;
    if (time.value == 0)
        return MediaTime::Invalid();
    // Only a nonzero time divided by zero gets here; the sign of value over timescale picks the
    // infinity.
    return (time.value > 0) == (time.timescale > 0) ? MediaTime::PositiveInfinity() : MediaTime::NegativeInfinity();
}

bool IsHttpURL(const host::foundation::Url& url)
{
    std::string scheme = url.scheme;
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

bool TrackHasAlpha(const host::avfoundation::MovieAssetTrack& track)
{
    using host::avfoundation::FourCharCode;
    if (track.formatDescriptions.empty())
        return false;
    const host::avfoundation::FormatDescription& format = track.formatDescriptions.front();
    if (format.mediaSubtype == 32 || format.mediaSubtype == FourCharCode("BGRA"))
        return true;
    return format.mediaSubtype == FourCharCode("ap4h") && format.depth && *format.depth == 32;
}

core::string ResolveVideoPath(const core::string& path)
{
    const char* text = path.c_str();
    // Tested before the general scheme check, which would hand a file URL back unresolved.
    if (path.size() >= 7 && strncasecmp(text, "file://", 7) == 0)
        return ResolveFileSystemPath(core::string(text + 7));
    size_t letters = 0;
    while (letters < path.size() && std::isalpha(static_cast<unsigned char>(text[letters])))
        ++letters;
    if (letters > 0 && path.size() >= letters + 3 && std::strncmp(text + letters, "://", 3) == 0)
        return path;
    return ResolveFileSystemPath(path);
}

uint64_t VideoReadChunkSize(double estimatedDataRate, double frameRate)
{
    const double perFrame = estimatedDataRate / frameRate;
    // The division above may already have given infinity or NaN; the negated comparison also
    // catches a NaN frame rate.
    if (!(frameRate > 0) || !std::isfinite(perFrame) || perFrame < 0)
        return kVideoReadChunkDefault;
    const uint64_t s = perFrame >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(perFrame);
    uint64_t u = 1;
    while (u < s)
        u <<= 1;
    // Here u is the smallest power of two not below s. For 8000000 at 30 frames, s is 266666 and u
    // is 524288; half, 262144, is only 4522 away and wins. A tie goes to u.
    const uint64_t half = u / 2;
    uint64_t chunk = (s - half < u - s) ? half : u;
    if (chunk <= kVideoReadChunkMin)
        chunk = kVideoReadChunkMin;
    if (chunk > kVideoReadChunkMax)
        chunk = kVideoReadChunkMax;
    return chunk;
}

int32_t CompositionRateMultiplierFor(float rate, int32_t current)
{
    const float a = std::fabs(rate);
    const int32_t m = current;
    // The band between m/2 and 2m keeps small rate changes from switching the multiplier. With m =
    // 4, rates 2.5 and 8 keep it, while 2 gives 2 and 9 gives 8.
    const bool recompute = (m >= 2 && a <= static_cast<float>(m / 2)) || a > 2.0f * static_cast<float>(m);
    if (!recompute)
        return m;
    // A rate of 0 has a logarithm of minus infinity, which the maximum lifts to 0, giving
    // multiplier 1.
    const float exponent = std::floor(std::max(std::log2(a), 0.0f) + 0.5f);
    if (!(exponent < 30.0f))
        return kMaxCompositionRateMultiplier;
    return static_cast<int32_t>(1) << static_cast<int32_t>(exponent);
}

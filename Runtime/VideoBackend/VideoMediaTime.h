#pragma once
// The media loader's free functions: dividing times by the composition multiplier, URL kinds,
// the alpha test of a video track, video paths, the byte-range read size and the multiplier that
// carries a playback rate.
#include <cstdint>

#include "Host/AVFoundation/MovieAsset.h"
#include "Host/CoreMedia/MediaTime.h"
#include "Runtime/Core/CoreString.h"

using host::coremedia::MediaTime;

// The time divided by the integer n, exactly when the timescale allows.
MediaTime DivideTime(const MediaTime& time, int32_t n);
// The scheme is "http" or "https", in any case.
bool IsHttpURL(const host::foundation::Url& url);
bool TrackHasAlpha(const host::avfoundation::MovieAssetTrack& track);
// "file://" paths and plain paths go through the file system's resolution; other URLs stay.
core::string ResolveVideoPath(const core::string& path);

inline constexpr uint64_t kVideoReadChunkMin = 131072;
inline constexpr uint64_t kVideoReadChunkMax = 16777216;
inline constexpr uint64_t kVideoReadChunkDefault = 4194304;
// The read size of byte-range requests for a track of this data rate (bits per second) and frame
// rate: the power of two nearest to one frame's bits, within 128 KiB..16 MiB. A frame rate of 0 or
// a value that is not finite gives the 4 MiB default (dividing by 0 has no meaning).
uint64_t VideoReadChunkSize(double estimatedDataRate, double frameRate);

// The largest composition multiplier: bigger rates go to the player.
inline constexpr int32_t kMaxCompositionRateMultiplier = 1 << 30;
// The power-of-two multiplier for rate r from multiplier m: m kept while |r| lies above m/2 (when
// m ≥ 2) and up to 2m; else the power of two nearest to |r| on a log scale, at least 1.
int32_t CompositionRateMultiplierFor(float rate, int32_t current);

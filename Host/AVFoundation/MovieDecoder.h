#pragma once
// Real movie decoding for the host's media layer, over FFmpeg's demuxers and decoders. Bytes come
// from a byte source (a file, a range served by a resource loader, a downloaded body), never from
// FFmpeg's own I/O or network code. Video frames come out as BGRA pixel buffers at their
// presentation times, audio as planar float PCM at the rate asked for. A damaged or truncated
// movie fails with the decoder's reason; nothing here throws or aborts.
//
// One decoder is used by one thread at a time; several decoders may share one byte source when
// the source serialises its reads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Host/CoreVideo/PixelBuffer.h"

namespace host::avfoundation
{
class MovieByteSource
{
public:
    virtual ~MovieByteSource() = default;
    // Total bytes; -1 when unknown.
    virtual int64_t Size() = 0;
    // Bytes read at `position` (0 at or past the end); -1 on a read error.
    virtual int64_t ReadAt(uint64_t position, void* destination, size_t size) = 0;
};

// Bytes of a file on disk.
std::shared_ptr<MovieByteSource> MakeFileByteSource(const std::string& path, std::string& error);
// Bytes held in memory (a downloaded body, a test fixture).
std::shared_ptr<MovieByteSource> MakeMemoryByteSource(std::vector<uint8_t> bytes);

enum class MovieTrackKind
{
    Video,
    Audio,
};

struct MovieTrackInfo
{
    MovieTrackKind kind = MovieTrackKind::Video;
    int32_t trackID = 0;              // the container's stream index plus 1
    std::string codecName;
    uint32_t codecTag = 0;            // the container's four-character code, 0 when none
    double durationSeconds = 0;
    int32_t naturalTimeScale = 0;
    double estimatedDataRate = 0;     // bits per second, 0 when unknown
    std::string languageCode;         // empty when the container names none
    // Video.
    int32_t width = 0;
    int32_t height = 0;
    double nominalFrameRate = 0;
    bool hasAlpha = false;
    uint32_t bitsPerPixel = 0;        // the codec's depth, 0 when unknown
    // Audio.
    uint16_t channelCount = 0;
    uint32_t sampleRate = 0;
};

struct MovieInfo
{
    double durationSeconds = 0;
    std::vector<MovieTrackInfo> tracks;
};

// Probes a movie: its tracks and duration. False with the reason in `error`.
bool ProbeMovie(const std::shared_ptr<MovieByteSource>& source, MovieInfo& info, std::string& error);

struct DecodedVideoFrame
{
    double presentationSeconds = 0;
    double durationSeconds = 0;
    std::shared_ptr<corevideo::PixelBuffer> image;
};

class MovieVideoDecoder
{
public:
    // Decodes the video track `trackID`; null with the reason in `error`.
    static std::unique_ptr<MovieVideoDecoder> Open(std::shared_ptr<MovieByteSource> source, int32_t trackID,
                                                   const corevideo::PixelBufferAttributes& attributes,
                                                   std::string& error);
    ~MovieVideoDecoder();
    // The next frame in presentation order. False at the end (error empty) or on a failure.
    bool Next(DecodedVideoFrame& frame, std::string& error);
    // Goes back to the key frame at or before `seconds`; frames before it are skipped by Next's caller.
    bool Seek(double seconds, std::string& error);

    struct State;

private:
    explicit MovieVideoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_State;
};

class MovieAudioDecoder
{
public:
    // Decodes the audio track `trackID` to planar float at `outputRate` Hz (0: the track's own rate).
    static std::unique_ptr<MovieAudioDecoder> Open(std::shared_ptr<MovieByteSource> source, int32_t trackID,
                                                   uint32_t outputRate, std::string& error);
    ~MovieAudioDecoder();
    uint16_t ChannelCount() const;
    uint32_t SampleRate() const;
    // Up to `frames` frames into `channels` (ChannelCount() buffers); returns the frames written,
    // 0 at the end. `startSeconds` gets the time of the first frame written. -1 on a failure.
    int64_t Read(float* const* channels, uint32_t frames, double& startSeconds, std::string& error);
    // Positions the decoder so the next Read starts at `seconds` (exactly, by dropping frames).
    bool Seek(double seconds, std::string& error);

    struct State;

private:
    explicit MovieAudioDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_State;
};
}

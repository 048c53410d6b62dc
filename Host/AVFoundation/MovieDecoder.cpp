/*
 * Opens movie containers from byte sources through libavformat, lists their audio and video
 * tracks, and decodes one track at a time into BGRA images or planar float samples. A Demuxer
 * feeds libavformat from a source and keeps its own read position, so several can share one
 * source. TrackDecoder adds the codec, packet and frame; the video state builds a scaler on top,
 * the audio state a resampler and a queue of converted samples. Open must succeed before reading,
 * and a seek has to reset what was buffered at every layer, or old data would surface at the new
 * position.
 */
#include "Host/AVFoundation/MovieDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Host/AVFoundation/MediaLibraries.h"

namespace host::avfoundation
{
namespace
{
constexpr int kIoBufferSize = 32768;

// Turns a negative library code into readable text, falling back to the bare number when
// av_strerror has no description for it.
std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (Media().av_strerror(code, text, sizeof(text)) < 0)
        std::snprintf(text, sizeof(text), "error %d", code);
    return text;
}

// Owns the open file and closes it on destruction. The lock keeps a seek and the read that follows
// it together, because all callers share the file's one position.
class FileByteSource final : public MovieByteSource
{
public:
    explicit FileByteSource(std::FILE* file) : m_File(file) {}
    ~FileByteSource() override { std::fclose(m_File); }
    int64_t Size() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Moves the shared position and leaves it there, which is harmless because ReadAt seeks
        // before it reads.
        if (std::fseek(m_File, 0, SEEK_END) != 0)
            return -1;
        return std::ftell(m_File);
    }
    int64_t ReadAt(uint64_t position, void* destination, size_t size) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (fseeko(m_File, static_cast<off_t>(position), SEEK_SET) != 0)
            return -1;
        // A short count is a normal result near the end of the file. Zero means the end unless the
        // stream reports an error, which becomes -1.
        const size_t read = std::fread(destination, 1, size, m_File);
        if (read == 0 && std::ferror(m_File))
            return -1;
        return static_cast<int64_t>(read);
    }

private:
    std::FILE* m_File;
    std::mutex m_Mutex;
};

// Serves reads from a vector it owns. The bytes don't change after construction, so no lock is
// needed.
class MemoryByteSource final : public MovieByteSource
{
public:
    explicit MemoryByteSource(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    int64_t Size() override { return static_cast<int64_t>(m_Bytes.size()); }
    int64_t ReadAt(uint64_t position, void* destination, size_t size) override
    {
        // Must come before the subtraction below, which is unsigned and would wrap for a position
        // past the end.
        if (position >= m_Bytes.size())
            return 0;
        // With 10 bytes held, a read of 4 at position 8 gives n = 2.
        const size_t n = std::min<size_t>(size, m_Bytes.size() - position);
        std::memcpy(destination, m_Bytes.data() + position, n);
        return static_cast<int64_t>(n);
    }

private:
    std::vector<uint8_t> m_Bytes;
};

// A container opened over a byte source through a custom I/O context.
struct Demuxer
{
    std::shared_ptr<MovieByteSource> source;
    // Where the next Read starts. It is kept here and not in the source, which has no position in
    // its interface.
    int64_t position = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;

    // The format context goes first because it still refers to the I/O context. Closing it leaves
    // a caller-supplied I/O context alone, so that is released separately.
    ~Demuxer()
    {
        if (format != nullptr)
            Media().avformat_close_input(&format);
        if (io != nullptr)
        {
            // Frees the buffer through the context and not through the pointer first passed in,
            // since libavformat may have replaced the buffer meanwhile. avio_context_free doesn't
            // free it.
            Media().av_freep(&io->buffer);
            Media().avio_context_free(&io);
        }
    }

    // Read callback for libavformat; `opaque` is the Demuxer. A short read is fine: the position
    // moves by what arrived, and the next call goes on from there.
    static int Read(void* opaque, uint8_t* buffer, int size)
    {
        auto* self = static_cast<Demuxer*>(opaque);
        const int64_t read = self->source->ReadAt(static_cast<uint64_t>(self->position), buffer, static_cast<size_t>(size));
        if (read < 0)
            return AVERROR(EIO);
        // The end has to be reported as AVERROR_EOF; libavformat doesn't accept 0 from a read
        // callback as the end.
        if (read == 0)
            return AVERROR_EOF;
        self->position += read;
        return static_cast<int>(read);
    }

    // Seek callback for libavformat. It just moves `position`; the source is touched to learn its
    // size.
    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<Demuxer*>(opaque);
        // AVSEEK_FORCE is a flag that may be combined with the mode, so it is removed before the
        // mode is compared.
        whence &= ~AVSEEK_FORCE;
        const int64_t size = self->source->Size();
        // A size query, which must leave the position unchanged.
        if (whence == AVSEEK_SIZE)
            return size >= 0 ? size : AVERROR(ENOSYS);
        // For a source of 100 bytes, SEEK_END with offset -8 gives 92. When the size is unknown,
        // SEEK_END ends in EINVAL while the other two modes still work.
        int64_t target = 0;
        if (whence == SEEK_SET)
            target = offset;
        else if (whence == SEEK_CUR)
            target = self->position + offset;
        else if (whence == SEEK_END && size >= 0)
            target = size + offset;
        else
            return AVERROR(EINVAL);
        // Negative targets are refused, but one past the end is accepted; a source that returns 0
        // there makes the next Read report the end.
        if (target < 0)
            return AVERROR(EINVAL);
        self->position = target;
        return target;
    }
};

// Returns a demuxer whose stream parameters are filled in, or null with `error` set. After the
// Demuxer exists, its destructor cleans up whatever an early return leaves behind.
std::unique_ptr<Demuxer> OpenDemuxer(std::shared_ptr<MovieByteSource> source, std::string& error)
{
    if (source == nullptr)
    {
        error = "No data";
        return nullptr;
    }
    if (LoadedMediaLibraries(&error) == nullptr)
        return nullptr;
    // Lives on the heap because its address is handed to the I/O context as `opaque` and must stay
    // the same as long as that context exists.
    auto demuxer = std::make_unique<Demuxer>();
    demuxer->source = std::move(source);
    auto* buffer = static_cast<uint8_t*>(Media().av_malloc(kIoBufferSize));
    if (buffer == nullptr)
    {
        error = ErrorText(AVERROR(ENOMEM));
        return nullptr;
    }
    demuxer->io = Media().avio_alloc_context(buffer, kIoBufferSize, 0, demuxer.get(), &Demuxer::Read, nullptr, &Demuxer::Seek);
    if (demuxer->io == nullptr)
    {
        // The context would have taken the buffer over, but there is none, so the Demuxer's
        // destructor can't reach it.
        Media().av_free(buffer);
        error = ErrorText(AVERROR(ENOMEM));
        return nullptr;
    }
    AVFormatContext* format = Media().avformat_alloc_context();
    if (format == nullptr)
    {
        error = ErrorText(AVERROR(ENOMEM));
        return nullptr;
    }
    format->pb = demuxer->io;
    // Only containers read from bytes: nothing may open further files or network resources.
    format->protocol_whitelist = Media().av_strdup("");
    int result = Media().avformat_open_input(&format, nullptr, nullptr, nullptr);
    if (result < 0)
    {
        // avformat_open_input has already freed the format context on failure. That is why
        // `demuxer->format` is set after success: set earlier, it would be freed twice.
        error = ErrorText(result);
        return nullptr;
    }
    demuxer->format = format;
    // Reads ahead into the streams, because some containers don't state sizes, rates or sample
    // formats in their headers.
    result = Media().avformat_find_stream_info(format, nullptr);
    if (result < 0)
    {
        error = ErrorText(result);
        return nullptr;
    }
    return demuxer;
}

// Length of a stream in seconds, preferring its own value over the container's, and 0 when neither
// is known. A duration of 450000 with a time base of 1/90000 gives 5 seconds.
double StreamDuration(const AVFormatContext* format, const AVStream* stream)
{
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    return 0;
}

// Track IDs are stream indexes plus one, matching ProbeMovie, so ID 1 is stream 0 and ID 0 is
// rejected. The type check stops an audio track from being opened as video and the reverse. The
// stream stays owned by the demuxer.
AVStream* FindStream(Demuxer& demuxer, int32_t trackID, AVMediaType type, std::string& error)
{
    const int index = trackID - 1;
    if (index < 0 || index >= static_cast<int>(demuxer.format->nb_streams)
        || demuxer.format->streams[index]->codecpar->codec_type != type)
    {
        error = "No such track";
        return nullptr;
    }
    return demuxer.format->streams[index];
}

// Returns an opened decoder that the caller must free, or null with `error` set.
AVCodecContext* OpenCodec(const AVStream* stream, std::string& error)
{
    const AVCodec* codec = Media().avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
    {
        error = ErrorText(AVERROR_DECODER_NOT_FOUND);
        return nullptr;
    }
    AVCodecContext* context = Media().avcodec_alloc_context3(codec);
    if (context == nullptr)
    {
        error = ErrorText(AVERROR(ENOMEM));
        return nullptr;
    }
    int result = Media().avcodec_parameters_to_context(context, stream->codecpar);
    // One thread, so every run decodes the same way.
    context->thread_count = 1;
    if (result >= 0)
        result = Media().avcodec_open2(context, codec, nullptr);
    // Catches a failure of either step, since avcodec_open2 is skipped when copying the parameters
    // failed.
    if (result < 0)
    {
        error = ErrorText(result);
        Media().avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// Reads packets of one stream into its decoder until a frame comes out. 0 with a frame, AVERROR_EOF
// at the end, another negative code on a failure.
int DecodeNextFrame(Demuxer& demuxer, AVCodecContext* codec, int streamIndex, AVPacket* packet, AVFrame* frame,
                    bool& draining)
{
    for (;;)
    {
        // Asks for a frame before reading more, because one packet may yield several frames.
        // EAGAIN means the decoder needs another packet.
        int result = Media().avcodec_receive_frame(codec, frame);
        if (result == 0 || result == AVERROR_EOF)
            return result;
        if (result != AVERROR(EAGAIN))
            return result;
        if (draining)
            return AVERROR_EOF;
        result = Media().av_read_frame(demuxer.format, packet);
        if (result == AVERROR_EOF)
        {
            // The file is used up, but the decoder may still hold frames back, for instance to
            // reorder them. The null packet makes it release them on the next rounds. The flag
            // belongs to the caller, so later calls know not to read again.
            draining = true;
            result = Media().avcodec_send_packet(codec, nullptr);
            if (result < 0 && result != AVERROR_EOF)
                return result;
            continue;
        }
        if (result < 0)
            return result;
        // Packets of other streams are dropped here; `result` then still holds the success of
        // av_read_frame.
        if (packet->stream_index == streamIndex)
            result = Media().avcodec_send_packet(codec, packet);
        // Comes before the error check so that a failed send releases the packet too.
        Media().av_packet_unref(packet);
        if (result < 0 && result != AVERROR(EAGAIN))
            return result;
    }
}

// Time of a frame in seconds, or 0 when it carries no timestamp. A timestamp of 3003 with a time
// base of 1/30000 gives 0.1001.
double FrameSeconds(const AVFrame* frame, const AVStream* stream)
{
    const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    return pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(stream->time_base);
}

// Moves to a point at or before `seconds`, normally a key frame, so decoding can resume there; the
// first frames out may be earlier than asked. The caller must clear its own `draining` flag.
bool SeekDemuxer(Demuxer& demuxer, AVCodecContext* codec, const AVStream* stream, double seconds, std::string& error)
{
    const double base = av_q2d(stream->time_base);
    // Converts to stream units, rounding down: 2.5 seconds with a time base of 1/16384 is 40960.
    // Negative times become 0.
    const int64_t target = base > 0 ? static_cast<int64_t>(std::floor(std::max(seconds, 0.0) / base)) : 0;
    int result = Media().av_seek_frame(demuxer.format, stream->index, target, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
    {
        error = ErrorText(result);
        return false;
    }
    // Drops frames the decoder still holds from the old position and lets it take packets again
    // after a drain.
    Media().avcodec_flush_buffers(codec);
    return true;
}
// A track's demuxer and decoder with the packet and frame they share.
struct TrackDecoder
{
    std::unique_ptr<Demuxer> demuxer;
    // Points into the demuxer's format context, so it is valid no longer than `demuxer`.
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Set once the file has ended and the decoder is being emptied. While it is set no more
    // packets are read, so a seek must clear it.
    bool draining = false;

    ~TrackDecoder()
    {
        // Nothing was allocated when the libraries could not be loaded.
        if (frame != nullptr)
            Media().av_frame_free(&frame);
        if (packet != nullptr)
            Media().av_packet_free(&packet);
        if (codec != nullptr)
            Media().avcodec_free_context(&codec);
    }

    // On failure the object may be partly filled; its destructor releases what was allocated.
    bool Open(std::shared_ptr<MovieByteSource> source, int32_t trackID, AVMediaType type, std::string& error)
    {
        demuxer = OpenDemuxer(std::move(source), error);
        if (demuxer == nullptr)
            return false;
        stream = FindStream(*demuxer, trackID, type, error);
        if (stream == nullptr)
            return false;
        codec = OpenCodec(stream, error);
        packet = Media().av_packet_alloc();
        frame = Media().av_frame_alloc();
        // One check covers all three allocations. The message from OpenCodec is kept when there is
        // one, and running out of memory is reported otherwise.
        if (codec == nullptr || packet == nullptr || frame == nullptr)
        {
            if (error.empty())
                error = ErrorText(AVERROR(ENOMEM));
            return false;
        }
        return true;
    }

    int Decode() { return DecodeNextFrame(*demuxer, codec, stream->index, packet, frame, draining); }
};
}

std::shared_ptr<MovieByteSource> MakeFileByteSource(const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = std::strerror(errno);
        return nullptr;
    }
    // The source now owns the file and closes it.
    return std::make_shared<FileByteSource>(file);
}

std::shared_ptr<MovieByteSource> MakeMemoryByteSource(std::vector<uint8_t> bytes)
{
    return std::make_shared<MemoryByteSource>(std::move(bytes));
}

// Describes the audio and video tracks without decoding them for output. `info` is cleared first,
// so it is empty when opening fails.
bool ProbeMovie(const std::shared_ptr<MovieByteSource>& source, MovieInfo& info, std::string& error)
{
    info = {};
    std::unique_ptr<Demuxer> demuxer = OpenDemuxer(source, error);
    if (demuxer == nullptr)
        return false;
    const AVFormatContext* format = demuxer->format;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.durationSeconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        // Other streams are left out but still count in the numbering: with streams data, video,
        // audio the tracks get IDs 2 and 3, which FindStream maps back correctly.
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO && parameters->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        MovieTrackInfo track;
        track.kind = parameters->codec_type == AVMEDIA_TYPE_VIDEO ? MovieTrackKind::Video : MovieTrackKind::Audio;
        track.trackID = static_cast<int32_t>(i) + 1;
        track.codecName = Media().avcodec_get_name(parameters->codec_id);
        track.codecTag = parameters->codec_tag;
        track.durationSeconds = StreamDuration(format, stream);
        // Ticks per second when the time base is a plain fraction: 1/600 gives 600. A base such as
        // 1001/30000 has no whole number of ticks per second and gives 0.
        track.naturalTimeScale = stream->time_base.num == 1 ? stream->time_base.den : 0;
        track.estimatedDataRate = static_cast<double>(parameters->bit_rate > 0 ? parameters->bit_rate : 0);
        if (const AVDictionaryEntry* language = Media().av_dict_get(stream->metadata, "language", nullptr, 0))
        {
            // "und" is the ISO 639-2 code for an undetermined language, so the field stays empty
            // as if no tag were present.
            if (std::strcmp(language->value, "und") != 0)
                track.languageCode = language->value;
        }
        if (track.kind == MovieTrackKind::Video)
        {
            track.width = parameters->width;
            track.height = parameters->height;
            // Uses the average rate when known, otherwise the stream's base rate. 30000/1001 comes
            // out as about 29.97.
            const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
            track.nominalFrameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
            track.bitsPerPixel = static_cast<uint32_t>(std::max(parameters->bits_per_coded_sample, 0));
            // The descriptor is null when the pixel format is unknown, which counts as having no
            // alpha.
            const AVPixFmtDescriptor* pixel = Media().av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters->format));
            track.hasAlpha = pixel != nullptr && (pixel->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
        }
        else
        {
            track.channelCount = static_cast<uint16_t>(std::clamp(parameters->ch_layout.nb_channels, 0, 65535));
            track.sampleRate = static_cast<uint32_t>(std::max(parameters->sample_rate, 0));
        }
        info.tracks.push_back(std::move(track));
    }
    // With no length from the container, the longest track decides: tracks of 4.0 and 4.5 seconds
    // give 4.5.
    if (info.durationSeconds == 0)
    {
        for (const MovieTrackInfo& track : info.tracks)
            info.durationSeconds = std::max(info.durationSeconds, track.durationSeconds);
    }
    return true;
}

struct MovieVideoDecoder::State : TrackDecoder
{
    SwsContext* scaler = nullptr;
    corevideo::PixelBufferAttributes attributes;

    // Runs before the TrackDecoder destructor, which then releases the codec and demuxer.
    ~State()
    {
        if (scaler != nullptr)
            Media().sws_freeContext(scaler);
    }
};

MovieVideoDecoder::MovieVideoDecoder(std::unique_ptr<State> state) : m_State(std::move(state)) {}
// Defined here because destroying the unique_ptr needs the complete State type.
MovieVideoDecoder::~MovieVideoDecoder() = default;

std::unique_ptr<MovieVideoDecoder> MovieVideoDecoder::Open(std::shared_ptr<MovieByteSource> source, int32_t trackID,
                                                           const corevideo::PixelBufferAttributes& attributes,
                                                           std::string& error)
{
    auto state = std::make_unique<State>();
    if (!state->Open(std::move(source), trackID, AVMEDIA_TYPE_VIDEO, error))
        return nullptr;
    state->attributes = attributes;
    return std::unique_ptr<MovieVideoDecoder>(new MovieVideoDecoder(std::move(state)));
}

// Decodes the next frame into a new BGRA image. Both the end of the track and a failure return
// false; the end leaves `error` untouched, while a failure sets it.
bool MovieVideoDecoder::Next(DecodedVideoFrame& out, std::string& error)
{
    State& s = *m_State;
    const int result = s.Decode();
    if (result == AVERROR_EOF)
        return false;
    if (result < 0)
    {
        error = ErrorText(result);
        return false;
    }
    const int width = s.frame->width;
    const int height = s.frame->height;
    int32_t created = 0;
    std::shared_ptr<corevideo::PixelBuffer> image =
        corevideo::PixelBuffer::Create(width, height, corevideo::kPixelFormat32BGRA, s.attributes, &created);
    // Reuses the scaler while size and format stay the same and replaces it when they change, so a
    // track may change its frame size midway. The exact-rounding flags favour repeatable pixels
    // over speed.
    s.scaler = Media().sws_getCachedContext(s.scaler, width, height, static_cast<AVPixelFormat>(s.frame->format), width, height,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                                    nullptr);
    if (image == nullptr || s.scaler == nullptr)
    {
        Media().av_frame_unref(s.frame);
        error = image == nullptr ? "Invalid frame size" : "Unsupported pixel format";
        return false;
    }
    // BGRA is a packed format, so the first plane holds everything. The row length comes from the
    // image, not from the width.
    uint8_t* planes[4] = {image->BaseAddress(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(image->BytesPerRow()), 0, 0, 0};
    Media().sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, height, planes, strides);
    image->MarkChanged();
    // The times must be read before av_frame_unref, which resets the frame's fields. A duration of
    // 0 means the frame states none.
    out.presentationSeconds = FrameSeconds(s.frame, s.stream);
    out.durationSeconds = s.frame->pkt_duration > 0 ? static_cast<double>(s.frame->pkt_duration) * av_q2d(s.stream->time_base) : 0.0;
    out.image = std::move(image);
    Media().av_frame_unref(s.frame);
    return true;
}

bool MovieVideoDecoder::Seek(double seconds, std::string& error)
{
    // Without this, a seek after the end of the track would keep reporting the end, as no packets
    // would be read. Next doesn't skip ahead, so its first image may lie before `seconds`.
    m_State->draining = false;
    return SeekDemuxer(*m_State->demuxer, m_State->codec, m_State->stream, seconds, error);
}

struct MovieAudioDecoder::State : TrackDecoder
{
    SwrContext* resampler = nullptr;
    uint16_t channels = 0;
    uint32_t rate = 0;
    // The format the resampler was set up for; Convert compares incoming frames with these three.
    int inputChannels = 0;
    int inputRate = 0;
    int inputFormat = 0;
    // Set when the resampler has been emptied after the last frame. Read then decodes nothing more
    // until a seek.
    bool flushed = false;
    // Converted frames not handed out yet, one vector per channel, and the time of their first frame.
    std::vector<std::vector<float>> pending;
    // Frames at the front of `pending` that were already handed out. After 1024 are converted and
    // 500 read it is 500, leaving 524.
    size_t pendingOffset = 0;
    double pendingStart = 0;
    // Whether `nextSeconds`, the time of the resampler's next output frame, has been set from a
    // timestamp since opening or the last seek.
    bool haveClock = false;
    double nextSeconds = 0;
    // After a seek, output before this time is thrown away. Negative means nothing is left to
    // drop.
    double dropUntil = -1;

    ~State()
    {
        if (resampler != nullptr)
            Media().swr_free(&resampler);
    }

    // The channels have equal lengths, so the first one speaks for all.
    size_t PendingFrames() const { return pending.empty() ? 0 : pending[0].size() - pendingOffset; }

    // Converts `input` (null to drain the resampler) into the pending frames.
    bool Convert(const AVFrame* input, std::string& error)
    {
        // The resampler was set up for the stream's first format; a frame of another one would be
        // read past its planes.
        if (input != nullptr
            && (input->ch_layout.nb_channels != inputChannels || input->sample_rate != inputRate || input->format != inputFormat))
        {
            error = "The audio format changed within the track";
            return false;
        }
        const int inSamples = input != nullptr ? input->nb_samples : 0;
        // An upper limit that includes samples the resampler still holds; the count really written
        // is `produced`.
        const int capacity = Media().swr_get_out_samples(resampler, inSamples);
        if (capacity <= 0)
            return true;
        std::vector<std::vector<float>> converted(channels, std::vector<float>(static_cast<size_t>(capacity)));
        std::vector<uint8_t*> outputs(channels);
        for (uint16_t c = 0; c < channels; ++c)
            outputs[c] = reinterpret_cast<uint8_t*>(converted[c].data());
        const int produced = Media().swr_convert(resampler, outputs.data(), capacity,
                                         input != nullptr ? const_cast<const uint8_t**>(input->extended_data) : nullptr,
                                         inSamples);
        if (produced < 0)
        {
            error = ErrorText(produced);
            return false;
        }
        // The first frame's timestamp starts the clock. From then on time advances by the samples
        // produced, so small timestamp errors in later frames don't cause jumps.
        if (input != nullptr && !haveClock)
        {
            nextSeconds = FrameSeconds(input, stream);
            haveClock = true;
        }
        size_t skip = 0;
        if (dropUntil >= 0)
        {
            // With `dropUntil` 2.0, the clock at 1.99 and 48000 Hz, 480 frames are too early. From
            // a block of 1024 those are skipped and the rest starts at 2.0. If the whole block is
            // too early, it is dropped and the limit stays for the next one.
            const double ahead = (dropUntil - nextSeconds) * rate;
            skip = ahead > 0 ? std::min(static_cast<size_t>(std::llround(ahead)), static_cast<size_t>(produced)) : 0;
            if (skip < static_cast<size_t>(produced))
                dropUntil = -1;
        }
        const double start = nextSeconds + static_cast<double>(skip) / rate;
        // Counts the skipped frames too, because they took up time on the track.
        nextSeconds += static_cast<double>(produced) / rate;
        if (skip == static_cast<size_t>(produced))
            return true;
        // The start time is set when the queue is empty; frames appended later follow on directly,
        // and Read moves the time forward as it takes them.
        if (PendingFrames() == 0)
        {
            pending.assign(channels, {});
            pendingOffset = 0;
            pendingStart = start;
        }
        for (uint16_t c = 0; c < channels; ++c)
            pending[c].insert(pending[c].end(), converted[c].begin() + static_cast<std::ptrdiff_t>(skip),
                              converted[c].begin() + produced);
        return true;
    }
};

MovieAudioDecoder::MovieAudioDecoder(std::unique_ptr<State> state) : m_State(std::move(state)) {}
MovieAudioDecoder::~MovieAudioDecoder() = default;

// An `outputRate` of 0 keeps the track's own rate. The channel layout stays the same; samples
// become planar float, one plane per channel, as Convert expects.
std::unique_ptr<MovieAudioDecoder> MovieAudioDecoder::Open(std::shared_ptr<MovieByteSource> source, int32_t trackID,
                                                           uint32_t outputRate, std::string& error)
{
    auto state = std::make_unique<State>();
    if (!state->Open(std::move(source), trackID, AVMEDIA_TYPE_AUDIO, error))
        return nullptr;
    // Falls back to mono when the decoder reports no channels.
    AVChannelLayout layout = {};
    if (state->codec->ch_layout.nb_channels > 0)
        Media().av_channel_layout_copy(&layout, &state->codec->ch_layout);
    else
        Media().av_channel_layout_default(&layout, 1);
    state->channels = static_cast<uint16_t>(layout.nb_channels);
    state->inputChannels = layout.nb_channels;
    state->inputRate = state->codec->sample_rate;
    state->inputFormat = state->codec->sample_fmt;
    state->rate = outputRate != 0 ? outputRate : static_cast<uint32_t>(state->codec->sample_rate);
    // Rates of zero are refused here; Convert and Read divide by the output rate.
    int result = state->rate > 0 && state->codec->sample_rate > 0
        ? Media().swr_alloc_set_opts2(&state->resampler, &layout, AV_SAMPLE_FMT_FLTP, static_cast<int>(state->rate), &layout,
                              state->codec->sample_fmt, state->codec->sample_rate, 0, nullptr)
        : AVERROR(EINVAL);
    if (result >= 0)
        result = Media().swr_init(state->resampler);
    // The resampler holds its own copy of the layout, so this one is released on success and
    // failure alike.
    Media().av_channel_layout_uninit(&layout);
    if (result < 0)
    {
        error = ErrorText(result);
        return nullptr;
    }
    return std::unique_ptr<MovieAudioDecoder>(new MovieAudioDecoder(std::move(state)));
}

uint16_t MovieAudioDecoder::ChannelCount() const { return m_State->channels; }
uint32_t MovieAudioDecoder::SampleRate() const { return m_State->rate; }

// Fills one buffer per channel, each with room for `frames` samples, and returns the count: fewer
// than asked when the track ends, 0 after that, -1 on failure. `startSeconds` is the time of the
// first sample returned.
int64_t MovieAudioDecoder::Read(float* const* channels, uint32_t frames, double& startSeconds, std::string& error)
{
    State& s = *m_State;
    while (s.PendingFrames() < frames && !s.flushed)
    {
        const int result = s.Decode();
        if (result == AVERROR_EOF)
        {
            // The resampler can still hold a tail of samples after the last frame; a null input
            // brings it out.
            if (!s.Convert(nullptr, error))
                return -1;
            s.flushed = true;
            break;
        }
        if (result < 0)
        {
            error = ErrorText(result);
            return -1;
        }
        const bool converted = s.Convert(s.frame, error);
        Media().av_frame_unref(s.frame);
        if (!converted)
            return -1;
    }
    const size_t n = std::min<size_t>(frames, s.PendingFrames());
    // Taken before `pendingStart` moves past the frames being handed out.
    startSeconds = s.pendingStart;
    if (n == 0)
        return 0;
    for (uint16_t c = 0; c < s.channels; ++c)
        std::copy_n(s.pending[c].begin() + static_cast<std::ptrdiff_t>(s.pendingOffset), n, channels[c]);
    s.pendingOffset += n;
    s.pendingStart += static_cast<double>(n) / s.rate;
    if (s.PendingFrames() == 0)
    {
        s.pending.clear();
        s.pendingOffset = 0;
    }
    return static_cast<int64_t>(n);
}

// Unlike the video seek, this one aims at the exact time: decoding resumes earlier, and Convert
// drops samples up to `seconds`.
bool MovieAudioDecoder::Seek(double seconds, std::string& error)
{
    State& s = *m_State;
    if (!SeekDemuxer(*s.demuxer, s.codec, s.stream, seconds, error))
        return false;
    // Closing and initializing again discards samples delayed from the old position but keeps the
    // configured formats and rates.
    Media().swr_close(s.resampler);
    const int result = Media().swr_init(s.resampler);
    if (result < 0)
    {
        error = ErrorText(result);
        return false;
    }
    s.pending.clear();
    s.pendingOffset = 0;
    s.draining = false;
    s.flushed = false;
    // Makes Convert take the time from the first frame at the new position, which is what
    // `dropUntil` is measured against.
    s.haveClock = false;
    s.dropUntil = std::max(seconds, 0.0);
    return true;
}
}

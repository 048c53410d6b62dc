/*
 * Encodes a short MP4 movie into memory with FFmpeg: painted MPEG-4 video frames and sine-wave AAC
 * tracks, each optional. WriteMovie opens the encoders and adds their streams, writes the header,
 * encodes all the video and then each audio track, and finishes with the trailer. Encoded packets
 * go through Drain to the muxer, whose output lands in a growable byte buffer. One Writer object
 * owns the FFmpeg state, so any early return cleans up through its destructor.
 */
#include "Tests/Support/Video/MovieWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace testing_video
{
namespace
{
std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// A seekable output file held in a vector. The MP4 muxer needs seeking because it goes back to
// fill in sizes it did not know at first.
struct MemoryOutput
{
    std::vector<uint8_t> bytes;
    int64_t position = 0;

    static int Write(void* opaque, uint8_t* data, int size)
    {
        auto* self = static_cast<MemoryOutput*>(opaque);
        // Writes may overlap old bytes: at position 10 of 12 bytes, writing 4 replaces the last 2
        // and grows the buffer to 14.
        const size_t end = static_cast<size_t>(self->position) + static_cast<size_t>(size);
        if (self->bytes.size() < end)
            self->bytes.resize(end);
        std::memcpy(self->bytes.data() + self->position, data, static_cast<size_t>(size));
        self->position = static_cast<int64_t>(end);
        return size;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<MemoryOutput*>(opaque);
        // AVSEEK_FORCE is a flag mixed into whence and would spoil the comparisons below.
        whence &= ~AVSEEK_FORCE;
        // A query for the length, which must not move the position.
        if (whence == AVSEEK_SIZE)
            return static_cast<int64_t>(self->bytes.size());
        int64_t target = whence == SEEK_SET ? offset
            : whence == SEEK_CUR             ? self->position + offset
                                             : static_cast<int64_t>(self->bytes.size()) + offset;
        // A target past the end is accepted; the next write then fills the gap with zeros.
        if (target < 0)
            return AVERROR(EINVAL);
        self->position = target;
        return target;
    }
};

struct Writer
{
    MemoryOutput output;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    std::vector<AVCodecContext*> audio;
    AVStream* videoStream = nullptr;
    std::vector<AVStream*> audioStreams;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    // The FFmpeg free calls here accept null, so a half-built Writer can be destroyed. The streams
    // are not freed by hand because the format context owns them.
    ~Writer()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        for (AVCodecContext*& context : audio)
            avcodec_free_context(&context);
        if (format != nullptr)
            avformat_free_context(format);
        if (io != nullptr)
        {
            // avio_context_free leaves the buffer alone. It is freed through the context because
            // FFmpeg may have replaced the one first allocated.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    int Drain(AVCodecContext* codec, AVStream* stream)
    {
        for (;;)
        {
            int result = avcodec_receive_packet(codec, packet);
            // Both codes are normal ends: the encoder wants more input, or it has been flushed
            // completely.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            // Encoder and stream clocks can differ: with bases of 1/30 and 1/15360, a timestamp of
            // 2 becomes 1024.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank for the next round.
            result = av_interleaved_write_frame(format, packet);
            if (result < 0)
                return result;
        }
    }
};

// Returns a context that is not yet open, so the caller can still set its parameters. The caller
// also owns it.
AVCodecContext* MakeEncoder(AVCodecID id, std::string& error)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr)
    {
        error = std::string("No encoder for ") + avcodec_get_name(id);
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context != nullptr)
    {
        // One thread and bit-exact mode keep the encoded bytes from depending on the machine's
        // thread count.
        context->thread_count = 1;
        context->flags |= AV_CODEC_FLAG_BITEXACT;
    }
    return context;
}
}

void PaintFrameNumber(int32_t frame, int32_t width, int32_t height, uint8_t* bgra, int32_t stride)
{
    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* row = bgra + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x)
        {
            // Blue carries the frame number in steps of 8. It reaches 248 at frame 31 and stays at
            // 255 from frame 32 on, so later frames look alike.
            row[4 * x + 0] = static_cast<uint8_t>(std::min(255, 8 * frame));
            row[4 * x + 1] = static_cast<uint8_t>((4 * x) & 255);
            row[4 * x + 2] = static_cast<uint8_t>((8 * y) & 255);
            row[4 * x + 3] = 255;
        }
    }
}

int32_t FrameNumberFromBlue(uint8_t blue)
{
    // Rounding absorbs small coding errors: frame 5 is painted as 40, and any blue from 36 to 43
    // gives 5 again.
    return static_cast<int32_t>(std::lround(blue / 8.0));
}

// Failures return an empty vector with the reason in error.
std::vector<uint8_t> WriteMovie(const MovieSpec& spec, std::string& error)
{
    // This level is global to the process, not just to this movie.
    av_log_set_level(AV_LOG_QUIET);
    Writer w;
    int result = avformat_alloc_output_context2(&w.format, nullptr, "mp4", nullptr);
    if (result < 0 || w.format == nullptr)
    {
        error = ErrorText(result);
        return {};
    }
    w.format->flags |= AVFMT_FLAG_BITEXACT;
    auto* buffer = static_cast<uint8_t*>(av_malloc(65536));
    w.io = avio_alloc_context(buffer, 65536, 1, &w.output, nullptr, &MemoryOutput::Write, &MemoryOutput::Seek);
    w.format->pb = w.io;
    // Marks the I/O context as the caller's, so the library does not close it.
    w.format->flags |= AVFMT_FLAG_CUSTOM_IO;

    if (spec.withVideo)
    {
        w.video = MakeEncoder(AV_CODEC_ID_MPEG4, error);
        if (w.video == nullptr)
            return {};
        w.video->width = spec.width;
        w.video->height = spec.height;
        w.video->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick per frame, which lets the frame number serve as the timestamp.
        w.video->time_base = AVRational{1, spec.framesPerSecond};
        w.video->framerate = AVRational{spec.framesPerSecond, 1};
        w.video->gop_size = spec.framesPerSecond;
        w.video->max_b_frames = 0;
        w.video->flags |= AV_CODEC_FLAG_QSCALE;
        // Fixed-quantizer mode reads its quality in lambda units, hence the factor.
        w.video->global_quality = FF_QP2LAMBDA * spec.quantizer;
        // MP4 keeps codec headers in the container instead of the stream. The encoder must know
        // this before it is opened.
        if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
            w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        result = avcodec_open2(w.video, w.video->codec, nullptr);
        if (result < 0)
        {
            error = ErrorText(result);
            return {};
        }
        w.videoStream = avformat_new_stream(w.format, nullptr);
        // Only a hint: writing the header may change it, which is why Drain reads the stream's
        // value each time.
        w.videoStream->time_base = w.video->time_base;
        w.videoStream->avg_frame_rate = w.video->framerate;
        avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
    }

    const bool withAudio = spec.audioChannels > 0 && spec.audioSampleRate > 0;
    for (int32_t track = 0; withAudio && track < spec.audioTrackCount; ++track)
    {
        AVCodecContext* audio = MakeEncoder(AV_CODEC_ID_AAC, error);
        if (audio == nullptr)
            return {};
        // Stored before opening, so the destructor frees it if that fails.
        w.audio.push_back(audio);
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = spec.audioSampleRate;
        av_channel_layout_default(&audio->ch_layout, spec.audioChannels);
        audio->bit_rate = 96000;
        audio->time_base = AVRational{1, spec.audioSampleRate};
        if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        result = avcodec_open2(audio, audio->codec, nullptr);
        if (result < 0)
        {
            error = ErrorText(result);
            return {};
        }
        AVStream* stream = avformat_new_stream(w.format, nullptr);
        stream->time_base = audio->time_base;
        avcodec_parameters_from_context(stream->codecpar, audio);
        w.audioStreams.push_back(stream);
    }

    // All streams must be in place by now, as the header describes them.
    result = avformat_write_header(w.format, nullptr);
    if (result < 0)
    {
        error = ErrorText(result);
        return {};
    }
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();

    std::vector<uint8_t> bgra(static_cast<size_t>(spec.width) * spec.height * 4);
    w.scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGRA, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    for (int32_t n = 0; w.videoStream != nullptr && n < spec.frameCount; ++n)
    {
        if (spec.paint)
            spec.paint(n, bgra.data(), spec.width * 4);
        else
            PaintFrameNumber(n, spec.width, spec.height, bgra.data(), spec.width * 4);
        // Unref also resets the format and size, so they are set again. A new buffer per frame
        // avoids overwriting one the encoder still holds.
        av_frame_unref(w.frame);
        w.frame->format = AV_PIX_FMT_YUV420P;
        w.frame->width = spec.width;
        w.frame->height = spec.height;
        av_frame_get_buffer(w.frame, 0);
        const uint8_t* source[1] = {bgra.data()};
        const int sourceStride[1] = {spec.width * 4};
        sws_scale(w.scaler, source, sourceStride, 0, spec.height, w.frame->data, w.frame->linesize);
        w.frame->pts = n;
        if ((result = avcodec_send_frame(w.video, w.frame)) < 0 || (result = w.Drain(w.video, w.videoStream)) < 0)
        {
            error = ErrorText(result);
            return {};
        }
    }
    if (w.videoStream != nullptr)
    {
        // A null frame tells the encoder that input has ended, so Drain gets the packets it held
        // back.
        avcodec_send_frame(w.video, nullptr);
        if ((result = w.Drain(w.video, w.videoStream)) < 0)
        {
            error = ErrorText(result);
            return {};
        }
    }

    for (size_t track = 0; track < w.audio.size(); ++track)
    {
        AVCodecContext* audio = w.audio[track];
        // Each track has its own pitch: with toneHz 440, the first plays 440 Hz and the second 880
        // Hz.
        const double tone = spec.toneHz * static_cast<double>(track + 1);
        // The frame count sets the audio length even without video: 30 frames at 30 per second and
        // 48000 Hz give 48000 samples.
        const int64_t total = static_cast<int64_t>(spec.frameCount) * spec.audioSampleRate / spec.framesPerSecond;
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        for (int64_t start = 0; start < total; start += frameSize)
        {
            av_frame_unref(w.frame);
            w.frame->format = AV_SAMPLE_FMT_FLTP;
            w.frame->sample_rate = spec.audioSampleRate;
            av_channel_layout_copy(&w.frame->ch_layout, &audio->ch_layout);
            // The last frame may be short: 48000 samples in frames of 1024 make 46 full ones and
            // one of 896.
            w.frame->nb_samples = static_cast<int>(std::min<int64_t>(frameSize, total - start));
            av_frame_get_buffer(w.frame, 0);
            for (int c = 0; c < spec.audioChannels; ++c)
            {
                auto* samples = reinterpret_cast<float*>(w.frame->data[c]);
                for (int i = 0; i < w.frame->nb_samples; ++i)
                {
                    // Time counts from the start of the track, so the sine runs on without a jump
                    // between frames.
                    const double t = static_cast<double>(start + i) / spec.audioSampleRate;
                    samples[i] = static_cast<float>(spec.toneAmplitude * std::sin(2.0 * M_PI * tone * t));
                }
            }
            w.frame->pts = start;
            if ((result = avcodec_send_frame(audio, w.frame)) < 0 || (result = w.Drain(audio, w.audioStreams[track])) < 0)
            {
                error = ErrorText(result);
                return {};
            }
        }
        avcodec_send_frame(audio, nullptr);
        if ((result = w.Drain(audio, w.audioStreams[track])) < 0)
        {
            error = ErrorText(result);
            return {};
        }
    }
    result = av_write_trailer(w.format);
    if (result < 0)
    {
        error = ErrorText(result);
        return {};
    }
    // Pushes out what still sits in the I/O buffer before the bytes are moved away.
    avio_flush(w.io);
    return std::move(w.output.bytes);
}
}

/*
 * Runs a small generated movie through probing, video decoding and audio decoding, then does the
 * same with damaged bytes. The movie is written once and shared, and its known content (numbered
 * frames, a sine tone) lets the tests check decoded pictures and sound, not just counts. Probing
 * comes first in each decoder test, because the decoders are opened by the track ID that it
 * reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Host/AVFoundation/MovieDecoder.h"
#include "Tests/Support/Video/MovieWriter.h"

using namespace host::avfoundation;

namespace
{
// The movie is written on the first call and kept for the rest of the run. A write error is
// recorded as a failure of the test that called first, and the bytes are still returned.
const std::vector<uint8_t>& TwoSecondMovie()
{
    static const std::vector<uint8_t> bytes = [] {
        std::string error;
        testing_video::MovieSpec spec;
        auto movie = testing_video::WriteMovie(spec, error);
        EXPECT_TRUE(error.empty()) << error;
        return movie;
    }();
    return bytes;
}

// Gives the first track of that kind, or null when there is none. The pointer goes into
// info.tracks, so it is good only while info lives and its track list is unchanged.
const MovieTrackInfo* FindTrack(const MovieInfo& info, MovieTrackKind kind)
{
    for (const MovieTrackInfo& track : info.tracks)
        if (track.kind == kind)
            return &track;
    return nullptr;
}
}

TEST(MovieWriter, WritesTheSameBytesEveryTime)
{
    std::string error;
    testing_video::MovieSpec spec;
    // The left side is a fresh write and the right side is the cached one, so the two runs of the
    // writer are compared byte by byte.
    EXPECT_EQ(testing_video::WriteMovie(spec, error), TwoSecondMovie());
    EXPECT_GT(TwoSecondMovie().size(), 1000u);
}

TEST(MovieDecoder, ProbeListsTheVideoAndAudioTracks)
{
    MovieInfo info;
    std::string error;
    ASSERT_TRUE(ProbeMovie(MakeMemoryByteSource(TwoSecondMovie()), info, error)) << error;
    const MovieTrackInfo* video = FindTrack(info, MovieTrackKind::Video);
    const MovieTrackInfo* audio = FindTrack(info, MovieTrackKind::Audio);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(video->codecName, "mpeg4");
    EXPECT_EQ(video->width, 64);
    EXPECT_EQ(video->height, 32);
    EXPECT_DOUBLE_EQ(video->nominalFrameRate, 10.0);
    // 20 frames at 10 per second make exactly 2 s, hence the tight tolerance.
    EXPECT_NEAR(video->durationSeconds, 2.0, 1e-9);
    EXPECT_GT(video->naturalTimeScale, 0);
    EXPECT_GT(video->estimatedDataRate, 0.0);
    EXPECT_FALSE(video->hasAlpha);
    EXPECT_EQ(audio->codecName, "aac");
    EXPECT_EQ(audio->channelCount, 1);
    EXPECT_EQ(audio->sampleRate, 44100u);
    // The whole movie gets a wider tolerance than the video track: AAC packs 1024 samples into a
    // frame, about 23 ms at 44100 Hz, so the sound need not end exactly at 2 s.
    EXPECT_NEAR(info.durationSeconds, 2.0, 0.05);
}

TEST(MovieDecoder, VideoFramesComeOutAsBgraAtTheirTimesAndSeekGoesBack)
{
    MovieInfo info;
    std::string error;
    auto source = MakeMemoryByteSource(TwoSecondMovie());
    ASSERT_TRUE(ProbeMovie(source, info, error)) << error;
    auto decoder = MovieVideoDecoder::Open(source, FindTrack(info, MovieTrackKind::Video)->trackID, {}, error);
    ASSERT_NE(decoder, nullptr) << error;
    DecodedVideoFrame frame;
    int count = 0;
    while (decoder->Next(frame, error))
    {
        ASSERT_EQ(frame.image->PixelFormat(), host::corevideo::kPixelFormat32BGRA);
        ASSERT_EQ(frame.image->Width(), 64);
        EXPECT_NEAR(frame.presentationSeconds, count * 0.1, 1e-6);
        // Row 16 of 32 and column 32 of 64, at 4 bytes a pixel. The row step comes from
        // BytesPerRow, since 64 * 4 would be wrong for padded rows. In BGRA order centre[0] is
        // blue, which carries the frame number, and centre[3] is alpha.
        const uint8_t* centre = frame.image->BaseAddress() + 16 * frame.image->BytesPerRow() + 32 * 4;
        EXPECT_EQ(testing_video::FrameNumberFromBlue(centre[0]), count) << "blue " << int(centre[0]);
        EXPECT_EQ(centre[3], 255);
        ++count;
    }
    // Next gives false both at the end and on failure; only the error text tells the two apart.
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(count, 20);

    // The decoder has just run to its end, so this also shows that a seek makes it deliver frames
    // again.
    ASSERT_TRUE(decoder->Seek(1.5, error)) << error;
    ASSERT_TRUE(decoder->Next(frame, error));
    // The key frame at or before 1.5 s (one every second).
    EXPECT_NEAR(frame.presentationSeconds, 1.0, 1e-6);
}

TEST(MovieDecoder, AudioComesOutAsTheTrackSineAtTheRateAskedFor)
{
    MovieInfo info;
    std::string error;
    auto source = MakeMemoryByteSource(TwoSecondMovie());
    ASSERT_TRUE(ProbeMovie(source, info, error)) << error;
    auto decoder = MovieAudioDecoder::Open(source, FindTrack(info, MovieTrackKind::Audio)->trackID, 48000, error);
    ASSERT_NE(decoder, nullptr) << error;
    EXPECT_EQ(decoder->ChannelCount(), 1);
    EXPECT_EQ(decoder->SampleRate(), 48000u);
    std::vector<float> samples;
    std::vector<float> block(1024);
    // The track is mono, so one channel pointer is enough.
    float* channels[1] = {block.data()};
    double start = -1;
    double firstStart = -1;
    for (;;)
    {
        // The result is the number of samples per channel: 0 ends the stream and a negative one is
        // a failure. The time of the block's first sample goes into start.
        const int64_t n = decoder->Read(channels, 1024, start, error);
        ASSERT_GE(n, 0) << error;
        if (n == 0)
            break;
        // -1 means that no block has arrived yet, so only the first block's time is kept.
        if (firstStart < 0)
            firstStart = start;
        samples.insert(samples.end(), block.begin(), block.begin() + n);
    }
    EXPECT_NEAR(firstStart, 0.0, 0.03);
    EXPECT_NEAR(static_cast<double>(samples.size()) / 48000.0, 2.0, 0.05);
    // Count rising zero crossings in the middle second: 440 of them.
    int crossings = 0;
    double energy = 0;
    // Samples 24000 to 71999 of about 96000, which keeps clear of both ends of the encoded sound.
    // Starting this far in also makes i - 1 a valid index.
    for (size_t i = 48000 / 2; i < 48000 / 2 + 48000; ++i)
    {
        // Counts only the step from below zero to zero or above, so a period of the sine adds one
        // crossing and not two.
        crossings += samples[i - 1] < 0 && samples[i] >= 0;
        energy += samples[i] * samples[i];
    }
    EXPECT_NEAR(crossings, 440, 2);
    // The root mean square of a sine is its peak divided by the square root of 2: for a peak of
    // 0.5 about 0.354.
    EXPECT_NEAR(std::sqrt(energy / 48000), 0.5 / std::sqrt(2.0), 0.03);

    ASSERT_TRUE(decoder->Seek(1.5, error)) << error;
    ASSERT_GT(decoder->Read(channels, 256, start, error), 0) << error;
    // Unlike the video seek, which lands on a key frame, the audio seek must hit the requested
    // time to within two samples, about 42 microseconds.
    EXPECT_NEAR(start, 1.5, 1.0 / 48000 * 2);
}

TEST(MovieDecoder, DamagedOrTruncatedMoviesFailWithTheDecodersReason)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The moov box comes after the media data, as the corruption test below relies on, so a cut
    // this early costs the movie its index.
    std::vector<uint8_t> truncated(TwoSecondMovie().begin(), TwoSecondMovie().begin() + 200);
    std::vector<uint8_t> garbage(4096, 0x5A);
    std::vector<Case> cases = {{"empty", {}}, {"garbage", garbage}, {"truncated", truncated}};
    for (const Case& c : cases)
    {
        MovieInfo info;
        std::string error;
        EXPECT_FALSE(ProbeMovie(MakeMemoryByteSource(c.bytes), info, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    MovieInfo info;
    EXPECT_FALSE(ProbeMovie(MakeMemoryByteSource(garbage), info, error));
    // This is FFmpeg's own text for invalid data, so the library's reason must come through
    // unchanged.
    EXPECT_EQ(error, "Invalid data found when processing input");
}

TEST(MovieDecoder, CorruptedPayloadNeverCrashesTheDecoders)
{
    // Flip bytes across the media data (the box index stays whole): the decoders conceal or fail,
    // and the frame count stays bounded.
    std::vector<uint8_t> bytes = TwoSecondMovie();
    // Built from iterators, so zero bytes in the movie do not end the text that is searched.
    const std::string text(bytes.begin(), bytes.end());
    const size_t mdat = text.find("mdat");
    const size_t moov = text.find("moov", mdat);
    ASSERT_NE(mdat, std::string::npos);
    ASSERT_NE(moov, std::string::npos);
    // The find results point at the box names, and a box's 4-byte size stands just before its
    // name. Stopping 8 bytes short of "moov" leaves that size intact: with moov at 5000 the last
    // offset that can change is 4991. The XOR value is not zero, so each byte touched really
    // changes.
    for (size_t i = mdat + 8; i + 8 < moov; i += 29)
        bytes[i] ^= 0xA5;
    auto source = MakeMemoryByteSource(bytes);
    MovieInfo info;
    std::string error;
    ASSERT_TRUE(ProbeMovie(source, info, error)) << error;
    for (const MovieTrackInfo& track : info.tracks)
    {
        if (track.kind == MovieTrackKind::Video)
        {
            auto decoder = MovieVideoDecoder::Open(source, track.trackID, {}, error);
            DecodedVideoFrame frame;
            int frames = 0;
            // The movie has 20 frames, so reaching 1000 would mean a decoder that never ends. A
            // decoder that fails to open gives null and counts as zero frames, which is accepted.
            while (decoder != nullptr && decoder->Next(frame, error) && frames < 1000)
                ++frames;
            EXPECT_LT(frames, 1000);
        }
        else
        {
            auto decoder = MovieAudioDecoder::Open(source, track.trackID, 48000, error);
            std::vector<float> block(4096);
            // All eight pointers share one block, because the samples are thrown away and only the
            // number of reads matters.
            float* channels[8] = {};
            for (float*& c : channels)
                c = block.data();
            double start = 0;
            int reads = 0;
            // The loop ends on both 0 and a negative result, as end and failure are equally
            // acceptable here.
            while (decoder != nullptr && decoder->ChannelCount() <= 1 && decoder->Read(channels, 512, start, error) > 0
                   && reads < 100000)
                ++reads;
            EXPECT_LT(reads, 100000);
        }
    }
}

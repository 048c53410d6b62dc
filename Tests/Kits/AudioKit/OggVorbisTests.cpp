// Ogg Vorbis clips, encoded here with libvorbisenc, against the same tone as a float WAV.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Kits/AudioKit/AudioKitFixture.h"

namespace audiokit::test
{
namespace
{
// A mono Vorbis stream of the samples at the rate.
std::string EncodeVorbis(const std::vector<float>& samples, int rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 1.0 is the top of libvorbisenc's VBR scale. The check is an EXPECT because a gtest
    // ASSERT needs a function that returns void, so a failure is recorded and the encoding runs
    // on.
    EXPECT_EQ(vorbis_encode_init_vbr(&info, 1, rate, 1.0f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number 1 is arbitrary: the file holds a single logical stream, so there is
    // nothing to tell it apart from.
    ogg_stream_init(&stream, 1);
    std::string out;
    // The page only points into memory that libogg reuses, so its bytes are copied out before the
    // next call on the stream.
    auto writePage = [&](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out even though they don't fill a page. Vorbis in
    // Ogg needs the first audio packet to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);
    size_t done = 0;
    bool finished = false;
    while (!finished)
    {
        // 24000 samples go in as 23 chunks of 1024, one of 448, and then a chunk of 0 that marks
        // the end.
        const size_t chunk = std::min<size_t>(1024, samples.size() - done);
        // Writing 0 samples tells the encoder that the input is over. Without it no packet would
        // carry the end-of-stream flag, and the outer loop, which waits for that flag on a page,
        // would not finish.
        if (chunk == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            std::memcpy(buffer[0], samples.data() + done, chunk * sizeof(float));
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is taken here, since the block goes through the bitrate manager, which
            // hands out the finished packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
    }
    // The block and the DSP state are cleared before the info, because they still refer to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The stream's length in frames and its mono samples, as libvorbisfile reads them.
long long DecodeWithVorbisfile(const std::string& path, std::vector<float>* samples)
{
    OggVorbis_File file;
    // The -1 fails the callers' checks on the total, so a file that cannot be opened stops the
    // test there.
    if (ov_fopen(path.c_str(), &file) != 0)
        return -1;
    const long long total = ov_pcm_total(&file, -1);
    int section = 0;
    float** pcm = nullptr;
    long got = 0;
    // A read may return fewer than 4096 frames. Both 0 at the end and a negative error code stop
    // the loop, so a decoding error shows as fewer samples than the total. The pcm pointer belongs
    // to the decoder, hence the copy.
    while ((got = ov_read_float(&file, &pcm, 4096, &section)) > 0)
        samples->insert(samples->end(), pcm[0], pcm[0] + got);
    ov_clear(&file);
    return total;
}

// Level and length of one channel. The RMS covers frames up to lastSounding only, so a clip
// followed by silence in the mix measures the same as the clip alone.
struct Measure
{
    double rms = 0;
    double peak = 0;
    size_t lastSounding = 0;    // one past the last frame that is not silent
};

// Reads the first channel of each frame: stride 1 for mono data, stride 2 for the left side of a
// stereo mix.
Measure MeasureEvery(const std::vector<float>& interleaved, size_t stride)
{
    Measure m;
    double sum = 0;
    const size_t frames = interleaved.size() / stride;
    for (size_t i = 0; i < frames; ++i)
    {
        const double s = interleaved[i * stride];
        sum += s * s;
        m.peak = std::max(m.peak, std::fabs(s));
        if (s != 0.0)
            m.lastSounding = i + 1;
    }
    // All-silent or empty input divides by 1 and gives an RMS of 0.
    m.rms = std::sqrt(sum / static_cast<double>(m.lastSounding > 0 ? m.lastSounding : 1));
    return m;
}

class OggVorbisTest : public ::testing::Test
{
protected:
    static constexpr int kRate = 48000;
    orvan::test::TempFolder folder;
    ManualSystem kit;

    // Mixes right after starting the sound, so index 0 of the result is the voice's first frame.
    // The result is interleaved stereo.
    std::vector<float> Played(Sound* sound, int blocks)
    {
        kit.Play(sound);
        return kit.Mix(blocks);
    }
};

TEST_F(OggVorbisTest, AClipPlaysItsWholeLengthAtTheToneLevel)
{
    std::vector<float> tone(kRate / 2);
    // Faded in and out over 10 ms: a lossy codec rings at an abrupt edge.
    const double fade = kRate / 100.0;
    for (size_t i = 0; i < tone.size(); ++i)
    {
        // Distance in samples to the nearer end of the clip. The fade lasts 480 samples: the gain
        // is 0 at distance 0, 0.5 at 240 and 1 from 480 on.
        const double edge = std::min<double>(static_cast<double>(i), static_cast<double>(tone.size() - 1 - i));
        const double gain = edge < fade ? 0.5 - 0.5 * std::cos(M_PI * edge / fade) : 1.0;
        tone[i] = static_cast<float>(0.5 * gain * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate));
    }
    const auto oggPath = folder.WriteFile("tone.ogg", EncodeVorbis(tone, kRate));
    const auto wavPath = folder.WriteFile("tone.wav", MakeWav(tone, 1, kRate, Encoding::Float32));
    std::vector<float> oracle;
    const long long total = DecodeWithVorbisfile(oggPath.string(), &oracle);
    ASSERT_GT(total, 0);
    ASSERT_EQ(oracle.size(), static_cast<size_t>(total));
    const Measure expected = MeasureEvery(oracle, 1);

    // The three modes must all give the same length, format and level.
    for (Mode mode : {MODE_CREATESAMPLE, MODE_CREATECOMPRESSEDSAMPLE, MODE_CREATESTREAM})
    {
        Sound* ogg = kit.Load(oggPath, mode);
        ASSERT_NE(ogg, nullptr) << mode;
        unsigned int length = 0;
        ASSERT_EQ(ogg->getLength(&length, TIMEUNIT_PCM), OK);
        EXPECT_EQ(length, static_cast<unsigned int>(total)) << mode;
        SoundType type = SOUND_TYPE_UNKNOWN;
        int channels = 0;
        ASSERT_EQ(ogg->getFormat(&type, nullptr, &channels, nullptr), OK);
        EXPECT_EQ(type, SOUND_TYPE_OGGVORBIS);
        EXPECT_EQ(channels, 1);

        Sound* wav = kit.Load(wavPath);
        // 24000 / 256 + 8 is 101 blocks. The extra ones leave room for silence after the clip,
        // where a voice that runs too long would show.
        const int blocks = static_cast<int>(tone.size() / 256) + 8;
        // The WAV of the tone gives the left pan gain of a centred mono voice.
        const Measure reference = MeasureEvery(Played(wav, blocks), 2);
        // Dividing the mixed peak by the tone's own peak gives the pan gain without assuming a pan
        // law.
        const Measure toneLevel = MeasureEvery(tone, 1);
        const double gain = reference.peak / toneLevel.peak;
        // Each voice starts at the first frame mixed, so it sounds exactly its length.
        const Measure decoded = MeasureEvery(Played(ogg, blocks), 2);
        // Compared with the oracle's last sounding frame, as decoded samples that are exactly zero
        // at the end don't count. The next check bounds it by the stream's length.
        EXPECT_EQ(decoded.lastSounding, expected.lastSounding) << mode;
        EXPECT_LE(decoded.lastSounding, static_cast<size_t>(total)) << mode;
        EXPECT_NEAR(decoded.rms, expected.rms * gain, expected.rms * gain * 0.01) << mode;
        EXPECT_NEAR(decoded.peak, expected.peak * gain, expected.peak * gain * 0.01) << mode;
        // And the codec kept the tone's level.
        EXPECT_NEAR(expected.rms, toneLevel.rms, toneLevel.rms * 0.02) << mode;
        ogg->release();
        wav->release();
    }
}

TEST_F(OggVorbisTest, ALoopingStreamDecodesFromTheFileAndStartsOverExactly)
{
    // A quarter second of 330 Hz is 82.5 periods, so the tone running on would have the opposite
    // sign to the tone starting over.
    std::vector<float> tone(kRate / 4);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 330.0 * static_cast<double>(i) / kRate));
    const auto oggPath = folder.WriteFile("loop.ogg", EncodeVorbis(tone, kRate));
    std::vector<float> oracle;
    const long long total = DecodeWithVorbisfile(oggPath.string(), &oracle);
    ASSERT_GT(total, 4096);    // longer than one decoded window of the stream

    Sound* stream = kit.Load(oggPath, MODE_CREATESTREAM | MODE_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    // For a total of 12000 this is 46 + 12 = 58 blocks. At 256 frames each that makes 14848
    // frames, enough for one pass and the 2048 frames compared after the loop.
    const int blocks = static_cast<int>(total / 256) + 12;
    const std::vector<float> out = Played(stream, blocks);
    ASSERT_GE(out.size() / 2, static_cast<size_t>(total) + 2048);
    // Window by window it plays what the decoder gives, at the centre pan's gain...
    const float gain = std::sqrt(0.5f);
    // Only the left channel is compared, and the first frame that differs ends the test.
    for (long long frame = 0; frame < total; ++frame)
        ASSERT_NEAR(out[size_t(frame) * 2], oracle[size_t(frame)] * gain, 1e-5f) << frame;
    // ...and after its last frame it seeks back and plays its first frames again.
    for (size_t frame = 0; frame < 2048; ++frame)
        ASSERT_NEAR(out[(size_t(total) + frame) * 2], out[frame * 2], 1e-5f) << frame;
    stream->release();
}

TEST_F(OggVorbisTest, BrokenOggDataIsRefusedAsAFormatError)
{
    // The data opens with the Ogg page marker, so it looks like Ogg, but no Vorbis header follows.
    std::string bytes = "OggS";
    bytes += std::string(200, '\x01');
    const auto path = folder.WriteFile("broken.ogg", bytes);
    Sound* sound = nullptr;
    // Called directly on the system because the result code matters here, and Load hands back only
    // the sound.
    EXPECT_EQ(kit.system->createSound(path.c_str(), MODE_CREATESAMPLE, nullptr, &sound), ERR_FORMAT);
    EXPECT_EQ(sound, nullptr);
}
}
}

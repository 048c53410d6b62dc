/*
 * Checks how sounds are opened, measured, played and released, using WAV data written to a
 * temporary folder or served from memory through file hooks. Tests built on ManualSystem pull
 * output by hand with Mix, so played values can be compared frame by frame, and their pending
 * loads advance when update runs. One test uses the no-sound output instead, to see a load finish
 * without any call to update. HookedFiles keeps its contents and scripted results in statics, so a
 * test has to set them before it opens a sound.
 */
#include <chrono>
#include <thread>

#include "Tests/Kits/AudioKit/AudioKitFixture.h"

namespace audiokit::test
{
namespace
{
// Fills interleaved samples that climb from -48/64 = -0.75 to 48/64 = 0.75 in steps of 1/64 and
// start over after 97 values. Neighbouring samples differ, so swapped channels or a shift by one
// sample change the result.
std::vector<float> Pattern(size_t frames, int channels)
{
    std::vector<float> samples(frames * size_t(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(static_cast<int>(i % 97) - 48) / 64.0f;    // exact in every encoding
    return samples;
}

// The same file is opened as a sample, a compressed sample and a stream, and has to report the
// same type, format and length in all three modes.
TEST(AudioKitSound, DecodesEveryEncodingAndChannelCount)
{
    orvan::test::TempFolder folder;
    ManualSystem kit(64, OUTPUTTYPE_MANUAL, std::string(), 32);
    struct Case
    {
        Encoding encoding;
        int channels;
        SoundFormat format;
    };
    const Case cases[] = {{Encoding::Pcm8, 1, SOUND_FORMAT_PCM8},     {Encoding::Pcm16, 2, SOUND_FORMAT_PCM16},
                          {Encoding::Pcm24, 3, SOUND_FORMAT_PCM24},   {Encoding::Pcm32, 4, SOUND_FORMAT_PCM32},
                          {Encoding::Float32, 8, SOUND_FORMAT_PCMFLOAT}, {Encoding::Float32, 2, SOUND_FORMAT_PCMFLOAT}};
    int index = 0;
    for (const Case& c : cases)
    {
        // Takes the index before WriteFile's argument increments it, so a failure traced as 3
        // belongs to f3.wav.
        SCOPED_TRACE(index);
        const auto samples = Pattern(64, c.channels);
        const auto path =
            folder.WriteFile("f" + std::to_string(index++) + ".wav", MakeWav(samples, c.channels, 22050, c.encoding));
        for (Mode mode : {MODE_CREATESAMPLE, MODE_CREATECOMPRESSEDSAMPLE, MODE_CREATESTREAM})
        {
            Sound* sound = kit.Load(path, mode);
            ASSERT_NE(sound, nullptr);
            SoundType type;
            SoundFormat format;
            int channels = 0, bits = 0;
            ASSERT_EQ(sound->getFormat(&type, &format, &channels, &bits), OK);
            EXPECT_EQ(type, SOUND_TYPE_WAV);
            EXPECT_EQ(format, c.format);
            EXPECT_EQ(channels, c.channels);
            unsigned int length = 0;
            ASSERT_EQ(sound->getLength(&length, TIMEUNIT_PCM), OK);
            // TIMEUNIT_PCM counts frames, not single samples: the eight-channel file holds 512
            // samples and still reports 64.
            EXPECT_EQ(length, 64u);
            float frequency = 0;
            sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
            EXPECT_EQ(frequency, 22050.0f);
            // Played at the mix rate with a mono output, frame 0 is the average of its channels.
            Channel* channel = kit.Play(sound);
            // Replaces the file's own 22050 Hz, at which the mixer would have to resample.
            ASSERT_EQ(channel->setFrequency(48000.0f), OK);
            ASSERT_EQ(channel->setPan(0.0f), OK);
            const auto out = kit.Mix(1);
            if (c.channels >= 2)
            {
                // Channel k lands on output k % 2.
                float left = 0, right = 0;
                // With eight channels, left gathers samples 0, 2, 4 and 6: (-48 - 46 - 44 - 42) /
                // 64 = -2.8125. The float output must carry that sum as it is, without clipping to
                // -1.
                for (int k = 0; k < c.channels; ++k)
                    (k % 2 ? right : left) += samples[size_t(k)];
                EXPECT_FLOAT_EQ(out[0], left);
                EXPECT_FLOAT_EQ(out[1], right);
            }
            // The next mode plays on the same system, so a channel left running would add its
            // samples to that mix.
            ASSERT_EQ(channel->stop(), OK);
            ASSERT_EQ(sound->release(), OK);
        }
    }
}

TEST(AudioKitSound, ReadsOnlyItsByteRange)
{
    orvan::test::TempFolder folder;
    ManualSystem kit;
    // 300 stereo float frames of 8 bytes each make 2400 bytes of sample data, with the header in
    // front.
    const std::string wav = MakeWav(Constant(300, 2, 0.5f), 2, 48000, Encoding::Float32);
    const std::string junk(100, 'x');
    const auto path = folder.WriteFile("archive.bin", junk + wav + junk);
    CreateSoundExInfo info{};
    info.cbsize = sizeof(info);
    info.fileoffset = 100;
    // Leaves 2400 - 800 = 1600 data bytes, which is 200 frames. The rest of the data and the
    // trailing junk still follow in the file, so a reader that ignored the range would report more
    // than 200.
    info.length = static_cast<unsigned int>(wav.size() - 8 * 100);    // cut the data to 200 frames
    Sound* sound = nullptr;
    ASSERT_EQ(kit.system->createSound(path.c_str(), MODE_CREATESAMPLE, &info, &sound), OK);
    unsigned int length = 0;
    ASSERT_EQ(sound->getLength(&length, TIMEUNIT_PCM), OK);
    EXPECT_EQ(length, 200u);
    // A cbsize that differs from the structure's real size is refused, although the other fields
    // are the ones that just worked.
    info.cbsize = 100;
    EXPECT_EQ(kit.system->createSound(path.c_str(), MODE_CREATESAMPLE, &info, &sound), ERR_INVALID_PARAM);
}

TEST(AudioKitSound, OpenErrors)
{
    orvan::test::TempFolder folder;
    ManualSystem kit;
    const std::string wav = MakeWav(Constant(10, 1, 0.5f), 1, 48000, Encoding::Pcm16);
    std::string badBits = wav;
    // In a plain WAV header, byte 34 is the low byte of the bits per sample and byte 22 that of
    // the channel count. The two copies thus claim 12 bits and 9 channels while their data stays
    // intact.
    badBits[34] = 12;
    std::string nineChannels = wav;
    nineChannels[22] = 9;
    struct Case
    {
        const char* name;
        std::string bytes;
        int suggested;
        Result expected;
    };
    // The bank case passes a valid WAV, so its refusal comes from the suggested type alone. The
    // header case stops at byte 30, partway through the format chunk.
    const Case cases[] = {
        {"text", "hello, this is not audio at all", 0, ERR_FORMAT},
        {"ogg", std::string("OggS") + std::string(60, '\0'), 0, ERR_FORMAT},
        {"bank", wav, SOUND_TYPE_SAMPLEBANK, ERR_FORMAT},
        {"bits", badBits, 0, ERR_FORMAT},
        {"channels", nineChannels, 0, ERR_FORMAT},
        {"header", wav.substr(0, 30), 0, ERR_FORMAT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = folder.WriteFile(std::string(c.name) + ".dat", c.bytes);
        CreateSoundExInfo info{};
        info.cbsize = sizeof(info);
        info.suggestedsoundtype = c.suggested;
        // Starts as a non-null value that is not dereferenced, so the null check below passes only
        // if createSound clears the pointer when it fails.
        Sound* sound = reinterpret_cast<Sound*>(1);
        EXPECT_EQ(kit.system->createSound(path.c_str(), MODE_CREATESAMPLE, &info, &sound), c.expected);
        EXPECT_EQ(sound, nullptr);
    }
    Sound* sound = nullptr;
    EXPECT_EQ(kit.system->createSound((folder / "missing.wav").c_str(), MODE_CREATESAMPLE, nullptr, &sound),
              ERR_FILE_NOTFOUND);
}

// File hooks that serve one in-memory file and can be told to fail.
struct HookedFiles
{
    // Static because the hooks are plain functions with no object to hold state; the values
    // therefore carry over between tests.
    static inline std::string contents;
    static inline Result openResult = OK;
    static inline Result readResult = OK;
    static inline int reads = 0;
    // The read position belongs to one open, so two opens of the same contents advance separately.
    struct Handle
    {
        size_t at = 0;
    };
    // A scripted failure returns before size and handle are written. On success the caller owns
    // the new Handle until it passes it to Close.
    static Result Open(const char*, int, unsigned int* size, void** handle, void**)
    {
        if (openResult != OK)
            return openResult;
        *size = static_cast<unsigned int>(contents.size());
        *handle = new Handle;
        return OK;
    }
    static Result Close(void* handle, void*)
    {
        delete static_cast<Handle*>(handle);
        return OK;
    }
    // Copies what is left, up to size, and advances the position. A short read delivers its bytes
    // and also returns ERR_FILE_EOF: with 10 bytes of contents, position 8 and size 4, it copies
    // 2, sets got to 2 and reports the end. A read that ends exactly at the last byte returns OK.
    static Result Read(void* handle, void* buffer, unsigned int size, unsigned int* got, void*)
    {
        // Counted before the failure check, so failing reads count too.
        ++reads;
        auto* h = static_cast<Handle*>(handle);
        if (readResult != OK)
        {
            *got = 0;
            return readResult;
        }
        // The inner min keeps the unsigned subtraction from wrapping when the position lies past
        // the end.
        const size_t n = std::min<size_t>(size, contents.size() - std::min(h->at, contents.size()));
        std::memcpy(buffer, contents.data() + h->at, n);
        h->at += n;
        *got = static_cast<unsigned int>(n);
        return n < size ? ERR_FILE_EOF : OK;
    }
    static Result Seek(void* handle, unsigned int position, void*)
    {
        static_cast<Handle*>(handle)->at = position;
        return OK;
    }
};

TEST(AudioKitSound, FileHooksServeEveryReadAndTheirCodesAreKept)
{
    ManualSystem kit;
    ASSERT_EQ(kit.system->setFileSystem(HookedFiles::Open, HookedFiles::Close, HookedFiles::Read, HookedFiles::Seek,
                                        nullptr, nullptr, -1),
              OK);
    HookedFiles::contents = MakeWav(Constant(5000, 1, 0.5f), 1, 48000, Encoding::Pcm16);
    struct Case
    {
        Result open;
        Result read;
        Result expected;
    };
    // Codes from Open and Read come back from createSound unchanged, except an end of file while
    // opening, which means the data is too short to be a sound and turns into ERR_FORMAT.
    for (const Case c : {Case{ERR_FILE_NOTFOUND, OK, ERR_FILE_NOTFOUND}, Case{ERR_FILE_BAD, OK, ERR_FILE_BAD},
                         Case{OK, ERR_FILE_BAD, ERR_FILE_BAD}, Case{OK, ERR_FILE_EOF, ERR_FORMAT},
                         Case{OK, OK, OK}})
    {
        HookedFiles::openResult = c.open;
        HookedFiles::readResult = c.read;
        HookedFiles::reads = 0;
        Sound* sound = nullptr;
        EXPECT_EQ(kit.system->createSound("virtual.wav", MODE_CREATESTREAM, nullptr, &sound), c.expected);
        if (c.expected == OK)
        {
            // The stream reads through the hooks as it plays.
            const int before = HookedFiles::reads;
            // The count was taken after the open, so reads made while opening cannot satisfy the
            // check below.
            Channel* channel = kit.Play(sound);
            ASSERT_NE(channel, nullptr);
            kit.Mix(1);
            EXPECT_GT(HookedFiles::reads, before);
        }
    }
    HookedFiles::readResult = OK;
}

TEST(AudioKitSound, NonBlockingOpensStepWithUpdateOnTheManualOutput)
{
    orvan::test::TempFolder folder;
    ManualSystem kit;
    const auto good = folder.WriteFile("good.wav", MakeWav(Constant(100, 1, 0.5f), 1, 48000, Encoding::Pcm16));
    const auto bad = folder.WriteFile("bad.wav", "not a wav");
    Sound* a = nullptr;
    Sound* b = nullptr;
    // Both calls return OK, even for the bad file: a non-blocking open reports its failure later,
    // through the open state and the sound's own calls.
    ASSERT_EQ(kit.system->createSound(good.c_str(), MODE_CREATESAMPLE | MODE_NONBLOCKING, nullptr, &a), OK);
    ASSERT_EQ(kit.system->createSound(bad.c_str(), MODE_CREATESAMPLE | MODE_NONBLOCKING, nullptr, &b), OK);
    // Starts as a value other than the expected one, so a call that wrote nothing would fail the
    // check.
    OpenState state = OPENSTATE_READY;
    a->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, OPENSTATE_LOADING);
    Channel* channel = nullptr;
    EXPECT_EQ(kit.system->playSound(CHANNEL_FREE, a, true, &channel), ERR_NOTREADY);
    unsigned int length = 0;
    EXPECT_EQ(a->getLength(&length, TIMEUNIT_PCM), ERR_NOTREADY);
    // While loads are held, update leaves the sound loading; the first update after the hold is
    // lifted completes both opens.
    testing::HoldLoads(kit.system, true);
    kit.system->update();
    a->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, OPENSTATE_LOADING);
    testing::HoldLoads(kit.system, false);
    kit.system->update();
    a->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, OPENSTATE_READY);
    b->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, OPENSTATE_ERROR);
    // Once loading has failed, calls return the error that stopped it instead of ERR_NOTREADY.
    EXPECT_EQ(b->getLength(&length, TIMEUNIT_PCM), ERR_FORMAT);
    EXPECT_EQ(kit.system->playSound(CHANNEL_FREE, a, true, &channel), OK);
    // A sound released while still loading goes away cleanly.
    Sound* c = nullptr;
    ASSERT_EQ(kit.system->createSound(good.c_str(), MODE_CREATESAMPLE | MODE_NONBLOCKING, nullptr, &c), OK);
    EXPECT_EQ(c->release(), OK);
    // The pending load would have run in this update, which must cope with its sound being gone.
    kit.system->update();
}

TEST(AudioKitSound, NonBlockingOpensFinishOnTheLoaderThread)
{
    orvan::test::TempFolder folder;
    const auto good = folder.WriteFile("good.wav", MakeWav(Constant(100, 1, 0.5f), 1, 48000, Encoding::Pcm16));
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_NOSOUND), OK);
    ASSERT_EQ(system->init(32, INIT_NORMAL, nullptr), OK);
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(good.c_str(), MODE_CREATESAMPLE | MODE_NONBLOCKING, nullptr, &sound), OK);
    OpenState state = OPENSTATE_LOADING;
    // Nothing here calls update, so the load has to finish on another thread. The loop gives it
    // 5000 waits of at least 1 ms, about five seconds, before the check fails.
    for (int i = 0; i < 5000 && state == OPENSTATE_LOADING; ++i)
    {
        sound->getOpenState(&state, nullptr, nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(state, OPENSTATE_READY);
    ASSERT_EQ(system->release(), OK);
}

TEST(AudioKitSound, LoopPointsAndSubSounds)
{
    orvan::test::TempFolder folder;
    ManualSystem kit;
    const auto path = folder.WriteFile("a.wav", MakeWav({0.0f, 0.25f, 0.5f, 0.75f}, 1, 48000, Encoding::Float32));
    Sound* sound = kit.Load(path);
    int subSounds = -1;
    ASSERT_EQ(sound->getNumSubSounds(&subSounds), OK);
    EXPECT_EQ(subSounds, 0);
    Sound* sub = nullptr;
    EXPECT_NE(sound->getSubSound(0, &sub), OK);
    EXPECT_EQ(sub, nullptr);
    // Both loop points are inclusive frame indexes. The sound has frames 0 to 3, so an end of 4 is
    // refused below, and the loop of 1 to 2 stays in force.
    ASSERT_EQ(sound->setLoopPoints(1, TIMEUNIT_PCM, 2, TIMEUNIT_PCM), OK);
    EXPECT_EQ(sound->setLoopPoints(1, TIMEUNIT_PCM, 4, TIMEUNIT_PCM), ERR_INVALID_PARAM);
    Channel* channel = kit.Play(sound);
    channel->setPan(-1.0f);
    channel->setMode(MODE_LOOP_NORMAL);
    const auto out = kit.Mix(1);
    // Plays frames 0, 1, 2 and then jumps back to 1. Frame 3 (0.75) is not reached, and quarters
    // are exact in float, so plain equality works.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(out[i * 2], expected[i]) << i;
}
}
}

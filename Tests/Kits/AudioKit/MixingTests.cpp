/*
 * Checks the mixer's arithmetic and object rules sample by sample, using short clips whose
 * expected output can be worked out by hand. The fixture writes each clip as a float WAV, and the
 * tests then play it, set the channel up and pull blocks of 256 stereo frames at 48000 Hz. Left
 * samples are at even positions of the output and right samples at odd ones. Mixing moves the DSP
 * clock and the voices, while end callbacks wait for update, so the order of Mix, update and the
 * queries matters throughout.
 */
#include <cmath>
#include <numbers>

#include "Tests/Kits/AudioKit/AudioKitFixture.h"

namespace audiokit::test
{
namespace
{
class MixingTest : public ::testing::Test
{
protected:
    // Declared before the kit and so destroyed after it: the files outlast any sound that still
    // reads them.
    orvan::test::TempFolder folder;
    ManualSystem kit;

    // The counter gives each clip a file name of its own, so a later clip does not overwrite one
    // still in use.
    Sound* Wav(const std::vector<float>& samples, int channels, int rate = 48000, Mode mode = MODE_CREATESAMPLE)
    {
        const auto path = folder.WriteFile("clip" + std::to_string(counter++) + ".wav",
                                           MakeWav(samples, channels, rate, Encoding::Float32));
        return kit.Load(path, mode);
    }
    int counter = 0;
};

TEST_F(MixingTest, ConstantThroughChannelAndGroupVolumesIsExact)
{
    Sound* sound = Wav(Constant(2048, 2, 0.25f), 2);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kit.system->createChannelGroup("music", &group), OK);
    ASSERT_EQ(group->setVolume(0.5f), OK);
    Channel* channel = kit.Play(sound, group);
    ASSERT_EQ(channel->setVolume(0.5f), OK);
    const auto out = kit.Mix(2);
    ASSERT_EQ(out.size(), 2u * 256u * 2u);
    // 0.25 * 0.5 * 0.5 = 0.0625. All of these are powers of two, so the product has no rounding
    // error and plain equality holds.
    for (float s : out)
        ASSERT_EQ(s, 0.0625f);
}

// A mono sound is panned at constant power: the gains are the cosine and sine of (pan + 1) * pi /
// 4, about 0.707 each at the centre. A stereo sound is balanced instead: pan 0.5 lowers the left
// gain to 0.5 and leaves the right one at 1.
TEST_F(MixingTest, PanLaw)
{
    struct Case
    {
        int soundChannels;
        float pan;
        float left;
        float right;
    };
    const float centre = static_cast<float>(std::cos(std::numbers::pi / 4.0));
    const Case cases[] = {
        {1, 0.0f, centre, static_cast<float>(std::sin(std::numbers::pi / 4.0))},
        {1, -1.0f, 1.0f, 0.0f},
        {1, 1.0f, 0.0f, 1.0f},
        {2, 0.0f, 1.0f, 1.0f},
        {2, 0.5f, 0.5f, 1.0f},
        {2, -0.25f, 1.0f, 0.75f},
        {2, 3.0f, 0.0f, 1.0f},    // kept inside -1..1
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.soundChannels) + " channels, pan " + std::to_string(c.pan));
        Sound* sound = Wav(Constant(512, c.soundChannels, 0.5f), c.soundChannels);
        Channel* channel = kit.Play(sound);
        ASSERT_EQ(channel->setPan(c.pan), OK);
        const auto out = kit.Mix(1);
        EXPECT_NEAR(out[0], 0.5f * c.left, 1e-6f);
        EXPECT_NEAR(out[1], 0.5f * c.right, 1e-6f);
        // A voice left playing would be added to the next case's output.
        ASSERT_EQ(channel->stop(), OK);
    }
}

TEST_F(MixingTest, ResamplingIsLinearAndExactAtWholeSteps)
{
    std::vector<float> ramp(1024);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 1024.0f;
    Sound* sound = Wav(ramp, 1);
    struct Case
    {
        float frequency;
        double step;
    };
    // The step is the frequency divided by the 48000 Hz output rate. At 24000 Hz, output frame 3
    // reads source position 1.5, halfway between samples 1 and 2, which on this ramp is exactly
    // 1.5 / 1024.
    for (const Case c : {Case{48000.0f, 1.0}, Case{96000.0f, 2.0}, Case{24000.0f, 0.5}, Case{12000.0f, 0.25}})
    {
        SCOPED_TRACE(c.frequency);
        Channel* channel = kit.Play(sound);
        // Hard left gives a mono sound a left gain of 1, so the left samples are the resampled
        // source itself.
        ASSERT_EQ(channel->setPan(-1.0f), OK);
        ASSERT_EQ(channel->setFrequency(c.frequency), OK);
        const auto out = kit.Mix(1);
        // At the largest step, 2, frame 199 reads source sample 398, well inside the 1024 samples.
        for (int i = 0; i < 200; ++i)
            ASSERT_FLOAT_EQ(out[size_t(i) * 2], static_cast<float>(i * c.step / 1024.0)) << i;
        ASSERT_EQ(channel->stop(), OK);
    }
}

TEST_F(MixingTest, NegativeFrequencyPlaysBackwards)
{
    std::vector<float> ramp(512);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 512.0f;
    Channel* channel = kit.Play(Wav(ramp, 1));
    ASSERT_EQ(channel->setPan(-1.0f), OK);
    // Starts at sample 300 and steps back one sample per frame: frame 1 reads 299, frame 299 reads
    // 1 and frame 300 reads sample 0. Frame 301 is past the start.
    ASSERT_EQ(channel->setPosition(300, TIMEUNIT_PCM), OK);
    ASSERT_EQ(channel->setFrequency(-48000.0f), OK);
    const auto out = kit.Mix(2);
    EXPECT_EQ(out[0], 300.0f / 512.0f);
    EXPECT_EQ(out[2], 299.0f / 512.0f);
    EXPECT_EQ(out[2 * 299], 1.0f / 512.0f);
    EXPECT_EQ(out[2 * 301], 0.0f);    // ran off the start and ended
    bool playing = true;
    // The voice has ended, but no update has run since, so the handle is still valid and the call
    // answers false instead of failing.
    ASSERT_EQ(channel->isPlaying(&playing), OK);
    EXPECT_FALSE(playing);
}

// An impulse at frame k shows where a delayed start, pause or end lands.
TEST_F(MixingTest, DelaysLandOnTheExactFrame)
{
    // Two impulses 100 frames apart show both where the sound starts and that it runs at normal
    // speed afterwards.
    std::vector<float> impulse(2000, 0.0f);
    impulse[0] = 1.0f;
    impulse[100] = 1.0f;
    Sound* sound = Wav(impulse, 1);
    kit.Mix(1);    // clock 256
    Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(CHANNEL_FREE, sound, true, &channel), OK);
    ASSERT_EQ(channel->setPan(-1.0f), OK);
    // The delay is a time on the DSP clock, not a length: 700 is 444 frames after the current 256.
    // It is set while the channel is paused, so no frame plays before it applies.
    ASSERT_EQ(channel->setDelay(DELAYTYPE_DSPCLOCK_START, 0, 700), OK);
    ASSERT_EQ(channel->setPaused(false), OK);
    const auto out = kit.Mix(3);    // frames 256..1023
    for (size_t frame = 0; frame < 768; ++frame)
    {
        // The output's first frame is clock 256, so the impulses are due at clocks 700 and 800.
        const float expected = (frame + 256 == 700 || frame + 256 == 800) ? 1.0f : 0.0f;
        ASSERT_EQ(out[frame * 2], expected) << frame;
    }
    // Starting from 1 shows that the call really writes the zero high half.
    unsigned int hi = 1, lo = 1;
    ASSERT_EQ(channel->getDelay(DELAYTYPE_DSPCLOCK_START, &hi, &lo), OK);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 700u);

    // Pause at 1100: the sound stops advancing at that frame, and carries on after unpausing.
    ASSERT_EQ(channel->setDelay(DELAYTYPE_DSPCLOCK_PAUSE, 0, 1100), OK);
    // This block covers clocks 1024 to 1279, so the pause falls inside it. The sound began at 700
    // and has played 1100 - 700 = 400 frames.
    kit.Mix(1);
    bool paused = false;
    ASSERT_EQ(channel->getPaused(&paused), OK);
    EXPECT_TRUE(paused);
    unsigned int position = 0;
    ASSERT_EQ(channel->getPosition(&position, TIMEUNIT_PCM), OK);
    EXPECT_EQ(position, 400u);

    // End at the clock now + 10: ten more frames, then it ends and reports at update.
    ASSERT_EQ(channel->setPaused(false), OK);
    const uint64_t now = kit.Clock();
    // The clock is at 1280, so the end is at 1290 and the position goes from 400 to 410. The cast
    // keeps only the low half of the clock, which is enough while the high half is 0.
    ASSERT_EQ(channel->setDelay(DELAYTYPE_DSPCLOCK_END, 0, static_cast<unsigned int>(now + 10)), OK);
    kit.Mix(1);
    ASSERT_EQ(channel->getPosition(&position, TIMEUNIT_PCM), OK);
    EXPECT_EQ(position, 410u);
    bool playing = true;
    ASSERT_EQ(channel->isPlaying(&playing), OK);
    EXPECT_FALSE(playing);
}

TEST_F(MixingTest, StartDelayInThePastStartsAtOnce)
{
    Sound* sound = Wav(Constant(2048, 1, 0.5f), 1);
    // Two blocks bring the clock to 512, far past the start time of 10. The sound must not wait
    // for a moment that has already gone.
    kit.Mix(2);
    Channel* channel = kit.Play(sound);
    ASSERT_EQ(channel->setDelay(DELAYTYPE_DSPCLOCK_START, 0, 10), OK);
    const auto out = kit.Mix(1);
    EXPECT_GT(out[0], 0.0f);
}

// The callback is a plain function pointer, so its results are kept in statics. They last from one
// use to the next and are cleared before each. The user data tells which channel ended.
struct EndRecord
{
    static inline std::vector<void*> ended;
    static inline Channel* stopping = nullptr;
    static inline bool reportedDuringStop = false;
    static Result Callback(Channel* channel, ChannelCallbackType type, void*, void*)
    {
        EXPECT_EQ(type, CHANNEL_CALLBACKTYPE_END);
        void* data = nullptr;
        EXPECT_EQ(channel->getUserData(&data), OK);
        ended.push_back(data);
        // Noted separately from the list so that the test can tell a report made inside stop from
        // one made by a later update.
        if (channel == stopping)
            reportedDuringStop = true;
        return OK;
    }
};

TEST_F(MixingTest, EndCallbacksComeFromUpdateInEndOrderAndFromStopBeforeItReturns)
{
    EndRecord::ended.clear();
    int tags[3] = {};
    Channel* channels[3];
    // With blocks of 256, the clips of 100 and 200 frames end in the first block and the one of
    // 300 in the second. The order of ending (1, 2, 0) differs from the order of playing, so the
    // test can tell the two apart.
    const size_t lengths[3] = {300, 100, 200};
    for (int i = 0; i < 3; ++i)
    {
        channels[i] = kit.Play(Wav(Constant(lengths[i], 1, 0.1f), 1));
        channels[i]->setUserData(&tags[i]);
        channels[i]->setCallback(EndRecord::Callback);
    }
    kit.Mix(1);
    EXPECT_TRUE(EndRecord::ended.empty());    // nothing is reported from the mix itself
    kit.Mix(1);
    ASSERT_EQ(kit.system->update(), OK);
    // The two short ones ended in the first block, the long one in the second.
    ASSERT_EQ(EndRecord::ended.size(), 3u);
    EXPECT_EQ(EndRecord::ended[0], &tags[1]);
    EXPECT_EQ(EndRecord::ended[1], &tags[2]);
    EXPECT_EQ(EndRecord::ended[2], &tags[0]);
    // After its report, a channel is an ended object.
    EXPECT_EQ(channels[0]->setVolume(1.0f), ERR_INVALID_HANDLE);

    EndRecord::ended.clear();
    // Nothing is mixed after this, so the end can only come from stop.
    Channel* stopped = kit.Play(Wav(Constant(9000, 1, 0.1f), 1));
    stopped->setCallback(EndRecord::Callback);
    EndRecord::stopping = stopped;
    EndRecord::reportedDuringStop = false;
    ASSERT_EQ(stopped->stop(), OK);
    EXPECT_TRUE(EndRecord::reportedDuringStop);
    EXPECT_EQ(stopped->stop(), ERR_INVALID_HANDLE);
    ASSERT_EQ(kit.system->update(), OK);
    // The update after stop must not report the same end a second time.
    EXPECT_EQ(EndRecord::ended.size(), 1u);
}

TEST_F(MixingTest, LoopMutePauseAndPitch)
{
    std::vector<float> ramp = {0.0f, 0.25f, 0.5f, 0.75f};
    Sound* sound = Wav(ramp, 1);
    Channel* channel = kit.Play(sound);
    ASSERT_EQ(channel->setPan(-1.0f), OK);
    // The loop mode is set on the channel, and without it the four-sample clip would end after
    // four frames. A block of 256 frames is 64 whole loops, so each block starts again at sample
    // 0.
    ASSERT_EQ(channel->setMode(MODE_LOOP_NORMAL), OK);
    auto out = kit.Mix(1);
    for (size_t i = 0; i < 256; ++i)
        ASSERT_EQ(out[i * 2], ramp[i % 4]);

    ASSERT_EQ(channel->setMute(true), OK);
    out = kit.Mix(1);
    // Frame 1 is checked because it would be 0.25 if heard; frame 0 is silent in this clip anyway.
    EXPECT_EQ(out[2], 0.0f);
    ASSERT_EQ(channel->setMute(false), OK);
    unsigned int position = 9;
    ASSERT_EQ(channel->getPosition(&position, TIMEUNIT_PCM), OK);
    EXPECT_EQ(position, 0u);    // muted channels keep advancing: 512 frames is whole loops

    ASSERT_EQ(channel->setPaused(true), OK);
    out = kit.Mix(1);
    EXPECT_EQ(out[0], 0.0f);
    ASSERT_EQ(channel->setPaused(false), OK);

    ChannelGroup* master = nullptr;
    ASSERT_EQ(kit.system->getMasterChannelGroup(&master), OK);
    // Pitch on the master group doubles the step of the voice below it: frames 0, 1 and 2 read
    // samples 0, 2 and 4, and sample 4 wraps round to 0.
    ASSERT_EQ(master->setPitch(2.0f), OK);
    out = kit.Mix(1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.5f);
    EXPECT_EQ(out[4], 0.0f);
    ASSERT_EQ(master->setMute(true), OK);
    out = kit.Mix(1);
    // The voice is back at the loop start, so without the mute this would be 0.5 again.
    EXPECT_EQ(out[2], 0.0f);
}

TEST_F(MixingTest, VirtualVoicesByPriorityThenAudibility)
{
    // Only two voices can be heard here while three play, so one has to become virtual.
    ManualSystem small(256, OUTPUTTYPE_MANUAL, std::string(), 2);
    const auto path = folder.WriteFile("dc.wav", MakeWav(Constant(4096, 1, 0.5f), 1, 48000, Encoding::Float32));
    Sound* sound = small.Load(path);
    Channel* quiet = small.Play(sound);
    quiet->setVolume(0.1f);
    Channel* loud = small.Play(sound);
    loud->setVolume(0.9f);
    Channel* important = small.Play(sound);
    important->setVolume(0.05f);
    // Priority 0 is the most important, so this voice keeps its place although it is the quietest.
    // The other two have equal priority and compete by volume, where 0.9 beats 0.1.
    important->setPriority(0);
    small.Mix(1);
    bool isVirtual = false;
    ASSERT_EQ(quiet->isVirtual(&isVirtual), OK);
    EXPECT_TRUE(isVirtual);
    ASSERT_EQ(loud->isVirtual(&isVirtual), OK);
    EXPECT_FALSE(isVirtual);
    ASSERT_EQ(important->isVirtual(&isVirtual), OK);
    EXPECT_FALSE(isVirtual);
    // A virtual voice advances without sounding.
    unsigned int position = 0;
    ASSERT_EQ(quiet->getPosition(&position, TIMEUNIT_PCM), OK);
    EXPECT_EQ(position, 256u);
    bool playing = false;
    ASSERT_EQ(quiet->isPlaying(&playing), OK);
    EXPECT_TRUE(playing);
}

TEST_F(MixingTest, PlayBeyondTheChannelCountIsRefused)
{
    Sound* sound = Wav(Constant(64, 1, 0.5f), 1);
    Channel* channel = nullptr;
    // The fixture allows 64 channels. Paused channels hold their place too, so none has to sound
    // to use them up.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(kit.system->playSound(CHANNEL_FREE, sound, true, &channel), OK);
    EXPECT_EQ(kit.system->playSound(CHANNEL_FREE, sound, true, &channel), ERR_CHANNEL_ALLOC);
    // The variable still held the last good channel, so the refused call must have cleared it.
    EXPECT_EQ(channel, nullptr);
}

TEST_F(MixingTest, ThreeDPanFollowsTheListenerAndClampsSilently)
{
    Sound* sound = Wav(Constant(4096, 1, 1.0f), 1, 48000, MODE_CREATESAMPLE | MODE_3D);
    Channel* channel = kit.Play(sound);
    ASSERT_EQ(channel->setMode(MODE_3D), OK);
    // Out-of-range values are kept in range without an error.
    EXPECT_EQ(channel->set3DPanLevel(1.5f), OK);
    // The minimum is raised to 0, and the maximum, which was below it, ends up at 0 as well.
    EXPECT_EQ(channel->set3DMinMaxDistance(-1.0f, -2.0f), OK);
    EXPECT_EQ(channel->set3DSpread(720.0f), OK);
    float level = 0, minDistance = 0, maxDistance = 0, spread = 0;
    channel->get3DPanLevel(&level);
    channel->get3DMinMaxDistance(&minDistance, &maxDistance);
    channel->get3DSpread(&spread);
    EXPECT_EQ(level, 1.0f);
    EXPECT_EQ(minDistance, 0.0f);
    EXPECT_EQ(maxDistance, 0.0f);
    EXPECT_EQ(spread, 360.0f);
    // The spread goes back to 0 so that the sound comes from a single point; the checks below
    // expect one side to be silent.
    ASSERT_EQ(channel->set3DSpread(0.0f), OK);

    // Listener at the origin facing +z with +y up: +x is to the right.
    testing::SetListener(kit.system, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // Straight to the right, so the 3D pan is fully right. The full level of 1 shows that the
    // distance of 5 takes nothing away with these settings.
    const Vector right = {5, 0, 0};
    ASSERT_EQ(channel->set3DAttributes(&right, nullptr), OK);
    auto out = kit.Mix(1);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], 1.0f, 1e-6f);
    // Turning the listener around puts the sound on the left; a null vector changes nothing.
    testing::SetListener(kit.system, {0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    ASSERT_EQ(channel->set3DAttributes(nullptr, nullptr), OK);
    out = kit.Mix(1);
    EXPECT_NEAR(out[0], 1.0f, 1e-6f);
    EXPECT_NEAR(out[1], 0.0f, 1e-6f);
    // Half pan level blends the centred 2D pan with the 3D pan.
    ASSERT_EQ(channel->set3DPanLevel(0.5f), OK);
    out = kit.Mix(1);
    // The 3D pan is -1 (left) and the 2D pan 0, so half of each gives -0.5. The constant-power
    // angle is then pi / 8, with gains of about 0.924 and 0.383.
    const double angle = (-0.5 + 1.0) * std::numbers::pi / 4.0;
    EXPECT_NEAR(out[0], std::cos(angle), 1e-6);
    EXPECT_NEAR(out[1], std::sin(angle), 1e-6);
}

// Doubles its input, so the output level tells how many units ran. The statics are shared by all
// units that use this read, which makes the count a total over them.
struct CountingUnit
{
    static inline int reads = 0;
    static inline unsigned int longest = 0;
    static inline int channels = 0;
    static Result Read(DSPState*, float* in, float* out, unsigned int length, int inChannels, int outChannels)
    {
        ++reads;
        longest = std::max(longest, length);
        channels = outChannels;
        EXPECT_EQ(inChannels, outChannels);
        for (unsigned int i = 0; i < length * unsigned(outChannels); ++i)
            out[i] = in[i] * 2.0f;
        return OK;
    }
};

TEST_F(MixingTest, CustomUnitsRunOncePerBlockInAddOrderAndBypass)
{
    Sound* sound = Wav(Constant(4096, 2, 0.125f), 2);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kit.system->createChannelGroup("effects", &group), OK);
    DSPDescription description{};
    std::snprintf(description.name, sizeof(description.name), "Doubler");
    description.read = CountingUnit::Read;
    DSP* first = nullptr;
    DSP* second = nullptr;
    ASSERT_EQ(kit.system->createDSP(&description, &first), OK);
    ASSERT_EQ(kit.system->createDSP(&description, &second), OK);
    ASSERT_EQ(group->addDSP(first, nullptr), OK);
    ASSERT_EQ(group->addDSP(second, nullptr), OK);
    // The later unit sits directly below the head, in front of the earlier one.
    DSP* head = nullptr;
    DSP* below = nullptr;
    ASSERT_EQ(group->getDSPHead(&head), OK);
    ASSERT_EQ(head->getInput(0, &below, nullptr), OK);
    EXPECT_EQ(below, second);
    kit.Play(sound, group);
    // The count starts after the set-up, so it covers only the three blocks below.
    CountingUnit::reads = 0;
    auto out = kit.Mix(3);
    // Three blocks through two units are six reads, and the longest of 256 frames shows that no
    // read exceeded a block. The level is 0.125 * 2 * 2 = 0.5.
    EXPECT_EQ(CountingUnit::reads, 6);
    EXPECT_EQ(CountingUnit::longest, 256u);
    EXPECT_EQ(CountingUnit::channels, 2);
    EXPECT_EQ(out[0], 0.5f);
    ASSERT_EQ(first->setBypass(true), OK);
    CountingUnit::reads = 0;
    out = kit.Mix(1);
    // A bypassed unit is not read at all and passes its input on, so only one doubling is left:
    // 0.25.
    EXPECT_EQ(CountingUnit::reads, 1);
    EXPECT_EQ(out[0], 0.25f);
    // Removing splices the unit out; releasing makes it an ended object.
    ASSERT_EQ(second->remove(), OK);
    out = kit.Mix(1);
    // The first unit is still bypassed, so with the second gone the sound comes through at its own
    // level.
    EXPECT_EQ(out[0], 0.125f);
    ASSERT_EQ(second->release(), OK);
    EXPECT_EQ(second->setBypass(false), ERR_INVALID_HANDLE);
    void* data = nullptr;
    EXPECT_EQ(second->getUserData(&data), ERR_INVALID_HANDLE);
}

// The built-in mixer unit sums every input it is given and passes the sum on; the kit has no other built-in type.
TEST_F(MixingTest, TheBuiltInMixerUnitSumsItsInputsAndOtherTypesAreUnsupported)
{
    ChannelGroup* a = nullptr;
    ChannelGroup* b = nullptr;
    ASSERT_EQ(kit.system->createChannelGroup("a", &a), OK);
    ASSERT_EQ(kit.system->createChannelGroup("b", &b), OK);
    DSP* mixer = nullptr;
    ASSERT_EQ(kit.system->createDSPByType(DSP_TYPE_MIXER, &mixer), OK);
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(a->addDSP(mixer, nullptr), OK);
    kit.Play(Wav(Constant(4096, 2, 0.125f), 2), a);
    EXPECT_EQ(kit.Mix(1)[0], 0.125f) << "alone in its chain it passes its group's sound";
    // Group b's sound also reaches the mixer unit through a second input: it is heard twice.
    DSP* bHead = nullptr;
    ASSERT_EQ(b->getDSPHead(&bHead), OK);
    ASSERT_EQ(mixer->addInput(bHead, nullptr), OK);
    kit.Play(Wav(Constant(4096, 2, 0.25f), 2), b);
    // Group a gives 0.125, group b gives 0.25 directly and 0.25 again through the mixer unit,
    // 0.625 in all.
    EXPECT_EQ(kit.Mix(1)[0], 0.625f);
    ASSERT_EQ(mixer->release(), OK);

    for (int type : {0, 2, 999, -1})
    {
        // Any address that isn't null will do: it is never followed, and it shows that the failed
        // call sets the pointer to null.
        DSP* unit = reinterpret_cast<DSP*>(&type);
        EXPECT_EQ(kit.system->createDSPByType(static_cast<DSPType>(type), &unit), ERR_UNSUPPORTED) << type;
        EXPECT_EQ(unit, nullptr) << type;
    }
}

TEST_F(MixingTest, ParameterChecksComeBeforeTheUnit)
{
    // A lambda with captures can't become a function pointer; a static can be used without
    // capturing it.
    static int calls = 0;
    DSPParameterDesc parameters[1] = {{0.0f, 10.0f, 1.0f, "gain", "", nullptr}};
    DSPDescription description{};
    description.numParameters = 1;
    description.paramDesc = parameters;
    description.setParameter = [](DSPState*, int, float) {
        ++calls;
        return OK;
    };
    DSP* unit = nullptr;
    ASSERT_EQ(kit.system->createDSP(&description, &unit), OK);
    struct Case
    {
        int index;
        float value;
        Result expected;
    };
    // The one parameter has index 0, so 1 and -1 are both out of range. 1e-40 is a finite number
    // but a denormal, and is refused like NaN and infinity.
    const Case cases[] = {{0, 2.0f, OK},
                          {1, 2.0f, ERR_INVALID_PARAM},
                          {-1, 2.0f, ERR_INVALID_PARAM},
                          {0, std::nanf(""), ERR_INVALID_FLOAT},
                          {0, INFINITY, ERR_INVALID_FLOAT},
                          {0, 1e-40f, ERR_INVALID_FLOAT}};
    for (const Case& c : cases)
        EXPECT_EQ(unit->setParameter(c.index, c.value), c.expected) << c.index << " " << c.value;
    // Only the first case was accepted; the refused ones never reached the unit's callback.
    EXPECT_EQ(calls, 1);
    float value = 0;
    ASSERT_EQ(unit->getParameter(0, &value, nullptr, 0), OK);
    // The refused calls did not touch the stored value either.
    EXPECT_EQ(value, 2.0f);
}

TEST_F(MixingTest, GroupsNestReparentRefuseCyclesAndReleaseIntoMaster)
{
    ChannelGroup* master = nullptr;
    ChannelGroup* a = nullptr;
    ChannelGroup* b = nullptr;
    ASSERT_EQ(kit.system->getMasterChannelGroup(&master), OK);
    ASSERT_EQ(kit.system->createChannelGroup("a", &a), OK);
    ASSERT_EQ(kit.system->createChannelGroup("b", &b), OK);
    // Moves b from the master group to a. The master then counts one direct child, not two, so b
    // is not left in both places.
    ASSERT_EQ(a->addGroup(b), OK);
    ChannelGroup* parent = nullptr;
    ASSERT_EQ(b->getParentGroup(&parent), OK);
    EXPECT_EQ(parent, a);
    int count = 0;
    master->getNumGroups(&count);
    EXPECT_EQ(count, 1);
    // b is already inside a, and a inside the master, so each of these calls would close a loop.
    // The parent is read again below to show that a refused call changes nothing.
    EXPECT_EQ(b->addGroup(a), ERR_INVALID_PARAM);
    EXPECT_EQ(a->addGroup(a), ERR_INVALID_PARAM);
    EXPECT_EQ(b->addGroup(master), ERR_INVALID_PARAM);
    ASSERT_EQ(b->getParentGroup(&parent), OK);
    EXPECT_EQ(parent, a);

    Sound* sound = Wav(Constant(4096, 2, 0.5f), 2);
    Channel* channel = kit.Play(sound, b);
    ASSERT_EQ(a->setVolume(0.5f), OK);
    // The channel is in b, but the volume of a above it applies as well: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(kit.Mix(1)[0], 0.25f);
    ASSERT_EQ(b->release(), OK);
    EXPECT_EQ(b->setVolume(1.0f), ERR_INVALID_HANDLE);
    ChannelGroup* now = nullptr;
    ASSERT_EQ(channel->getChannelGroup(&now), OK);
    // Channels of a released group go to the master group, not to the released group's parent.
    // They therefore lose the volume of a, and the level goes back to 0.5.
    EXPECT_EQ(now, master);
    EXPECT_EQ(kit.Mix(1)[0], 0.5f);
    EXPECT_EQ(master->release(), ERR_INVALID_PARAM);
}

TEST_F(MixingTest, ConnectionsRefuseCyclesAndReportOutOfRangeIndices)
{
    // Left empty: a unit without a read function can still be created and connected.
    DSPDescription description{};
    DSP* x = nullptr;
    DSP* y = nullptr;
    ASSERT_EQ(kit.system->createDSP(&description, &x), OK);
    ASSERT_EQ(kit.system->createDSP(&description, &y), OK);
    DSPConnection* connection = nullptr;
    ASSERT_EQ(x->addInput(y, &connection), OK);
    // y already feeds x, so the reverse would make a cycle, as would a unit feeding itself.
    EXPECT_EQ(y->addInput(x, nullptr), ERR_INVALID_PARAM);
    EXPECT_EQ(x->addInput(x, nullptr), ERR_INVALID_PARAM);
    ASSERT_EQ(connection->setMix(0.5f), OK);
    float mix = 0;
    ASSERT_EQ(connection->getMix(&mix), OK);
    EXPECT_EQ(mix, 0.5f);
    // Both start as valid pointers, so the null checks prove that the failed call clears them. x
    // has one input, so index 1 is the first one out of range.
    DSP* input = x;
    DSPConnection* none = connection;
    EXPECT_EQ(x->getInput(1, &input, &none), ERR_INVALID_PARAM);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(x->disconnectAll(true, false), OK);
    // Disconnecting ends the connection object, and a pointer kept to it is answered with an error
    // from then on.
    EXPECT_EQ(connection->setMix(1.0f), ERR_INVALID_HANDLE);
}

TEST_F(MixingTest, DspClockIsBlocksTimesLength)
{
    EXPECT_EQ(kit.Clock(), 0u);
    kit.Mix(5);
    // The clock counts frames, not samples: five blocks are 1280, whatever the channel count.
    EXPECT_EQ(kit.Clock(), 5u * 256u);
    EXPECT_EQ(testing::BlocksMixed(kit.system), 5u);
}

TEST_F(MixingTest, NoFlushToZero)
{
    const float tiny = 1e-39f;    // a denormal stays a denormal through the mix
    Channel* channel = kit.Play(Wav(Constant(512, 2, tiny), 2));
    (void)channel;
    // The smallest normal float is about 1.18e-38, so a thread that flushes denormals would give 0
    // here. A stereo sound at the centre has a gain of 1, so the value must come back unchanged.
    EXPECT_EQ(kit.Mix(1)[0], tiny);
}
}
}

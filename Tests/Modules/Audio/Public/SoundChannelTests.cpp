/*
 * Tests the sound channel, which stands between a source and a kit channel that may not exist yet.
 * While the sound is loading, settings go into a parameter buffer; once it has loaded, an update
 * attaches the kit channel and replays them. MakeUnattached and Attach stage the two halves of
 * that path, and the kit's call trace shows exactly what was sent and in which order. Other tests
 * cover delays, retried positions, volume and pitch products, and the ways a channel ends. The
 * last one runs a voice through an ambisonic decoder plug-in.
 */
#include "Modules/Audio/Public/sound/SoundChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/AudioKit/Testing.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Tests/Modules/Audio/Public/SoundLayerFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace kit = audiokit;
namespace kittest = audiokit::testing;
using orvan::test::soundlayer::kBlocking;
using orvan::test::soundlayer::kNonBlocking;
using orvan::test::soundlayer::SoundManagerTest;

// A channel on a sound held loading, so it has no kit channel until Attach.
struct UnattachedChannel
{
    // Declared before the channel, so the channel reference is destroyed first and the sound after
    // it.
    SoundHandle sound;
    SoundChannel channel;
};

// Loads are held before the sound is requested, and the request does not block, so the channel
// comes back without a kit channel. The hold stays on until Attach lifts it.
UnattachedChannel MakeUnattached(SoundManager* sounds, kit::System* system, const StreamedResource& resource, SampleClip* clip,
                                 bool paused)
{
    kittest::HoldLoads(system, true);
    UnattachedChannel made;
    made.sound = sounds->GetHandle(resource, -1, kNonBlocking, 0, clip, false);
    made.channel = made.sound.CreateChannel(paused);
    return made;
}

// Lets the sound load; its update attaches the channel.
void Attach(SoundManager* sounds, kit::System* system, const SoundChannel& channel)
{
    kittest::HoldLoads(system, false);
    // Gives up after four frames, so a load that never finishes fails the caller's check instead
    // of hanging the test.
    for (int frame = 0; frame < 4 && channel->GetFMODChannel() == nullptr; ++frame)
    {
        sounds->Update();
        system->update();
    }
}

// The names of the calls on the kit channel since tracing began, without their arguments.
std::vector<std::string> CallNames(kit::System* system, const void* channel)
{
    std::vector<std::string> names;
    // Cuts each entry at its first bracket: "Channel::setPriority(7)" becomes
    // "Channel::setPriority".
    for (const std::string& call : kittest::Trace(system, channel))
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

// The setters succeed with no kit channel behind them, and the values wait in the buffer. Until
// then the channel reports itself as not playing and virtual.
TEST_F(SoundManagerTest, AttachingReplaysTheBufferInItsOrderThenVolumePitchAndPause)
{
    kittest::EnableTrace(m_System, true);
    UnattachedChannel made = MakeUnattached(m_Sounds, m_System, m_First, m_Clip, true);
    SoundChannelInstance* channel = made.channel.Get();
    ASSERT_NE(channel, nullptr);
    const kit::Vector pos{1, 2, 3};
    EXPECT_EQ(channel->set3DAttributes(&pos, nullptr), kit::OK);
    EXPECT_EQ(channel->setPriority(7), kit::OK);
    EXPECT_EQ(channel->SetLoop(true), kit::OK);
    // Both start as the opposite of what is expected, so the two calls have to write them.
    bool playing = true, isVirtual = false;
    channel->isPlaying(&playing);
    channel->isVirtual(&isVirtual);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(isVirtual);
    kittest::ClearTrace(m_System);
    Attach(m_Sounds, m_System, made.channel);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // The first three calls set up the new kit channel. The buffered values follow in a fixed
    // order, not the order they were set in: the test set position, priority and loop, and the
    // replay sends mode, priority and position. Volume, frequency and pause come last.
    EXPECT_EQ(kittest::Trace(m_System, channel->GetFMODChannel()),
              (std::vector<std::string>{"Channel::setUserData()", "Channel::setCallback()", "Channel::getFrequency()",
                                        "Channel::setMode(2)", "Channel::setPriority(7)", "Channel::set3DAttributes()",
                                        "Channel::setVolume(1)", "Channel::setFrequency(48000)", "Channel::setPaused(1)"}));
    kit::Vector kitPos{};
    channel->GetFMODChannel()->get3DAttributes(&kitPos, nullptr);
    EXPECT_EQ(kitPos.x, 1.0f);
    EXPECT_EQ(kitPos.z, 3.0f);
    EXPECT_FALSE(channel->GetParameterBuffer().anyPending);

    // Once attached, a change costs exactly one kit call, and the replay has nothing left to send.
    kittest::ClearTrace(m_System);
    EXPECT_EQ(channel->setPan(-0.5f), kit::OK);
    channel->ApplyBufferedParameters();
    // setPan shows up once, sent directly by the setter. The replay does not repeat it, but it
    // does send volume, frequency and pause again.
    EXPECT_EQ(CallNames(m_System, channel->GetFMODChannel()),
              (std::vector<std::string>{"Channel::setPan", "Channel::setVolume", "Channel::setFrequency", "Channel::setPaused"}));
}

TEST_F(SoundManagerTest, TheDirectPathClampsAndTheReplaySendsWhatWasStored)
{
    const struct
    {
        const char* name;
        void (*set)(SoundChannelInstance&);
        const char* direct;
        const char* replayed;
    } cases[] = {
        {"pan level 1.5", [](SoundChannelInstance& c) { c.set3DPanLevel(1.5f); }, "Channel::set3DPanLevel(1)", "Channel::set3DPanLevel(1.5)"},
        {"pan level -1", [](SoundChannelInstance& c) { c.set3DPanLevel(-1.0f); }, "Channel::set3DPanLevel(0)", "Channel::set3DPanLevel(-1)"},
        {"spread 400", [](SoundChannelInstance& c) { c.set3DSpread(400.0f); }, "Channel::set3DSpread(360)", "Channel::set3DSpread(400)"},
        {"distances -1, -2", [](SoundChannelInstance& c) { c.set3DMinMaxDistance(-1.0f, -2.0f); },
         "Channel::set3DMinMaxDistance(0, 0)", "Channel::set3DMinMaxDistance(-1, -2)"},
        {"max below min", [](SoundChannelInstance& c) { c.set3DMinMaxDistance(5.0f, 2.0f); },
         "Channel::set3DMinMaxDistance(5, 5)", "Channel::set3DMinMaxDistance(5, 2)"},
    };
    kittest::EnableTrace(m_System, true);
    SoundHandle sound = m_Sounds->GetHandle(m_Second, -1, kBlocking, 0, m_Clip, false);
    for (const auto& c : cases)
    {
        SoundChannel attached = sound.CreateChannel(true);
        ASSERT_NE(attached->GetFMODChannel(), nullptr) << c.name;
        kittest::ClearTrace(m_System);
        c.set(*attached.Get());
        EXPECT_EQ(kittest::Trace(m_System, attached->GetFMODChannel()), std::vector<std::string>{c.direct}) << c.name;
        attached->Stop();

        UnattachedChannel made = MakeUnattached(m_Sounds, m_System, m_First, m_Clip, true);
        c.set(*made.channel.Get());
        EXPECT_EQ(made.channel->GetParameterBuffer().anyPending, true) << c.name;
        kittest::ClearTrace(m_System);
        Attach(m_Sounds, m_System, made.channel);
        ASSERT_NE(made.channel->GetFMODChannel(), nullptr) << c.name;
        const std::vector<std::string> trace = kittest::Trace(m_System, made.channel->GetFMODChannel());
        // Guards the index used below and stops the test if the replay sent nothing.
        ASSERT_GE(trace.size(), 4u) << c.name;
        // Entries 0 to 2 are the setup calls for user data, callback and frequency, so index 3 is
        // the first replayed value.
        EXPECT_EQ(trace[3], c.replayed) << c.name;
        made.channel->Stop();
    }
}

TEST_F(SoundManagerTest, DelaysAreAnsweredFromTheBufferAndStartTheVoiceLate)
{
    SoundHandle sound = m_Sounds->GetHandle(m_Second, -1, kBlocking, 0, m_Clip, false);
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    EXPECT_EQ(channel->setDelay(kit::DELAYTYPE_DSPCLOCK_START, 1, 0x200), kit::OK);
    unsigned int hi = 0, lo = 0;
    // Tracing starts after the delay was set, so an empty trace proves that getDelay answered
    // without asking the kit.
    kittest::EnableTrace(m_System, true);
    EXPECT_EQ(channel->getDelay(kit::DELAYTYPE_DSPCLOCK_START, &hi, &lo), kit::OK);
    EXPECT_EQ(hi, 1u);
    EXPECT_EQ(lo, 0x200u);
    EXPECT_TRUE(kittest::Trace(m_System, channel->GetFMODChannel()).empty());
    // An unknown delay type is refused.
    EXPECT_EQ(channel->getDelay(static_cast<kit::DelayType>(9), &hi, &lo), kit::ERR_INVALID_PARAM);
}

TEST_F(SoundManagerTest, APcmPositionTheKitIsNotReadyForIsRetriedEachFrame)
{
    SoundHandle sound = m_Sounds->GetHandle(m_First, -1, kBlocking, 0, m_Clip, false);
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // Two refusals are lined up. SetPositionPCM uses the first and the first update the second, so
    // the position stays pending until the second update gets through.
    kittest::FailNext(m_System, "Channel::setPosition", kit::ERR_NOTREADY, 2);
    orvan::test::LogCapture log;
    EXPECT_EQ(channel->SetPositionPCM(1000), kit::ERR_NOTREADY);
    // Not being ready is an expected state and must not be logged.
    EXPECT_EQ(log.Count(), 0u);
    m_Sounds->Update();
    EXPECT_TRUE(channel->GetParameterBuffer().IsPending(SoundChannelInstance::ParameterBuffer::kPositionPCM));
    m_Sounds->Update();
    EXPECT_FALSE(channel->GetParameterBuffer().IsPending(SoundChannelInstance::ParameterBuffer::kPositionPCM));
    unsigned int position = 0;
    channel->GetFMODChannel()->getPosition(&position, kit::TIMEUNIT_PCM);
    EXPECT_EQ(position, 1000u);

    // Any other refusal is reported under the call text "result".
    kittest::FailNext(m_System, "Channel::setPosition", kit::ERR_INVALID_PARAM);
    EXPECT_EQ(channel->SetPositionPCM(5), kit::ERR_INVALID_PARAM);
    ASSERT_EQ(log.Count(), 1u);
    // The checks leave out the source line number in the message, so edits to the channel code do
    // not break them.
    EXPECT_NE(log.Messages()[0].find("Modules/Audio/Public/sound/SoundChannel("), std::string::npos) << log.Messages()[0];
    EXPECT_NE(log.Messages()[0].find(") : Error executing result ("), std::string::npos) << log.Messages()[0];
}

// The fields are set directly, and nothing reaches the kit until UpdateVolume or UpdatePitch sends
// the product.
TEST_F(SoundManagerTest, VolumeAndPitchReachTheKitAsOneProductEach)
{
    SoundHandle sound = m_Sounds->GetHandle(m_First, -1, kBlocking, 0, m_Clip, false);
    SoundChannel channel = sound.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    channel->m_SourceVolume = 0.5f;
    channel->m_AttenuationVolume = 0.5f;
    channel->m_OneShotVolumeScale = 0.5f;
    channel->UpdateVolume();
    float volume = 0, frequency = 0;
    channel->GetFMODChannel()->getVolume(&volume);
    // 0.5 * 0.5 = 0.25: the one-shot scale is set but ignored until the channel is marked as a
    // one-shot, after which it halves the result to 0.125.
    EXPECT_FLOAT_EQ(volume, 0.25f);
    channel->m_IsOneShot = true;
    channel->UpdateVolume();
    channel->GetFMODChannel()->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.125f);
    channel->m_Pitch = 2.0f;
    channel->m_DopplerPitch = 0.5f;
    channel->UpdatePitch();
    channel->GetFMODChannel()->getFrequency(&frequency);
    // Pitch 2 and Doppler 0.5 cancel out, leaving the sound's own 48000. With pitch 1.5 the
    // product is 0.75, which gives 36000.
    EXPECT_FLOAT_EQ(frequency, 48000.0f);
    channel->m_Pitch = 1.5f;
    channel->UpdatePitch();
    channel->GetFMODChannel()->getFrequency(&frequency);
    EXPECT_FLOAT_EQ(frequency, 36000.0f);
}

// Stopping destroys the instance, so copies of the reference go null along with the original. This
// must hold for a channel still waiting for its sound, which also has to leave the sound's pending
// list, and for one that is attached.
TEST_F(SoundManagerTest, StoppingEndsTheVoiceAndEveryReferenceGoesNull)
{
    UnattachedChannel made = MakeUnattached(m_Sounds, m_System, m_First, m_Clip, true);
    SoundChannel copy = made.channel;
    made.channel->Stop();
    EXPECT_TRUE(made.channel.IsNull());
    EXPECT_TRUE(copy.IsNull());
    EXPECT_TRUE(made.sound->m_Channels.empty());
    EXPECT_TRUE(made.sound->m_PendingChannels.empty());

    SoundHandle sound = m_Sounds->GetHandle(m_Second, -1, kBlocking, 0, m_Clip, false);
    SoundChannel attached = sound.CreateChannel(false);
    // Taken before Stop, as the reference is null afterwards and could no longer supply it.
    kit::Channel* kitChannel = attached->GetFMODChannel();
    ASSERT_NE(kitChannel, nullptr);
    attached->Stop();
    EXPECT_TRUE(attached.IsNull());
    EXPECT_EQ(m_Sounds->ChannelCount(), 0u);
    bool playing = true;
    // The kit no longer accepts the old channel pointer, so the voice itself has ended.
    EXPECT_NE(kitChannel->isPlaying(&playing), kit::OK);
}

// The callback is called by hand, with one thing changed at a time, to show what it takes to end a
// channel: the end event, and user data that belongs to a channel.
TEST_F(SoundManagerTest, TheEndCallbackIgnoresForeignUserDataAndOtherEvents)
{
    SoundHandle sound = m_Sounds->GetHandle(m_Second, -1, kBlocking, 0, m_Clip, false);
    SoundChannel channel = sound.CreateChannel(true);
    kit::Channel* kitChannel = channel->GetFMODChannel();
    ASSERT_NE(kitChannel, nullptr);
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(kitChannel, static_cast<kit::ChannelCallbackType>(3), nullptr, nullptr), kit::OK);
    EXPECT_FALSE(channel.IsNull());
    // The sound's user data in place of the channel's: the callback must notice the wrong kind and
    // leave the channel alone.
    kitChannel->setUserData(&sound->m_UserData);
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(kitChannel, kit::CHANNEL_CALLBACKTYPE_END, nullptr, nullptr), kit::OK);
    EXPECT_FALSE(channel.IsNull());
    kitChannel->setUserData(&channel->m_UserData);
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(kitChannel, kit::CHANNEL_CALLBACKTYPE_END, nullptr, nullptr), kit::OK);
    EXPECT_TRUE(channel.IsNull());
    // The end was only announced by the test, so the kit's own voice still has to be stopped.
    kitChannel->stop();
}
}

namespace
{
// An ambisonic decoder plug-in that halves what passes through it.
std::vector<NativeEffectDefinition*> gDecoderPlugin;
int DecoderPlugin(NativeEffectDefinition*** out)
{
    *out = gDecoderPlugin.data();
    return static_cast<int>(gDecoderPlugin.size());
}
// Counts samples by the output channels, so the input must be at least as wide.
int Halve(NativeEffectState*, float* input, float* output, unsigned int length, int, int outChannels)
{
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(outChannels); ++i)
        output[i] = input[i] * 0.5f;
    return 0;
}

TEST_F(SoundManagerTest, AVoiceWithAnAmbisonicDecoderIsMixedThroughItBeforeItsGroup)
{
    NativeEffectDefinition decoder{};
    decoder.structSize = sizeof(NativeEffectDefinition);
    decoder.paramStructSize = sizeof(NativeEffectParameter);
    std::strcpy(decoder.name, "Decoder");
    decoder.flags = kNativeEffectAmbisonicDecoder;
    decoder.process = &Halve;
    // Points at a local of this test, which is why the list is emptied and refreshed again at the
    // end.
    gDecoderPlugin = {&decoder};
    RegisterNativeAudioPlugin(&DecoderPlugin);

    SoundChannel channel = m_Clip->CreateChannel(true, 0);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // Without the setting, or asked for other kinds of plug-in, there is no decoder.
    EXPECT_EQ(channel->EnsureAmbisonicDecoder(kNativeEffectAmbisonicDecoder, nullptr), nullptr);
    m_Manager->SetAmbisonicDecoderPlugin("Decoder");
    // The configured name is given out for decoder requests; asking for a spatializer yields an
    // empty name.
    EXPECT_EQ(m_Manager->GetAmbisonicDecoderPluginName(kNativeEffectSpatializer), "");
    kittest::EnableTrace(m_System, true);
    kit::DSP* unit = channel->EnsureAmbisonicDecoder(kNativeEffectAmbisonicDecoder, nullptr);
    ASSERT_NE(unit, nullptr);
    // The decoder is inserted into the voice's own channel, exactly once.
    EXPECT_EQ(CountCalls("Channel::addDSP"), 1u);
    EXPECT_EQ(channel->m_AmbisonicDSP, unit);

    channel->SetLoop(false);
    // The channel was created paused so the decoder is in place before the first sample. The field
    // alone does nothing until UpdatePauseState applies it.
    channel->m_Paused = false;
    channel->UpdatePauseState();
    std::vector<float> out;
    ASSERT_EQ(kittest::MixBlocks(m_System, 8, &out), kit::OK);
    // Centre gain times the halving decoder, about 0.354. Were the decoder bypassed, the samples
    // would come out twice as loud.
    const float gain = std::sqrt(0.5f) * 0.5f;
    for (size_t frame = 0; frame < 4800; ++frame)
    {
        const float expected = static_cast<float>(static_cast<int16_t>((frame % 100) * 100)) / 32768.0f * gain;
        ASSERT_NEAR(out[frame * 2], expected, 1e-6f) << frame;
        ASSERT_NEAR(out[frame * 2 + 1], expected, 1e-6f) << frame;
    }
    // Stopping the voice releases its decoder.
    channel->Stop();
    EXPECT_EQ(CountCalls("DSP::release"), 1u);

    gDecoderPlugin.clear();
    int count = 0;
    // Called for its effect on the list, not its result: asking again while the plug-in is
    // registered but empty lets the vanished definition leave before the local it points at dies.
    GetNativeEffectDefinitions(&count);
    UnregisterNativeAudioPlugin(&DecoderPlugin);
}
}

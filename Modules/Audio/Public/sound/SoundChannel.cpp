/*
 * Keeps the playback settings of one voice and carries them to a kit channel once there is one.
 * Setters store into the parameter buffer, then either mark the value for later or send it;
 * attaching a channel replays the marks and then works out volume, pitch and pause from plain
 * members. An instance ends by deleting itself, directly in Stop when unattached or through the
 * kit's end callback, which finds it by the user data set at attach time. Holders outside reach it
 * through a weak anchor, so their references turn null when it goes.
 */
#include "Modules/Audio/Public/sound/SoundChannel.h"

#include <algorithm>

#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/sound/AudioMainThread.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr const char* kSoundChannelSourcePath = "Modules/Audio/Public/sound/SoundChannel";

// The kit error check with the call text the log names for this step.
#define CHANNEL_KIT_CHECK(call, text) ::CheckKitResult((call), kSoundChannelSourcePath, __LINE__, (text))

// Shifts the first high-word mark by the delay type: type 2 gives 1u << 8, and types 0 to 3 fill
// bits 6 to 9. The type has to be in range, because type 4 would land on bit 10, the low-word mark
// of type 0.
uint32_t DelayHiMark(int type)
{
    return SoundChannelInstance::ParameterBuffer::kDelayHiFirst << type;
}

// Low-word marks fill bits 10 to 13, so type 3 gives 1u << 13. A type of 4 would hit bit 14, which
// is kPan.
uint32_t DelayLoMark(int type)
{
    return SoundChannelInstance::ParameterBuffer::kDelayLoFirst << type;
}

// Guards the four-entry delayhi and delaylo arrays as well as the mark shifts above, so it has to
// pass before either is used with a caller's type.
bool ValidDelayType(audiokit::DelayType type)
{
    return type >= 0 && type < SoundChannelInstance::ParameterBuffer::kDelayTypeCount;
}
}

// Does nothing for a null channel and keeps the marks, so a later attach can still replay them.
// Values go straight to the kit channel here, not through the setters, which would store and mark
// them again.
void SoundChannelInstance::ParameterBuffer::Apply(audiokit::Channel* channel)
{
    if (!anyPending || channel == nullptr)
        return;
    anyPending = false;
    // Tests and clears a mark in one step, so a stored value is sent once per marking. With kMute
    // and kPan pending, take(kMute) returns true and leaves only kPan.
    auto take = [this](uint32_t mark) {
        const bool was = (pending & mark) != 0;
        pending &= ~mark;
        return was;
    };
    if (take(kMute))
        CHANNEL_KIT_CHECK(channel->setMute(mute), "channel->setMute(mute)");
    if (take(kLoop))
        channel->setMode(loop ? audiokit::MODE_LOOP_NORMAL : audiokit::MODE_LOOP_OFF);
    if (take(kPositionPCM))
        CHANNEL_KIT_CHECK(channel->setPosition(position_pcm, audiokit::TIMEUNIT_PCM), "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
    if (take(kGroup))
        CHANNEL_KIT_CHECK(channel->setChannelGroup(group), "channel->setChannelGroup(group)");
    if (take(kPriority))
        CHANNEL_KIT_CHECK(channel->setPriority(priority), "channel->setPriority(priority)");
    if (take(kReverbProperties))
        CHANNEL_KIT_CHECK(channel->setReverbProperties(&reverbproperties), "channel->setReverbProperties(&reverbproperties)");
    // Pairs a delay type with its call text, so that one loop can send the delays and a failed
    // check still names the exact call.
    static const struct
    {
        audiokit::DelayType type;
        const char* text;
    } kDelays[] = {
        {audiokit::DELAYTYPE_DSPCLOCK_START, "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], "
                                             "delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])"},
        {audiokit::DELAYTYPE_DSPCLOCK_END, "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], "
                                           "delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])"},
        {audiokit::DELAYTYPE_DSPCLOCK_PAUSE, "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], "
                                             "delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])"},
    };
    for (const auto& delay : kDelays)
    {
        // Both marks are taken before the test. Written as one expression with ||, a set high mark
        // would skip the second take and leave the low mark pending after its word was already
        // sent.
        const bool hi = take(DelayHiMark(delay.type));
        const bool lo = take(DelayLoMark(delay.type));
        if (hi || lo)
            CHANNEL_KIT_CHECK(channel->setDelay(delay.type, delayhi[delay.type], delaylo[delay.type]), delay.text);
    }
    if (take(kPan))
        CHANNEL_KIT_CHECK(channel->setPan(pan), "channel->setPan(pan)");
    // Position and velocity share one kit call, so either mark sends both vectors, the unmarked
    // one at its stored value. Reading both flags first clears both marks.
    const bool position = take(kPosition);
    const bool velocity = take(kVelocity);
    if (position || velocity)
        CHANNEL_KIT_CHECK(channel->set3DAttributes(&pos, &vel), "channel->set3DAttributes(&pos, &vel)");
    // The stored values go as they were set: the direct path's clamps are not applied here.
    if (take(kMinMaxDistance))
        CHANNEL_KIT_CHECK(channel->set3DMinMaxDistance(minDist, maxDist), "channel->set3DMinMaxDistance(minDist, maxDist)");
    if (take(kPanLevel))
        CHANNEL_KIT_CHECK(channel->set3DPanLevel(panlevel), "channel->set3DPanLevel(panlevel)");
    if (take(kSpread))
        CHANNEL_KIT_CHECK(channel->set3DSpread(spread), "channel->set3DSpread(spread)");
}

// Starts without a kit channel, so setters only buffer until SetFMODChannel is given one. The
// anchor made here points back at this instance and is what SoundChannel references resolve
// through; the destructor clears and releases it.
SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused)
    : m_SoundNode(this)
    , m_PendingNode(this)
    , m_ManagerNode(this)
    , m_UserData(SoundUserDataGeneric::For(this))
    , m_Paused(paused)
    , m_SoundHandle(sound)
    , m_WeakAnchor(ORVAN_NEW(WeakPtr<SoundChannelInstance>::SharedData, kMemAudio, kMemAudio, this))
{
    // Without a sound manager the node stays unlinked, and the instance works on outside the
    // channel list.
    if (SoundManager* manager = GetSoundManager())
        manager->m_AllChannels.push_back(m_ManagerNode);
}

// The result of the thread check is not used: off the main thread it logs, and the teardown still
// runs in full. The order matters, with the list nodes leaving first and the sound handle going
// last.
SoundChannelInstance::~SoundChannelInstance()
{
    CheckAudioMainThread("virtual SoundChannelInstance::~SoundChannelInstance()");
    ReleaseAmbisonicDSP();
    m_SoundNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // A streamed clip gives up its stream when its voice ends.
    if (SoundHandle::Instance* sound = m_SoundHandle.Get())
    {
        SampleClip* clip = sound->GetClip();
        // Applies only to a sound opened as a stream, with a resource of non-zero size and a clip
        // that is still alive. The handle is still needed for this call, so it comes before the
        // release below.
        if ((sound->m_Mode & audiokit::MODE_CREATESTREAM) != 0 && sound->m_Resource.m_Size != 0 && clip != nullptr)
            clip->DropSoundHandle(m_SoundHandle);
    }
    // From here on, SoundChannel references to this voice resolve to null. The shared block can
    // outlive the instance, because each reference holds its own count on it.
    m_WeakAnchor->ClearTarget();
    m_WeakAnchor->Release();
    m_WeakAnchor = nullptr;
    // Comes last because dropping the handle can leave the sound unreferenced and have it disposed
    // of. By now the voice is out of the sound's lists, so that disposal cannot reach it again.
    m_SoundHandle.Release();
}

// Clearing the pointer makes a second call harmless: Stop releases the decoder, and the destructor
// that follows finds null.
void SoundChannelInstance::ReleaseAmbisonicDSP()
{
    if (m_AmbisonicDSP != nullptr)
        m_AmbisonicDSP->release();
    m_AmbisonicDSP = nullptr;
}

// Null detaches: the pointer is stored, nothing else happens, and setters go back to buffering. A
// real channel is set up fully before any parameter is replayed.
void SoundChannelInstance::SetFMODChannel(audiokit::Channel* fmodchannel)
{
    if (!CheckAudioMainThread("void SoundChannelInstance::SetFMODChannel(FMOD::Channel *)"))
        return;
    m_FMODChannel = fmodchannel;
    if (fmodchannel == nullptr)
        return;
    // Covers a decoder made before the voice had a channel. EnsureAmbisonicDecoder covers the
    // opposite order.
    if (m_AmbisonicDSP != nullptr)
        fmodchannel->addDSP(m_AmbisonicDSP, nullptr);
    // The user data goes in before the callback, since the callback finds its instance through it
    // and ignores an end event that has no owner.
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, fmodchannel->setUserData(&m_UserData));
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, fmodchannel->setCallback(FMODChannelCallback));
    // Has to come before the replay, because UpdatePitch multiplies by this value. At its initial
    // 1.0, a voice at normal pitch would be sent a frequency of 1 instead of, say, 44100.
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, fmodchannel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

// The flags and decoder data matter only to the call that creates the decoder; later calls return
// the existing one whatever they pass. A failed attempt stores nothing, so a later call looks for
// the plug-in again.
audiokit::DSP* SoundChannelInstance::EnsureAmbisonicDecoder(uint64_t flags, void* decoderData)
{
    if (m_AmbisonicDSP == nullptr)
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr || manager->GetFMODSystem() == nullptr)
            return nullptr;
        const core::string name = manager->GetAmbisonicDecoderPluginName(flags);
        // An empty plug-in name skips the lookup and ends like a name with no matching definition:
        // no decoder and a null result.
        NativeEffectHandle* decoder = name.empty() ? nullptr : FindNativeEffectDefinitionByName(name.c_str());
        if (decoder == nullptr)
            return nullptr;
        // The decoder reads the source's ambisonic record as creator data; its effect data is its own to make.
        m_AmbisonicDSP = CreateNativeEffectInstance(*decoder, manager->GetFMODSystem(), nullptr, nullptr, decoderData, nullptr);
    }
    if (m_AmbisonicDSP != nullptr && m_FMODChannel != nullptr)
        m_FMODChannel->addDSP(m_AmbisonicDSP, nullptr);
    return m_AmbisonicDSP;
}

// Volume, pitch and pause have no marks in the buffer. They are worked out from members on each
// call, so changes made to those members before the attach are picked up here.
void SoundChannelInstance::ApplyBufferedParameters()
{
    if (!CheckAudioMainThread("void SoundChannelInstance::ApplyBufferedParameters()") || m_FMODChannel == nullptr)
        return;
    m_ParameterBuffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    // Last on purpose: the kit channel was started paused, and lifting the pause earlier would let
    // the voice sound before its volume and pitch are set.
    UpdatePauseState();
}

// Called after the value is stored and before it is sent. The attached branch drops a mark left
// from earlier: if a position is waiting for a retry, a new SetPositionPCM clears that mark so
// that the old request does not linger.
void SoundChannelInstance::Mark(uint32_t mark)
{
    if (m_FMODChannel == nullptr)
    {
        m_ParameterBuffer.pending |= mark;
        m_ParameterBuffer.anyPending = true;
    }
    else
        m_ParameterBuffer.pending &= ~mark;
}

// A null pointer leaves that vector's stored value and mark alone, and a live channel receives the
// null as passed. Here as in the other setters, OK is also returned off the main thread and while
// unattached, so it does not prove that the kit has the value.
audiokit::Result SoundChannelInstance::set3DAttributes(const audiokit::Vector* pos, const audiokit::Vector* vel)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)"))
        return audiokit::OK;
    if (pos != nullptr)
    {
        m_ParameterBuffer.pos = *pos;
        Mark(ParameterBuffer::kPosition);
    }
    if (vel != nullptr)
    {
        m_ParameterBuffer.vel = *vel;
        Mark(ParameterBuffer::kVelocity);
    }
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->set3DAttributes(pos, vel);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->set3DAttributes(pos, vel)");
    return result;
}

// The buffer keeps the distances exactly as given; only the local copies sent to a live channel
// are adjusted.
audiokit::Result SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)"))
        return audiokit::OK;
    m_ParameterBuffer.minDist = minDist;
    m_ParameterBuffer.maxDist = maxDist;
    Mark(ParameterBuffer::kMinMaxDistance);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    // Raises min to at least 0, then max to at least min. A pair of -1 and -5 is sent as 0 and 0,
    // and 10 and 4 as 10 and 10. A NaN min also becomes 0, because the comparison is false.
    minDist = minDist > 0.0f ? minDist : 0.0f;
    maxDist = minDist < maxDist ? maxDist : minDist;
    const audiokit::Result result = m_FMODChannel->set3DMinMaxDistance(minDist, maxDist);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)");
    return result;
}

// The raw value is stored before the clamp, so a level of 1.5 stays 1.5 in the buffer while a live
// channel is sent 1.0.
audiokit::Result SoundChannelInstance::set3DPanLevel(float panlevel)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)"))
        return audiokit::OK;
    m_ParameterBuffer.panlevel = panlevel;
    Mark(ParameterBuffer::kPanLevel);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    panlevel = std::clamp(panlevel, 0.0f, 1.0f);
    const audiokit::Result result = m_FMODChannel->set3DPanLevel(panlevel);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->set3DPanLevel(panlevel)");
    return result;
}

// Follows the pan level's pattern with a range of 0 to 360: a spread of 400 is stored as 400 and
// sent to a live channel as 360.
audiokit::Result SoundChannelInstance::set3DSpread(float spread)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::set3DSpread(float)"))
        return audiokit::OK;
    m_ParameterBuffer.spread = spread;
    Mark(ParameterBuffer::kSpread);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    spread = std::clamp(spread, 0.0f, 360.0f);
    const audiokit::Result result = m_FMODChannel->set3DSpread(spread);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->set3DSpread(spread)");
    return result;
}

// Only the pointer is kept, without ownership. A group set on an unattached voice has to stay
// valid until the replay hands it to the kit.
audiokit::Result SoundChannelInstance::setChannelGroup(audiokit::ChannelGroup* group)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup *)"))
        return audiokit::OK;
    m_ParameterBuffer.group = group;
    Mark(ParameterBuffer::kGroup);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->setChannelGroup(group);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->setChannelGroup(group)");
    return result;
}

// The type is checked before it indexes the arrays, so -1 or 4 returns ERR_INVALID_PARAM and
// leaves the buffer untouched. Both words are marked together, as the kit takes them in one call.
audiokit::Result SoundChannelInstance::setDelay(audiokit::DelayType delaytype, unsigned int delayhi, unsigned int delaylo)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)"))
        return audiokit::OK;
    if (!ValidDelayType(delaytype))
        return audiokit::ERR_INVALID_PARAM;
    m_ParameterBuffer.delayhi[delaytype] = delayhi;
    m_ParameterBuffer.delaylo[delaytype] = delaylo;
    Mark(DelayHiMark(delaytype) | DelayLoMark(delaytype));
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->setDelay(delaytype, delayhi, delaylo);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)");
    return result;
}

// Store, mark, then send is the order the plain setters share. If the kit refuses, the error is
// logged and returned, and the buffer still holds the requested value.
audiokit::Result SoundChannelInstance::setMute(bool mute)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::setMute(bool)"))
        return audiokit::OK;
    m_ParameterBuffer.mute = mute;
    Mark(ParameterBuffer::kMute);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->setMute(mute);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->setMute(mute)");
    return result;
}

// Unlike the pan level, the pan is sent without a clamp, so range handling is left to the caller
// and the kit.
audiokit::Result SoundChannelInstance::setPan(float pan)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::setPan(float)"))
        return audiokit::OK;
    m_ParameterBuffer.pan = pan;
    Mark(ParameterBuffer::kPan);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->setPan(pan);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->setPan(pan)");
    return result;
}

// No range is enforced here either; the number reaches the kit as given, live or on replay.
audiokit::Result SoundChannelInstance::setPriority(int priority)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::setPriority(int)"))
        return audiokit::OK;
    m_ParameterBuffer.priority = priority;
    Mark(ParameterBuffer::kPriority);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->setPriority(priority);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->setPriority(priority)");
    return result;
}

// Copies the record, so the caller's struct need not live until the replay. Null leaves the stored
// copy and its mark as they were.
audiokit::Result SoundChannelInstance::setReverbProperties(const audiokit::ReverbChannelProperties* reverbproperties)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)"))
        return audiokit::OK;
    if (reverbproperties != nullptr)
    {
        m_ParameterBuffer.reverbproperties = *reverbproperties;
        Mark(ParameterBuffer::kReverbProperties);
    }
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->setReverbProperties(reverbproperties);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->setReverbProperties(reverbproperties)");
    return result;
}

// Mark first clears the pending bit on a live channel, and only ERR_NOTREADY puts it back. That
// result is not logged, but the caller still receives it although a retry is arranged; other
// errors are logged and not retried.
audiokit::Result SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)"))
        return audiokit::OK;
    m_ParameterBuffer.position_pcm = position;
    Mark(ParameterBuffer::kPositionPCM);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->setPosition(position, audiokit::TIMEUNIT_PCM);
    if (result == audiokit::ERR_NOTREADY)
    {
        // The stream cannot seek yet: Update tries again each frame.
        m_ParameterBuffer.pending |= ParameterBuffer::kPositionPCM;
        // Set together with the bit, because Apply returns early when this flag is false. Update
        // looks only at the bit.
        m_ParameterBuffer.anyPending = true;
    }
    else
        CHANNEL_KIT_CHECK(result, "result");
    return result;
}

// Looping is a mode for the kit, not a flag: true sends MODE_LOOP_NORMAL and false MODE_LOOP_OFF,
// the same mapping as in Apply.
audiokit::Result SoundChannelInstance::SetLoop(bool loop)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::SetLoop(bool)"))
        return audiokit::OK;
    m_ParameterBuffer.loop = loop;
    Mark(ParameterBuffer::kLoop);
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->setMode(loop ? audiokit::MODE_LOOP_NORMAL : audiokit::MODE_LOOP_OFF);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
    return result;
}

// Either output may be null, so a caller can ask for a single word. A type that was never set
// reads as 0, and off the main thread the outputs are left untouched.
audiokit::Result SoundChannelInstance::getDelay(audiokit::DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo) const
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int *, unsigned int *)"))
        return audiokit::OK;
    if (!ValidDelayType(delaytype))
        return audiokit::ERR_INVALID_PARAM;
    if (delayhi != nullptr)
        *delayhi = m_ParameterBuffer.delayhi[delaytype];
    if (delaylo != nullptr)
        *delaylo = m_ParameterBuffer.delaylo[delaytype];
    return audiokit::OK;
}

// Fills the output from the buffer first, which is the whole answer while unattached. On a live
// channel the same struct is then passed to the kit's own query.
audiokit::Result SoundChannelInstance::getReverbProperties(audiokit::ReverbChannelProperties* reverbproperties)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)"))
        return audiokit::OK;
    if (reverbproperties != nullptr)
        *reverbproperties = m_ParameterBuffer.reverbproperties;
    if (m_FMODChannel == nullptr)
        return audiokit::OK;
    const audiokit::Result result = m_FMODChannel->getReverbProperties(reverbproperties);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->getReverbProperties(reverbproperties)");
    return result;
}

// A voice without a kit channel reports false, so one whose sound is still loading counts as not
// playing. False alone therefore does not mean the voice has ended; a null SoundChannel does.
audiokit::Result SoundChannelInstance::isPlaying(bool* playing)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::isPlaying(bool *)"))
    {
        if (playing != nullptr)
            *playing = false;
        return audiokit::OK;
    }
    if (m_FMODChannel == nullptr)
    {
        if (playing != nullptr)
            *playing = false;
        return audiokit::OK;
    }
    const audiokit::Result result = m_FMODChannel->isPlaying(playing);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->isPlaying(playing)");
    return result;
}

// The default is the reverse of isPlaying: with no kit channel, or off the main thread, the voice
// reports itself as virtual.
audiokit::Result SoundChannelInstance::isVirtual(bool* isVirtual)
{
    if (!CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::isVirtual(bool *)") || m_FMODChannel == nullptr)
    {
        if (isVirtual != nullptr)
            *isVirtual = true;
        return audiokit::OK;
    }
    const audiokit::Result result = m_FMODChannel->isVirtual(isVirtual);
    CHANNEL_KIT_CHECK(result, "m_FMODChannel->isVirtual(isVirtual)");
    return result;
}

// Multiplies the factors into one volume: attenuation 0.5 and source volume 0.8 give 0.4, and a
// one-shot scale of 0.5 makes it 0.2. The scale is ignored unless m_IsOneShot is set. Changing the
// members alone sends nothing, so a call here has to follow.
void SoundChannelInstance::UpdateVolume()
{
    if (!CheckAudioMainThread("void SoundChannelInstance::UpdateVolume()") || m_FMODChannel == nullptr)
        return;
    float mixVolume = m_AttenuationVolume * m_SourceVolume;
    if (m_IsOneShot)
        mixVolume *= m_OneShotVolumeScale;
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, m_FMODChannel->setVolume(mixVolume));
}

// Scales the frequency read at attach time: pitch 1.5 and doppler 1.0 on a base of 44100 send
// 66150. Starting from the stored base keeps repeated calls from compounding.
void SoundChannelInstance::UpdatePitch()
{
    if (!CheckAudioMainThread("void SoundChannelInstance::UpdatePitch()") || m_FMODChannel == nullptr)
        return;
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency));
}

// Pushes m_Paused to the kit. A change to that member reaches a live channel only through this
// call; on an unattached voice it waits for the attach.
void SoundChannelInstance::UpdatePauseState()
{
    if (!CheckAudioMainThread("void SoundChannelInstance::UpdatePauseState()") || m_FMODChannel == nullptr)
        return;
    const bool paused = m_Paused;
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, m_FMODChannel->setPaused(paused));
}

// Treat the instance as gone after this call on either path, and do not touch its members. Off the
// main thread nothing is stopped or deleted. Instances have to come from ORVAN_NEW with kMemAudio,
// to match the delete.
void SoundChannelInstance::Stop()
{
    if (!CheckAudioMainThread("void SoundChannelInstance::Stop()"))
        return;
    ReleaseAmbisonicDSP();
    if (m_FMODChannel == nullptr)
    {
        ORVAN_DELETE(this, kMemAudio);
        return;
    }
    // The kit reports the end before stop returns; the callback deletes this instance.
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, m_FMODChannel->stop());
}

// Costs only a bit test when no position is waiting. Any result but OK keeps the mark without
// logging, and the next call tries again with whatever position_pcm holds by then.
void SoundChannelInstance::Update()
{
    if (!CheckAudioMainThread("void SoundChannelInstance::Update()") || m_FMODChannel == nullptr
        || !m_ParameterBuffer.IsPending(ParameterBuffer::kPositionPCM))
        return;
    if (m_FMODChannel->setPosition(m_ParameterBuffer.position_pcm, audiokit::TIMEUNIT_PCM) == audiokit::OK)
        m_ParameterBuffer.pending &= ~ParameterBuffer::kPositionPCM;
}

// Static, so the voice has to be recovered from the channel's user data. Events other than the
// end, and channels without an owner, are answered with OK and change nothing.
audiokit::Result SoundChannelInstance::FMODChannelCallback(audiokit::Channel* fmodchannel, audiokit::ChannelCallbackType type,
                                                           void*, void*)
{
    if (!CheckAudioMainThread("static FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL *, "
                              "FMOD_CHANNEL_CALLBACKTYPE, void *, void *)")
        || fmodchannel == nullptr)
        return audiokit::OK;
    SoundUserDataGeneric* userData = nullptr;
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, fmodchannel->getUserData((void**)&userData));
    SoundChannelInstance* owner = SoundUserDataGeneric::OwnerOf<SoundChannelInstance>(userData);
    if (type != audiokit::CHANNEL_CALLBACKTYPE_END || owner == nullptr)
        return audiokit::OK;
    // Cuts the link before the delete: the user data points at m_UserData inside the instance, and
    // the kit channel would otherwise keep an address in freed memory.
    AUDIO_KIT_CHECK(kSoundChannelSourcePath, fmodchannel->setUserData(NULL));
    // The voice is over: the instance no longer has a kit channel to stop.
    owner->m_FMODChannel = nullptr;
    ORVAN_DELETE(owner, kMemAudio);
    return audiokit::OK;
}

// Adds the thread check that Get() does without. The voice can end between two uses, so test for
// null before relying on a reference kept from earlier.
SoundChannelInstance* SoundChannel::operator->() const
{
    if (!CheckAudioMainThread("SoundChannelInstance *SoundChannel::operator->() const"))
        return nullptr;
    return m_Ref.Get();
}

// The returned reference does not own the voice. Dropping it leaves the instance alive until Stop
// or the end callback deletes it.
SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    return SoundChannel(ORVAN_NEW(SoundChannelInstance, kMemAudio, sound, paused));
}

#undef CHANNEL_KIT_CHECK

/*
 * Shares one loaded kit sound among counted handles and starts voices on it. Handles count on the
 * instance's weak anchor; when one lets go, the instance checks whether only its own count is left
 * and, if so, passes itself to the manager for disposal. Loading advances by polling, from
 * container to subsound to ready or failed, and voices created before the sound is ready wait in a
 * pending list until they are started. Voices hold handles of their own, so a sound in use stays
 * referenced.
 */
#include "Modules/Audio/Public/sound/SoundHandle.h"

#include "Modules/Audio/Public/AudioKitChecks.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/sound/AudioMainThread.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

// Returns null both for a sound without subsounds and for an index the kit rejects.
// UpdateLoadState takes null to mean that the container itself is the sound to play.
audiokit::Sound* SelectSubsound(audiokit::Sound* sound, int index)
{
    int numSubSounds = 0;
    AUDIO_KIT_CHECK(kSoundManagerSourcePath, sound->getNumSubSounds(&numSubSounds));
    if (numSubSounds < 1)
        return nullptr;
    audiokit::Sound* subSound = nullptr;
    if (sound->getSubSound(index, &subSound) != audiokit::OK)
        return nullptr;
    return subSound;
}

// Takes a count on the anchor rather than on the instance, so the handle can outlive the sound and
// then reads as null.
SoundHandle::SoundHandle(Instance* instance)
    : m_Shared(instance != nullptr ? instance->GetWeakAnchor() : nullptr)
{
    if (m_Shared != nullptr)
        m_Shared->Retain();
}

SoundHandle::SoundHandle(const SoundHandle& other)
    : m_Shared(other.m_Shared)
{
    if (m_Shared != nullptr)
        m_Shared->Retain();
}

// The new count is taken before the old one is dropped. On self-assignment with a single handle
// the anchor goes from 2 to 3 and back to 2; the other order would pass through 1 and let the
// sound be disposed of.
SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Shared != nullptr)
        other.m_Shared->Retain();
    Reset(other.m_Shared);
    return *this;
}

SoundHandle::~SoundHandle()
{
    Reset(nullptr);
}

void SoundHandle::Release()
{
    Reset(nullptr);
}

// Adopts a count the caller has already taken and adds none itself. The member is switched first,
// so the handle already shows its new value if releasing the old sound leads to a disposal.
void SoundHandle::Reset(WeakPtr<Instance>::SharedData* shared)
{
    WeakPtr<Instance>::SharedData* previous = m_Shared;
    m_Shared = shared;
    if (previous == nullptr)
        return;
    // Read before the release, since that may drop the last count on the shared block.
    Instance* instance = previous->GetTarget();
    previous->Release();
    // Off the main thread the count still goes, but the manager's lists are left alone.
    if (instance != nullptr && CheckAudioMainThread("void SoundHandle::operator=(const SoundHandle &)"))
        instance->ReleaseIfNotReferenced();
}

// An empty handle, a sound that is gone and a call off the main thread all read as kLoadStateNone.
SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    if (!CheckAudioMainThread("SoundHandle::LoadState SoundHandleAPI::GetLoadState() const"))
        return kLoadStateNone;
    Instance* instance = Get();
    return instance != nullptr ? instance->m_LoadState : kLoadStateNone;
}

// Passes itself by reference because the instance may replace it: after the call this handle can
// refer to a different instance, namely the one that carries the new voice.
SoundChannel SoundHandle::CreateChannel(bool paused)
{
    if (!CheckAudioMainThread("SoundChannel SoundHandle::CreateChannel(bool)"))
        return SoundChannel();
    Instance* instance = Get();
    if (instance == nullptr || instance->m_LoadState == kLoadStateFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

SoundHandle::Instance::Instance(SampleClip* clip)
    : m_ListNode(this)
    , m_UserData(SoundUserDataGeneric::For(this))
    , m_Clip(clip != nullptr ? clip->GetWeakPtrSharedData() : nullptr)
    , m_WeakAnchor(ORVAN_NEW(WeakPtr<Instance>::SharedData, kMemAudio, kMemAudio, this))
{
}

SoundHandle::Instance::~Instance()
{
    // One whose open failed holds nothing of the kit's and is in no list, so the loading thread may drop it.
    if (m_FSB != nullptr || m_Sound != nullptr || !m_Channels.empty())
        CheckAudioMainThread("SoundHandle::Instance::~Instance()");
    // Handles go null first, so the channels' own handles do not vote on a sound being destroyed.
    DetachWeakAnchor();
    // Unlinks the node before Stop, which may delete the channel and the node inside it. Asking
    // for the first node again each round means no pointer is kept across a deletion.
    while (ListNode<SoundChannelInstance>* node = m_Channels.first())
    {
        node->RemoveFromList();
        node->GetData()->Stop();
    }
    // With a container open, only the container is released, as its subsounds go with it. m_Sound
    // is released by itself when no container is held.
    if (m_FSB != nullptr)
        AUDIO_KIT_CHECK(kSoundManagerSourcePath, m_FSB->release());
    else if (m_Sound != nullptr)
        AUDIO_KIT_CHECK(kSoundManagerSourcePath, m_Sound->release());
    m_FSB = m_Sound = nullptr;
    m_ListNode.RemoveFromList();
    m_Channels.clear();
    m_PendingChannels.clear();
}

// Can be called twice: Dispose and the destructor both use it, and the second call finds null.
// Afterwards the handles resolve to null and ReleaseIfNotReferenced does nothing.
void SoundHandle::Instance::DetachWeakAnchor()
{
    if (m_WeakAnchor == nullptr)
        return;
    m_WeakAnchor->ClearTarget();
    m_WeakAnchor->Release();
    m_WeakAnchor = nullptr;
}

// Gives 0 when the clip is gone or was never set, so log messages can still be sent without an
// object.
int SoundHandle::Instance::GetClipInstanceID() const
{
    SampleClip* clip = m_Clip.Get();
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

// Takes at most one step per call: a container found ready now has its subsound polled on the next
// call. A failed query leaves the state as it is, and states other than the two opening ones are
// not touched.
void SoundHandle::Instance::UpdateLoadState()
{
    if (!CheckAudioMainThread("void SoundHandle::Instance::UpdateLoadState()"))
        return;
    audiokit::OpenState openState = audiokit::OPENSTATE_LOADING;
    if (m_LoadState == kLoadStateOpeningContainer)
    {
        if (m_FSB == nullptr || m_FSB->getOpenState(&openState, nullptr, nullptr, nullptr) != audiokit::OK)
            return;
        if (openState == audiokit::OPENSTATE_READY)
        {
            m_Sound = SelectSubsound(m_FSB, m_SubsoundIndex);
            if (m_Sound != nullptr)
                m_LoadState = kLoadStateOpeningSubsound;
            else
            {
                // Without a subsound the container becomes the playable sound. Ownership moves to
                // m_Sound and m_FSB is cleared, so the destructor releases it once.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoadStateReady;
            }
        }
        else if (openState == audiokit::OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
    else if (m_LoadState == kLoadStateOpeningSubsound)
    {
        if (m_Sound == nullptr || m_Sound->getOpenState(&openState, nullptr, nullptr, nullptr) != audiokit::OK)
            return;
        if (openState == audiokit::OPENSTATE_READY)
        {
            AUDIO_KIT_CHECK(kSoundManagerSourcePath, m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadStateReady;
        }
        else if (openState == audiokit::OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
}

// Has three outcomes: true with the kit channel attached, false with *deferred set when the kit is
// not ready and a retry makes sense, and plain false when the start failed. The deferred pointer
// is written without a test, so it must not be null.
bool SoundHandle::Instance::StartChannel(SoundChannelInstance& channel, bool fromCreate, bool* deferred)
{
    *deferred = false;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return false;
    audiokit::Channel* kitChannel = nullptr;
    const audiokit::Result result = manager->GetSystem()->playSound(audiokit::CHANNEL_FREE, m_Sound, true, &kitChannel);
    if (result == audiokit::OK && kitChannel != nullptr)
    {
        channel.SetFMODChannel(kitChannel);
        return true;
    }
    if (result == audiokit::ERR_CHANNEL_ALLOC)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetClipInstanceID());
    else if (result == audiokit::ERR_NOTREADY)
    {
        const core::string message =
            FormatString("Streaming system overload -- deferring playback. FMOD Error: %s", (audiokit::ErrorString)(result));
        WarningStringObject(message.c_str(), GetClipInstanceID());
        *deferred = true;
    }
    else
    {
        const core::string message = FormatString("Sound could not be played. FMOD Error: %s", (audiokit::ErrorString)(result));
        ErrorStringObject(message.c_str(), GetClipInstanceID());
    }
    (void)fromCreate;
    return false;
}

// A ready sound starts the voice at once, and one still loading queues it. Callers have to expect
// an empty SoundChannel, which is the answer for a failed or disposed sound, a missing manager or
// a refused start.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (!CheckAudioMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)"))
        return SoundChannel();
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();
    // An exclusive sound that already has a voice does not take a second one; the manager is asked
    // for another instance of the same resource with the same settings.
    if (IsExclusive() && !m_Channels.empty())
    {
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_Flags, m_Clip.Get(), true);
        Instance* other = fresh.Get();
        if (other == nullptr)
            return SoundChannel();
        if (other->m_LoadState == kLoadStateFailed)
        {
            manager->DisposeSound(other);
            return SoundChannel();
        }
        // Repoints the caller's handle, which also keeps the new instance referenced once the
        // local handle goes out of scope.
        handle = fresh;
        if (other->m_LoadState == kLoadStateReady)
            return other->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        other->m_PendingChannels.push_back(channel->m_PendingNode);
        other->m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    if (m_LoadState == kLoadStateReady)
    {
        bool deferred = false;
        if (StartChannel(*channel.Get(), true, &deferred))
        {
            m_Channels.push_back(channel->m_SoundNode);
            return channel;
        }
        if (!deferred)
        {
            // The voice has no kit channel and is in neither of the sound's lists, so Stop deletes
            // it on the spot.
            channel->Stop();
            return SoundChannel();
        }
    }
    // Still loading, or the kit asked to try later: the manager's update starts it.
    channel->m_StartDeferred = m_LoadState == kLoadStateReady;
    // Goes into both lists: the pending one lets StartPendingChannels find it, and the channel
    // list makes the exclusive check and Dispose count it before it sounds.
    m_PendingChannels.push_back(channel->m_PendingNode);
    m_Channels.push_back(channel->m_SoundNode);
    return channel;
}

// With deferredOnly set, voices queued during loading are passed over and only those the kit put
// off are tried. A started voice leaves the pending list but stays in m_Channels.
void SoundHandle::Instance::StartPendingChannels(bool deferredOnly)
{
    ListNode<SoundChannelInstance>* node = m_PendingChannels.first();
    while (node != nullptr && node != m_PendingChannels.end())
    {
        // Fetched before the start, because a successful one unlinks the node and its next pointer
        // can no longer be followed.
        ListNode<SoundChannelInstance>* next = node->GetNext();
        SoundChannelInstance& channel = *node->GetData();
        if (!deferredOnly || channel.m_StartDeferred)
        {
            bool deferred = false;
            if (StartChannel(channel, false, &deferred))
                node->RemoveFromList();
            channel.m_StartDeferred = deferred;
        }
        node = next;
    }
}

// Ends the sound regardless of how many handles remain; they read as null afterwards. Handing over
// to the manager comes last, and no member is used after it.
void SoundHandle::Instance::Dispose()
{
    if (!CheckAudioMainThread("void SoundHandle::Instance::Dispose()"))
        return;
    while (ListNode<SoundChannelInstance>* node = m_Channels.first())
    {
        node->RemoveFromList();
        node->GetData()->Stop();
    }
    DetachWeakAnchor();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// A count of 1 is the instance's own hold on its anchor. Two handles make it 3, and it falls to 1
// when both are gone. A sound still opening is kept even then; only a ready or failed one is
// disposed of.
void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (!CheckAudioMainThread("void SoundHandle::Instance::ReleaseIfNotReferenced()"))
        return;
    if (m_WeakAnchor == nullptr || m_WeakAnchor->GetRefCount() != 1)
        return;
    if (m_LoadState != kLoadStateReady && m_LoadState != kLoadStateFailed)
        return;
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

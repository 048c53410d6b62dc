#pragma once
// A script component's audio filter: the kit unit whose read calls the script's "OnAudioFilterRead" on the
// mixer thread with the block flowing through it. The component keeps the filter; sources and listeners
// only move its unit into and out of their chains.
#include <atomic>
#include <mutex>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class AudioListener;
class AudioSource;
class MonoBehaviour;
class AudioCustomFilter;

// The unit's user data. It outlives the filter: a background job frees it once the kit let go of the unit.
struct alignas(8) AudioCustomFilterRecord
{
    AudioCustomFilter* filter = nullptr;
    std::mutex mutex;
    char reserved[80 - sizeof(AudioCustomFilter*) - sizeof(std::mutex)] = {};
};
static_assert(sizeof(AudioCustomFilterRecord) == 80 && alignof(AudioCustomFilterRecord) == 8);

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* owner = nullptr);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the unit (bypassed) when there is none, and captures the current managed domain.
    void Init();
    // Lets go of the unit; a read running now finishes first, later ones do nothing.
    void Release();
    audiokit::DSP* GetDSP() const { return m_DSP; }
    MonoBehaviour* GetOwner() const { return m_Owner; }
    // Hands the owner's enabled state to the mixer thread, whose reads must not touch the component's own field.
    // Main thread; done whenever the owner's unit is asked for, which its enabling and disabling always do.
    void RefreshOwnerEnabled();

    // The kit's callbacks, public for tests that run a block by hand.
    static audiokit::Result ReadCallback(audiokit::DSPState* state, float* in, float* out, unsigned int length,
                                         int inChannels, int outChannels);
    static audiokit::Result ReleaseCallback(audiokit::DSPState* state);

    bool m_SavedBypassState = false;
    // The source playing this filter alone as its sound.
    AudioSource* playingSource = nullptr;
    // The source whose chain holds the unit: a listener on the same object leaves it there.
    AudioSource* ownerSource = nullptr;
    AudioListener* listener = nullptr;

private:
    audiokit::DSP* m_DSP = nullptr;
    ScriptingDomainPtr m_Domain = nullptr;
    MonoBehaviour* m_Owner = nullptr;
    std::atomic<bool> m_OwnerEnabled{false};
};

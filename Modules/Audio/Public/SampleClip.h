#pragma once
// The base of audio clips: the description of one sound's data, where its encoded bytes lie, and
// how it is loaded. It turns its settings into a kit open mode, gets a (possibly shared) kit sound
// from the sound manager and opens channels on it.
#include <cstdint>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/StreamedResource.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Runtime/Core/WeakPtr.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"

class SampleClip : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(SampleClip)
public:
    enum LoadType : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    SampleClip(MemLabelId label, ObjectCreationMode mode);
    ~SampleClip() override;
    void CleanupBeforeDestroy() override;

    // 0 while audio is off or the clip has no sound, else its sound's load state.
    virtual int32_t GetLoadState() const;
    virtual void OnBeforeDomainUnload() {}

    // Opens the sound on demand; always true.
    bool RequestLoad();
    // Drops the sound; always true.
    bool RequestUnload();
    void ReleaseSound();
    bool ReloadSound();
    // Off the modified-clips list; a clip stored in a file is read again from it (and so reloads
    // its sound), one made at run time stays as it is.
    void ReloadFromDisk();
    // A channel on the clip's sound, opened first when there is none; a start time other than 0
    // schedules the voice on the kit's clock.
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    // Lets go of the clip's sound when `handle` refers to the same sound record.
    void DropSoundHandle(const SoundHandle& handle);

    audiokit::Mode ComputeSoundMode() const;
    bool NeedsExclusiveInstance() const;

    WeakPtr<SampleClip>::SharedData* GetWeakPtrSharedData() const { return m_WeakShared; }
    ListNode<SampleClip>& GetModifiedClipsNode() { return m_ModifiedClipsNode; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }

    float GetLengthSeconds() const { return m_Length; }
    const StreamedResource& GetResource() const { return m_Resource; }
    void SetResource(const StreamedResource& resource) { m_Resource = resource; }
    int32_t GetCompressionFormat() const { return m_CompressionFormat; }
    void SetCompressionFormat(int32_t format) { m_CompressionFormat = format; }
    float GetLength() const { return m_Length; }
    void SetLength(float seconds) { m_Length = seconds; }
    int32_t GetFrequency() const { return m_Frequency; }
    void SetFrequency(int32_t frequency) { m_Frequency = frequency; }
    int32_t GetChannels() const { return m_Channels; }
    void SetChannels(int32_t channels) { m_Channels = channels; }
    int32_t GetLoadType() const { return m_LoadType; }
    void SetLoadType(int32_t loadType) { m_LoadType = loadType; }
    int32_t GetBitsPerSample() const { return m_BitsPerSample; }
    void SetBitsPerSample(int32_t bits) { m_BitsPerSample = bits; }
    bool IsTrackerFormat() const { return m_IsTrackerFormat; }
    void SetTrackerFormat(bool tracker) { m_IsTrackerFormat = tracker; }
    bool IsAmbisonic() const { return m_Ambisonic; }
    void SetAmbisonic(bool ambisonic) { m_Ambisonic = ambisonic; }
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    void SetPreloadAudioData(bool preload) { m_PreloadAudioData = preload; }
    bool GetLoadInBackground() const { return m_LoadInBackground; }
    void SetLoadInBackground(bool background) { m_LoadInBackground = background; }
    bool GetLegacy3D() const { return m_Legacy3D; }
    int32_t GetSubsoundIndex() const { return m_SubsoundIndex; }

protected:
    // Asks the sound manager for the clip's sound when audio runs and the clip has data.
    void AcquireSound();

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    bool m_Ambisonic = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = kDecompressOnLoad;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;

private:
    WeakPtr<SampleClip>::SharedData* m_WeakShared;
    ListNode<SampleClip> m_ModifiedClipsNode;
};

// True while an audio manager runs the kit with audio enabled.
bool IsAudioRunning();

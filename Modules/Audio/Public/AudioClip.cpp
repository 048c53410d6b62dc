/*
 * Stores the audio clip asset and brings its sound to life in two steps. One field list serves
 * writing, reading, type trees and converting reads, so all four keep the same order.
 * PrepareLoadedAsset opens the sound into m_PendingSound, and AwakeAfterLoad later hands it to the
 * sound manager, or reloads the clip when the mode asks for no hand-over. The clip owns the
 * pending sound until that hand-over.
 */
#include "Modules/Audio/Public/AudioClip.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(AudioClip, nullptr, nullptr, nullptr)

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode)
    : SampleClip(label, mode)
{
}

AudioClip::~AudioClip()
{
    // A sound opened for a load that never reached the main thread.
    if (m_PendingSound != nullptr)
        ORVAN_DELETE(m_PendingSound, kMemAudio);
}

void AudioClip::CleanupBeforeDestroy()
{
    ReleaseSound();
    SampleClip::CleanupBeforeDestroy();
}

// The order of these calls is the stored layout, so moving, inserting or retyping a field changes
// how existing stream data is read. Each Align pads after the small fields before it and has to
// stay at the same place for writing and reading.
template<class TTransfer>
void AudioClip::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_LoadType, "m_LoadType");
    // The channel count is stored before the rate although it follows it in memory.
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Transfer(m_Ambisonic, "m_Ambisonic");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}

void AudioClip::TransferWrite(StreamWriteTransfer& transfer)
{
    SampleClip::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioClip::TransferRead(StreamReadTransfer& transfer)
{
    SampleClip::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioClip::TransferRemap(ReferenceRemapTransfer& transfer)
{
    // No references to other objects.
    SampleClip::TransferRemap(transfer);
}

void AudioClip::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    SampleClip::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioClip::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    SampleClip::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void AudioClip::PrepareLoadedAsset()
{
    SampleClip::PrepareLoadedAsset();
    SoundManager* sounds = GetSoundManager();
    // Clips that stream, do not preload or name no resource open nothing here, so AwakeAfterLoad
    // finds no pending sound for them.
    if (!IsAudioRunning() || sounds == nullptr || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty())
        return;
    constexpr uint64_t kMax32 = 0xFFFFFFFFu;
    // An offset of 0xFFFFFFFF still passes; 0x100000000 is refused, since the cast below would
    // turn it into 0.
    if (m_Resource.m_Offset > kMax32 || m_Resource.m_Size > kMax32)
    {
        // The kit reads 32-bit ranges; a truncated one would play other bytes.
        const core::string message = FormatString(
            "Error: Cannot create FMOD::Sound instance for resource %s, (the range lies beyond 4 GB)", m_Resource.m_Source.c_str());
        ErrorStringObject(message.c_str(), GetInstanceID());
        return;
    }
    // A second prepare before the hand-over would otherwise leak the sound opened by the first.
    if (m_PendingSound != nullptr)
        ORVAN_DELETE(m_PendingSound, kMemAudio);
    m_PendingSound = nullptr;
    sounds->CreateFMODSoundInstance(&m_PendingSound, m_Resource.m_Source.c_str(), ComputeSoundMode(), this,
                                    static_cast<uint32_t>(m_Resource.m_Size), static_cast<uint32_t>(m_Resource.m_Offset));
}

void AudioClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    SampleClip::AwakeAfterLoad(mode);
    SoundManager* sounds = GetSoundManager();
    if (!IsAudioRunning() || sounds == nullptr)
        return;
    // With this bit set the clip only adopts what PrepareLoadedAsset opened; if nothing is
    // pending, it is left without a sound here.
    if ((mode & 2) != 0)
    {
        if (m_PendingSound == nullptr)
            return;
        m_Sound = sounds->IntegrateFMODSound(m_PendingSound, m_Resource, NeedsExclusiveInstance() ? SoundHandle::kFlagExclusive : 0u,
                                             m_SubsoundIndex, SoundHandle::kLoadStateOpeningContainer);
        // The sound has been handed over; a pointer kept here would make the destructor delete it
        // a second time.
        m_PendingSound = nullptr;
        return;
    }
    // Other modes have no prepared sound to adopt, so a preloading clip that does not stream is
    // loaded on the spot.
    if (m_PreloadAudioData && m_LoadType != kStreaming)
        ReloadSound();
}

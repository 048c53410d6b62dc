/*
 * Holds the audio settings, keeps them in range, reads and writes them, and applies them to the
 * kit system that this object owns. AwakeAfterLoad starts that system or restarts it when a stored
 * value differs from the copy applied at the last start-up, then pushes the volume and rolloff,
 * which need no restart. The four transfer entry points share one field list. CleanupBeforeDestroy
 * closes the system first and then frees the sample array and the native effect handles.
 */
#include "Modules/Audio/Public/AudioManager.h"

#include <algorithm>

#include "Modules/Audio/Public/NativeEffect.h"
#include "Modules/Audio/Public/ScriptSampleBuffers.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(AudioManager, nullptr, nullptr, nullptr)

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    // These are the diagonals of two 4x4 matrices stored end to end, at floats 0 to 15 and 16 to
    // 31, so both start as identity. The remaining floats stay zero from the member initializer.
    for (int i : {0, 5, 10, 15, 16, 21, 26, 31})
        m_SharedSpatialData[i] = 1.0f;
}

AudioManager::~AudioManager()
{
    // A second run finds null pointers and an empty list, so it changes nothing when cleanup has
    // already happened.
    CleanupBeforeDestroy();
}

void AudioManager::CleanupBeforeDestroy()
{
    if (m_FMODSystem != nullptr)
    {
        // The shutdown runs while the system pointer is still set. Clearing it after the release
        // makes later calls that test it, such as Update, return early.
        ShutdownSoundSystem();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    // Freed after the system is released because the mixer thread reads this array. The exchange
    // takes the pointer out before the delete, so a later load gets null.
    if (ScriptSampleBuffers* buffers = m_ScriptSampleBuffers.exchange(nullptr))
        ORVAN_DELETE(buffers, kMemAudio);
    for (NativeEffectHandle* handle : m_NativeEffects)
    {
        // The list owns its handles: each is reset before its memory goes, and clearing the list
        // drops the dead pointers.
        NativeEffectHandle::Reset(*handle);
        ORVAN_DELETE(handle, kMemAudio);
    }
    m_NativeEffects.clear();
}

dynamic_array<NativeEffectHandle*>& AudioManager::GetNativeEffectList()
{
    // Room for 1024 handles is reserved up front, so the array does not move while it grows to
    // that size.
    if (m_NativeEffects.capacity() < 1024)
        m_NativeEffects.reserve(1024);
    return m_NativeEffects;
}

void AudioManager::CheckConsistency()
{
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = std::clamp(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = std::clamp(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    // Zero stays legal for the rate and the buffer length, and is what Reset stores, while both
    // voice counts keep at least 1. A rate of 200000 becomes 96000.
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

void AudioManager::AwakeAfterLoad(AwakeFromLoadMode)
{
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitializeSoundSystem(audiokit::OUTPUTTYPE_AUTODETECT);
        m_ListenerPause = false;
        // The pointer, not the return value, decides whether start-up worked.
        if (m_FMODSystem == nullptr)
            return;
    }
    // A stored rate of 48000 against an applied 44100 is enough to restart. The restart can also
    // leave no system, hence the second null test.
    if (m_SampleRate != m_AppliedSampleRate || m_DSPBufferSize != m_AppliedDSPBufferSize ||
        m_DefaultSpeakerMode != m_AppliedSpeakerMode || m_VirtualVoiceCount != m_AppliedVirtualVoiceCount ||
        m_RealVoiceCount != m_AppliedRealVoiceCount)
    {
        RestartSoundSystem();
        if (m_FMODSystem == nullptr)
            return;
    }
    m_AppliedVolume = m_Volume;
    // Only the UseVolume groups are scaled; the IgnoreVolume groups are left alone.
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        m_ChannelGroup_FX_UseVolume->setVolume(m_AppliedVolume);
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        m_ChannelGroup_NoFX_UseVolume->setVolume(m_AppliedVolume);
    // The kit's own doppler scale is set to 0, so m_DopplerFactor has no effect through this call.
    m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale);
}

void AudioManager::Reset()
{
    GlobalGameManager::Reset();
    // Only stored settings change here. The applied copies keep their values, so the next
    // AwakeAfterLoad sees the difference and restarts.
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_AmbisonicDecoderPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    std::fill(std::begin(m_CurrentDevice), std::end(m_CurrentDevice), 0);
    std::fill(std::begin(m_RequestedDevice), std::end(m_RequestedDevice), 0);
}

// Field order, names and alignment form the stored layout. Writing, reading and the type tree all
// pass through here, which keeps them in step.
template<class TTransfer>
void AudioManager::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_AmbisonicDecoderPlugin, "m_AmbisonicDecoderPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

void AudioManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void AudioManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void AudioManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void AudioManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

AudioManager* GetAudioManagerPtr()
{
    return dynamic_object_cast<AudioManager>(GetGlobalManager(kAudioManagerIndex));
}

#include "Modules/Audio/Public/AudioManager.h"

#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(AudioManager, nullptr, nullptr, nullptr)

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void AudioManager::Reset()
{
    GlobalGameManager::Reset();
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
}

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

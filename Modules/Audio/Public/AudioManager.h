#pragma once
// The project's audio settings: master volume, 3D scales, the requested output format and voice
// counts, plug-in names and the switch that turns audio off. Loaded with the global managers.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Objects/GameManager.h"

class AudioManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioManager)
public:
    AudioManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    float GetVolume() const { return m_Volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int32_t GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int32_t GetSampleRate() const { return m_SampleRate; }
    int32_t GetDSPBufferSize() const { return m_DSPBufferSize; }
    int32_t GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    int32_t GetRealVoiceCount() const { return m_RealVoiceCount; }
    const core::string& GetSpatializerPlugin() const { return m_SpatializerPlugin; }
    const core::string& GetAmbisonicDecoderPlugin() const { return m_AmbisonicDecoderPlugin; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = 2;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    core::string m_SpatializerPlugin;
    core::string m_AmbisonicDecoderPlugin;
    bool m_DisableAudio = false;
    bool m_VirtualizeEffects = true;
};

AudioManager* GetAudioManagerPtr();

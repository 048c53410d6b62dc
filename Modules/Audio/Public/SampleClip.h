#pragma once
// The base of audio clips: the stored description of a clip's audio data and where its bytes are.
// The sound layer reads it and keeps it alive only weakly.
#include <cstdint>

#include "Modules/Audio/Public/StreamedResource.h"
#include "Runtime/Core/WeakPtr.h"
#include "Runtime/Objects/NamedObject.h"

class SampleClip : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(SampleClip)
public:
    SampleClip(MemLabelId label, ObjectCreationMode mode);
    ~SampleClip() override;

    // The block weak references share; cleared when the clip is destroyed.
    WeakPtr<SampleClip>::SharedData* GetWeakPtrSharedData() const { return m_WeakShared; }

    const StreamedResource& GetResource() const { return m_Resource; }
    void SetResource(const StreamedResource& resource) { m_Resource = resource; }
    int GetCompressionFormat() const { return m_CompressionFormat; }
    void SetCompressionFormat(int format) { m_CompressionFormat = format; }
    float GetLength() const { return m_Length; }
    void SetLength(float seconds) { m_Length = seconds; }
    int GetFrequency() const { return m_Frequency; }
    void SetFrequency(int frequency) { m_Frequency = frequency; }

private:
    WeakPtr<SampleClip>::SharedData* m_WeakShared;
    StreamedResource m_Resource;
    int m_CompressionFormat = 0;
    float m_Length = 0.0f;
    int m_Frequency = 0;
};

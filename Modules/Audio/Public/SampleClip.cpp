#include "Modules/Audio/Public/SampleClip.h"

#include "Runtime/Memory/MemoryManager.h"

ORVAN_IMPLEMENT_CLASS(SampleClip, nullptr, nullptr, nullptr)

SampleClip::SampleClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_WeakShared(ORVAN_NEW(WeakPtr<SampleClip>::SharedData, kMemAudio, kMemAudio, this))
{
}

SampleClip::~SampleClip()
{
    m_WeakShared->ClearTarget();
    m_WeakShared->Release();
}

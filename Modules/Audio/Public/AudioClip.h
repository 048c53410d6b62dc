#pragma once
// The audio clip asset: a SampleClip with its stored form, loaded in two phases — the kit sound is
// opened on the loading thread and adopted by the sound manager on the main thread.
#include "Modules/Audio/Public/SampleClip.h"

class AudioClip : public SampleClip
{
    ORVAN_DECLARE_OBJECT_CLASS(AudioClip)
public:
    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    void CleanupBeforeDestroy() override;
    void PrepareLoadedAsset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    bool HasPendingSound() const { return m_PendingSound != nullptr; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    SoundHandle::Instance* m_PendingSound = nullptr;
};

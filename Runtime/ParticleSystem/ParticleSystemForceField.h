#pragma once
// A force field that particle systems with an enabled external forces module feel: its settings
// live in one shared, counted record (ForceFieldParams) that updates gather and hold while they
// run. Every change goes through EditParams, which first makes the record exclusive, so no running
// update sees a record change under it. While enabled and active the field is in the particle
// system's force-field registry.
#include <cstdint>

#include "Runtime/Objects/Behaviour.h"

struct ForceFieldParams;

class ParticleSystemForceField : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(ParticleSystemForceField)
public:
    ParticleSystemForceField(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystemForceField() override;

    // A sphere of end range 1 with every effect off.
    void Reset() override;
    void CleanupBeforeDestroy() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;

    // The record as it stands (null only when it could not be allocated).
    const ForceFieldParams* GetParams() const { return m_Params; }
    // The record made exclusive for a change; null (and nothing changes) when the copy fails.
    ForceFieldParams* EditParams();
    // Gathering: the record the field holds, and its replacement by an exclusive copy.
    ForceFieldParams* GetSharedParams() const { return m_Params; }
    void ReplaceParams(ForceFieldParams* record) { m_Params = record; }

    bool IsRegistered() const { return m_Registered; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);

    ForceFieldParams* m_Params = nullptr;
    bool m_Registered = false;
};

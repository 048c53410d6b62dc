#pragma once
// Stands in for the script component class (MonoBehaviour) in these tests: a Behaviour whose transfers move its
// script reference and then its script's fields through the link, as the script component does.
#include "Runtime/Mono/ManagedMonoBehaviourRef.h"
#include "Runtime/Objects/Behaviour.h"

class TestScriptHost : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(TestScriptHost)
public:
    TestScriptHost(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}
    void CleanupBeforeDestroy() override { link.ReleaseInstance(*this); }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    ManagedMonoBehaviourRef link;
};

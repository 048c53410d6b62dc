#pragma once
// The base of named assets: one field, "m_Name".
#include "Runtime/Core/ConstantString.h"
#include "Runtime/Objects/EditorExtension.h"

class NamedObject : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(NamedObject)
public:
    NamedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    const char* GetName() const override { return m_Name.c_str(); }
    // Nothing happens when the text equals the current name; otherwise it is assigned with the
    // object's own memory label.
    void SetName(const char* name) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The stored field "m_Name" in each transfer kind, defined with serialization
    // (Runtime/Serialize/ObjectTransfers/NamedObjectTransfer.h).
    template<class TTransfer>
    void TransferNameWrite(TTransfer& transfer) const;
    template<class TTransfer>
    bool TransferNameRead(TTransfer& transfer);
    template<class TTransfer>
    void TransferNameConvertingRead(TTransfer& transfer);

protected:
    ConstantString m_Name;
};

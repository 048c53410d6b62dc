#pragma once
// The base of named assets: one field, "m_Name".
#include "Runtime/Core/ConstantString.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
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

    // The stored field "m_Name": a string (32-bit length, the characters, padding to 4).
    template<class TTransfer>
    void TransferNameWrite(TTransfer& transfer) const
    {
        TransferStringWrite(m_Name.c_str(), transfer);
    }
    // Reads the name and aligns; a damaged length leaves the name as it was.
    template<class TTransfer>
    bool TransferNameRead(TTransfer& transfer)
    {
        core::string name(kMemTempAlloc);
        bool read = TransferStringBinaryRead(name, transfer);
        transfer.Align();
        if (read)
            m_Name.ConstantStringAssign(name.c_str(), name.size(), kMemString);
        return read;
    }
    // Reads "m_Name" of type "string" when the stored data has it.
    template<class TTransfer>
    void TransferNameConvertingRead(TTransfer& transfer)
    {
        transfer_detail::ReadStoredField(transfer, "m_Name", "string", [&] {
            core::string name(kMemTempAlloc);
            if (TransferStringConvertingRead(name, transfer))
                m_Name.ConstantStringAssign(name.c_str(), name.size(), kMemString);
        });
    }

protected:
    ConstantString m_Name;
};

#pragma once
// The stored field "m_Name" of named assets.
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"

// A string (32-bit length, the characters, padding to 4).
template<class TTransfer>
void NamedObject::TransferNameWrite(TTransfer& transfer) const
{
    TransferStringWrite(m_Name.c_str(), transfer);
}

// Reads the name and aligns; a damaged length leaves the name as it was.
template<class TTransfer>
bool NamedObject::TransferNameRead(TTransfer& transfer)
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
void NamedObject::TransferNameConvertingRead(TTransfer& transfer)
{
    transfer_detail::ReadStoredField(transfer, "m_Name", "string", [&] {
        core::string name(kMemTempAlloc);
        if (TransferStringConvertingRead(name, transfer))
            m_Name.ConstantStringAssign(name.c_str(), name.size(), kMemString);
    });
}

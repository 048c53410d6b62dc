// The stored form of a script component: the behaviour's fields, "m_Script", "m_Name", then the script's own
// fields through the managed field transfers.
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Serialization/ManagedRefTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr uint32_t kNameMetaFlags = 0x80001;
}

// TransferRead takes the same steps in the same order. A step added, dropped or moved in only one
// of the two would make the reader take one field's bytes for another's.
void MonoBehaviour::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefScript);
    TransferStringBinaryWrite(m_Name, transfer);
    // The name has a variable length, so the stream is aligned before the script's fields start.
    // The reader aligns at the same point.
    transfer.Align();
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefFields);
}

void MonoBehaviour::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefScript);
    // After an error the stream position can't be relied on, so neither the name nor the script's
    // fields are read.
    if (transfer.HadError())
        return;
    // The name is read into a local string, so a failed read leaves m_Name as it was.
    core::string name(kMemString);
    const bool read = TransferStringBinaryRead(name, transfer);
    transfer.Align();
    if (!read || transfer.HadError())
    {
        // The string read can report failure through its result alone. Marking the transfer passes
        // that on to the caller, which gets no return value from this method.
        transfer.MarkFailed();
        return;
    }
    m_Name = std::move(name);
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefFields);
}

// The name is left out because it is plain text and holds no object reference to remap.
void MonoBehaviour::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefScript);
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefFields);
}

// Describes the layout that TransferWrite produces, alignment included, so the two have to be
// changed together.
void MonoBehaviour::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefScript);
    transfer.TransferStringField("m_Name", &m_Name, kNameMetaFlags);
    transfer.Align();
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefFields);
}

void MonoBehaviour::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefScript);
    // The name is requested by its stored field name and type, with the actual read passed in as a
    // lambda. The plain binary read relies on position instead.
    transfer_detail::ReadStoredField(transfer, "m_Name", "string", [&] { TransferStringConvertingRead(m_Name, transfer); });
    TransferManagedRef(*this, m_ScriptReference, transfer, kManagedRefFields);
}

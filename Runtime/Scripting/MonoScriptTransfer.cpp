// The stored form of a script asset: "m_Name", then the execution order, the properties hash and the class's
// class name, namespace and assembly name. The script text is not stored. Stored files carry the assembly name,
// so the binary write and the type tree carry it too: a write read back gives the same asset.
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
const char* const kHashByteNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]", "bytes[3]", "bytes[4]", "bytes[5]",
    "bytes[6]", "bytes[7]", "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]",
    "bytes[15]"};

template<class TTransfer>
bool ReadStringField(core::string& value, TTransfer& transfer)
{
    core::string read(kMemString);
    const bool ok = TransferStringBinaryRead(read, transfer);
    transfer.Align();
    if (ok)
        value = std::move(read);
    return ok;
}

template<class TTransfer>
void ConvertStringField(TTransfer& transfer, const char* name, core::string& value)
{
    transfer_detail::ReadStoredField(transfer, name, "string", [&] { TransferStringConvertingRead(value, transfer); });
}
}

void MonoScript::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    transfer.WriteInt32(m_ExecutionOrder);
    transfer.WriteBytes(m_PropertiesHash, sizeof(m_PropertiesHash));
    TransferStringBinaryWrite(m_ClassName, transfer);
    TransferStringBinaryWrite(m_Namespace, transfer);
    TransferStringBinaryWrite(m_AssemblyName, transfer);
}

void MonoScript::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    int32_t order = 0;
    uint8_t hash[sizeof(m_PropertiesHash)] = {};
    core::string className(m_ClassName);
    core::string ns(m_Namespace);
    core::string assembly(m_AssemblyName);
    const bool read = transfer.ReadInt32(order) && transfer.ReadBytes(hash, sizeof(hash)) &&
        ReadStringField(className, transfer) && ReadStringField(ns, transfer) && ReadStringField(assembly, transfer);
    if (!read)
    {
        transfer.MarkFailed();
        return;
    }
    m_ExecutionOrder = order;
    std::memcpy(m_PropertiesHash, hash, sizeof(hash));
    m_ClassName = std::move(className);
    m_Namespace = std::move(ns);
    m_AssemblyName = std::move(assembly);
}

void MonoScript::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    transfer.SetVersion(kSerializedVersion);
    NamedObject::TransferTypeTree(transfer);
    transfer.TransferValue("m_ExecutionOrder", "int", &m_ExecutionOrder, 4, kFieldFlags);
    transfer.BeginField("m_PropertiesHash", "Hash128", m_PropertiesHash, kFieldFlags);
    for (size_t i = 0; i < sizeof(m_PropertiesHash); ++i)
        transfer.TransferValue(kHashByteNames[i], "UInt8", &m_PropertiesHash[i], 1, 0);
    transfer.EndField();
    transfer.TransferStringField("m_ClassName", &m_ClassName, kFieldFlags);
    transfer.TransferStringField("m_Namespace", &m_Namespace, kFieldFlags);
    transfer.TransferStringField("m_AssemblyName", &m_AssemblyName, kFieldFlags);
}

void MonoScript::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    using transfer_detail::ReadStoredField;
    using transfer_detail::ReadStoredValue;
    transfer.SetVersion(kSerializedVersion);
    NamedObject::TransferConvertingRead(transfer);
    ReadStoredValue(transfer, "m_ExecutionOrder", "int", m_ExecutionOrder);
    ReadStoredField(transfer, "m_PropertiesHash", "Hash128", [&] {
        for (size_t i = 0; i < sizeof(m_PropertiesHash); ++i)
            ReadStoredValue(transfer, kHashByteNames[i], "UInt8", m_PropertiesHash[i]);
    });
    ConvertStringField(transfer, "m_ClassName", m_ClassName);
    ConvertStringField(transfer, "m_Namespace", m_Namespace);
    ConvertStringField(transfer, "m_AssemblyName", m_AssemblyName);
}

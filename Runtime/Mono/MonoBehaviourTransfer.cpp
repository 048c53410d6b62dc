// The stored form of a script component: the behaviour's fields, "m_Script", "m_Name". The script's own fields
// follow through the managed field transfers.
#include "Runtime/Core/ConvertingFieldRead.h"
#include "Runtime/Core/CoreStringTransfer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr const char* kScriptTypeName = "PPtr<MonoScript>";
constexpr uint32_t kNameMetaFlags = 0x80001;
}

void MonoBehaviour::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    int32_t script = m_ScriptReference.GetScriptInstanceID();
    TransferPPtr(transfer, script, "m_Script", kScriptTypeName);
    TransferStringBinaryWrite(m_Name, transfer);
    transfer.Align();
}

void MonoBehaviour::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    int32_t script = m_ScriptReference.GetScriptInstanceID();
    TransferPPtr(transfer, script, "m_Script", kScriptTypeName);
    core::string name(kMemString);
    const bool read = TransferStringBinaryRead(name, transfer);
    transfer.Align();
    if (!read || transfer.HadError())
    {
        transfer.MarkFailed();
        return;
    }
    m_Name = std::move(name);
    m_ScriptReference.SetScript(*this, script);
}

void MonoBehaviour::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    int32_t script = m_ScriptReference.GetScriptInstanceID();
    TransferPPtr(transfer, script, "m_Script", kScriptTypeName);
    if (script != m_ScriptReference.GetScriptInstanceID())
        m_ScriptReference.SetScript(*this, script);
}

void MonoBehaviour::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    int32_t script = m_ScriptReference.GetScriptInstanceID();
    TransferPPtr(transfer, script, "m_Script", kScriptTypeName);
    transfer.TransferStringField("m_Name", &m_Name, kNameMetaFlags);
    transfer.Align();
}

void MonoBehaviour::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    int32_t script = m_ScriptReference.GetScriptInstanceID();
    TransferPPtr(transfer, script, "m_Script", kScriptTypeName);
    transfer_detail::ReadStoredField(transfer, "m_Name", "string", [&] { TransferStringConvertingRead(m_Name, transfer); });
    m_ScriptReference.SetScript(*this, script);
}

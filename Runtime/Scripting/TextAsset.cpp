#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(TextAsset, nullptr, nullptr, nullptr)

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Script(kMemString)
{
}

void TextAsset::SetScriptText(const core::string& text)
{
    m_Script.assign(text.data(), text.size());
}

void TextAsset::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferStringBinaryWrite(m_Script, transfer);
}

void TextAsset::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    core::string text(kMemString);
    const bool read = TransferStringBinaryRead(text, transfer);
    transfer.Align();
    if (!read)
    {
        transfer.MarkFailed();
        return;
    }
    m_Script = std::move(text);
}

void TextAsset::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    transfer.TransferStringField("m_Script", &m_Script, kScriptFieldFlags);
}

void TextAsset::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    transfer_detail::ReadStoredField(transfer, "m_Script", "string", [&] { TransferStringConvertingRead(m_Script, transfer); });
}

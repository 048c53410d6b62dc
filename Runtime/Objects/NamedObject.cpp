#include "Runtime/Objects/NamedObject.h"

#include <cstring>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(EditorExtension, nullptr, nullptr, nullptr)
ORVAN_IMPLEMENT_ABSTRACT_CLASS(NamedObject, nullptr, nullptr, nullptr)

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.ConstantStringAssign(name, GetMemoryLabel());
}

void NamedObject::TransferWrite(StreamWriteTransfer& transfer)
{
    TransferNameWrite(transfer);
}

void NamedObject::TransferRead(StreamReadTransfer& transfer)
{
    if (!TransferNameRead(transfer))
        transfer.MarkFailed();
}

void NamedObject::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    transfer.TransferStringField("m_Name", &m_Name, kIgnoreInJsonFlag | kHiddenFieldFlag);
}

void NamedObject::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    TransferNameConvertingRead(transfer);
}

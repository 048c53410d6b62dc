// The stored form of named assets in every transfer kind.
#include "Runtime/Serialize/ObjectTransfers/NamedObjectTransfer.h"

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

void NamedObject::TransferWrite(StreamWriteTransfer& transfer)
{
    TransferNameWrite(transfer);
}

void NamedObject::TransferRead(StreamReadTransfer& transfer)
{
    // On damaged data TransferNameRead keeps the old name and only returns false; marking the
    // stream failed here passes the error on to whoever runs the transfer.
    if (!TransferNameRead(transfer))
        transfer.MarkFailed();
}

void NamedObject::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    transfer.TransferStringField("m_Name", &m_Name, kIgnoreInJsonFlag | kHiddenFieldFlag);
}

// The name stays as it is when the field is absent or its string cannot be read.
void NamedObject::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    TransferNameConvertingRead(transfer);
}

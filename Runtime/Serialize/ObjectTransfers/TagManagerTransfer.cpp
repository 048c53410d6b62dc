/*
 * Connects TagManager's four transfer entry points to the shared templates of the header; the type
 * tree is spelled out here by hand, so its field order and shapes have to match what the write
 * template puts out.
 */
#include "Runtime/Serialize/ObjectTransfers/TagManagerTransfer.h"

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

void TagManager::TransferWrite(StreamWriteTransfer& transfer)
{
    TransferTagManagerWrite(*this, transfer, (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0);
}

void TagManager::TransferRead(StreamReadTransfer& transfer)
{
    // A damaged stream leaves the manager with its built-in content, so the mark is what tells the
    // caller that the data was not used.
    if (!TransferTagManagerRead(*this, transfer))
        transfer.MarkFailed();
}

void TagManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    // The converting read recognises version-1 data by its lack of a "layers" field, not by this
    // number.
    transfer.SetVersion(2);
    const auto describeString = [&transfer]() { transfer.TransferStringField("data", nullptr, 0); };
    transfer.TransferContainer("tags", "vector", nullptr, 0, describeString);
    transfer.TransferContainer("layers", "vector", nullptr, 0, describeString);
    transfer.TransferContainer("m_SortingLayers", "vector", nullptr, 0, [&transfer]() {
        transfer.BeginField("data", "SortingLayerEntry", nullptr, 0);
        transfer.TransferStringField("name", nullptr, 0);
        transfer.TransferValue("uniqueID", "unsigned int", nullptr, 4, 0);
        transfer.EndField();
    });
}

void TagManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    TransferTagManagerConvertingRead(*this, transfer);
}

#include "Runtime/Serialize/BitField.h"

#include <type_traits>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr int kBitFieldVersion = 2;
constexpr uint32_t kOldSixthLayer = 1u << 5;
constexpr uint32_t kUpperLayers = 0xFFFF0000u;
}

void TransferBitFieldConvertingRead(BitField& field, ConvertingReadTransfer& transfer)
{
    transfer.TransferValue(field.m_Bits, "m_Bits", "unsigned int");
    if (transfer.StoredVersionIs(1) && (field.m_Bits & kOldSixthLayer) != 0)
        field.m_Bits |= kUpperLayers;
}

template<class TTransfer>
void BitField::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(kBitFieldVersion);
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        TransferBitFieldConvertingRead(*this, transfer);
    else
        transfer.Transfer(m_Bits, "m_Bits");
}

template void BitField::Transfer(TypeTreeBuilderTransfer&);
template void BitField::Transfer(ConvertingReadTransfer&);
template void BitField::Transfer(StreamReadTransfer&);
template void BitField::Transfer(StreamWriteTransfer&);
template void BitField::Transfer(ReferenceRemapTransfer&);

#pragma once
// The stored 32-bit mask type (layer masks and the like): layout 2 with one "m_Bits" field of type
// "unsigned int". Layout 1 stored 16 layers; a mask that held the sixth layer there meant every
// layer from 16 up as well.
#include <cstdint>

class ConvertingReadTransfer;

struct BitField
{
    uint32_t m_Bits = 0;

    static const char* GetTypeString() { return "BitField"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

// "m_Bits" by the stored tree (byte order and converter as stored), then the layout-1 widening.
void TransferBitFieldConvertingRead(BitField& field, ConvertingReadTransfer& transfer);

#pragma once
// Binary form of a gradient, field by field: "key0" to "key7" (four floats each), "ctime0" to
// "ctime7" and "atime0" to "atime7" (16-bit each), "m_NumColorKeys" and "m_NumAlphaKeys" (8-bit
// each), the stream aligned to 4 bytes, then "m_Mode" (32-bit). Reading repairs the key sets as
// data from a file needs. The transfer is a template argument with the binary operations listed
// in Runtime/Core/CoreStringTransfer.h.
#include <cstdint>

#include "Runtime/Math/Gradient.h"

namespace gradient_transfer_detail
{
inline uint16_t Swap16(uint16_t v) { return (uint16_t)((v >> 8) | (v << 8)); }
inline uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
}

class GradientTransfer
{
public:
    template<class TTransfer>
    static void Write(const Gradient& gradient, TTransfer& transfer)
    {
        using namespace gradient_transfer_detail;
        const bool swap = transfer.NeedsSwap();
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
        {
            uint32_t words[4];
            __builtin_memcpy(words, &gradient.m_Keys[i], sizeof(words));
            for (uint32_t& w : words)
                w = swap ? Swap32(w) : w;
            transfer.WriteBytes(words, sizeof(words));
        }
        WriteTimes(gradient.m_ColorTimes, transfer);
        WriteTimes(gradient.m_AlphaTimes, transfer);
        transfer.WriteBytes(&gradient.m_NumColorKeys, 1);
        transfer.WriteBytes(&gradient.m_NumAlphaKeys, 1);
        transfer.Align();
        transfer.WriteInt32(gradient.m_Mode);
    }

    // False when the stream ends early; the gradient is then left unchanged.
    template<class TTransfer>
    static bool Read(Gradient& gradient, TTransfer& transfer)
    {
        using namespace gradient_transfer_detail;
        Gradient read;
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
        {
            uint32_t words[4];
            if (!transfer.ReadBytes(words, sizeof(words)))
                return false;
            for (uint32_t& w : words)
                w = transfer.NeedsSwap() ? Swap32(w) : w;
            __builtin_memcpy(&read.m_Keys[i], words, sizeof(words));
        }
        if (!ReadTimes(read.m_ColorTimes, transfer) || !ReadTimes(read.m_AlphaTimes, transfer))
            return false;
        if (!transfer.ReadBytes(&read.m_NumColorKeys, 1) || !transfer.ReadBytes(&read.m_NumAlphaKeys, 1))
            return false;
        transfer.Align();
        if (!transfer.ReadInt32(read.m_Mode))
            return false;
        read.ValidateColorKeys();
        read.ValidateAlphaKeys();
        gradient = read;
        return true;
    }

private:
    template<class TTransfer>
    static void WriteTimes(const uint16_t (&times)[Gradient::kMaxNumKeys], TTransfer& transfer)
    {
        for (uint16_t time : times)
        {
            const uint16_t stored = transfer.NeedsSwap() ? gradient_transfer_detail::Swap16(time) : time;
            transfer.WriteBytes(&stored, sizeof(stored));
        }
    }

    template<class TTransfer>
    static bool ReadTimes(uint16_t (&times)[Gradient::kMaxNumKeys], TTransfer& transfer)
    {
        for (uint16_t& time : times)
        {
            if (!transfer.ReadBytes(&time, sizeof(time)))
                return false;
            if (transfer.NeedsSwap())
                time = gradient_transfer_detail::Swap16(time);
        }
        return true;
    }
};

template<class TTransfer>
void TransferGradientBinaryWrite(const Gradient& gradient, TTransfer& transfer)
{
    GradientTransfer::Write(gradient, transfer);
}

template<class TTransfer>
bool TransferGradientBinaryRead(Gradient& gradient, TTransfer& transfer)
{
    return GradientTransfer::Read(gradient, transfer);
}

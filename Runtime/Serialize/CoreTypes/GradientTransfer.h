#pragma once
// Stored form of a gradient (layout version 2), field by field: "key0" to "key7" ("ColorRGBA",
// four floats each), "ctime0" to "ctime7" and "atime0" to "atime7" ("UInt16"), "m_Mode" ("int"),
// "m_NumColorKeys" and "m_NumAlphaKeys" ("UInt8"), then the stream aligned to 4 bytes. Every node
// carries meta flag 0x1. Layout version 1 stored each key as a "ColorRGBA" of one "rgba" word
// (the bytes r, g, b, a), which the converting read turns into floats. Reading repairs the key
// sets as data from a file needs. The transfer is a template argument with the binary operations
// listed in Runtime/Serialize/CoreTypes/CoreStringTransfer.h, the converting ones of ConvertingArrayRead.h, or
// the type-tree builder's BeginField, EndField, TransferValue, SetVersion, Align and
// GetCurrentNode.
#include <cstdint>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Math/Gradient.h"

namespace gradient_transfer_detail
{
inline uint16_t Swap16(uint16_t v) { return (uint16_t)((v >> 8) | (v << 8)); }
inline uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
}

class GradientTransfer
{
public:
    // The stored fields, for transfers that visit them one member at a time.
    struct Fields
    {
        ColorRGBAf* keys;
        uint16_t* colorTimes;
        uint16_t* alphaTimes;
        int32_t* mode;
        uint8_t* numColorKeys;
        uint8_t* numAlphaKeys;
    };
    static Fields StoredFields(Gradient& gradient)
    {
        return {gradient.m_Keys, gradient.m_ColorTimes, gradient.m_AlphaTimes, &gradient.m_Mode, &gradient.m_NumColorKeys,
            &gradient.m_NumAlphaKeys};
    }
    static const Fields StoredFields(const Gradient& gradient) { return StoredFields(const_cast<Gradient&>(gradient)); }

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
        transfer.WriteInt32(gradient.m_Mode);
        transfer.WriteBytes(&gradient.m_NumColorKeys, 1);
        transfer.WriteBytes(&gradient.m_NumAlphaKeys, 1);
        transfer.Align();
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
        if (!transfer.ReadInt32(read.m_Mode))
            return false;
        if (!transfer.ReadBytes(&read.m_NumColorKeys, 1) || !transfer.ReadBytes(&read.m_NumAlphaKeys, 1))
            return false;
        transfer.Align();
        read.ValidateColorKeys();
        read.ValidateAlphaKeys();
        gradient = read;
        return true;
    }

    // Reads the fields of the current (gradient) node that the stored data has; the others keep
    // their values. Then the key sets are repaired.
    template<class TTransfer>
    static void ConvertingRead(Gradient& gradient, TTransfer& transfer)
    {
        transfer.SetVersion(2);
        const bool byteKeys = transfer.StoredVersionAtMost(1);
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
        {
            typename TTransfer::ConversionFunction conversion = nullptr;
            const int found = transfer.BeginField(kKeyNames[i], "ColorRGBA", conversion, 1);
            if (found > 0)
            {
                ColorRGBAf& key = gradient.m_Keys[i];
                if (byteKeys)
                {
                    uint32_t rgba = 0;
                    bool stored = false;
                    transfer_detail::ReadStoredValue(transfer, "rgba", "unsigned int", rgba, &stored);
                    if (stored)
                    {
                        // The word was reversed as a 32-bit value; the bytes keep their stored order.
                        if (transfer.NeedsSwap())
                            TTransfer::SwapValue(rgba);
                        uint8_t bytes[4];
                        __builtin_memcpy(bytes, &rgba, sizeof(bytes));
                        for (int c = 0; c < 4; ++c)
                            key.GetPtr()[c] = bytes[c] / 255.0f;
                    }
                }
                else
                {
                    for (int c = 0; c < 4; ++c)
                        transfer_detail::ReadStoredValue(transfer, kChannelNames[c], "float", key.GetPtr()[c]);
                }
            }
            if (found != 0)
                transfer.EndField();
        }
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
            transfer_detail::ReadStoredValue(transfer, kColorTimeNames[i], "UInt16", gradient.m_ColorTimes[i]);
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
            transfer_detail::ReadStoredValue(transfer, kAlphaTimeNames[i], "UInt16", gradient.m_AlphaTimes[i]);
        transfer_detail::ReadStoredValue(transfer, "m_Mode", "int", gradient.m_Mode);
        transfer_detail::ReadStoredValue(transfer, "m_NumColorKeys", "UInt8", gradient.m_NumColorKeys);
        transfer_detail::ReadStoredValue(transfer, "m_NumAlphaKeys", "UInt8", gradient.m_NumAlphaKeys);
        gradient.ValidateColorKeys();
        gradient.ValidateAlphaKeys();
    }

    // The nodes of the gradient's fields below the current (gradient) node.
    template<class TBuilder>
    static void BuildTypeTree(Gradient& gradient, TBuilder& transfer)
    {
        constexpr uint32_t kEveryField = 0x1;
        transfer.SetVersion(2);
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
        {
            ColorRGBAf& key = gradient.m_Keys[i];
            transfer.BeginField(kKeyNames[i], "ColorRGBA", &key, kEveryField);
            transfer.GetCurrentNode()->m_MetaFlag |= 0x200000;
            for (int c = 0; c < 4; ++c)
                transfer.TransferValue(kChannelNames[c], "float", key.GetPtr() + c, 4, kEveryField);
            transfer.EndField();
        }
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
            transfer.TransferValue(kColorTimeNames[i], "UInt16", &gradient.m_ColorTimes[i], 2, kEveryField);
        for (int i = 0; i < Gradient::kMaxNumKeys; ++i)
            transfer.TransferValue(kAlphaTimeNames[i], "UInt16", &gradient.m_AlphaTimes[i], 2, kEveryField);
        transfer.TransferValue("m_Mode", "int", &gradient.m_Mode, 4, kEveryField);
        transfer.TransferValue("m_NumColorKeys", "UInt8", &gradient.m_NumColorKeys, 1, kEveryField);
        transfer.TransferValue("m_NumAlphaKeys", "UInt8", &gradient.m_NumAlphaKeys, 1, kEveryField);
        transfer.Align();
    }

private:
    static constexpr const char* kKeyNames[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static constexpr const char* kColorTimeNames[] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
    static constexpr const char* kAlphaTimeNames[] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
    static constexpr const char* kChannelNames[] = {"r", "g", "b", "a"};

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

template<class TTransfer>
void TransferGradientConvertingRead(Gradient& gradient, TTransfer& transfer)
{
    GradientTransfer::ConvertingRead(gradient, transfer);
}

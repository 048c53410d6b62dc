#pragma once
// The stored vertex input bindings of a sub-program: which vertex channel feeds which shader
// input, and the bit set of the channels the variant reads. Source and target are stored in one
// byte each and held as full integers.
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Shaders/SerializedArrayEquality.h"

class ShaderErrors;

// Whether a vertex channel may feed a shader input; adds "Invalid channel binding (%d to %d)" to
// the errors when not. Sources name one of the mesh's 14 vertex channels; anything else is refused,
// since later steps index per-channel tables with it.
bool IsValidChannelBinding(int32_t source, int32_t target, ShaderErrors& errors);

// Stores a value held as a full integer in one signed byte. A read that finds no stored field
// keeps the current value.
template<class TTransfer>
void TransferIntAsSInt8(TTransfer& transfer, int32_t& value, const char* name)
{
    int8_t stored = static_cast<int8_t>(value);
    transfer.Transfer(stored, name);
    if constexpr (TTransfer::IsReading())
        value = stored;
}

struct ShaderBindChannel
{
    // A channel added by a read binds nothing until its bytes are read.
    int32_t source = -1;
    int32_t target = -1;

    static const char* GetTypeString() { return "ShaderBindChannel"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferIntAsSInt8(transfer, source, "source");
        TransferIntAsSInt8(transfer, target, "target");
    }

    bool operator==(const ShaderBindChannel&) const = default;
};

struct ParserBindChannels
{
    dynamic_array<ShaderBindChannel> channels;
    int32_t sourceMap = 0;

    // Adds the pair, or sets the source of the pair that already feeds the target, and marks the
    // source as read (also for target -1). With validate, an invalid pair changes nothing.
    void Bind(int32_t source, int32_t target, bool validate, ShaderErrors& errors);
    // The sources of the pairs whose target is not -1 (unlike sourceMap, which counts those too).
    uint32_t GetBoundSourceMask() const;

    static const char* GetTypeString() { return "ParserBindChannels"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // The array pads itself; the second align marks the field in the type tree.
        transfer.Transfer(channels, "m_Channels");
        transfer.Align();
        transfer.Transfer(sourceMap, "m_SourceMap");
    }

    bool operator==(const ParserBindChannels& other) const
    {
        return SerializedArraysEqual(channels, other.channels) && sourceMap == other.sourceMap;
    }
};

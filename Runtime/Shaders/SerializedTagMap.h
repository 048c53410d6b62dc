#pragma once
// The stored tags of a subshader or pass: "tags", a map from tag name to tag value, both strings.
// In memory both sides are shader tag ids. Reading merges into the map instead of replacing it:
// a stored key takes its stored value and every other entry stays.
#include <map>

#include "Runtime/Shaders/SerializedMapTransfer.h"
#include "Runtime/Shaders/ShaderTags.h"

struct SerializedTagMap
{
    using TagMap = std::map<ShaderTagID, ShaderTagID>;
    TagMap tags;

    static const char* GetTypeString() { return "SerializedTagMap"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        dynamic_array<SerializedStringPair> pairs(kMemTempAlloc);
        if constexpr (TTransfer::IsWriting())
        {
            for (const auto& [name, value] : tags)
                pairs.push_back(SerializedStringPair{GetShaderTagName(name), GetShaderTagName(value)});
        }
        const bool stored = TransferSerializedMap(transfer, pairs, "tags");
        if constexpr (TTransfer::IsReading())
        {
            if (stored)
                MergeStoredPairs(pairs);
        }
    }

    bool operator==(const SerializedTagMap&) const = default;

private:
    void MergeStoredPairs(const dynamic_array<SerializedStringPair>& pairs)
    {
        // The stored pairs pass through a map of strings first, so a repeated name keeps its
        // first value.
        std::map<core::string, core::string> stored;
        for (const SerializedStringPair& pair : pairs)
            stored.emplace(pair.first, pair.second);
        for (const auto& [name, value] : stored)
            tags[GetShaderTagID(name)] = GetShaderTagID(value);
    }
};

#pragma once
// The stored form of one pass: its name table, kind, render state, the programs of its stages, its
// names and tags. A pass keeps each parameter and keyword name once, in "m_NameIndices": the table
// is rebuilt before every write and turned back into names after every read.
#include <cstdint>
#include <map>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Shaders/SerializedMapTransfer.h"
#include "Runtime/Shaders/SerializedProgram.h"
#include "Runtime/Shaders/SerializedShaderState.h"
#include "Runtime/Shaders/SerializedTagMap.h"

// Program slots by program type; slot 0 is never stored and stays empty.
constexpr int kSerializedProgramSlotCount = 6;

// One stored name-table entry.
struct SerializedNameIndexPair
{
    core::string first;
    int32_t second = 0;

    static const char* GetTypeString() { return "pair"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct SerializedPass
{
    enum PassType : int32_t
    {
        kPassNormal = 0,
        kPassUse = 1,
        kPassGrab = 2,
    };

    std::map<core::string, int32_t> nameIndices;
    int32_t type = kPassNormal;
    SerializedShaderState state;
    // Bit n is set when slot n holds a program.
    uint32_t programMask = 0;
    SerializedProgram programs[kSerializedProgramSlotCount];
    bool hasInstancingVariant = false;
    bool hasProceduralInstancingVariant = false;
    core::string useName;
    core::string name;
    core::string textureName;
    SerializedTagMap tags;

    static const char* GetTypeString() { return "SerializedPass"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    bool operator==(const SerializedPass&) const = default;

private:
    template<class TTransfer>
    void TransferNameIndices(TTransfer& transfer);
};

// Gives every parameter and keyword name of the present programs an index in the name table
// (dense, in order of first appearance) and stores the indices in the records.
void BuildPassNameIndices(SerializedPass& pass);
// Fills every parameter name from the name table and rebuilds each sub-program's keyword set.
// Indices the table lacks leave the name as it was and the keyword out.
void ResolvePassParameterNames(SerializedPass& pass);

template<class TTransfer>
void SerializedPass::TransferNameIndices(TTransfer& transfer)
{
    dynamic_array<SerializedNameIndexPair> pairs(kMemTempAlloc);
    if constexpr (TTransfer::IsWriting())
    {
        for (const auto& [text, index] : nameIndices)
            pairs.push_back(SerializedNameIndexPair{text, index});
    }
    if (!TransferSerializedMap(transfer, pairs, "m_NameIndices"))
        return;
    if constexpr (TTransfer::IsReading())
    {
        // A name stored twice keeps its first index.
        nameIndices.clear();
        for (const SerializedNameIndexPair& pair : pairs)
            nameIndices.emplace(pair.first, pair.second);
    }
}

template<class TTransfer>
void SerializedPass::Transfer(TTransfer& transfer)
{
    if constexpr (TTransfer::IsWriting())
        BuildPassNameIndices(*this);
    TransferNameIndices(transfer);
    transfer.Transfer(type, "m_Type");
    transfer.Transfer(state, "m_State");
    transfer.Transfer(programMask, "m_ProgramMask");
    transfer.Transfer(programs[1], "progVertex");
    transfer.Transfer(programs[2], "progFragment");
    transfer.Transfer(programs[3], "progGeometry");
    transfer.Transfer(programs[4], "progHull");
    transfer.Transfer(programs[5], "progDomain");
    transfer.Transfer(hasInstancingVariant, "m_HasInstancingVariant");
    transfer.Transfer(hasProceduralInstancingVariant, "m_HasProceduralInstancingVariant");
    transfer.Align();
    transfer.Transfer(useName, "m_UseName");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(textureName, "m_TextureName");
    transfer.Transfer(tags, "m_Tags");
    if constexpr (TTransfer::IsReading())
        ResolvePassParameterNames(*this);
}

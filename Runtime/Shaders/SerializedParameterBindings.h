/*
 * Plain records that each describe their stored layout once, in a Transfer template that serves
 * whichever transfer type visits them. They nest: a constant buffer holds matrices, vectors and
 * structs, and a struct holds vectors and matrices of its own, so transferring or comparing the
 * outer record walks the inner ones. The order of the Transfer calls is the stored order, so
 * moving a call changes the format. Index fields start at -1, while sizes and counts start at 0.
 */
#pragma once
// The stored parameter bindings of a sub-program: where each vector, matrix, texture, buffer,
// constant buffer, unordered-access resource and sampler is bound. The C++ names carry a
// "Serialized" prefix (the device layer has runtime records of the same stored names). Every
// parameter also holds its name in memory; the name is not stored but filled from the pass's
// name table by "m_NameIndex" after the pass is read, and stays empty for index -1.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Shaders/SerializedArrayEquality.h"

struct SerializedVectorParameter
{
    // Not transferred, yet part of the equality below: a record whose name has been filled in
    // differs from an otherwise equal one whose name is still empty.
    core::string name;
    int32_t nameIndex = -1;
    int32_t index = -1;
    int32_t arraySize = 0;
    int8_t type = 0;
    int8_t dim = 0;

    static const char* GetTypeString() { return "VectorParameter"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(nameIndex, "m_NameIndex");
        transfer.Transfer(index, "m_Index");
        transfer.Transfer(arraySize, "m_ArraySize");
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(dim, "m_Dim");
        // Three 4-byte integers and two single bytes make 14 bytes, so the record needs padding
        // before the next element can start aligned.
        transfer.Align();
    }

    bool operator==(const SerializedVectorParameter&) const = default;
};

// Matches the vector record field for field, except that the last byte holds a row count instead
// of a dimension.
struct SerializedMatrixParameter
{
    core::string name;
    int32_t nameIndex = -1;
    int32_t index = -1;
    int32_t arraySize = 0;
    int8_t type = 0;
    int8_t rowCount = 0;

    static const char* GetTypeString() { return "MatrixParameter"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(nameIndex, "m_NameIndex");
        transfer.Transfer(index, "m_Index");
        transfer.Transfer(arraySize, "m_ArraySize");
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rowCount, "m_RowCount");
        // The two single bytes before this leave the record unaligned, as in the vector record.
        transfer.Align();
    }

    bool operator==(const SerializedMatrixParameter&) const = default;
};

struct SerializedTextureParameter
{
    core::string name;
    int32_t nameIndex = -1;
    int32_t index = -1;
    // Kept apart from the texture's own index, so texture and sampler may be bound at different
    // places.
    int32_t samplerIndex = -1;
    bool multiSampled = false;
    int8_t dim = 0;

    static const char* GetTypeString() { return "TextureParameter"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(nameIndex, "m_NameIndex");
        transfer.Transfer(index, "m_Index");
        transfer.Transfer(samplerIndex, "m_SamplerIndex");
        transfer.Transfer(multiSampled, "m_MultiSampled");
        transfer.Transfer(dim, "m_Dim");
        // Needed because the record ends in a flag and a single byte.
        transfer.Align();
    }

    bool operator==(const SerializedTextureParameter&) const = default;
};

// A buffer or a constant-buffer bind point.
struct SerializedBufferBinding
{
    core::string name;
    int32_t nameIndex = -1;
    int32_t index = -1;

    static const char* GetTypeString() { return "BufferBinding"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // Two 4-byte integers end aligned by themselves, so there is no Align call here, unlike in
        // the records that end in single bytes. A byte-sized field added at the end would need
        // one.
        transfer.Transfer(nameIndex, "m_NameIndex");
        transfer.Transfer(index, "m_Index");
    }

    bool operator==(const SerializedBufferBinding&) const = default;
};

struct SerializedUAVParameter
{
    core::string name;
    int32_t nameIndex = -1;
    int32_t index = -1;
    // Stored next to the index as a separate value; neither is derived from the other here.
    int32_t originalIndex = -1;

    static const char* GetTypeString() { return "UAVParameter"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(nameIndex, "m_NameIndex");
        transfer.Transfer(index, "m_Index");
        transfer.Transfer(originalIndex, "m_OriginalIndex");
    }

    bool operator==(const SerializedUAVParameter&) const = default;
};

// The one record here without a name or a name index, so there is nothing to fill in from the name
// table.
struct SerializedSamplerParameter
{
    uint32_t sampler = 0;
    int32_t bindPoint = -1;

    static const char* GetTypeString() { return "SamplerParameter"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // These stored names have no "m_" prefix. Reads that match fields by name depend on this
        // exact spelling.
        transfer.Transfer(sampler, "sampler");
        transfer.Transfer(bindPoint, "bindPoint");
    }

    bool operator==(const SerializedSamplerParameter&) const = default;
};

struct SerializedStructParameter
{
    core::string name;
    int32_t nameIndex = -1;
    int32_t index = -1;
    int32_t arraySize = 0;
    int32_t structSize = 0;
    // The members are full parameter records with name indices of their own, so filling in names
    // has to descend into both arrays as well.
    dynamic_array<SerializedVectorParameter> vectorMembers;
    dynamic_array<SerializedMatrixParameter> matrixMembers;

    static const char* GetTypeString() { return "StructParameter"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(nameIndex, "m_NameIndex");
        transfer.Transfer(index, "m_Index");
        transfer.Transfer(arraySize, "m_ArraySize");
        transfer.Transfer(structSize, "m_StructSize");
        // Vectors end aligned already; aligning again marks the field in the type tree.
        transfer.Transfer(vectorMembers, "m_VectorMembers");
        transfer.Align();
        transfer.Transfer(matrixMembers, "m_MatrixMembers");
        transfer.Align();
    }

    // Written out because the array type has no operator==, so a defaulted comparison would not be
    // usable. A field added to this struct must be added here by hand, whereas the defaulted
    // comparisons pick up new fields themselves.
    bool operator==(const SerializedStructParameter& other) const
    {
        return name == other.name && nameIndex == other.nameIndex && index == other.index && arraySize == other.arraySize &&
               structSize == other.structSize && SerializedArraysEqual(vectorMembers, other.vectorMembers) &&
               SerializedArraysEqual(matrixMembers, other.matrixMembers);
    }
};

// A constant buffer lists its matrices before its vectors (a sub-program lists vectors first).
struct SerializedConstantBuffer
{
    core::string name;
    int32_t nameIndex = -1;
    dynamic_array<SerializedMatrixParameter> matrixParams;
    dynamic_array<SerializedVectorParameter> vectorParams;
    dynamic_array<SerializedStructParameter> structParams;
    int32_t size = 0;

    static const char* GetTypeString() { return "ConstantBuffer"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(nameIndex, "m_NameIndex");
        transfer.Transfer(matrixParams, "m_MatrixParams");
        transfer.Align();
        transfer.Transfer(vectorParams, "m_VectorParams");
        transfer.Align();
        transfer.Transfer(structParams, "m_StructParams");
        transfer.Align();
        // Stored after the three arrays, so its position depends on their lengths.
        transfer.Transfer(size, "m_Size");
    }

    // Also written out because of the arrays. Element order counts: two buffers listing the same
    // vectors in a different order are unequal. Struct parameters are compared through their own
    // operator, down to their members.
    bool operator==(const SerializedConstantBuffer& other) const
    {
        return name == other.name && nameIndex == other.nameIndex && SerializedArraysEqual(matrixParams, other.matrixParams) &&
               SerializedArraysEqual(vectorParams, other.vectorParams) && SerializedArraysEqual(structParams, other.structParams) &&
               size == other.size;
    }
};

#pragma once
// The stored program of one stage of a pass: its variants (sub-programs), each naming its block of
// compiled code in the unpacked program data, its keywords (indices into the pass's name table),
// the tier and GPU program type it targets, its vertex bindings and its parameter bindings.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/SerializedArrayEquality.h"
#include "Runtime/Shaders/SerializedBindChannels.h"
#include "Runtime/Shaders/SerializedParameterBindings.h"

struct SerializedSubProgram
{
    // All bits set: no block of program data.
    uint32_t blobIndex = UINT32_MAX;
    ParserBindChannels channels;
    dynamic_array<uint16_t> keywordIndices;
    // Held as a full integer, stored in one byte; 3 and above match every tier.
    int32_t shaderHardwareTier = 3;
    int32_t gpuProgramType = 0;
    dynamic_array<SerializedVectorParameter> vectorParams;
    dynamic_array<SerializedMatrixParameter> matrixParams;
    dynamic_array<SerializedTextureParameter> textureParams;
    dynamic_array<SerializedBufferBinding> bufferParams;
    dynamic_array<SerializedConstantBuffer> constantBuffers;
    dynamic_array<SerializedBufferBinding> constantBufferBindings;
    dynamic_array<SerializedUAVParameter> uavParams;
    dynamic_array<SerializedSamplerParameter> samplers;
    int32_t shaderRequirements = 0;
    // Not stored: rebuilt from "m_KeywordIndices" after the pass is read, and turned back into
    // indices before it is written.
    ShaderKeywordSet keywords{};

    SerializedSubProgram()
    {
        // Room for the parameters a typical variant binds.
        vectorParams.reserve(8);
        matrixParams.reserve(4);
        textureParams.reserve(4);
    }

    // Adds made while compiled program data is parsed. A vector or matrix whose name is a struct
    // of the last constant buffer, a '.' and a member goes into that struct as the member; any
    // other goes into the last constant buffer, or into the sub-program's own lists when it has
    // none. So a constant buffer is added before its members, and a struct before its members.
    void AddConstantBuffer(const core::string& name, int32_t size);
    void AddVectorParam(const core::string& name, int32_t index, int32_t arraySize, int32_t type, int32_t dim);
    void AddMatrixParam(const core::string& name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount);
    // Into the last constant buffer; nothing without one.
    void AddStructParam(const core::string& name, int32_t index, int32_t arraySize, int32_t structSize);
    void AddTextureParam(const core::string& name, int32_t index, int32_t samplerIndex, bool multiSampled, int32_t dim);
    void AddUAVParam(const core::string& name, int32_t index, int32_t originalIndex);
    void AddBufferParam(const core::string& name, int32_t index);
    void AddConstantBufferBinding(const core::string& name, int32_t bindPoint);
    void AddSamplerParam(uint32_t sampler, int32_t bindPoint);

    static const char* GetTypeString() { return "SerializedSubProgram"; }

    // Version 2; older stored versions are read field by field by name.
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(blobIndex, "m_BlobIndex");
        transfer.Transfer(channels, "m_Channels");
        // Each vector pads itself; the extra align marks the field in the type tree.
        transfer.Transfer(keywordIndices, "m_KeywordIndices");
        transfer.Align();
        TransferIntAsSInt8(transfer, shaderHardwareTier, "m_ShaderHardwareTier");
        TransferIntAsSInt8(transfer, gpuProgramType, "m_GpuProgramType");
        transfer.Align();
        transfer.Transfer(vectorParams, "m_VectorParams");
        transfer.Align();
        transfer.Transfer(matrixParams, "m_MatrixParams");
        transfer.Align();
        transfer.Transfer(textureParams, "m_TextureParams");
        transfer.Align();
        transfer.Transfer(bufferParams, "m_BufferParams");
        transfer.Align();
        transfer.Transfer(constantBuffers, "m_ConstantBuffers");
        transfer.Align();
        transfer.Transfer(constantBufferBindings, "m_ConstantBufferBindings");
        transfer.Align();
        transfer.Transfer(uavParams, "m_UAVParams");
        transfer.Align();
        transfer.Transfer(samplers, "m_Samplers");
        transfer.Align();
        transfer.Transfer(shaderRequirements, "m_ShaderRequirements");
    }

    bool operator==(const SerializedSubProgram& other) const
    {
        return blobIndex == other.blobIndex && channels == other.channels && SerializedArraysEqual(keywordIndices, other.keywordIndices) &&
               shaderHardwareTier == other.shaderHardwareTier && gpuProgramType == other.gpuProgramType &&
               SerializedArraysEqual(vectorParams, other.vectorParams) && SerializedArraysEqual(matrixParams, other.matrixParams) &&
               SerializedArraysEqual(textureParams, other.textureParams) && SerializedArraysEqual(bufferParams, other.bufferParams) &&
               SerializedArraysEqual(constantBuffers, other.constantBuffers) &&
               SerializedArraysEqual(constantBufferBindings, other.constantBufferBindings) &&
               SerializedArraysEqual(uavParams, other.uavParams) && SerializedArraysEqual(samplers, other.samplers) &&
               shaderRequirements == other.shaderRequirements && keywords == other.keywords;
    }
};

struct SerializedProgram
{
    dynamic_array<SerializedSubProgram> subPrograms;

    static const char* GetTypeString() { return "SerializedProgram"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(subPrograms, "m_SubPrograms");
        transfer.Align();
    }

    bool operator==(const SerializedProgram& other) const { return SerializedArraysEqual(subPrograms, other.subPrograms); }
};

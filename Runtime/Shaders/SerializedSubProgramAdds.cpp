/*
 * Appends shader parameters to a sub-program's records, one record per call. The order of calls
 * carries meaning: a vector, matrix or struct goes to the constant buffer added last, so a buffer
 * has to come before its contents and a struct before its dotted members. Vectors and matrices
 * that arrive before the first buffer land in the sub-program's own lists. Textures, UAVs,
 * buffers, bindings and samplers go to flat lists and do not depend on that order.
 */
#include "Runtime/Shaders/SerializedProgram.h"

namespace
{
// The struct of the last constant buffer that a dotted name belongs to, with the member's name.
SerializedStructParameter* FindMemberStruct(SerializedSubProgram& sub, const core::string& name, core::string& memberName)
{
    // Structs are held by constant buffers, so without a buffer there is no owner. The test also
    // guards back() below, which is undefined on an empty list.
    if (sub.constantBuffers.empty())
        return nullptr;
    const std::string_view text = name.view();
    // The first dot splits the name: "light.pos.x" looks for the struct "light" and yields the
    // member "pos.x".
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return nullptr;
    const std::string_view prefix = text.substr(0, dot);
    for (SerializedStructParameter& structParam : sub.constantBuffers.back().structParams)
    {
        if (structParam.name.view() == prefix)
        {
            const std::string_view member = text.substr(dot + 1);
            memberName = core::string(member.data(), member.size());
            // Points into the buffer's struct list, so it has to be used before another struct or
            // buffer is added. Both callers push their member through it at once.
            return &structParam;
        }
    }
    return nullptr;
}

template<class TRecord>
TRecord MakeValueRecord(const core::string& name, int32_t index, int32_t arraySize, int32_t type)
{
    TRecord record;
    record.name = name;
    record.index = index;
    record.arraySize = arraySize;
    // Narrowed to eight bits: a value outside -128 to 127 does not survive.
    record.type = static_cast<int8_t>(type);
    return record;
}
}

void SerializedSubProgram::AddConstantBuffer(const core::string& name, int32_t size)
{
    SerializedConstantBuffer buffer;
    buffer.name = name;
    buffer.size = size;
    constantBuffers.push_back(std::move(buffer));
}

void SerializedSubProgram::AddVectorParam(const core::string& name, int32_t index, int32_t arraySize, int32_t type, int32_t dim)
{
    SerializedVectorParameter record = MakeValueRecord<SerializedVectorParameter>(name, index, arraySize, type);
    record.dim = static_cast<int8_t>(dim);
    core::string memberName;
    // The struct wins, then the last buffer, then the sub-program. A dotted name whose prefix
    // matches no struct goes on to the next choice with its full name.
    if (SerializedStructParameter* owner = FindMemberStruct(*this, name, memberName))
    {
        record.name = memberName;
        owner->vectorMembers.push_back(std::move(record));
    }
    else if (constantBuffers.empty())
        vectorParams.push_back(std::move(record));
    else
        constantBuffers.back().vectorParams.push_back(std::move(record));
}

void SerializedSubProgram::AddMatrixParam(const core::string& name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount)
{
    SerializedMatrixParameter record = MakeValueRecord<SerializedMatrixParameter>(name, index, arraySize, type);
    record.rowCount = static_cast<int8_t>(rowCount);
    core::string memberName;
    if (SerializedStructParameter* owner = FindMemberStruct(*this, name, memberName))
    {
        // The owner supplies the part before the dot, so the member is stored without it.
        record.name = memberName;
        owner->matrixMembers.push_back(std::move(record));
    }
    else if (constantBuffers.empty())
        matrixParams.push_back(std::move(record));
    else
        constantBuffers.back().matrixParams.push_back(std::move(record));
}

void SerializedSubProgram::AddStructParam(const core::string& name, int32_t index, int32_t arraySize, int32_t structSize)
{
    // A struct that comes before the first buffer is dropped, whereas a vector or matrix is kept
    // in the sub-program's lists.
    if (constantBuffers.empty())
        return;
    SerializedStructParameter record;
    record.name = name;
    record.index = index;
    record.arraySize = arraySize;
    record.structSize = structSize;
    constantBuffers.back().structParams.push_back(std::move(record));
}

void SerializedSubProgram::AddTextureParam(const core::string& name, int32_t index, int32_t samplerIndex, bool multiSampled, int32_t dim)
{
    SerializedTextureParameter record;
    record.name = name;
    record.index = index;
    record.samplerIndex = samplerIndex;
    record.multiSampled = multiSampled;
    record.dim = static_cast<int8_t>(dim);
    textureParams.push_back(std::move(record));
}

void SerializedSubProgram::AddUAVParam(const core::string& name, int32_t index, int32_t originalIndex)
{
    SerializedUAVParameter record;
    record.name = name;
    record.index = index;
    record.originalIndex = originalIndex;
    uavParams.push_back(std::move(record));
}

void SerializedSubProgram::AddBufferParam(const core::string& name, int32_t index)
{
    SerializedBufferBinding record;
    record.name = name;
    record.index = index;
    bufferParams.push_back(std::move(record));
}

// Does not open a constant buffer: parameters added later still go to the last one from
// AddConstantBuffer.
void SerializedSubProgram::AddConstantBufferBinding(const core::string& name, int32_t bindPoint)
{
    SerializedBufferBinding record;
    record.name = name;
    record.index = bindPoint;
    constantBufferBindings.push_back(std::move(record));
}

void SerializedSubProgram::AddSamplerParam(uint32_t sampler, int32_t bindPoint)
{
    samplers.push_back(SerializedSamplerParameter{sampler, bindPoint});
}

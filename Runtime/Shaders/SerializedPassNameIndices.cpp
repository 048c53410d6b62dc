/*
 * Converts between the names held by a pass's records and keyword sets and the indices stored in
 * their place. Building walks the sub-programs of the slots set in the program mask, gives each
 * visited record an index and lists the enabled keywords as indices; resolving inverts the table
 * and walks the same records to put the names back. Both directions go through the same two
 * visitors, so a record list added there is covered both ways. Parameters and keywords share one
 * table, so a text used as both has one index.
 */
#include <unordered_map>

#include "Runtime/Shaders/SerializedPass.h"
#include "Runtime/Shaders/ShaderKeywords.h"

// Keyword indices of the registry, as the keyword set holds them.
static constexpr uint32_t kPassNameTableKeywordLimit = 256;

// Every named record of a sub-program, in the one order that building and resolving share.
template<class TVisit>
static void VisitSubProgramNamedRecords(SerializedSubProgram& sub, TVisit&& visit)
{
    for (SerializedVectorParameter& record : sub.vectorParams)
        visit(record.name, record.nameIndex);
    for (SerializedMatrixParameter& record : sub.matrixParams)
        visit(record.name, record.nameIndex);
    for (SerializedTextureParameter& record : sub.textureParams)
        visit(record.name, record.nameIndex);
    for (SerializedUAVParameter& record : sub.uavParams)
        visit(record.name, record.nameIndex);
    for (SerializedConstantBuffer& buffer : sub.constantBuffers)
        visit(buffer.name, buffer.nameIndex);
    // Runs after the names of all buffers, so buffers A and B with members a and b are numbered A,
    // B, a, b. A new order would renumber the next written table, but stored data would still
    // resolve, since each record carries its own index.
    for (SerializedConstantBuffer& buffer : sub.constantBuffers)
    {
        for (SerializedVectorParameter& record : buffer.vectorParams)
            visit(record.name, record.nameIndex);
        for (SerializedMatrixParameter& record : buffer.matrixParams)
            visit(record.name, record.nameIndex);
        for (SerializedStructParameter& structParam : buffer.structParams)
            visit(structParam.name, structParam.nameIndex);
        for (SerializedStructParameter& structParam : buffer.structParams)
        {
            for (SerializedVectorParameter& record : structParam.vectorMembers)
                visit(record.name, record.nameIndex);
            for (SerializedMatrixParameter& record : structParam.matrixMembers)
                visit(record.name, record.nameIndex);
        }
    }
    for (SerializedBufferBinding& record : sub.bufferParams)
        visit(record.name, record.nameIndex);
    for (SerializedBufferBinding& record : sub.constantBufferBindings)
        visit(record.name, record.nameIndex);
}

template<class TVisit>
static void VisitPresentSubPrograms(SerializedPass& pass, TVisit&& visit)
{
    for (int slot = 0; slot < kSerializedProgramSlotCount; ++slot)
    {
        // A slot whose bit is clear is passed over even if it holds sub-programs, and their names
        // and indices stay as they were.
        if ((pass.programMask & (1u << slot)) == 0)
            continue;
        for (SerializedSubProgram& sub : pass.programs[slot].subPrograms)
            visit(sub);
    }
}

void BuildPassNameIndices(SerializedPass& pass)
{
    pass.nameIndices.clear();
    auto indexOf = [&pass](const core::string& text) {
        // The size is read before the insert, and emplace leaves an existing entry alone: _Color,
        // _MainTex, _Color give 0, 1, 0.
        return pass.nameIndices.emplace(text, static_cast<int32_t>(pass.nameIndices.size())).first->second;
    };
    VisitPresentSubPrograms(pass, [&](SerializedSubProgram& sub) {
        VisitSubProgramNamedRecords(sub, [&](core::string& text, int32_t& nameIndex) { nameIndex = indexOf(text); });
        sub.keywordIndices.clear();
        for (uint32_t keyword = 0; keyword < kPassNameTableKeywordLimit; ++keyword)
        {
            if (sub.keywords.IsEnabled(keyword))
                sub.keywordIndices.push_back(static_cast<uint16_t>(indexOf(core::string(GetShaderKeywordName(keyword)))));
        }
    });
}

void ResolvePassParameterNames(SerializedPass& pass)
{
    std::unordered_map<int32_t, core::string> names;
    names.reserve(pass.nameIndices.size());
    // If two names share an index, the one that comes first in the map's order wins.
    for (const auto& [text, index] : pass.nameIndices)
        names.emplace(index, text);
    VisitPresentSubPrograms(pass, [&](SerializedSubProgram& sub) {
        VisitSubProgramNamedRecords(sub, [&](core::string& text, int32_t& nameIndex) {
            if (nameIndex == -1)
                return;
            const auto found = names.find(nameIndex);
            if (found != names.end())
                text = found->second;
        });
        // Starts from an empty set, so a keyword enabled earlier but not listed now does not
        // survive.
        sub.keywords.Reset();
        for (uint16_t index : sub.keywordIndices)
        {
            const auto found = names.find(index);
            if (found != names.end())
                sub.keywords.Enable(GetShaderKeywordIndex(found->second.c_str()));
        }
    });
}

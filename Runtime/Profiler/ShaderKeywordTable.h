#pragma once
// What the core asks of the shader keyword table: a keyword's index, adding the keyword when it
// is new. The shader system installs the table; until then there is none.
class ShaderKeywordTable
{
public:
    static constexpr int kMaxKeywords = 256;

    virtual ~ShaderKeywordTable() = default;
    // The keyword's index (0 to 255). A table that refuses the name answers -1.
    virtual int GetOrCreateKeywordIndex(const char* name) = 0;
};

ShaderKeywordTable* GetShaderKeywordTable();
void SetShaderKeywordTable(ShaderKeywordTable* table);

#pragma once
// A shader property sheet reduced to a list of float4 properties with their built-in indices.
#include <vector>

#include "Runtime/Math/ShaderVectorProperties.h"

class FakeShaderVectorProperties : public ShaderVectorProperties
{
public:
    struct Entry
    {
        int builtinIndex;
        Vector4f value;
    };

    void Add(int builtinIndex, const Vector4f& value) { m_Entries.push_back({ builtinIndex, value }); }

    int GetVectorCount() const override { return (int)m_Entries.size(); }
    int GetVectorBuiltinIndex(int i) const override { return m_Entries[i].builtinIndex; }
    Vector4f GetVectorValue(int i) const override { return m_Entries[i].value; }

private:
    std::vector<Entry> m_Entries;
};

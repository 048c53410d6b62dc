#pragma once
// A shader keyword table: names numbered in the order they are first asked for, at most 256.
#include <map>
#include <string>

#include "Runtime/Profiler/ShaderKeywordTable.h"

namespace orvan::test
{
class FakeShaderKeywordTable : public ShaderKeywordTable
{
public:
    int GetOrCreateKeywordIndex(const char* name) override
    {
        const auto found = keywords.find(name);
        if (found != keywords.end())
            return found->second;
        if (static_cast<int>(keywords.size()) >= kMaxKeywords)
            return -1;
        const int index = static_cast<int>(keywords.size());
        keywords.emplace(name, index);
        return index;
    }

    std::map<std::string, int> keywords;
};
}

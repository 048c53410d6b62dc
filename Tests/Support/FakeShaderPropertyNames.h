#pragma once
// Shader property naming for tests: each new name gets the next ID from 100, and the double is the
// installed naming while it lives (the naming installed before it, such as the real registry once
// the runtime has started, comes back afterwards).
#include <map>
#include <string>

#include "Runtime/Shaders/ShaderPropertyNames.h"

class FakeShaderPropertyNames : public IShaderPropertyNames
{
public:
    FakeShaderPropertyNames() : m_Previous(GetShaderPropertyNames()) { SetShaderPropertyNames(this); }
    ~FakeShaderPropertyNames() override { SetShaderPropertyNames(m_Previous); }
    FakeShaderPropertyNames(const FakeShaderPropertyNames&) = delete;
    FakeShaderPropertyNames& operator=(const FakeShaderPropertyNames&) = delete;

    int32_t PropertyNameToIndex(const char* name) override
    {
        auto [it, added] = ids.emplace(name, 100 + static_cast<int32_t>(ids.size()));
        return it->second;
    }

    std::map<std::string, int32_t> ids;

private:
    IShaderPropertyNames* m_Previous;
};

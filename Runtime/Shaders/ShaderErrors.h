#pragma once
// The messages collected while a shader is loaded: an ordered set, so each distinct error is kept
// once and errors come before warnings.
#include <cstdint>
#include <set>

#include "Runtime/Core/CoreString.h"

struct ShaderError
{
    core::string message;
    core::string messageDetails;
    core::string file;
    int32_t line = -1;
    int32_t platform = 0;
    bool warning = false;
    bool runtimeError = false;

    // Warning flag (errors first), file (byte order), platform, line, message.
    bool operator<(const ShaderError& other) const;
};

class ShaderErrors
{
public:
    using Container = std::set<ShaderError>;

    // An error equal to one already present is not added.
    void Add(const ShaderError& error) { m_Errors.insert(error); }
    const Container& GetErrors() const { return m_Errors; }
    bool IsEmpty() const { return m_Errors.empty(); }
    void Clear() { m_Errors.clear(); }

private:
    Container m_Errors;
};

void AddShaderError(ShaderErrors& errors, const core::string& message, int32_t platform, bool warning);

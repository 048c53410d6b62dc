/*
 * Parses a substitute argument list on construction and parses the previous count and pointer
 * again on destruction, so nested scopes must end in reverse order of creation.
 */
#pragma once
// Replaces the process arguments for the scope of a test, then restores them.
#include <string>
#include <vector>

#include "Runtime/Core/CommandLine.h"

class CommandLineScope
{
public:
    explicit CommandLineScope(std::vector<std::string> arguments)
        : m_Arguments(std::move(arguments))
        , m_PreviousCount(GetCommandLineArgumentCount())
        , m_PreviousArguments(GetCommandLineArguments())
    {
        m_Arguments.insert(m_Arguments.begin(), "tests");
        // Pointers are taken only after the insert: putting a string at the front moves the others
        // and would leave earlier c_str() results dangling.
        for (const std::string& argument : m_Arguments)
            m_Pointers.push_back(argument.c_str());
        ParseCommandLine(static_cast<int>(m_Pointers.size()), m_Pointers.data());
    }
    ~CommandLineScope() { ParseCommandLine(m_PreviousCount, m_PreviousArguments); }
    CommandLineScope(const CommandLineScope&) = delete;
    CommandLineScope& operator=(const CommandLineScope&) = delete;

private:
    std::vector<std::string> m_Arguments;
    std::vector<const char*> m_Pointers;
    int m_PreviousCount;
    const char* const* m_PreviousArguments;
};

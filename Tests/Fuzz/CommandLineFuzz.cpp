// The process arguments: the input's zero-separated parts.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/CommandLine.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartEngineOnce();
    std::vector<std::string> arguments;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The bound includes input.size(), so empty input gives one empty argument and a trailing zero
    // byte adds an empty last one: "a\0" becomes "a" and "". argv therefore has at least one
    // entry.
    for (size_t start = 0; start <= input.size();)
    {
        const size_t end = input.find('\0', start);
        arguments.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());

    orvan::fuzz::QuietLog quiet;
    ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    for (const char* name : {"batchmode", "logFile", "stackTraceLogType", "screen-width", ""})
    {
        CommandLineHasFlag(name);
        for (const char* value : FindCommandLineValues(name))
            (void)value;
        GetCommandLineValues(name);
        GetCommandLineValue(name);
    }
    // Parsing an empty list has to come before the return, while arguments and argv, which are
    // destroyed there, still exist.
    ParseCommandLine(0, nullptr);
    return 0;
}

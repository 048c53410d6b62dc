// boot.config text merged with process arguments: the text is the input up to its first zero
// byte, the arguments are the zero-separated parts after it.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BootConfig.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartEngineOnce();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t textEnd = input.find('\0');
    const std::string text = input.substr(0, textEnd);
    std::vector<std::string> arguments;
    // start sits on the zero byte before each argument, so the argument itself begins at start +
    // 1. With "a=1\0-x\0y", textEnd is 3 and the loop yields "-x", then "y". Input without a zero
    // byte skips the loop, and a zero byte at the very end adds an empty argument.
    for (size_t start = textEnd; start != std::string::npos && start < input.size();)
    {
        const size_t end = input.find('\0', start + 1);
        arguments.push_back(input.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
        start = end;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());

    orvan::fuzz::QuietLog quiet;
    BootConfigInitFromText(argv.data(), static_cast<int>(argv.size()), text.c_str());
    for (const char* key : {"gfx-enable-gfx-jobs", "wait-for-native-debugger", "job-worker-count", "player-connection-debug"})
    {
        const size_t count = GetBootConfig().GetValueCount(key);
        for (size_t i = 0; i < count; ++i)
            ParseBootBool(BootConfigGetValue(GetBootConfig(), key, i), false);
    }
    // The boot config is shared by the whole process, so emptying it keeps this input's keys out
    // of the next run.
    GetBootConfig().Clear();
    return 0;
}

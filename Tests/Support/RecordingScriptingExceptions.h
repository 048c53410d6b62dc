#pragma once
// Records the managed exceptions native code asks for, in order, instead of raising them.
#include <string>
#include <vector>

#include "Runtime/Math/ScriptingExceptions.h"

class RecordingScriptingExceptions : public ScriptingExceptions
{
public:
    struct Raised
    {
        std::string kind;
        std::string message;
    };

    void RaiseIndexOutOfRange(const char* message) override { raised.push_back({ "IndexOutOfRangeException", message }); }
    void RaiseOrvanException(const char* message) override { raised.push_back({ "OrvanException", message }); }

    std::vector<Raised> raised;
};

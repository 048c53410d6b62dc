#pragma once
// A named dependency of a stored shader ("from" names the use, "to" the shader that serves it);
// the runtime resolves these names when it builds the shader.
#include "Runtime/Core/CoreString.h"

struct SerializedShaderDependency
{
    core::string from;
    core::string to;

    static const char* GetTypeString() { return "SerializedShaderDependency"; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(from, "from");
        transfer.Transfer(to, "to");
    }

    bool operator==(const SerializedShaderDependency&) const = default;
};

#pragma once
// Runs the static methods recorded for the first scene's load: the class by assembly, namespace
// and name, then a static method of that name with any parameter count, called with no arguments
// (missing arguments read as zero or null). Installed for the player while the engine runs.
#include "Runtime/PlayerLoop/RuntimeInitializeOnLoadManager.h"

class ScriptingRuntimeInitializeMethodInvoker : public IRuntimeInitializeMethodInvoker
{
public:
    bool InvokeStaticMethod(const char* assemblyName, const char* namespaceName, const char* className, const char* methodName) override;
};

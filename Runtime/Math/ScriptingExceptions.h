#pragma once
// How native code behind an internal call asks the scripting host for a managed exception.
// The host creates the exception from the message and raises it once the native function has
// returned; native code itself never throws.
class ScriptingExceptions
{
public:
    virtual ~ScriptingExceptions() = default;
    // A managed "System" "IndexOutOfRangeException" carrying the message.
    virtual void RaiseIndexOutOfRange(const char* message) = 0;
    // The engine's own managed exception ("OrvanEngine" "OrvanException") carrying the message.
    virtual void RaiseOrvanException(const char* message) = 0;
};

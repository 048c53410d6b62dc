/*
 * Joins a call's name and arguments into one trace entry and lets a test replace the call's result
 * before any work is done.
 */
#pragma once
// The entry of every kit call: the trace line and an injected failure, both only when a test asked.
#include <sstream>

#include "Kits/AudioKit/KitObjects.h"

namespace audiokit::detail
{
// Ends the recursion of the template below, and serves calls without arguments.
inline void AppendArguments(std::ostringstream&)
{
}

template <class First, class... Rest>
void AppendArguments(std::ostringstream& text, const First& first, const Rest&... rest)
{
    text << first;
    if constexpr (sizeof...(rest) > 0)
        text << ", ";
    AppendArguments(text, rest...);
}

Result TakeInjection(SystemState& system, const char* operation);

// The trace comes before the injection, so a call made to fail is recorded too. The caller must
// hold the System's lock, since trace is a plain vector.
template <class... Args>
Result EnterCall(SystemState& system, const void* object, const char* operation, const Args&... args)
{
    if (system.tracing)
    {
        std::ostringstream text;
        text << operation << "(";
        AppendArguments(text, args...);
        text << ")";
        system.trace.push_back({object, text.str()});
    }
    if (system.injectionArmed.load(std::memory_order_relaxed))
        return TakeInjection(system, operation);
    return OK;
}

using Held = std::unique_lock<std::recursive_mutex>;
}

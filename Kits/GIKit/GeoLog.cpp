/*
 * Sends kit messages through one atomically swapped handler that is never null, so LogError calls
 * it without a check.
 */
#include "Kits/GIKit/GeoLog.h"

#include <atomic>

#include "Runtime/Logging/LogAssert.h"

namespace Geo
{
namespace
{
void PostErrorEntry(const char* message)
{
    ErrorString(message);
}

std::atomic<LogHandler> g_Handler{&PostErrorEntry};
}

void SetLogHandler(LogHandler handler)
{
    g_Handler.store(handler != nullptr ? handler : &PostErrorEntry);
}

void LogError(const char* message)
{
    g_Handler.load()(message);
}
}

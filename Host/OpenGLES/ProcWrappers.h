#pragma once
// Entry points the host hands out in place of the driver's own:
//  - under the ios-like extension set, glGetString, glGetStringi and glGetIntegerv answer the
//    extension queries from the current context's filtered list;
//  - with the thread check on, the calls that show ownership mistakes (clears, draws, framebuffer
//    binds, texture uploads, read-backs) log an error when the calling thread has no current
//    context, since the driver silently ignores them then.
#include <string_view>

#include "Host/OpenGLES/ResolveProc.h"

namespace host::gles
{
void ConfigureThreadCheck(bool enabled);
bool ThreadCheckEnabled();

// The host's wrapper for `name` under the current configuration, or null when the driver's own
// entry point is handed out.
ProcAddress WrappedProc(std::string_view name);
}

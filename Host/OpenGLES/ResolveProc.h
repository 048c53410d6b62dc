#pragma once
// GL entry points by name for the current context. A core name resolves only up to the context's
// own ES version and an extension name only when the context reports its extension: Mesa exports
// newer core functions that fail on an older context, and EGL hands out stubs for unknown names,
// while the engine needs null for anything the context does not offer.
namespace host::gles
{
using ProcAddress = void (*)();

// Null without a current context, or for a name the current context does not offer. Some names
// resolve to host wrappers (see ProcWrappers.h).
ProcAddress ResolveProc(const char* name);

// The ES version that made `name` core (major * 10 + minor), or 0 when it is not a core name.
int CoreVersionOf(const char* name);
// The extension that provides `name`, or null when no extension does.
const char* ExtensionOf(const char* name);
}

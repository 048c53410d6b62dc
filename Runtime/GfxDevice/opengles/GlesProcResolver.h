#pragma once
// How GL entry points are found by name. The platform installs a resolver that knows its GL
// library; without one, names are looked up in the process's own symbol space. A name that the
// context does not offer must resolve to null.
using GlesProcAddress = void (*)();
using GlesProcResolver = GlesProcAddress (*)(const char* name);

// Installs the resolver; null restores the process symbol-space lookup.
void SetGlesProcResolver(GlesProcResolver resolver);
GlesProcResolver GetGlesProcResolver();

// Looks the name up through the installed resolver; null when unknown.
GlesProcAddress ResolveGlesProc(const char* name);

#pragma once
// Names older content used for built-in shaders, and the names those shaders have now.

// The current name of an old one (exact, case-sensitive; leading spaces count), or null.
const char* LookupLegacyShaderName(const char* name);

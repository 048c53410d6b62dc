#pragma once
// Shader keywords: every keyword name ("SHADOWS_SCREEN", "FOG_LINEAR", ...) is registered once per
// process and gets a small index (0 to 255) and a type; from then on keywords travel as bits of a
// ShaderKeywordSet. The 33 built-in keywords hold fixed indices 0 to 32.
//
//     ShaderKeywordSet set;
//     ShaderKeywordSetFromString("FOG_EXP SPOT", set);   // bits 18 and 0
//     core::string text;
//     ShaderKeywordSetToString(set, text);               // "FOG_EXP SPOT" (byte order)
//
// Keyword functions may be called from any thread once the shader module has started.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"

enum ShaderKeywordType : int32_t
{
    // A request only: an existing keyword keeps its type, a new one is stored as kShaderKeywordUserDefined.
    kShaderKeywordNoType = 1,
    kShaderKeywordBuiltinLighting = 2,
    kShaderKeywordEngineFeature = 6,
    kShaderKeywordBuiltinPipeline = 10,
    kShaderKeywordUserDefined = 16,
};

constexpr uint32_t kBuiltinShaderKeywordCount = 33;
// The message posted (once per distinct text) when a name would be the 257th keyword; the names
// of every registered keyword follow it, each after a blank.
constexpr const char* kShaderKeywordOverflowFormat =
    "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
    "You will have to delete some shaders or make them use less keywords.\n"
    "Keywords used in project now:";

// The keyword's index, registering the name when it is new. Past the limit the name is not
// registered and the call answers 255 (see the source for why).
uint32_t RegisterShaderKeyword(const char* name, ShaderKeywordType request);
// Registration with no type request: what shader, material and program loading use.
uint32_t GetShaderKeywordIndex(const char* name);
// The registered name of an index (valid while the registry exists), or "" when none has it.
const char* GetShaderKeywordName(uint32_t index);
// The stored type of a registered name; kShaderKeywordNoType when the name is not registered.
ShaderKeywordType GetShaderKeywordType(const char* name);
// The number of registered keywords.
uint32_t GetShaderKeywordCount();

// Start-up and shutdown of the registry, from the shader module's callbacks: start-up makes the
// registry with the built-in keywords and installs it as the core's keyword table.
void InitBuiltinShaderKeywords();
void CleanupShaderKeywords();

// The set of exactly the keywords a blank-separated string names (split at character 32 only;
// empty pieces are skipped; unknown names are registered).
void ShaderKeywordSetFromString(const char* text, ShaderKeywordSet& set);
void ShaderKeywordSetFromString(const core::string& text, ShaderKeywordSet& set);
// The names of the set's keywords, sorted byte-wise.
void ShaderKeywordSetToNames(const ShaderKeywordSet& set, dynamic_array<core::string>& names);
// Those names joined by single blanks.
void ShaderKeywordSetToString(const ShaderKeywordSet& set, core::string& text);
// A sorted copy of the names joined by single blanks.
void KeywordNamesToString(const dynamic_array<core::string>& names, core::string& text);

#pragma once
// The driver's extensions as two process-wide bit sets: the GL set (names starting "GL_" or
// "GLX_") and the web set (names without that prefix). Both are rebuilt at each device start-up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum GlesExtension : int
{
#define ORVAN_GLES_EXTENSION(name) k##name,
#include "Runtime/GfxDevice/opengles/GlesExtensionList.def"
#undef ORVAN_GLES_EXTENSION
    kGlesExtensionCount
};

enum GlesWebExtension : int
{
#define ORVAN_GLES_WEB_EXTENSION(name) k##name,
#include "Runtime/GfxDevice/opengles/GlesWebExtensionList.def"
#undef ORVAN_GLES_WEB_EXTENSION
    kGlesWebExtensionCount
};

static_assert(kGlesExtensionCount == 145);
static_assert(kGlesWebExtensionCount == 14);

constexpr int kGlesExtensionWords = 5;
constexpr int kGlesWebExtensionWords = 1;

// The extension names of one start-up; views into the driver's strings, valid while the context lives.
using GlesExtensionList = std::vector<std::string_view>;

const char* GetGlesExtensionName(GlesExtension extension);
const char* GetGlesWebExtensionName(GlesWebExtension extension);

// Clears both sets, then sets the bit of every listed name that matches one exactly.
void BuildExtensionSets(const GlesExtensionList& list);
bool HasExtension(GlesExtension extension);
bool HasWebExtension(GlesWebExtension extension);
// The raw words, for tests and diagnostics.
const uint32_t* GetGlesExtensionWords();
const uint32_t* GetGlesWebExtensionWords();

// Every name preceded by one space; empty for an empty list.
std::string JoinExtensions(const GlesExtensionList& list);

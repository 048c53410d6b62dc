/*
 * Turns the driver's list of extension names into two fixed bit arrays and answers lookups from
 * them by enum value. The name tables and the header's enums expand the same .def lists, so one
 * enum value is both the index of its name and the number of its bit. BuildExtensionSets has to
 * run before the Has functions can report anything but false, because the arrays start out zeroed.
 */
#include "Runtime/GfxDevice/opengles/GlesExtensions.h"

namespace
{
const char* const kExtensionNames[kGlesExtensionCount] = {
#define ORVAN_GLES_EXTENSION(name) #name,
#include "Runtime/GfxDevice/opengles/GlesExtensionList.def"
#undef ORVAN_GLES_EXTENSION
};

const char* const kWebExtensionNames[kGlesWebExtensionCount] = {
#define ORVAN_GLES_WEB_EXTENSION(name) #name,
#include "Runtime/GfxDevice/opengles/GlesWebExtensionList.def"
#undef ORVAN_GLES_WEB_EXTENSION
};

// Written only by the device start-up on the context-owning thread, read afterwards without locks.
uint32_t gExtensionWords[kGlesExtensionWords];
uint32_t gWebExtensionWords[kGlesWebExtensionWords];

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps its count to the text's length, so a name shorter than the prefix compares
    // unequal instead of being read past its end.
    return text.substr(0, prefix.size()) == prefix;
}
}

const char* GetGlesExtensionName(GlesExtension extension)
{
    return extension >= 0 && extension < kGlesExtensionCount ? kExtensionNames[extension] : "";
}

const char* GetGlesWebExtensionName(GlesWebExtension extension)
{
    return extension >= 0 && extension < kGlesWebExtensionCount ? kWebExtensionNames[extension] : "";
}

void BuildExtensionSets(const GlesExtensionList& list)
{
    for (uint32_t& word : gExtensionWords)
        word = 0;
    for (uint32_t& word : gWebExtensionWords)
        word = 0;
    for (std::string_view name : list)
    {
        // The prefix alone picks the table: a "GL_" name missing from the GL table is dropped, not
        // tried against the web table.
        if (StartsWith(name, "GL_") || StartsWith(name, "GLX_"))
        {
            for (int i = 0; i < kGlesExtensionCount; ++i)
            {
                if (name == kExtensionNames[i])
                {
                    // Index 70 lands in word 2, bit 6 (70 / 32 and 70 % 32). OR-ing makes a name
                    // that is listed twice harmless.
                    gExtensionWords[i / 32] |= 1u << (i % 32);
                    break;
                }
            }
        }
        else
        {
            for (int i = 0; i < kGlesWebExtensionCount; ++i)
            {
                if (name == kWebExtensionNames[i])
                {
                    gWebExtensionWords[i / 32] |= 1u << (i % 32);
                    break;
                }
            }
        }
    }
}

bool HasExtension(GlesExtension extension)
{
    // The value indexes the array directly, so the count enumerator and negative values must be
    // refused first.
    if (extension < 0 || extension >= kGlesExtensionCount)
        return false;
    return (gExtensionWords[extension / 32] >> (extension % 32)) & 1u;
}

bool HasWebExtension(GlesWebExtension extension)
{
    if (extension < 0 || extension >= kGlesWebExtensionCount)
        return false;
    return (gWebExtensionWords[extension / 32] >> (extension % 32)) & 1u;
}

const uint32_t* GetGlesExtensionWords() { return gExtensionWords; }
const uint32_t* GetGlesWebExtensionWords() { return gWebExtensionWords; }

std::string JoinExtensions(const GlesExtensionList& list)
{
    std::string joined;
    for (std::string_view name : list)
    {
        joined += ' ';
        joined += name;
    }
    return joined;
}

/*
 * Prepares GLSL text for linking by cutting a combined source into stages and editing the pieces
 * in place. The split comes first, and the other functions then work on single stage texts. Edits
 * to the instancing size and the fragment switches overwrite characters without changing the
 * text's length, so offsets found earlier stay valid. Attribute binding scans the vertex text for
 * known names and reports which engine channels are used; as GL applies such bindings at link
 * time, it has to run before the program is linked.
 */
#include "Runtime/GfxDevice/opengles/GlslProgramSource.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GlslSourceUtilities.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/Logging/LogAssert.h"

// Each channel is listed under several spellings. The order matters: locations are handed out in
// table order, while the channel number only selects the bit in the channel mask.
const GlslAttributeName kGlslAttributeNames[kGlslAttributeNameCount] = {
    {"_glesVertex", 0}, {"in_POSITION0", 0}, {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0},
    {"_glesNormal", 1}, {"in_NORMAL0", 1},
    {"_glesTANGENT", 2}, {"in_TANGENT0", 2},
    {"_glesColor", 3}, {"in_COLOR0", 3},
    {"_glesMultiTexCoord0", 4}, {"in_TEXCOORD0", 4}, {"_glesMultiTexCoord1", 5}, {"in_TEXCOORD1", 5},
    {"_glesMultiTexCoord2", 6}, {"in_TEXCOORD2", 6}, {"_glesMultiTexCoord3", 7}, {"in_TEXCOORD3", 7},
    {"_glesMultiTexCoord4", 8}, {"in_TEXCOORD4", 8}, {"_glesMultiTexCoord5", 9}, {"in_TEXCOORD5", 9},
    {"_glesMultiTexCoord6", 10}, {"in_TEXCOORD6", 10}, {"_glesMultiTexCoord7", 11}, {"in_TEXCOORD7", 11},
    {"_glesBLENDWEIGHT", 12}, {"in_BLENDWEIGHT0", 12},
    {"_glesBLENDINDICES", 13}, {"in_BLENDINDICES0", 13},
};

namespace
{
std::string Trimmed(const std::string& text)
{
    const char* blanks = " \n\t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Text longer than length is cut, so the result has exactly that length either way.
std::string Padded(const std::string& text, size_t length)
{
    std::string result = text.substr(0, length);
    result.resize(length, ' ');
    return result;
}
}

GlslStageSources SplitGlslStages(const std::string& source)
{
    static const char* const kStageNames[kGlslStageCount] = {"VERTEX", "FRAGMENT", "GEOMETRY", "HULL", "DOMAIN"};
    GlslStageSources stages;
    core::string rest(source.c_str());
    for (int stage = 0; stage < kGlslStageCount; ++stage)
    {
        core::string remainder;
        const core::string body = ExtractDefineBlock(kStageNames[stage], rest, &remainder);
        stages.text[stage] = body.c_str();
        // Each block is searched for in what the earlier ones left, so after the last stage rest
        // holds only the text common to all of them.
        rest = remainder;
    }
    const std::string shared = rest.c_str();
    for (std::string& text : stages.text)
    {
        // A body of two characters or fewer counts as an absent stage. It gets no shared text,
        // which would otherwise make it look present.
        if (text.size() > 2)
            text = shared + text;
        text = Trimmed(text);
    }
    return stages;
}

std::vector<size_t> FindInstancingPatchPositions(const std::string& text, bool* mentioned)
{
    std::vector<size_t> positions;
    int seen = 0;
    for (size_t at = text.find(kInstancingArraySizeName); at != std::string::npos; at = text.find(kInstancingArraySizeName, at + kInstancingArraySizeNameLength))
    {
        if (++seen > 2)
            positions.push_back(at);
    }
    if (mentioned != nullptr)
        *mentioned = seen > 0;
    return positions;
}

void WriteInstancingArraySize(std::string& text, const std::vector<size_t>& positions, int arraySize)
{
    // For 64 this is "64" and 33 spaces. The equal length keeps the later positions right while
    // the earlier ones are overwritten.
    const std::string value = Padded(std::to_string(arraySize), kInstancingArraySizeNameLength);
    for (size_t at : positions)
    {
        if (at + kInstancingArraySizeNameLength <= text.size())
            text.replace(at, kInstancingArraySizeNameLength, value);
    }
}

uint32_t ReadClipDistanceMask(const std::string& vertexText)
{
    static const char kName[] = "Pelcor_ClipDistances_";
    uint32_t mask = 0;
    // Names followed by 1 and by 4 give the mask 5; a name with no digits after it adds 0.
    for (size_t at = vertexText.find(kName); at != std::string::npos; at = vertexText.find(kName, at + 1))
        mask |= static_cast<uint32_t>(std::strtoul(vertexText.c_str() + at + sizeof(kName) - 1, nullptr, 10));
    return mask;
}

bool BindGlslAttributes(GlesApi& api, GLuint program, const std::string& vertexText, int maxAttributes, uint32_t* channelMask)
{
    uint32_t mask = 0;
    GLuint location = 0;
    for (const GlslAttributeName& attribute : kGlslAttributeNames)
    {
        // This is a plain substring search, so a name inside a comment or a longer identifier also
        // counts as used.
        if (vertexText.find(attribute.name) == std::string::npos)
            continue;
        if (static_cast<int>(location) >= maxAttributes)
        {
            ErrorString(FormatString("Shader uses too many vertex attributes for this platform (max is %i)", maxAttributes).c_str());
            return false;
        }
        if (api.glBindAttribLocation != nullptr)
            api.glBindAttribLocation(program, location, attribute.name);
        // Locations stay dense while mask bits follow the channel. A text using _glesVertex,
        // _glesNormal and _glesMultiTexCoord0 gets locations 0, 1 and 2 and the mask 0x13.
        ++location;
        mask |= 1u << attribute.channel;
    }
    *channelMask = mask;
    return true;
}

std::string PatchFragmentSource(const std::string& text, bool highPrecisionFallback, bool hasHighPrecisionFragment)
{
    std::string result = text;
    if (highPrecisionFallback)
    {
        static const std::string kTest = "#ifdef GL_FRAGMENT_PRECISION_HIGH";
        const size_t at = result.find(kTest);
        // Padding "#if 1" to the length of the replaced test keeps the rest of the text where it
        // was, and the matching #endif still closes the block.
        if (at != std::string::npos)
            result.replace(at, kTest.size(), Padded("#if 1", kTest.size()));
    }
    if (hasHighPrecisionFragment)
    {
        static const std::string kDefine = "#define ORVAN_DYNAMIC_INDEX_ES2 0";
        const size_t at = result.find(kDefine);
        // Only the final character of the define is changed, from 0 to 1.
        if (at != std::string::npos)
            result[at + kDefine.size() - 1] = '1';
    }
    return result;
}

/*
 * Maps format numbers in both directions through constant tables indexed by the number itself, so
 * a lookup is a bounds check and one array read. An entry's position is its meaning, and a change
 * to the numbering has to move the entries with it. The directions are not inverses, because
 * several graphics formats can share one twin: graphics formats 3 and 7 both give texture format
 * 3, which leads back to 7.
 */
#include "Runtime/GfxDevice/GraphicsFormatEquivalents.h"

#include <cstdint>

namespace
{
// Linear graphics format of each texture format; 0 for numbers that are not texture formats.
const int16_t kTextureFormatLinear[kTexFormatTableCount] = {
    0, 54, 67, 7, 8, 88, 89, 69, 58, 21, 97, 99, 101, 66, 59, 45,
    46, 48, 49, 50, 52, 141, 73, 51, 106, 109, 102, 104, 97, 101, 111, 115,
    113, 117, 118, 0, 0, 0, 0, 0, 0, 125, 126, 127, 128, 120, 122, 124,
    130, 132, 134, 136, 138, 140, 130, 132, 134, 136, 138, 140, 118, 124, 6, 5,
    118, 124,
};

// Linear graphics format of each render-texture format.
const int16_t kRenderTextureFormatLinear[kRTFormatCount] = {
    8, 144, 48, 145, 69, 67, 71, 142, 75, 143, 24, 52, 50, 46, 49, 45,
    5, 44, 42, 41, 59, 146, 74, 22, 32, 6, 86, 84, 21,
};

// The texture format equal to each graphics format; 0 when none.
const int8_t kGraphicsFormatTextureFormat[kGraphicsFormatCount] = {
    0, 63, 62, 3, 4, 63, 62, 3, 4, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 16, 0,
    17, 18, 19, 23, 20, 0, 1, 0, 8, 14, 8, 14, 0, 0, 0, 0,
    0, 0, 13, 2, 0, 7, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 5, 5, 6, 0, 0, 0, 0, 0, 0,
    10, 10, 11, 11, 12, 12, 26, 0, 27, 0, 24, 0, 25, 25, 30, 30,
    32, 32, 31, 31, 33, 33, 34, 45, 45, 46, 46, 47, 47, 41, 42, 43,
    44, 48, 48, 49, 49, 50, 50, 51, 51, 52, 52, 53, 53, 21, 13, 13,
    13, 13, 0,
};

// The render-texture format equal to each graphics format; kRTFormatCount when none.
const int8_t kGraphicsFormatRenderTextureFormat[kGraphicsFormatCount] = {
    29, 16, 25, 29, 0, 16, 25, 29, 0, 29, 29, 29, 29, 29, 29, 29,
    29, 29, 29, 29, 29, 28, 23, 29, 10, 29, 29, 29, 29, 29, 29, 29,
    24, 29, 29, 29, 29, 29, 29, 29, 29, 19, 18, 29, 17, 15, 13, 29,
    2, 14, 12, 29, 11, 29, 29, 29, 29, 20, 29, 20, 29, 29, 29, 29,
    29, 29, 29, 5, 29, 4, 29, 6, 29, 29, 22, 8, 29, 29, 8, 29,
    29, 29, 29, 29, 27, 29, 26, 29, 29, 29, 29, 29, 29, 29, 29, 29,
    29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29,
    29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29,
    29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 7, 9,
    1, 3, 21,
};
}

// Different texture formats can share a result: 10 and 28 both give 97, while 97 leads back to 10.
// Numbers 35 to 40 are gaps inside the table; they pass the range check and give none through
// their zero entries.
GraphicsFormat GetLinearGraphicsFormat(TextureFormat format)
{
    if (format < 0 || format >= kTexFormatTableCount)
        return kFormatNone;
    return static_cast<GraphicsFormat>(kTextureFormatLinear[format]);
}

// Zero is a real format in this numbering and gives 8, whereas texture format 0 has no graphics
// format.
GraphicsFormat GetLinearGraphicsFormat(RenderTextureFormat format)
{
    if (format < 0 || format >= kRTFormatCount)
        return kFormatNone;
    return static_cast<GraphicsFormat>(kRenderTextureFormatLinear[format]);
}

// Graphics formats 142 to 145 share texture format 13 with 66, and 13 leads back to 66, so a round
// trip can change the format.
TextureFormat GetTextureFormatEquivalent(GraphicsFormat format)
{
    if (format < 0 || format >= kGraphicsFormatCount)
        return kTexFormatNone;
    return static_cast<TextureFormat>(kGraphicsFormatTextureFormat[format]);
}

// None is kRTFormatCount here, not 0, because 0 is a valid result: graphics format 8 gives it.
// Callers must compare with the count.
RenderTextureFormat GetRenderTextureFormatEquivalent(GraphicsFormat format)
{
    if (format < 0 || format >= kGraphicsFormatCount)
        return kRTFormatCount;
    return static_cast<RenderTextureFormat>(kGraphicsFormatRenderTextureFormat[format]);
}

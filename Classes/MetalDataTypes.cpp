/*
 * Maps shader data types and engine channel formats to Metal vertex formats through two constant
 * tables, and works out a type's alignment. The data type functions first find the family whose
 * number range holds the type, then use the offset in that range as an index. Nothing is stored
 * between calls, and 0 stands for no match throughout.
 */
#include "Classes/MetalDataTypes.h"

#include <bit>

namespace
{
constexpr uint32_t kVertexFormats[13][4] = {
    {28, 29, 30, 31}, {0, 25, 26, 27}, {0, 7, 8, 9},    {0, 7, 8, 9},    {0, 10, 11, 12}, {0, 19, 20, 21}, {0, 22, 23, 24},
    {0, 1, 2, 3},     {0, 4, 5, 6},    {0, 13, 14, 15}, {0, 16, 17, 18}, {36, 37, 38, 39}, {32, 33, 34, 35},
};

struct DataTypeFamily
{
    uint32_t first;
    uint32_t last;
    int elementSize;
    bool matrix;
    // Vertex formats of the scalar and the two- to four-component vectors.
    uint32_t formats[4];
};

// The inclusive ranges follow one another without gaps from 3 to 56, so a type fits at most one
// family and the search order does not matter.
constexpr DataTypeFamily kFamilies[] = {
    {3, 6, 4, false, {28, 29, 30, 31}},   // Float
    {7, 15, 4, true, {0, 0, 0, 0}},       // Float matrices
    {16, 19, 2, false, {53, 25, 26, 27}}, // Half
    {20, 28, 2, true, {0, 0, 0, 0}},      // Half matrices
    {29, 32, 4, false, {32, 33, 34, 35}}, // Int
    {33, 36, 4, false, {36, 37, 38, 39}}, // UInt
    {37, 40, 2, false, {50, 16, 17, 18}}, // Short
    {41, 44, 2, false, {49, 13, 14, 15}}, // UShort
    {45, 48, 1, false, {46, 4, 5, 6}},    // Char
    {49, 52, 1, false, {45, 1, 2, 3}},    // UChar
    {53, 56, 1, false, {0, 0, 0, 0}},     // Bool
};

const DataTypeFamily* FamilyOf(uint32_t dataType)
{
    for (const DataTypeFamily& family : kFamilies)
        if (dataType >= family.first && dataType <= family.last)
            return &family;
    return nullptr;
}
}

uint32_t MetalVertexFormat(uint32_t format, uint8_t dimension)
{
    // The high four bits are dropped first, so a dimension of 0x13 counts as three components and
    // reads column 2.
    const uint32_t components = dimension & 0x0F;
    if (format > 12 || components < 1 || components > 4)
        return 0;
    return kVertexFormats[format][components - 1];
}

uint32_t MetalVertexFormatForDataType(uint32_t dataType)
{
    const DataTypeFamily* family = FamilyOf(dataType);
    // Vectors only, but Float, Int and UInt scalars too.
    if (family == nullptr || family->matrix || family->first == 53)
        return 0;
    // The offset counts from the family's scalar: Float is 3, so type 5 gives index 2, the
    // three-component vector.
    const uint32_t index = dataType - family->first;
    const bool scalarAllowed = family->first == 3 || family->first == 29 || family->first == 33;
    if (index == 0 && !scalarAllowed)
        return 0;
    if (family->first == 37 || family->first == 45)
        return 0;
    return family->formats[index];
}

uint32_t MetalDataTypeAlignment(uint32_t dataType, uint32_t* vertexFormat)
{
    const DataTypeFamily* family = FamilyOf(dataType);
    if (vertexFormat)
        *vertexFormat = 0;
    if (family == nullptr)
        return 0;
    const uint32_t index = dataType - family->first;
    uint32_t count = index + 1;
    // Matrix types run through 2 to 4 in both directions, the second fastest. Type 12 has index 5,
    // so (2 + 1) * (2 + 2) = 12 elements.
    if (family->matrix)
        count = (2 + index / 3) * (2 + index % 3);
    else if (vertexFormat)
        *vertexFormat = family->formats[index];
    // Three floats take 12 bytes and give 16; a matrix of 12 floats takes 48 and gives 64.
    return std::bit_ceil(static_cast<uint32_t>(family->elementSize) * count);
}

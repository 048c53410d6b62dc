// Metal vertex formats of engine channels and shader data types, and data-type alignment.
#include <gtest/gtest.h>

#include "Classes/MetalDataTypes.h"

namespace
{
TEST(MetalDataTypes, ChannelsAndDataTypesMapToVertexFormats)
{
    // An expected 0 means that the pair has no vertex format. Dimensions 0 and 5 have none, and
    // format 1 has one for dimension 3 but not for dimension 1.
    const struct
    {
        uint32_t format;
        uint8_t dimension;
        uint32_t expected;
    } channels[] = {{0, 1, 28}, {0, 4, 31}, {1, 1, 0}, {1, 3, 26}, {3, 4, 9}, {6, 2, 22}, {12, 1, 32}, {11, 0x34, 39}, {13, 2, 0}, {0, 5, 0}, {0, 0, 0}};
    for (const auto& c : channels)
        EXPECT_EQ(MetalVertexFormat(c.format, c.dimension), c.expected) << c.format << "/" << int(c.dimension);

    const std::pair<uint32_t, uint32_t> types[] = {{3, 28}, {6, 31}, {7, 0}, {16, 0}, {17, 25}, {19, 27}, {29, 32}, {36, 39},
        {37, 0}, {38, 0}, {41, 0}, {42, 13}, {44, 15}, {46, 0}, {49, 0}, {50, 1}, {52, 3}, {53, 0}, {2, 0}, {57, 0}};
    for (const auto& [type, expected] : types)
        EXPECT_EQ(MetalVertexFormatForDataType(type), expected) << type;
}

TEST(MetalDataTypes, AlignmentIsTheSizeRoundedUpToAPowerOfTwo)
{
    // A size of 12 bytes, for example, rounds up to an alignment of 16. The types 0 and 99 give 0
    // for both results.
    const struct
    {
        uint32_t type;
        uint32_t alignment;
        uint32_t format;
    } cases[] = {{5, 16, 30}, {11, 64, 0}, {14, 64, 0}, {7, 16, 0}, {18, 8, 26}, {16, 2, 53}, {37, 2, 50}, {41, 2, 49},
                 {45, 1, 46}, {49, 1, 45}, {55, 4, 0}, {0, 0, 0}, {99, 0, 0}};
    for (const auto& c : cases)
    {
        // No row expects 77, so a call that left the output untouched would fail, even where the
        // expected format is 0.
        uint32_t format = 77;
        EXPECT_EQ(MetalDataTypeAlignment(c.type, &format), c.alignment) << c.type;
        EXPECT_EQ(format, c.format) << c.type;
    }
    // The format output is optional, and leaving it out does not change the alignment.
    EXPECT_EQ(MetalDataTypeAlignment(14, nullptr), 64u);
}
}

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/UtfConversion.h"

namespace
{
struct Utf8Case
{
    std::vector<uint8_t> bytes;
    bool ok;
    std::vector<uint16_t> units;
};

TEST(UtfConversion, Utf8ToUtf16)
{
    const Utf8Case cases[] = {
        {{}, true, {}},
        {{0x68, 0xC3, 0xA9, 0x6C, 0x6C, 0x6F}, true, {0x68, 0xE9, 0x6C, 0x6C, 0x6F}},
        {{0xF0, 0x9F, 0x98, 0x80}, true, {0xFFFD}},                 // no surrogate pairs from UTF-8
        {{0x61, 0xE2, 0x82}, true, {0x61}},                         // cut off: the last sequence is left out
        {{0x80}, false, {}},                                        // lone continuation byte
        {{0xC0, 0x80}, false, {}},                                  // overlong
        {{0xED, 0xA0, 0x80}, false, {}},                            // encoded surrogate
        {{0x61, 0xF8, 0x80, 0x80, 0x80, 0x80}, false, {}},          // five-byte form, complete
        {{0xFC, 0x80, 0x80, 0x80, 0x80, 0x80}, false, {}},          // six-byte form, complete
        {{0x61, 0xF8, 0x80, 0x80}, true, {0x61}},                   // the length test comes first
        {{0xFC, 0x80}, true, {}},
        {{0xEF, 0xBF, 0xBF, 0x7F}, true, {0xFFFF, 0x7F}},
    };
    for (const Utf8Case& c : cases)
    {
        std::vector<uint16_t> out(c.bytes.size() + 1, 0x5555);
        int32_t count = -1;
        const bool ok = Utf8ToUtf16(reinterpret_cast<const char*>(c.bytes.data()),
            static_cast<int32_t>(c.bytes.size()), out.data(), &count);
        EXPECT_EQ(ok, c.ok) << ::testing::PrintToString(c.bytes);
        out.resize(static_cast<size_t>(count < 0 ? 0 : count));
        EXPECT_EQ(out, c.units) << ::testing::PrintToString(c.bytes);
    }
    int32_t count = -1;
    EXPECT_TRUE(Utf8ToUtf16("x", -3, nullptr, &count));
    EXPECT_EQ(count, 0);
}

TEST(UtfConversion, Utf16ToUtf8)
{
    struct Case
    {
        std::vector<uint16_t> units;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {{}, {}},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xDC00}, {0xED, 0xB0, 0x80}},                     // lone low surrogate keeps its own form
        {{0xD83D}, {0xED, 0xA0, 0xBD}},                     // high surrogate as the last unit
        {{0xD83D, 0x0041}, {0xED, 0xA0, 0xBD, 0x41}},
        {{0x41, 0x7FF, 0x800, 0xFFFF}, {0x41, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
    };
    for (const Case& c : cases)
    {
        std::vector<char> out(c.units.size() * 4 + 1);
        int32_t count = -1;
        EXPECT_TRUE(Utf16ToUtf8(c.units.data(), static_cast<int32_t>(c.units.size()), out.data(), &count));
        ASSERT_GE(count, 0);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + count), c.bytes)
            << ::testing::PrintToString(c.units);
    }
}

TEST(UtfConversion, RangesStopAtTheCharacterTheyCannotTake)
{
    // Strict UTF-16: a lone low surrogate stops the run with both cursors before it.
    const uint16_t units[] = {0x41, 0xDC00, 0x42};
    uint8_t bytes[16];
    const uint16_t* in = units;
    uint8_t* out = bytes;
    EXPECT_EQ(Utf16ToUtf8Range(&in, units + 3, &out, bytes + 16, 0), kUtfConversionIllegal);
    EXPECT_EQ(in, units + 1);
    EXPECT_EQ(out, bytes + 1);
    // A three-byte character that does not fit: the target is left where the character would start.
    const uint16_t euro[] = {0x41, 0x20AC};
    in = euro;
    out = bytes;
    EXPECT_EQ(Utf16ToUtf8Range(&in, euro + 2, &out, bytes + 3, 1), kUtfConversionTargetExhausted);
    EXPECT_EQ(in, euro + 1);
    EXPECT_EQ(out, bytes + 1);
    // Strict UTF-8: an encoded surrogate is illegal; lenient mode replaces it.
    const uint8_t surrogate[] = {0x41, 0xED, 0xA0, 0x80};
    uint16_t wide[8];
    const uint8_t* source = surrogate;
    uint16_t* target = wide;
    EXPECT_EQ(Utf8ToUtf16Range(&source, surrogate + 4, &target, 0), kUtfConversionIllegal);
    EXPECT_EQ(source, surrogate + 1);
    EXPECT_EQ(target, wide + 1);
    // Cut at every place, a sequence never reads past its source end.
    const uint8_t text[] = {0xF0, 0x9F, 0x98, 0x80};
    for (int cut = 1; cut < 4; ++cut)
    {
        std::vector<uint8_t> piece(text, text + cut);
        source = piece.data();
        target = wide;
        EXPECT_EQ(Utf8ToUtf16Range(&source, piece.data() + cut, &target, 1), kUtfConversionSourceExhausted) << cut;
        EXPECT_EQ(source, piece.data());
    }
}

TEST(UtfConversion, WellFormedSequencesFollowTheStandardTable)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        {{0x7F}, true}, {{0x80}, false}, {{0xC1, 0xBF}, false}, {{0xC2, 0x80}, true},
        {{0xE0, 0x9F, 0x80}, false}, {{0xE0, 0xA0, 0x80}, true}, {{0xED, 0x9F, 0xBF}, true},
        {{0xED, 0xA0, 0x80}, false}, {{0xEE, 0x80, 0x80}, true}, {{0xF0, 0x8F, 0x80, 0x80}, false},
        {{0xF0, 0x90, 0x80, 0x80}, true}, {{0xF4, 0x8F, 0xBF, 0xBF}, true}, {{0xF4, 0x90, 0x80, 0x80}, false},
        {{0xF5, 0x80, 0x80, 0x80}, false}, {{0xE1, 0x80, 0xC0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWellFormedUtf8Sequence(c.bytes.data(), static_cast<int>(c.bytes.size())), c.wellFormed)
            << ::testing::PrintToString(c.bytes);
}
}

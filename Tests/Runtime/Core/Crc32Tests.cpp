/*
 * Checks two groups of CRC-32 functions against the same known values, and the string hash built
 * for 16-bit text. One group updates a state that the caller starts at all ones and complements at
 * the end; the other wraps these steps in begin, feed and end calls. The runtime initialisers run
 * before each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
class Crc32Test : public ::testing::Test
{
protected:
    // The start-up table exists once the runtime initialisers have run.
    void SetUp() override { RunRuntimeInitCallbacks(); }

    // The update takes a begin and end pointer and changes the state in place, so the complement
    // is applied once, after the last byte.
    static uint32_t StartupCrc(const char* text)
    {
        uint32_t state = 0xFFFFFFFFu;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
        CRC32Update(state, bytes, bytes + std::strlen(text));
        return ~state;
    }
    static uint32_t ConstantCrc(const char* text) { return CRC32End(CRC32Feed(CRC32Begin(), text, std::strlen(text))); }
};

TEST_F(Crc32Test, BothGroupsGiveTheZlibValues)
{
    // Published CRC-32 check values (zlib's crc32()).
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    // The empty text gives 0 because the all-ones start value is complemented without any byte in
    // between.
    const Case cases[] = {{"", 0x00000000u}, {"abc", 0x352441C2u}, {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(StartupCrc(c.text), c.expected) << c.text;
        EXPECT_EQ(ConstantCrc(c.text), c.expected) << c.text;
    }
}

TEST_F(Crc32Test, FeedingInPiecesEqualsFeedingAtOnce)
{
    uint32_t crc = CRC32Begin();
    crc = CRC32Feed(crc, "1234", 4);
    crc = CRC32Feed(crc, "56789", 5);
    EXPECT_EQ(CRC32End(crc), 0xCBF43926u);
}

TEST_F(Crc32Test, LowBytesOfSixteenBitUnitsAreHashed)
{
    // The high bytes 00, 01 and FF differ on purpose: were they hashed, the result would not equal
    // that of "abc".
    const uint16_t units[] = {0x0061, 0x0162, 0xFF63};   // low bytes "abc"
    uint32_t state = 0xFFFFFFFFu;
    CRC32UpdateLowBytes(state, units, units + 3);
    EXPECT_EQ(~state, 0x352441C2u);
}

TEST_F(Crc32Test, StringCrcTakesLowBytesForAsciiAndUtf8Otherwise)
{
    const uint16_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(ComputeStringCRC(abc, 3), 0x352441C2u);
    // "aé€" is 61 C3 A9 E2 82 AC in UTF-8.
    const uint16_t accented[] = {'a', 0x00E9, 0x20AC};
    EXPECT_EQ(ComputeStringCRC(accented, 3), ConstantCrc("a\xC3\xA9\xE2\x82\xAC"));
    EXPECT_EQ(ComputeStringCRC(nullptr, 0), 0u);
}
}

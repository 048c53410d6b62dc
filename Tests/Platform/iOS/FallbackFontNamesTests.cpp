/*
 * Checks that the language tag changes only the order of the four East Asian families at the head
 * of the fallback list. The families after them, the total and the closing entry must stay the
 * same for each language tried.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/iOS/FallbackFontNames.h"

namespace
{
// Reads four entries without looking for the end, so the list must hold at least that many.
std::vector<std::string> FirstFour(const char* const* names)
{
    return {names[0], names[1], names[2], names[3]};
}
}

TEST(FallbackFontNamesTests, FirstLanguageOrdersTheEastAsianFamilies)
{
    struct Case
    {
        const char* language;
        std::vector<std::string> first;
    };
    const Case cases[] = {
        {"en-GB", {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
        {"", {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
        {"ko-KR", {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"}},
        {"zh-Hans", {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"}},
        {"ja", {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
    };
    for (const Case& c : cases)
    {
        const char* const* names = ios::FallbackFontNamesForLanguage(c.language);
        EXPECT_EQ(FirstFour(names), c.first) << c.language;
        int count = 0;
        // A null pointer ends the list and isn't counted: 4 families plus the 14 at indexes 4 to
        // 17 make 18.
        while (names[count] != nullptr)
            ++count;
        EXPECT_EQ(count, 18) << c.language;
        EXPECT_STREQ(names[4], ".Sukhumvit Set UI");
        EXPECT_STREQ(names[17], ".LastResort");
    }
}

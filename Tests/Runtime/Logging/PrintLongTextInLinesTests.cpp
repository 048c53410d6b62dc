/*
 * Checks how long text is split into console prints, at line breaks and at a maximum length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Logging/ConsolePrint.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;

namespace
{
std::vector<std::string> PrintedPieces(const std::string& text, int maxLength)
{
    LogCapture log;
    PrintLongTextInLines(text.c_str(), maxLength);
    std::vector<std::string> pieces;
    for (const auto& print : log.ConsolePrints())
    {
        // The pieces go out at console level 5.
        EXPECT_EQ(print.first, 5);
        pieces.push_back(print.second);
    }
    return pieces;
}
}

TEST(PrintLongTextInLines, LineBreakRunsSeparateLines)
{
    // A run of line breaks counts as one separator, so no empty pieces are printed.
    EXPECT_EQ(PrintedPieces("a\r\n\r\nb", -1), (std::vector<std::string>{"a\n", "b\n"}));
    EXPECT_EQ(PrintedPieces("\n\r\nfirst\nsecond\n", -1), (std::vector<std::string>{"first\n", "second\n"}));
    EXPECT_TRUE(PrintedPieces("\r\n", -1).empty());
}

TEST(PrintLongTextInLines, LongLinesAreCutIntoPieces)
{
    std::vector<std::string> pieces = PrintedPieces(std::string(3000, 'x'), -1);
    ASSERT_EQ(pieces.size(), 3u);
    // The default limit of 1024 includes the added line feed: 1023 + 1023 + 954 characters make up
    // the 3000.
    EXPECT_EQ(pieces[0].size(), 1024u);
    EXPECT_EQ(pieces[1].size(), 1024u);
    EXPECT_EQ(pieces[2].size(), 955u);

    // An explicit limit of 3 counts text only; the line feed comes on top.
    EXPECT_EQ(PrintedPieces("abcdefg\nhi", 3), (std::vector<std::string>{"abc\n", "def\n", "g\n", "hi\n"}));
    EXPECT_EQ(PrintedPieces(std::string(2000, 'y'), 1500).size(), 2u);
}

// The menus' sprites: the box is white inside a grey line with its corner texels cut away, everything a slice's
// border keeps inside the border; the check mark covers the sprite's middle and leaves its corners clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Tools/SampleData/LevelUiSprites.h"

namespace orvan::sample
{
namespace
{
std::vector<uint8_t> UiTexel(const std::vector<uint8_t>& texels, int size, int x, int y)
{
    const size_t at = (size_t(y) * size_t(size) + size_t(x)) * 4;
    return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

TEST(LevelUiSprites, TheBoxIsWhiteInsideItsLineWithRoundedCornersAllInsideTheBorder)
{
    constexpr int n = kLevelUiBoxTexels;
    const std::vector<uint8_t> box = DrawLevelUiBox();
    ASSERT_EQ(box.size(), size_t(n) * n * 4);
    const std::vector<uint8_t> white{255, 255, 255, 255}, line{kLevelUiBoxLine, kLevelUiBoxLine, kLevelUiBoxLine, 255};
    const int border = int(kLevelUiBoxBorder);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const std::vector<uint8_t> texel = UiTexel(box, n, x, y);
            const int ex = std::min(x, n - 1 - x), ey = std::min(y, n - 1 - y);
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (ex == 0 && ey == 0)
            {
                EXPECT_EQ(texel[3], 0);
            }
            else if (ex == 0 || ey == 0 || (ex == 1 && ey == 1))
            {
                EXPECT_EQ(texel, line);
            }
            else
            {
                EXPECT_EQ(texel, white);
            }
            // The centre slice, which stretches, is one colour.
            if (ex >= border && ey >= border)
            {
                EXPECT_EQ(texel, white);
            }
        }
}

TEST(LevelUiSprites, TheCheckCoversTheMiddleAndLeavesTheCornersClear)
{
    constexpr int n = kLevelUiCheckTexels;
    const std::vector<uint8_t> check = DrawLevelUiCheck();
    ASSERT_EQ(check.size(), size_t(n) * n * 4);
    // The middle and the texels around it (a stretched sprite samples between them) are fully covered.
    for (int y = n / 2 - 1; y <= n / 2; ++y)
        for (int x = n / 2 - 1; x <= n / 2; ++x)
            EXPECT_EQ(UiTexel(check, n, x, y), (std::vector<uint8_t>{255, 255, 255, 255})) << x << "," << y;
    for (const auto& [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}, {n - 3, 2}, {2, n - 3}})
        EXPECT_EQ(UiTexel(check, n, x, y)[3], 0) << x << "," << y;
    // The elbow, low left of the middle, and the long stroke's top right end are drawn.
    EXPECT_EQ(UiTexel(check, n, int(0.4f * n), int(0.25f * n))[3], 255);
    EXPECT_EQ(UiTexel(check, n, int(0.84f * n), int(0.81f * n))[3], 255);
}
}
}

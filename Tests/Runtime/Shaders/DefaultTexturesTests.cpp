/*
 * Checks that the default texture lookup answers from the installed table, and gives 0 for a
 * dimension that is unset or out of range or when there is no table.
 */
#include "Runtime/Shaders/DefaultTextures.h"

#include <gtest/gtest.h>

#include "Tests/Support/Shaders/FakeDefaultTextures.h"

namespace
{
TEST(DefaultTexturesTest, EachDimensionAnswersItsInstalledDefaultAndNothingWithoutATable)
{
    EXPECT_EQ(GetDefaultTextureIdForDimension(2), 0u);
    {
        FakeDefaultTextures textures;
        textures.Set(2, 11);
        textures.Set(4, 12);
        EXPECT_EQ(GetDefaultTextureIdForDimension(2), 11u);
        EXPECT_EQ(GetDefaultTextureIdForDimension(4), 12u);
        EXPECT_EQ(GetDefaultTextureIdForDimension(3), 0u);
        EXPECT_EQ(GetDefaultTextureIdForDimension(-1), 0u);
        EXPECT_EQ(GetDefaultTextureIdForDimension(7), 0u);
    }
    // Leaving the scope destroys the fake, which takes its table away again.
    EXPECT_EQ(GetDefaultTextures(), nullptr);
}
}

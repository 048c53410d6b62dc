/*
 * Checks that a registry keeps the first texture inserted under an id until that id is erased,
 * using made-up pointers that the tests only compare.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/TextureIdRegistry.h"

namespace
{
Texture* FakeTexture(uintptr_t n)
{
    // Distinct n give distinct addresses, 1 becoming 0x10 and 2 becoming 0x20; n must not be 0,
    // which would equal Find's nullptr for a missing id.
    return reinterpret_cast<Texture*>(n * 16);
}

TEST(TextureIdRegistry, TheFirstTextureOfAnIdKeepsIt)
{
    TextureIdRegistry registry;
    EXPECT_TRUE(registry.Insert(7, FakeTexture(1)));
    EXPECT_FALSE(registry.Insert(7, FakeTexture(2)));
    EXPECT_EQ(registry.Find(7), FakeTexture(1));
    EXPECT_EQ(registry.Find(8), nullptr);
    EXPECT_TRUE(registry.Insert(0xFFFFF, FakeTexture(3)));
    EXPECT_EQ(registry.Size(), 2u);
}

TEST(TextureIdRegistry, EraseAnswersWhetherSomethingWentAndFreesTheId)
{
    TextureIdRegistry registry;
    registry.Insert(3, FakeTexture(1));
    EXPECT_TRUE(registry.Erase(3));
    EXPECT_FALSE(registry.Erase(3));
    EXPECT_EQ(registry.Find(3), nullptr);
    EXPECT_TRUE(registry.Insert(3, FakeTexture(2)));
    EXPECT_EQ(registry.Find(3), FakeTexture(2));
}
}

/*
 * Checks the particle draw order at two levels: the sort itself on plain key arrays, and the
 * preparation step that derives keys from a particle buffer. The sort tests build index and key
 * pairs, sort them in place and compare the result with std::sort run over the raw bits of the
 * same keys. The mode tests use five particles whose distance and age both grow with their index,
 * then read back the sorted indices together with the padding after them.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleDrawOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
// Copies the bits with memcpy because reading a float through a uint32_t pointer would break the
// aliasing rules. 1.0f gives 0x3F800000 and -1.0f gives 0xBF800000, so as unsigned values negative
// keys rank above positive ones.
uint32_t DrawOrderKeyBits(float key)
{
    uint32_t bits;
    std::memcpy(&bits, &key, 4);
    return bits;
}

// An unmatched name falls through to random reals between -100 and 100, the one shape here with
// negative keys. Seeding with n gives the ascending and descending runs of one size the same keys.
// For n = 5, "organ pipe" yields 0, 1, 2, 2, 1.
std::vector<float> DrawOrderInput(const char* kind, uint32_t n)
{
    std::vector<float> keys(n);
    std::mt19937 random(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (std::strcmp(kind, "sorted") == 0)
            keys[i] = float(i);
        else if (std::strcmp(kind, "reversed") == 0)
            keys[i] = float(n - i);
        else if (std::strcmp(kind, "organ pipe") == 0)
            keys[i] = float(std::min(i, n - i));
        else if (std::strcmp(kind, "all equal") == 0)
            keys[i] = 3.0f;
        else if (std::strcmp(kind, "few values") == 0)
            keys[i] = float(random() % 4);
        else
            keys[i] = std::uniform_real_distribution<float>(-100.0f, 100.0f)(random);
    }
    return keys;
}

TEST(ParticleDrawOrder, TheHybridSortOrdersLikeAReferenceSortOnEveryInputShape)
{
    const char* kinds[] = {"sorted", "reversed", "organ pipe", "all equal", "few values", "random"};
    const uint32_t sizes[] = {2, 5, 31, 32, 64, 65, 1000, 20000};
    for (const char* kind : kinds)
        for (uint32_t n : sizes)
            for (bool descending : {false, true})
            {
                const std::vector<float> keys = DrawOrderInput(kind, n);
                std::vector<ParticleSortEntry> entries(n);
                for (uint32_t i = 0; i < n; ++i)
                    entries[i] = {i, keys[i]};
                SortParticleDrawOrder(entries.data(), n, descending);
                std::vector<uint32_t> expected(n), got(n);
                for (uint32_t i = 0; i < n; ++i)
                {
                    // Only key bits are compared, so particles with equal keys may come out in
                    // either order.
                    expected[i] = DrawOrderKeyBits(keys[i]);
                    got[i] = DrawOrderKeyBits(entries[i].key);
                }
                std::sort(expected.begin(), expected.end());
                if (descending)
                    std::reverse(expected.begin(), expected.end());
                ASSERT_EQ(got, expected) << kind << " " << n << (descending ? " descending" : " ascending");
                // Every particle is still there once.
                std::vector<bool> seen(n, false);
                // A duplicated index leaves some other slot false, which brings the count below n.
                for (const ParticleSortEntry& e : entries)
                    seen[e.index] = true;
                EXPECT_EQ(std::count(seen.begin(), seen.end(), true), int(n)) << kind << " " << n;
            }
}

TEST(ParticleDrawOrder, KeysCompareAsUnsignedBitsSoNegativeKeysComeMostNegativeFirst)
{
    // As unsigned bits -5 is 0xC0A00000, -2 is 0xC0000000, -1 is 0xBF800000 and 0.5 is 0x3F000000,
    // so descending order gives particles 1, 2, 0, 3.
    std::vector<ParticleSortEntry> entries = {{0, -1.0f}, {1, -5.0f}, {2, -2.0f}, {3, 0.5f}};
    SortParticleDrawOrder(entries.data(), 4, true);
    EXPECT_EQ(entries[0].index, 1u);
    EXPECT_EQ(entries[1].index, 2u);
    EXPECT_EQ(entries[2].index, 0u);
    // A positive key's bits lie below every negative one's.
    EXPECT_EQ(entries[3].index, 3u);
}

class ParticleDrawOrderModes : public testing::Test
{
protected:
    void SetUp() override
    {
        buffer.Reserve(64);
        buffer.Resize(5);
        for (uint32_t i = 0; i < 5; ++i)
        {
            buffer.position.x[i] = 0.0f;
            buffer.position.y[i] = 0.0f;
            // Particle i lies i + 1 in front of a camera at the origin looking down +z.
            buffer.position.z[i] = float(i + 1);
            buffer.lifePercent[i] = float(10 * (i + 1));
            // The same reciprocal for all five leaves lifePercent to tell their ages apart.
            buffer.startLifetimeReciprocal[i] = 0.5f;
        }
        // View depth is -z.
        data.depthPlane = Vector4f(0.0f, 0.0f, -1.0f, 0.0f);
    }
    std::vector<uint32_t> Order(uint16_t mode)
    {
        // Five particles round up to eight entries, so the array needs room for the padding. The
        // 99 matches no particle and would show up wherever an entry was left unwritten.
        std::vector<ParticleSortEntry> entries(8, ParticleSortEntry{99, 0.0f});
        PrepareParticleDrawOrder(entries.data(), buffer, data, mode);
        std::vector<uint32_t> order;
        for (const ParticleSortEntry& e : entries)
            order.push_back(e.index);
        return order;
    }
    ParticleBuffer buffer{kMemTempAlloc};
    ParticleRenderData data;
};

TEST_F(ParticleDrawOrderModes, EachModeOrdersAndPadsToFour)
{
    const struct
    {
        uint16_t mode;
        std::vector<uint32_t> order;
    } cases[] = {
        // Farthest first.
        {1, {4, 3, 2, 1, 0, 0, 0, 0}},
        // The oldest (least remaining life) drawn last.
        {2, {0, 1, 2, 3, 4, 4, 4, 4}},
        {3, {4, 3, 2, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Order(c.mode), c.order) << "mode " << c.mode;
    // Mode 0 leaves the array alone.
    EXPECT_EQ(Order(0), std::vector<uint32_t>(8, 99u));
}
}

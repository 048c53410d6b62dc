/*
 * Paints the small square textures that the sprite effects load and lists the path each goes
 * under. EffectTextureResources gives the table of paths and patterns, EffectTextureTexels turns a
 * row's pattern into pixels, and EffectResourceKey turns its path into the container's key.
 * Several paths share a pattern and so get identical texels. No state is kept between calls, so a
 * pattern gives the same bytes every time.
 */
#include "Tools/SampleData/EffectTextures.h"

#include "Game/Effects/SpriteEffectNames.h"
#include "Game/Effects/SpriteEffectOverrideNames.h"
#include "Game/Effects/SpriteEffectPushNames.h"
#include "Game/Effects/SpriteEffectReleaseNames.h"
#include "Game/Effects/SpriteEffectSamplingNames.h"

namespace orvan::sample
{
namespace
{
// A new path needs just a row here; a new look also needs a case in EffectTextureTexels, since a
// pattern without one comes out plain white from the starting values there.
const std::vector<EffectTextureResource> kEffectTextureResources = {
    {Game::Effects::Names::kNoiseTexture, EffectTexturePattern::kNoise},
    {Game::Effects::Names::kStripesTexture, EffectTexturePattern::kStripes},
    {Game::Effects::Names::kGradientTexture, EffectTexturePattern::kGradient},
    {Game::Effects::Names::kSpotsTexture, EffectTexturePattern::kSpots},
    {Game::Effects::OverrideNames::kEffect033Texture, EffectTexturePattern::kGrain},
    {Game::Effects::OverrideNames::kEffect037Texture, EffectTexturePattern::kRipples},
    {Game::Effects::OverrideNames::kEffect038Texture, EffectTexturePattern::kFlecks},
    {Game::Effects::PushNames::kEffectTexturePathA, EffectTexturePattern::kWeave},
    // The ramps again under the paths of 92 to 94, 110, 111, 113 and 148.
    {Game::Effects::PushNames::kEffectTexturePathB, EffectTexturePattern::kRipples},
    {Game::Effects::PushNames::kEffectTexturePathC, EffectTexturePattern::kFlecks},
    {Game::Effects::PushNames::kEffect094TexturePath, EffectTexturePattern::kGrain},
    {Game::Effects::PushNames::kEffect110TexturePath, EffectTexturePattern::kWeave},
    {Game::Effects::PushNames::kEffect111TexturePath, EffectTexturePattern::kRipples},
    {Game::Effects::PushNames::kEffect148TexturePath, EffectTexturePattern::kFlecks},
    {Game::Effects::OverrideNames::kSharedEffectTexture, EffectTexturePattern::kWeave},
    {Game::Effects::OverrideNames::kEffect064Texture, EffectTexturePattern::kGrain},
    {Game::Effects::SamplingNames::kEffect054Texture, EffectTexturePattern::kGrain},
    {Game::Effects::SamplingNames::kEffect130TexturePath, EffectTexturePattern::kRipples},
    {Game::Effects::ReleaseNames::kEffect061Texture, EffectTexturePattern::kRipples},
    {Game::Effects::ReleaseNames::kEffect062Texture, EffectTexturePattern::kWeave},
    {Game::Effects::ReleaseNames::kEffect118TexturePath, EffectTexturePattern::kFlecks},
    {Game::Effects::ReleaseNames::kEffect119TexturePath, EffectTexturePattern::kGrain},
    {Game::Effects::ReleaseNames::kEffect138TexturePath, EffectTexturePattern::kRipples},
    {Game::Effects::ReleaseNames::kEffect139TexturePath, EffectTexturePattern::kWeave},
    {Game::Effects::ReleaseNames::kEffect141TexturePath, EffectTexturePattern::kGrain},
};

// The first ramp step of each square pattern.
int EffectRampStart(EffectTexturePattern pattern)
{
    switch (pattern)
    {
    case EffectTexturePattern::kGrain: return 2;
    case EffectTexturePattern::kRipples: return 3;
    case EffectTexturePattern::kWeave: return 1;
    // Flecks start at step 0 through this line. The four starts 0 to 3 differ, which is what tells
    // the ramp textures apart.
    default: return 0;
    }
}
}

const std::vector<EffectTextureResource>& EffectTextureResources()
{
    // The caller gets a reference to the one table, which lives as long as the program. It is
    // built during static initialisation, so another file's static initialiser must not rely on
    // it.
    return kEffectTextureResources;
}

std::vector<uint8_t> EffectTextureTexels(EffectTexturePattern pattern)
{
    std::vector<uint8_t> texels(static_cast<size_t>(kEffectTextureSide * kEffectTextureSide * 4));
    // The start value must not be zero: xorshift maps zero to zero, and the noise would be black
    // throughout. The state runs on from texel to texel, so the loop order is part of the result.
    uint32_t state = 0x9E3779B9u;
    for (int y = 0; y < kEffectTextureSide; ++y)
    {
        for (int x = 0; x < kEffectTextureSide; ++x)
        {
            uint8_t* texel = texels.data() + static_cast<size_t>(y * kEffectTextureSide + x) * 4;
            uint8_t r = 255, g = 255, b = 255;
            switch (pattern)
            {
            case EffectTexturePattern::kNoise:
                // A fixed xorshift sequence: the same texels in every build.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // The casts keep the low 8 bits, so the three channels are the three lowest bytes
                // of the state.
                r = static_cast<uint8_t>(state);
                g = static_cast<uint8_t>(state >> 8);
                b = static_cast<uint8_t>(state >> 16);
                break;
            case EffectTexturePattern::kStripes:
            {
                // Four stripes of two colours across.
                const bool light = (x / (kEffectTextureSide / 4)) % 2 == 0;
                r = light ? 255 : 96;
                g = light ? 240 : 64;
                b = light ? 160 : 32;
                break;
            }
            case EffectTexturePattern::kGradient:
                // Dividing by the side less one lets the last column reach full value: x = 63
                // gives 255, x = 32 gives 8160 / 63 = 129.
                r = static_cast<uint8_t>(x * 255 / (kEffectTextureSide - 1));
                g = static_cast<uint8_t>(y * 255 / (kEffectTextureSide - 1));
                b = 128;
                break;
            case EffectTexturePattern::kSpots:
            {
                // A light spot in the middle of each 16 x 16 square.
                const int dx = x % 16 - 8, dy = y % 16 - 8;
                // Offsets run from -8 to 7 and the test is strict: (4, 2) gives 20 and is inside,
                // (3, 4) gives 25 and is outside.
                const bool spot = dx * dx + dy * dy < 25;
                r = spot ? 255 : 40;
                g = spot ? 220 : 40;
                b = spot ? 120 : 60;
                break;
            }
            case EffectTexturePattern::kGrain:
            case EffectTexturePattern::kRipples:
            case EffectTexturePattern::kFlecks:
            case EffectTexturePattern::kWeave:
            {
                const int start = EffectRampStart(pattern);
                const int column = x / (kEffectTextureSide / 4), row = y / (kEffectTextureSide / 4);
                // With kGrain's start of 2 the columns' reds are 175, 135, 255 and 215. Red stays
                // within 135 to 255, green within 111 to 255 and blue within 135 to 225, so the
                // casts lose nothing.
                r = static_cast<uint8_t>(255 - 40 * ((column + start) % 4));
                g = static_cast<uint8_t>(255 - 48 * ((row + start) % 4));
                b = static_cast<uint8_t>(135 + 30 * ((column + row + start) % 4));
                break;
            }
            }
            texel[0] = r;
            texel[1] = g;
            texel[2] = b;
            texel[3] = 255;
        }
    }
    return texels;
}

std::string EffectResourceKey(const char* path)
{
    std::string key = path;
    // Changes ASCII capitals and leaves slashes, digits and the bytes of other characters alone,
    // whatever the locale: "Effects/Ab" becomes "effects/ab". The path must not be null, as a
    // string is built from it.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}
}

#pragma once
// One glyph of a font, and the order of a font's glyph set.
#include <cstdint>

#include "Runtime/Math/Rect.h"

namespace TextRendering
{
struct CharacterInfo
{
    // The converted character code minus the font's start offset; compared unsigned.
    int32_t index = -1;
    // The glyph's area in the font texture (0..1); height is negative when y is the top edge.
    Rectf uv{0, 0, 0, 0};
    // The quad relative to the pen on the base line; its height is negative.
    Rectf vert{0, 0, 0, 0};
    float advance = 0;
    int32_t size = 0;
    int32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    static constexpr int kVersion = 2;
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

// Index ascending (unsigned), size ascending, style descending (unsigned), scale ascending.
struct GlyphKeyLess
{
    bool operator()(const CharacterInfo& a, const CharacterInfo& b) const
    {
        if (a.index != b.index)
            return static_cast<uint32_t>(a.index) < static_cast<uint32_t>(b.index);
        if (a.size != b.size)
            return a.size < b.size;
        if (a.style != b.style)
            return static_cast<uint32_t>(a.style) > static_cast<uint32_t>(b.style);
        return a.scale < b.scale;
    }
};

struct KerningPair
{
    uint16_t first = 0;
    uint16_t second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct KerningEntry
{
    KerningPair pair;
    float value = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(pair, "first");
        transfer.Transfer(value, "second");
    }
};

inline bool operator<(const KerningEntry& a, const KerningEntry& b)
{
    return a.pair.first != b.pair.first ? a.pair.first < b.pair.first : a.pair.second < b.pair.second;
}
}

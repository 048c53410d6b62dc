// Canvas batch sorting: depths from overlapping rectangles, the sort by depth, material and
// texture, and the reasons two instructions may not share a batch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/UI/CanvasBatches.h"

namespace
{
struct Quad
{
    float xmin, ymin, xmax, ymax;
    int32_t material;
    int32_t texture;
    bool flat = true;
};

std::vector<UI::CanvasDrawInstruction> Instructions(const std::vector<Quad>& quads)
{
    std::vector<UI::CanvasDrawInstruction> out(quads.size());
    for (size_t i = 0; i < quads.size(); ++i)
    {
        const Quad& q = quads[i];
        UI::CanvasDrawInstruction& d = out[i];
        d.index = int32_t(i);
        d.materialId = q.material;
        d.textureId = q.texture;
        d.rectLow = Vector4f(q.xmin, q.ymin, -q.xmax, -q.ymax);
        d.rectHigh = Vector4f(q.xmax, q.ymax, -q.xmin, -q.ymin);
        d.isFlat = q.flat ? 1 : 0;
        d.drawn = 1;
        // Carried through the sort but never compared: tells where each gathered one landed.
        d.texelSize = Vector4f(float(i), 0, 0, 0);
    }
    return out;
}

// The gathered positions in sorted order.
std::vector<int32_t> SortedOrder(const std::vector<Quad>& quads, int32_t cell = 10)
{
    std::vector<UI::CanvasDrawInstruction> in = Instructions(quads);
    std::vector<UI::CanvasDrawInstruction> sorted(in.size());
    UI::AssignDepthsAndSort(in.data(), in.size(), cell, sorted.data());
    std::vector<int32_t> order;
    for (const UI::CanvasDrawInstruction& d : sorted)
        order.push_back(int32_t(d.texelSize.x));
    return order;
}

TEST(CanvasBatchSorting, DepthsAndOrderFollowOverlapMaterialAndTexture)
{
    struct Case
    {
        const char* name;
        std::vector<Quad> quads;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        // Same material and texture: the later shares the depth, so material order cannot move it.
        {"overlapping, same key", {{0, 0, 10, 10, 5, 1}, {5, 5, 15, 15, 5, 1}}, {0, 1}},
        // Different texture on top: a depth above, so it stays after although its material is lower.
        {"overlapping, other texture", {{0, 0, 10, 10, 5, 1}, {5, 5, 15, 15, 3, 2}}, {0, 1}},
        // Apart: all at depth 0, ordered by material, then texture.
        {"apart, by material", {{0, 0, 10, 10, 7, 1}, {20, 0, 30, 10, 3, 1}, {40, 0, 50, 10, 5, 1}}, {1, 2, 0}},
        // A texture with the top bit set compares unsigned and goes last.
        {"apart, negative texture last", {{0, 0, 10, 10, 4, -5}, {20, 0, 30, 10, 4, 7}}, {1, 0}},
        // Touching edges do not overlap.
        {"touching edges", {{0, 0, 10, 10, 7, 1}, {10, 0, 20, 10, 3, 1}}, {1, 0}},
        // A rectangle of no width (kept by canvases that keep degenerate ones) on a fine cell's edge is
        // still met by a small one over it.
        {"zero width under a small one", {{5, 1, 5, 9, 5, 1}, {4, 2, 6, 8, 3, 1}}, {0, 1}},
        // A non-flat quad gets its own depth; a flat one after it starts above it.
        {"non-flat in between", {{0, 0, 10, 10, 9, 1}, {100, 100, 110, 110, 1, 1, false}, {200, 200, 210, 210, 2, 1}}, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedOrder(c.quads), c.order) << c.name;
}

TEST(CanvasBatchSorting, RectsTheGridCannotHoldStandAloneInsteadOfFillingIt)
{
    // A rectangle spanning millions of cells, and one with a NaN corner, each get a depth of their
    // own: the quad after them stays after them even with a lower material.
    const float nan = std::nanf("");
    const std::vector<Quad> quads = {{0, 0, 1e7f, 1e7f, 9, 1}, {0, nan, 5, 5, 8, 1}, {20, 20, 30, 30, 1, 1}};
    EXPECT_EQ(SortedOrder(quads, 1), (std::vector<int32_t>{0, 1, 2}));
}

// Every rectangle's depth by brute force: the highest depth among the earlier flat rectangles it overlaps,
// one more when one of those at that depth breaks its batch; a non-flat one stands alone and the ones after
// it start above it. The sort then orders by depth, material, texture and position.
std::vector<int32_t> BruteForceOrder(const std::vector<Quad>& quads)
{
    const std::vector<UI::CanvasDrawInstruction> in = Instructions(quads);
    std::vector<UI::CanvasSortKey> keys(in.size());
    std::vector<int32_t> depth(in.size(), 0);
    size_t groupStart = 0;
    int32_t base = 0, top = 0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (!in[i].isFlat)
        {
            depth[i] = ++top;
            base = top + 1;
            groupStart = i + 1;
            keys[i] = UI::CanvasSortKey{int32_t(i), depth[i], 0, 0, Vector4f(0, 0, 0, 0)};
            continue;
        }
        if (groupStart == i && i > 0)
            top = base;
        int32_t highest = -1;
        bool breaks = false;
        for (size_t j = groupStart; j < i; ++j)
        {
            const Quad& a = quads[j];
            const Quad& b = quads[i];
            if (!(b.xmax > a.xmin && b.ymax > a.ymin && b.xmin < a.xmax && b.ymin < a.ymax) || depth[j] - base < highest)
                continue;
            const bool here = UI::BatchBreakReason(in[j], in[i]) != 0;
            breaks = depth[j] - base > highest ? here : (breaks || here);
            highest = std::max(highest, depth[j] - base);
        }
        depth[i] = base + (highest < 0 ? 0 : breaks ? highest + 1 : highest);
        top = std::max(top, depth[i]);
        keys[i] = UI::CanvasSortKey{int32_t(i), depth[i], in[i].materialId, in[i].textureId, in[i].texelSize};
    }
    std::stable_sort(keys.begin(), keys.end(), [](const UI::CanvasSortKey& a, const UI::CanvasSortKey& b) {
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.materialId != b.materialId)
            return a.materialId < b.materialId;
        if (a.textureId != b.textureId)
            return uint32_t(a.textureId) < uint32_t(b.textureId);
        return a.index < b.index;
    });
    std::vector<int32_t> order;
    for (const UI::CanvasSortKey& k : keys)
        order.push_back(k.index);
    return order;
}

// Many small rectangles among a few large ones, at several cell sizes: whichever way the grid keeps its
// cells, every rectangle meets every earlier one it overlaps. Canvases of many batch keys, of one key (where
// no rectangle can raise another), of one key but the last, and of one key with a few others among them.
TEST(CanvasBatchSorting, MixedSizesGetTheDepthsOfAnAllPairsScan)
{
    const struct
    {
        const char* name;
        uint32_t materials;
        uint32_t textures;
        uint32_t otherKeyOneIn;
        bool lastDiffers;
    } keySets[] = {
        {"three materials, two textures", 3, 2, 0, false},
        {"one key", 1, 1, 0, false},
        {"one key but the last", 1, 1, 0, true},
        {"mostly one key", 1, 1, 25, false},
    };
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (const auto& keys : keySets)
        for (int round = 0; round < 6; ++round)
        {
            std::vector<Quad> quads;
            for (int i = 0; i < 400; ++i)
            {
                const bool large = next(20) == 0;
                const float x = float(next(1000)) * 0.5f - 100.0f, y = float(next(1000)) * 0.5f - 100.0f;
                const float w = large ? float(50 + next(190)) : float(1 + next(12)), h = large ? float(50 + next(190)) : float(1 + next(12));
                quads.push_back(Quad{x, y, x + w, y + h, int32_t(1 + next(keys.materials)), int32_t(1 + next(keys.textures)), next(150) != 0});
                if (keys.otherKeyOneIn != 0 && next(keys.otherKeyOneIn) == 0)
                    quads.back().texture = 2;
            }
            if (keys.lastDiffers)
                quads.back() = Quad{-100, -100, 500, 500, 2, 1};
            for (int32_t cell : {4, 16, 60, 500})
                EXPECT_EQ(SortedOrder(quads, cell), BruteForceOrder(quads)) << keys.name << ", round " << round << ", cell " << cell;
        }
}

TEST(CanvasBatchSorting, BreakReasonsInTheirOrder)
{
    std::vector<UI::CanvasDrawInstruction> two = Instructions({{0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1}});
    const UI::CanvasDrawInstruction& a = two[0];
    struct Case
    {
        const char* name;
        void (*change)(UI::CanvasDrawInstruction&);
        int32_t reason;
    };
    const Case cases[] = {
        {"equal", [](UI::CanvasDrawInstruction&) {}, 0},
        {"not flat", [](UI::CanvasDrawInstruction& b) { b.isFlat = 0; b.materialId = 9; }, 1},
        {"nested", [](UI::CanvasDrawInstruction& b) { b.isNestedCanvas = 1; b.materialId = 9; }, 2},
        {"material", [](UI::CanvasDrawInstruction& b) { b.materialId = 2; b.textureId = 3; }, 4},
        {"clip flag", [](UI::CanvasDrawInstruction& b) { b.clipEnabled = 1; b.textureId = 3; }, 8},
        {"texture", [](UI::CanvasDrawInstruction& b) { b.textureId = 3; b.alphaOnlyTexture = 1; }, 16},
        {"alpha only", [](UI::CanvasDrawInstruction& b) { b.alphaOnlyTexture = 1; }, 32},
        {"alpha texture is no key", [](UI::CanvasDrawInstruction& b) { b.alphaTextureId = 4; }, 0},
    };
    for (const Case& c : cases)
    {
        UI::CanvasDrawInstruction b = two[1];
        c.change(b);
        EXPECT_EQ(UI::BatchBreakReason(a, b), c.reason) << c.name;
    }
    UI::CanvasDrawInstruction clipA = a, clipB = a;
    clipA.clipEnabled = clipB.clipEnabled = 1;
    clipA.clipRect = Rectf(0, 0, 10, 10);
    clipB.clipRect = Rectf(0.0000005f, 0, 10, 10);
    EXPECT_EQ(UI::BatchBreakReason(clipA, clipB), 0);
    clipB.clipRect = Rectf(0.001f, 0, 10, 10);
    EXPECT_EQ(UI::BatchBreakReason(clipA, clipB), 64);
    clipB.clipRect = Rectf(std::nanf(""), 0, 10, 10);
    EXPECT_EQ(UI::BatchBreakReason(clipA, clipB), 64);
}

TEST(CanvasBatchSorting, ColourConversionsAsPinned)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.04045f, 0.04045f / 12.92f}, {0.5f, std::pow((0.5f + 0.055f) / 1.055f, 2.4f)}, {1.0f, 1.0f},
        {2.0f, std::pow(2.0f, 2.2f)}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UI::SrgbToLinear(c.in), c.out) << c.in;
    const ColorRGBA32 bytes = UI::ColorFloatToBytes(ColorRGBAf(1.5f, -1.0f, 0.5f, 1.0f / 255.0f));
    EXPECT_EQ(bytes, ColorRGBA32(255, 0, 128, 1));
}

TEST(CanvasBatchSorting, CellSizeAndChannelLayout)
{
    EXPECT_EQ(UI::ComputeSortCellSize(MinMaxBox::Empty(), 0.1f, 1), 120);
    EXPECT_EQ(UI::ComputeSortCellSize(MinMaxBox(Vector3f(0, 0, 0), Vector3f(750, 1334, 0)), 0.1f, 1), 133);
    EXPECT_EQ(UI::ComputeSortCellSize(MinMaxBox(Vector3f(0, 0, 0), Vector3f(750, 1334, 0)), 0.1f, 500), 500);
    EXPECT_EQ(UI::CanvasVertexStride(0), 24u);
    EXPECT_EQ(UI::CanvasVertexStride(UI::kCanvasChannelNormal | UI::kCanvasChannelTangent | UI::kCanvasChannelTexCoord2), 24u + 12 + 16 + 8);
    EXPECT_EQ(UI::CanvasChannelMask(0), 0x19u);
    EXPECT_EQ(UI::CanvasChannelMask(UI::kCanvasChannelNormal | UI::kCanvasChannelTexCoord3), 0x19u | 0x2u | 0x80u);
}
}

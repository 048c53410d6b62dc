/*
 * Turns a request for a range of mips and faces into an ordered list of draws that blur a cube's
 * mip chain, with a second cube as the other half of a ping-pong. The blur pass comes first; then
 * either the whole chain is resampled or the odd mips are copied home. PlanWriter appends the face
 * draws and holds the running depth, so they must be replayed in list order.
 */
#include "Runtime/RenderPaths/CubeConvolutionPlan.h"

#include <cmath>

namespace
{
constexpr uint8_t kFirstCube = 0;
constexpr uint8_t kSecondCube = 1;
constexpr int32_t kFaceCount = 6;

struct PlanWriter
{
    CubeConvolutionPlan& plan;
    uint32_t faceMask;
    // Carried from one Faces call to the next, so depth falls through the whole plan and not just
    // within a mip.
    float depth = kCubeFaceFirstDepth;

    void Faces(CubeFaceDrawKind kind, uint8_t target, uint8_t source, int32_t mip, float level, float texel)
    {
        for (int32_t face = 0; face < kFaceCount; ++face)
        {
            if ((faceMask & (1u << face)) == 0)
                continue;
            CubeFaceDraw draw;
            draw.kind = kind;
            draw.target = target;
            draw.source = source;
            draw.mip = mip;
            draw.face = face;
            draw.level = level;
            draw.texel = texel;
            draw.depth = depth;
            plan.draws.push_back(draw);
            // Each face a little nearer, so no draw is rejected by the depth test of the last.
            depth -= kCubeFaceDepthStep;
        }
    }
};
}

float CubeChainSampleLevel(int32_t mip, int32_t size)
{
    if ((size >> mip) < 2)
        return 7.0f;
    const float step = float(mip) / 6.0f;
    const float d = std::pow(step, 1.9f) * 2.0f * float(size);
    // Cubes under 16 pixels give d below 1 for the first mips: they sample the sharpest level.
    if (d < 1.0f)
        return 0.0f;
    // For size 128 and mip 3, d is about 68.6, so g is 6, low is 64 and the level is 5 + 4.6/64,
    // about 5.07. Mip 6 gives d = 256 and level 7.
    int32_t g = 0;
    while (g < 8 && std::ldexp(1.0f, g + 1) <= d)
        ++g;
    const float low = std::ldexp(1.0f, g);
    return float(g - 1) + (d - low) / (std::ldexp(1.0f, g + 1) - low);
}

CubeConvolutionPlan PlanCubeConvolution(int32_t size, bool distinctCubes, uint32_t flags, uint32_t faceMask, int32_t firstMip, int32_t lastMip,
    bool fullChain)
{
    CubeConvolutionPlan plan;
    PlanWriter writer{plan, faceMask};
    const uint32_t resultBit = (faceMask >> 5) & 1u;
    int32_t lastProcessedSize = size;
    for (int32_t mip = 1; (size >> mip) > 0; ++mip)
    {
        if (mip > lastMip)
            continue;
        const int32_t mipSize = size >> mip;
        lastProcessedSize = mipSize;
        const float texel = 1.0f / float(mipSize);
        if (mip < firstMip)
        {
            const int32_t below = firstMip - 1;
            // An even firstMip blurs from the second cube, so the mip below must be there. With
            // firstMip 4, mip 3 is copied over first.
            if (distinctCubes && mip == below && (below & 1) != 0 && (flags & 1u) == 0)
                writer.Faces(CubeFaceDrawKind::kCopy, kSecondCube, kFirstCube, mip, float(below), 0.0f);
            continue;
        }
        // Odd mips go into the second cube from the first, even ones back.
        const bool odd = (mip & 1) != 0;
        writer.Faces(CubeFaceDrawKind::kBlur, odd ? kSecondCube : kFirstCube, odd ? kFirstCube : kSecondCube, mip, float(mip - 1), texel);
    }

    if (lastProcessedSize == 1 && fullChain)
    {
        // The second cube already holds the odd mips from firstMip up; these copies fill in the
        // rest.
        for (int32_t mip = 0; (size >> mip) > 0; ++mip)
            if (mip < firstMip || (mip & 1) == 0)
                writer.Faces(CubeFaceDrawKind::kCopy, kSecondCube, kFirstCube, mip, float(mip), 0.0f);
        CubeFaceDraw trilinear;
        trilinear.kind = CubeFaceDrawKind::kSecondCubeTrilinear;
        plan.draws.push_back(trilinear);
        // Sample levels can be fractional, hence the trilinear switch just before. Mip 0 is not
        // redrawn.
        for (int32_t mip = 1; (size >> (mip - 1)) > 1; ++mip)
            writer.Faces(CubeFaceDrawKind::kCopy, kFirstCube, kSecondCube, mip, CubeChainSampleLevel(mip, size), 0.0f);
        plan.result = int32_t(resultBit);
    }
    else if (distinctCubes && size >= 2)
    {
        // With mips 1 to 3 blurred, 1 and 3 sit in the second cube and are copied back; mip 2 is
        // already in the first.
        for (int32_t mip = 1; (size >> mip) > 0; mip += 2)
            if (mip >= firstMip && mip <= lastMip)
                writer.Faces(CubeFaceDrawKind::kCopy, kFirstCube, kSecondCube, mip, float(mip), 0.0f);
        plan.result = lastProcessedSize == 1 ? int32_t(resultBit) : 0;
    }
    return plan;
}

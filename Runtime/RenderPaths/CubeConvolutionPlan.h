#pragma once
// The face draws that build the blurred mip chain of a realtime reflection probe from two cubes of
// one size: blurs ping-pong between them mip by mip, copies fill the other cube, and when the
// whole chain is asked for, the first cube's mips are re-drawn from the second at rising sample
// levels. Worked out without a device, so the drawing side only replays the list.
#include <cstdint>
#include <vector>

enum class CubeFaceDrawKind : uint8_t
{
    kCopy,
    kBlur,
    // No draw: the second cube switches to trilinear filtering here.
    kSecondCubeTrilinear,
};

struct CubeFaceDraw
{
    CubeFaceDrawKind kind = CubeFaceDrawKind::kCopy;
    // 0 the first cube, 1 the second.
    uint8_t target = 0;
    uint8_t source = 0;
    int32_t mip = 0;
    int32_t face = 0;
    float level = 0.0f;
    // Blurs only: one over the mip's size.
    float texel = 0.0f;
    float depth = 0.0f;
};

struct CubeConvolutionPlan
{
    std::vector<CubeFaceDraw> draws;
    // 1 when the first cube ends up holding the finished chain (it then gets trilinear filtering).
    int32_t result = 0;
};

constexpr float kCubeFaceFirstDepth = 0.9999847f;
constexpr float kCubeFaceDepthStep = 1.5258789e-5f;

// size: the first cube's face size; distinctCubes: the two cubes are different textures; flags
// bit 0 suppresses the copy of the mip below firstMip; faceMask bits 0-5 select the faces and bit
// 5 also gives the result.
CubeConvolutionPlan PlanCubeConvolution(int32_t size, bool distinctCubes, uint32_t flags, uint32_t faceMask, int32_t firstMip, int32_t lastMip,
    bool fullChain);
// The sample level of mip `mip` of the finished chain for a cube of face size `size`.
float CubeChainSampleLevel(int32_t mip, int32_t size);

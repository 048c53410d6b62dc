#pragma once
// The sample textures: a 4 x 4 RGBA32 checker stored inline and readable, the same checker
// non-readable with its texels in a resource file, and one block each of ETC2 RGBA8 (hand-written),
// ASTC 4x4 (compressed by the codec library) and Crunch ETC (the project's container), and an
// 8 x 8 ARGB32 gradient with its full mip chain made by the image blitter's half-size bilinear
// blits. All are point-sampled and clamped.
#include <cstdint>
#include <string>
#include <vector>

class Texture2D;

enum SampleTextureKind : int
{
    kSampleTextureChecker = 0,
    kSampleTextureStreamedChecker,
    kSampleTextureEtc2,
    kSampleTextureAstc,
    kSampleTextureCrunchEtc,
    kSampleTextureMippedARGB32,
    kSampleTextureKindCount,
};

const char* GetSampleTextureName(SampleTextureKind kind);

// The checker's 16 texels, row 0 first, 4 bytes each.
std::vector<uint8_t> SampleCheckerTexels();
// Level 0 of the mip-mapped ARGB32 texture: 8 x 8 texels, row 0 first, bytes A, R, G, B.
inline constexpr int32_t kSampleMippedTextureSize = 8;
std::vector<uint8_t> SampleMippedLevelZero();

// Fills a fresh texture as the sample data stores it. A streamed texture's texels are appended to
// `resource` and its stream data names `resourcePath` at their offset.
bool FillSampleTexture(Texture2D& texture, SampleTextureKind kind, const std::string& resourcePath, std::vector<uint8_t>& resource);

// The texture's bytes through the engine's binary write.
std::vector<uint8_t> WriteSampleTextureBytes(Texture2D& texture, uint32_t transferFlags);

#pragma once
// The sample render texture a camera targets: 64 x 64, default colour format, a 24-bit depth
// buffer, point-sampled and clamped.
#include <cstdint>
#include <vector>

class RenderTexture;

inline constexpr const char* kSampleRenderTextureName = "CameraTarget";
inline constexpr int32_t kSampleRenderTextureSize = 64;

// Describes a fresh render texture as the sample data stores it.
void FillSampleRenderTexture(RenderTexture& texture);
// The texture's bytes through the engine's binary write.
std::vector<uint8_t> WriteSampleRenderTextureBytes(RenderTexture& texture, uint32_t transferFlags);

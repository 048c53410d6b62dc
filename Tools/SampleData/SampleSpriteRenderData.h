#pragma once
// The render data of the sample sprite: a 4 x 4 texel sprite at 4 pixels per unit with its pivot in
// the middle, so a unit quad around the origin in two triangles, positions and UV set 0 in one
// 20-byte stream; the texture coordinates are left for the engine to generate.
#include <cstdint>
#include <vector>

class SpriteRenderData;

void FillSampleSpriteRenderData(SpriteRenderData& data, int32_t textureInstanceID);
// The same for a sprite over a whole texture of wide x high texels at pixelsPerUnit, its pivot in the middle.
void FillSpriteRenderDataOverTexture(SpriteRenderData& data, int32_t textureInstanceID, int wide, int high, float pixelsPerUnit);
// The record's bytes through the engine's binary write.
std::vector<uint8_t> WriteSpriteRenderDataBytes(SpriteRenderData& data, uint32_t transferFlags);

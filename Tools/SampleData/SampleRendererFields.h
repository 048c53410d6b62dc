#pragma once
// The renderer fields of the sample sprite: enabled, no shadows either way, dynamic occludee and
// motion vectors on, no probes, rendering layer 1, no lightmaps, one material, not statically
// batched, no anchor, the default sorting layer at order 0.
#include <cstdint>
#include <vector>

class Renderer;

void FillSampleSpriteRendererFields(Renderer& renderer, int32_t materialInstanceID);
// The renderer's bytes through the engine's binary write.
std::vector<uint8_t> WriteRendererBytes(Renderer& renderer, uint32_t transferFlags);

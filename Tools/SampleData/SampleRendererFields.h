#pragma once
// The renderer fields of the sample sprite: enabled, no shadows either way, dynamic occludee and
// motion vectors on, no probes, rendering layer 1, no lightmaps, one material, not statically
// batched, no anchor, the default sorting layer at order 0.
#include <cstdint>
#include <vector>

class Renderer;
struct TypeDescriptor;

namespace orvan::sample
{
class SampleDataSession;
}

void FillSampleSpriteRendererFields(Renderer& renderer, int32_t materialInstanceID);
// The renderer's bytes through the engine's binary write.
std::vector<uint8_t> WriteRendererBytes(Renderer& renderer, uint32_t transferFlags);

inline constexpr int64_t kSampleRendererLocalID = 3;
// A first scene: "Root" with its Transform and a renderer of the given concrete class carrying
// the sample sprite's renderer fields (material reference 0). Empty, with the error logged, when
// its objects could not be made.
std::vector<uint8_t> MakeRendererScene(orvan::sample::SampleDataSession& session, const TypeDescriptor* rendererType);

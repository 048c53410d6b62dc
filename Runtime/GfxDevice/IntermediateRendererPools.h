#pragma once
// Block pools the instanced and indirect mesh intermediate renderers take their blocks from.
// Each exists between runtime initialisation and clean-up; null outside.
class FixedBlockAllocator;

constexpr int kIntermediateRendererBlockSize = 328;
constexpr int kIntermediateRendererChunkSize = 20992;
constexpr int kIntermediateRendererAlignment = 16;

FixedBlockAllocator* GetInstancedMeshIntermediateRendererPool();
FixedBlockAllocator* GetIndirectMeshIntermediateRendererPool();

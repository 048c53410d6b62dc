#pragma once
// Block pools the mesh, instanced and indirect mesh intermediate renderers take their blocks from.
// Each exists between runtime initialisation and clean-up; null outside.
class FixedBlockAllocator;

constexpr int kIntermediateRendererBlockSize = 328;
constexpr int kMeshIntermediateRendererBlockSize = 320;
constexpr int kIntermediateRendererChunkSize = 20992;
constexpr int kIntermediateRendererAlignment = 16;

FixedBlockAllocator* GetMeshIntermediateRendererPool();
FixedBlockAllocator* GetInstancedMeshIntermediateRendererPool();
FixedBlockAllocator* GetIndirectMeshIntermediateRendererPool();

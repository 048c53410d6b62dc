#pragma once
// The order in which custom render textures are updated: a texture comes after every texture it
// reads (its initialisation texture or a texture property of its materials). Kahn's algorithm,
// stable by list order; textures caught in a cycle keep their list order after all others.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orvan::crt
{
using TextureDependencies = std::unordered_map<int32_t, std::unordered_set<int32_t>>; // instance ID -> IDs it reads

struct UpdateOrder
{
    std::vector<int32_t> order;
    bool hadCycle = false;
};

// `textures` may repeat an ID (one entry per requested update); repeats stay next to each other
// in the result. Dependencies on textures outside the list are ignored.
UpdateOrder OrderByDependencies(const std::vector<int32_t>& textures, const TextureDependencies& dependsOn);

enum class TextureShape : int32_t
{
    k2D = 2,
    k3D = 3,
    kCube = 4,
};

struct UpdateTargetInput
{
    TextureShape shape = TextureShape::k2D;
    uint32_t faceMask = 0x3F;
    int32_t volumeDepth = 1;
    bool pixelSpace = false;
    bool hasZones = false;
    // Of the zones: the lowest front (centre z - size z / 2) and the highest back (front + size z).
    float zoneMinZ = 0.0f;
    float zoneMaxZ = 0.0f;
};

// Face indices (cube), slice indices (3D) or the single target 0 (2D) an update draws into.
std::vector<int32_t> UpdateTargets(const UpdateTargetInput& input);

// Every face, slice or the single target an initialisation draws into.
std::vector<int32_t> InitializationTargets(TextureShape shape, int32_t volumeDepth);
} // namespace orvan::crt

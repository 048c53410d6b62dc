/*
 * Puts the textures due for an update in an order where sources come before their readers, and
 * lists the faces, slices or single target a draw goes to. The sort keeps a count of unplaced
 * sources per texture and lowers it as sources are placed, until the list is used up or a cycle
 * blocks the rest. The target lists depend on their arguments alone.
 */
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureUpdateOrder.h"

#include <algorithm>
#include <cmath>

namespace orvan::crt
{
UpdateOrder OrderByDependencies(const std::vector<int32_t>& textures, const TextureDependencies& dependsOn)
{
    // Distinct IDs in first-seen order, with how often each appears.
    std::vector<int32_t> distinct;
    std::unordered_map<int32_t, int32_t> repeats;
    for (int32_t id : textures)
        if (repeats[id]++ == 0)
            distinct.push_back(id);

    // waitingOn counts a texture's unplaced sources; readers is the reverse map that lets place
    // lower those counts. For the list 3, 5, 3 with 3 reading 5, the count of 3 starts at 1, so
    // the result is 5, 3, 3.
    std::unordered_map<int32_t, int32_t> waitingOn;
    std::unordered_map<int32_t, std::vector<int32_t>> readers;
    for (int32_t id : distinct)
    {
        int32_t& count = waitingOn[id];
        const auto found = dependsOn.find(id);
        if (found == dependsOn.end())
            continue;
        // A self-read or a source outside the list could never be placed first, so counting either
        // would look like a cycle.
        for (int32_t source : found->second)
            if (source != id && repeats.count(source) != 0)
            {
                ++count;
                readers[source].push_back(id);
            }
    }

    UpdateOrder result;
    std::vector<bool> placed(distinct.size(), false);
    const auto place = [&](size_t i) {
        placed[i] = true;
        result.order.insert(result.order.end(), size_t(repeats[distinct[i]]), distinct[i]);
        for (int32_t reader : readers[distinct[i]])
            --waitingOn[reader];
    };
    // Each round takes the first texture in list order that waits on nothing: quadratic in the
    // number of distinct textures, which stays small, and keeps ties in list order.
    for (size_t placedCount = 0; placedCount < distinct.size(); ++placedCount)
    {
        size_t next = distinct.size();
        for (size_t i = 0; i < distinct.size(); ++i)
            if (!placed[i] && waitingOn[distinct[i]] <= 0)
            {
                next = i;
                break;
            }
        if (next == distinct.size())
        {
            // The rest includes textures that merely read from a cycle without being part of it.
            result.hadCycle = true;
            for (size_t i = 0; i < distinct.size(); ++i)
                if (!placed[i])
                    place(i);
            break;
        }
        place(next);
    }
    return result;
}

std::vector<int32_t> UpdateTargets(const UpdateTargetInput& input)
{
    std::vector<int32_t> targets;
    switch (input.shape)
    {
    case TextureShape::kCube:
        for (int32_t face = 0; face < 6; ++face)
            if ((input.faceMask & (1u << face)) != 0)
                targets.push_back(face);
        break;
    case TextureShape::k3D: {
        if (!input.hasZones)
            return InitializationTargets(input.shape, input.volumeDepth);
        const float scale = input.pixelSpace ? 1.0f : float(input.volumeDepth);
        // Rounding outwards keeps partly covered slices: depth 8 with normalised 0.3 to 0.5 gives
        // 2.4 to 4, so slices 2 and 3. A range outside the volume yields no targets.
        const int32_t first = std::max(0, int32_t(std::floor(input.zoneMinZ * scale)));
        const int32_t end = std::min(input.volumeDepth, int32_t(std::ceil(input.zoneMaxZ * scale)));
        for (int32_t slice = first; slice < end; ++slice)
            targets.push_back(slice);
        break;
    }
    default:
        targets.push_back(0);
        break;
    }
    return targets;
}

std::vector<int32_t> InitializationTargets(TextureShape shape, int32_t volumeDepth)
{
    std::vector<int32_t> targets;
    const int32_t count = shape == TextureShape::kCube ? 6 : shape == TextureShape::k3D ? volumeDepth : 1;
    for (int32_t i = 0; i < count; ++i)
        targets.push_back(i);
    return targets;
}
} // namespace orvan::crt

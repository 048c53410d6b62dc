#pragma once
// Loaded textures for sprite render data, by instance ID, with their sizes in texels.
#include <map>

#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

namespace orvan::test
{
class FakeSpriteTextures : public SpriteTextureQuery
{
public:
    void Add(int32_t instanceID, int width, int height) { m_Sizes[instanceID] = {width, height}; }
    bool GetTextureSize(int32_t instanceID, int& width, int& height) const override
    {
        auto found = m_Sizes.find(instanceID);
        if (found == m_Sizes.end())
            return false;
        width = found->second.first;
        height = found->second.second;
        return true;
    }

private:
    std::map<int32_t, std::pair<int, int>> m_Sizes;
};
}
